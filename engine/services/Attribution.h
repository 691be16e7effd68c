#pragma once
// The attribution service: started once with the app token, then told of milestone events
// and ad revenue. The desktop one records both in the shared analytics file under the
// "attribution" channel; the app token and the event tokens (account settings) are never
// written there, only the event's readable name.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class AnalyticsLog;

// Values of the service's own enumerations; a text that does not parse gives 0.
enum class AttributionEnvironment : int32_t { Sandbox = 0, Production = 1 };
enum class AttributionLogLevel : int32_t {
    Verbose = 1,
    Debug = 2,
    Info = 3,
    Warn = 4,
    Error = 5,
    Assert = 6,
    Suppress = 7,
};

// Ignoring case; 0 when the text names no member.
AttributionEnvironment ParseAttributionEnvironment(std::string_view text);
AttributionLogLevel ParseAttributionLogLevel(std::string_view text);
const char* ToString(AttributionEnvironment environment);
const char* ToString(AttributionLogLevel level);

struct AttributionConfig {
    std::string appToken; // a setting; empty when none is configured
    AttributionEnvironment environment = AttributionEnvironment::Production;
    bool allowSuppressLogLevel = true;
    AttributionLogLevel logLevel = AttributionLogLevel::Error;
};

struct AttributionEvent {
    std::string token; // the account's event token (a setting)
    std::string name;  // what the game calls it ("level_20"); the only part recorded on the desktop
};

// One paid ad impression, as the mediation service reports it.
struct AdRevenue {
    std::string source;   // the mediation service's identifier
    double revenue = 0.0; // in currency units (e.g. 0.0123 USD)
    std::string currency = "USD";
    std::string networkName;
    std::string adUnitId;
    std::string placement;
    std::map<std::string, std::string> callbackParameters; // ("ad_format", "Banner")
};

class Attribution {
public:
    virtual ~Attribution() = default;
    virtual void Start(const AttributionConfig& config) = 0;
    virtual void TrackEvent(const AttributionEvent& event) = 0;
    virtual void TrackAdRevenue(const AdRevenue& revenue) = 0;
};

class FileAttribution : public Attribution {
public:
    explicit FileAttribution(AnalyticsLog& log) : _log(log) {}
    void Start(const AttributionConfig& config) override;
    void TrackEvent(const AttributionEvent& event) override;
    void TrackAdRevenue(const AdRevenue& revenue) override;

private:
    AnalyticsLog& _log;
};

} // namespace engine
