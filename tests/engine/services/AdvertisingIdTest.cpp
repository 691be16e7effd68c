/*
 * Checks that an advertising id is created once, stored through Preferences and returned unchanged
 * later, and that a stored value of the wrong form is replaced for good.
 */
#include "engine/services/AdvertisingId.h"

#include "engine/storage/Preferences.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cctype>

namespace engine::test {
namespace {

// xxxxxxxx-xxxx-4xxx-[89ab]xxx-xxxxxxxxxxxx in lower-case hex.
bool IsUuidV4(const std::string& id) {
    // The length is tested first, which keeps the fixed positions 14 and 19 in range.
    if (id.size() != 36 || id[14] != '4' || std::string_view("89ab").find(id[19]) == std::string_view::npos) return false;
    for (size_t i = 0; i < id.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        bool hex = std::isdigit(static_cast<unsigned char>(id[i])) || (id[i] >= 'a' && id[i] <= 'f');
        if (dash ? id[i] != '-' : !hex) return false;
    }
    return true;
}

TEST(AdvertisingId, MadeOnceAndKeptAcrossRuns) {
    TempFolder folder;
    std::string first;
    {
        // The scope ends the first Preferences object, so the second one below has to get the id
        // from the folder.
        Preferences prefs(folder.Path());
        first = LoadOrCreateAdvertisingId(prefs);
    }
    EXPECT_TRUE(IsUuidV4(first)) << first;
    Preferences prefs(folder.Path());
    EXPECT_EQ(LoadOrCreateAdvertisingId(prefs), first);

    prefs.SetString("engine_advertising_id", "garbage");
    std::string replaced = LoadOrCreateAdvertisingId(prefs);
    EXPECT_NE(replaced, first);
    // A second call returning the same id shows that the replacement was saved, not made anew each
    // time.
    EXPECT_EQ(LoadOrCreateAdvertisingId(prefs), replaced);
}

} // namespace
} // namespace engine::test
