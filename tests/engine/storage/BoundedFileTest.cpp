/*
 * Runs ReadBoundedFile and CheckBoundedFile over a table of paths: plain files around the size
 * cap, a device, a fifo, a folder, a link and a missing file. Each case makes its own path inside
 * a temporary folder and states the expected reason, or none when the file must be read whole.
 * SizeText, which words a cap for people, is tested by itself.
 */
#include "engine/storage/BoundedFile.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>

namespace engine {
namespace {

// Regression: --remote-config /dev/zero grew the process until the kernel killed it.
TEST(BoundedFile, ReadsSmallRegularFilesAndRefusesTheRest) {
    test::TempFolder folder;
    constexpr size_t CAP = 1024;
    struct Case {
        const char* name;
        // Receives the temporary folder and returns the path to try, creating it first where the
        // case needs one.
        std::function<std::filesystem::path(const std::filesystem::path&)> make;
        const char* why; // nullptr: read whole
    };
    // Returns a maker with the size fixed in it. The size is part of the file name, so f0, f1024
    // and f1025 do not collide.
    auto write = [](size_t bytes) {
        return [bytes](const std::filesystem::path& dir) {
            auto file = dir / ("f" + std::to_string(bytes));
            std::ofstream(file) << std::string(bytes, 'x');
            return file;
        };
    };
    const Case cases[] = {
        {"empty", write(0), nullptr},
        {"exactly the cap", write(CAP), nullptr},
        {"one byte over", write(CAP + 1), "larger than 1 KiB"},
        {"endless device", [](const auto&) { return std::filesystem::path("/dev/zero"); }, "not a regular file"},
        {"fifo", [](const auto& dir) {
             auto file = dir / "fifo";
             // Nobody writes to this fifo, so a plain blocking open for reading would hang the
             // test instead of giving a reason.
             mkfifo(file.c_str(), 0600);
             return file;
         }, "not a regular file"},
        {"folder", [](const auto& dir) { return dir; }, "not a regular file"},
        {"link to a device", [](const auto& dir) {
             auto file = dir / "link";
             // The link itself is harmless to read about, so the refusal has to come from what it
             // points to.
             std::filesystem::create_symlink("/dev/zero", file);
             return file;
         }, "not a regular file"},
        {"missing", [](const auto& dir) { return dir / "absent.json"; }, "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = c.make(folder.Path());
        std::string why;
        auto text = ReadBoundedFile(file, CAP, why);
        if (!c.why) {
            ASSERT_TRUE(text) << why;
            EXPECT_EQ(text->size(), std::filesystem::file_size(file));
            EXPECT_EQ(CheckBoundedFile(file, CAP), "");
        } else {
            EXPECT_FALSE(text);
            EXPECT_EQ(why, c.why);
            // The check without reading agrees, except that an absent file is fine to create.
            EXPECT_EQ(CheckBoundedFile(file, CAP), std::string(c.name) == "missing" ? "" : c.why);
        }
    }
}

TEST(BoundedFile, SizeTextNamesTheCap) {
    // The largest unit that divides the size evenly is used: 16 << 10 is 16 KiB, while 1000 is no
    // multiple of 1024 and stays in bytes.
    EXPECT_EQ(SizeText(1 << 20), "1 MiB");
    EXPECT_EQ(SizeText(64u << 20), "64 MiB");
    EXPECT_EQ(SizeText(16 << 10), "16 KiB");
    EXPECT_EQ(SizeText(1000), "1000 bytes");
}

} // namespace
} // namespace engine
