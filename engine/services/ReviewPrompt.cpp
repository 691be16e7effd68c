/*
 * Turns a review error code into its enumerator's name for display or logs; a number outside the
 * enumeration gives "Unknown".
 */
#include "engine/services/ReviewPrompt.h"

namespace engine {

const char* ToString(ReviewErrorCode code) {
    switch (code) {
    case ReviewErrorCode::NoError: return "NoError";
    case ReviewErrorCode::ErrorRequestingFlow: return "ErrorRequestingFlow";
    case ReviewErrorCode::ErrorLaunchingFlow: return "ErrorLaunchingFlow";
    case ReviewErrorCode::ErrorNoActiveFlow: return "ErrorNoActiveFlow";
    }
    return "Unknown";
}

} // namespace engine
