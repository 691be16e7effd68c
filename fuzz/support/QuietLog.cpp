// Every harness links this: log lines are still formed (that is code under test) but go
// nowhere, so a run's output is libFuzzer's own and a sanitizer report stands out.
#include "engine/log/Log.h"

namespace {
const bool quiet = [] {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    return true;
}();
} // namespace
