/*
 * Records attribution calls in the shared log under the "attribution" channel and converts the
 * environment and log level settings to and from text. Tokens are reduced to a "configured" flag
 * that says whether one was given, so their text never reaches the log. The records carry level
 * -1, as these calls receive no player level.
 */
#include "engine/services/Attribution.h"

#include "engine/services/AnalyticsLog.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

// The sizes are compared first because std::equal reads as many characters from b as a has.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The parser tries just these values, so a new level must be added here as well as to ToString.
constexpr AttributionLogLevel LOG_LEVELS[] = {
    AttributionLogLevel::Verbose, AttributionLogLevel::Debug,  AttributionLogLevel::Info,
    AttributionLogLevel::Warn,    AttributionLogLevel::Error,  AttributionLogLevel::Assert,
    AttributionLogLevel::Suppress,
};

} // namespace

const char* ToString(AttributionEnvironment environment) {
    switch (environment) {
    case AttributionEnvironment::Sandbox: return "Sandbox";
    case AttributionEnvironment::Production: return "Production";
    }
    return "";
}

const char* ToString(AttributionLogLevel level) {
    switch (level) {
    case AttributionLogLevel::Verbose: return "Verbose";
    case AttributionLogLevel::Debug: return "Debug";
    case AttributionLogLevel::Info: return "Info";
    case AttributionLogLevel::Warn: return "Warn";
    case AttributionLogLevel::Error: return "Error";
    case AttributionLogLevel::Assert: return "Assert";
    case AttributionLogLevel::Suppress: return "Suppress";
    }
    return "";
}

// Production needs an exact match apart from case; any other text, empty or misspelt, gives
// Sandbox.
AttributionEnvironment ParseAttributionEnvironment(std::string_view text) {
    return EqualsIgnoringCase(text, "production") ? AttributionEnvironment::Production
                                                  : AttributionEnvironment::Sandbox;
}

// Compares against the ToString names, so both directions share one spelling: "WARN" gives Warn.
AttributionLogLevel ParseAttributionLogLevel(std::string_view text) {
    for (AttributionLogLevel level : LOG_LEVELS)
        if (EqualsIgnoringCase(text, ToString(level))) return level;
    // Unmatched text gives the enum's zero value.
    return AttributionLogLevel{0};
}

void FileAttribution::Start(const AttributionConfig& config) {
    _log.Append("attribution", "start", -1,
                {{"environment", ToString(config.environment)},
                 {"log_level", ToString(config.logLevel)},
                 {"configured", !config.appToken.empty()}});
}

void FileAttribution::TrackEvent(const AttributionEvent& event) {
    _log.Append("attribution", event.name, -1, {{"configured", !event.token.empty()}});
}

void FileAttribution::TrackAdRevenue(const AdRevenue& ad) {
    _log.Append("attribution", "ad_revenue", -1,
                {{"source", ad.source}, {"revenue", ad.revenue}, {"currency", ad.currency},
                 {"network", ad.networkName}, {"ad_unit", ad.adUnitId}, {"placement", ad.placement},
                 {"callback_params", ad.callbackParameters}});
}

} // namespace engine
