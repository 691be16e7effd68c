#include "engine/services/AdvertisingId.h"

#include "engine/storage/Preferences.h"
#include "tests/engine/storage/TempFolder.h"

#include <gtest/gtest.h>

#include <regex>

namespace engine::test {
namespace {

TEST(AdvertisingId, MadeOnceAndKeptAcrossRuns) {
    TempFolder folder;
    std::string first;
    {
        Preferences prefs(folder.Path());
        first = LoadOrCreateAdvertisingId(prefs);
    }
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << first;
    Preferences prefs(folder.Path());
    EXPECT_EQ(LoadOrCreateAdvertisingId(prefs), first);

    prefs.SetString("engine_advertising_id", "garbage");
    std::string replaced = LoadOrCreateAdvertisingId(prefs);
    EXPECT_NE(replaced, first);
    EXPECT_EQ(LoadOrCreateAdvertisingId(prefs), replaced);
}

} // namespace
} // namespace engine::test
