/*
 * Gives the ad enums their text names; a value that matches no enumerator, such as one cast from
 * another integer, leaves the switch and becomes "Unknown".
 */
#include "engine/services/AdService.h"

namespace engine {

const char* ToString(RewardedAdResult result) {
    switch (result) {
    case RewardedAdResult::Failed: return "Failed";
    case RewardedAdResult::Skipped: return "Skipped";
    case RewardedAdResult::Finished: return "Finished";
    }
    return "Unknown";
}

const char* ToString(AdFormat format) {
    switch (format) {
    case AdFormat::Banner: return "Banner";
    case AdFormat::Interstitial: return "Interstitial";
    case AdFormat::Rewarded: return "Rewarded";
    }
    return "Unknown";
}

} // namespace engine
