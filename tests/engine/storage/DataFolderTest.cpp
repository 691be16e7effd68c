/*
 * Checks how the data folder is chosen from a command-line flag, the XDG value and the home
 * folder, in that order, and that the resolved folder is absolute.
 */
#include "engine/storage/DataFolder.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(DataFolder, ChoosesFlagThenXdgThenHome) {
    struct Case {
        std::optional<std::filesystem::path> flag;
        // A null pointer means that the variable is not set.
        const char* xdg;
        const char* home;
        std::filesystem::path expected;
    };
    // A relative flag is taken as it stands, but a relative or empty XDG value is passed over for
    // home. The game's own folder name is added to the XDG and home paths, not to the flag.
    const Case cases[] = {
        {"/tmp/d", "/xdg", "/home/u", "/tmp/d"},
        {"relative/d", nullptr, "/home/u", "relative/d"},
        {std::nullopt, "/xdg", "/home/u", "/xdg/dribblon"},
        {std::filesystem::path(), "/xdg", "/home/u", "/xdg/dribblon"}, // an empty flag is no flag
        {std::nullopt, "", "/home/u", "/home/u/.local/share/dribblon"},
        {std::nullopt, "not/absolute", "/home/u", "/home/u/.local/share/dribblon"},
        {std::nullopt, nullptr, "/home/u", "/home/u/.local/share/dribblon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.string());
        EXPECT_EQ(ChooseDataFolder(c.flag, c.xdg, c.home), c.expected);
    }
}

TEST(DataFolder, ResolvesToAnAbsoluteFolderWithoutFlag) {
    EXPECT_TRUE(ResolveDataFolder().is_absolute());
    EXPECT_EQ(ResolveDataFolder().filename(), "dribblon");
}

} // namespace
} // namespace engine
