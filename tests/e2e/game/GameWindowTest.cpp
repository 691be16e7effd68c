// Starts the real game in a window under Xvfb, takes its screenshot and looks at it.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <glm/glm.hpp>
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/storage/DataFolderLock.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    glm::ivec3 At(int x, int y) const { // y from the top
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

Image Load(const std::filesystem::path& file) {
    Image image;
    int channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &image.width, &image.height, &channels, 3);
    if (data) {
        image.rgb.assign(data, data + static_cast<size_t>(image.width) * image.height * 3);
        stbi_image_free(data);
    }
    return image;
}

// A fresh folder for one test's files, removed afterwards.
struct TestDir {
    std::filesystem::path path;
    explicit TestDir(const std::string& name)
        : path(std::filesystem::temp_directory_path() / ("dribblon-e2e-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TestDir() {
        std::error_code ignored; // a destructor must not throw
        std::filesystem::remove_all(path, ignored);
    }
};

// Runs the game in a 540x960 window for 20 frames, screenshot into shot; returns its exit status.
// xvfb-run keeps its auth file beside the test's files: left to make and remove a temporary folder
// of its own, it exits 5 when that removal fails, whatever the game returned.
int RunWindow(const TestDir& dir, const std::filesystem::path& dataDir, const std::filesystem::path& shot) {
    const std::string command = "xvfb-run -a -f '" + (dir.path / "Xauthority").string() +
                                "' -s '-screen 0 1080x1920x24' '" + DRIBBLON_GAME_EXE + "' --frames 20 --seed 3 --data-dir '" +
                                dataDir.string() + "' --screenshot '" + shot.string() + "' >/dev/null 2>'" +
                                (dir.path / "err").string() + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The notice band across the top: dark behind light letters, where the game shows its sky.
void ExpectNoticeBand(const Image& image) {
    ASSERT_EQ(image.width, 540);
    const auto corner = image.At(6, 30);
    EXPECT_LT(corner.r + corner.g + corner.b, 150) << "the band is dark";
    int letters = 0;
    for (int y = 0; y < 75; ++y)
        for (int x = 0; x < image.width; ++x) {
            const auto c = image.At(x, y);
            if (c.r > 180 && c.g > 170 && c.b > 150) ++letters;
        }
    EXPECT_GT(letters, 200) << "light text in the band";
}

} // namespace

// Regression: a folder where nothing can be saved said so only on stderr.
TEST(GameWindow, UnwritableDataFolderShowsANotice) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    TestDir dir("unwritable");
    std::ofstream(dir.path / "plain-file") << "x"; // a folder cannot be made under a file, even by root
    ASSERT_EQ(RunWindow(dir, dir.path / "plain-file" / "data", dir.path / "shot.png"), 0) << ReadText(dir.path / "err");
    const Image image = Load(dir.path / "shot.png");
    ExpectNoticeBand(image);
    EXPECT_GT(image.At(270, 900).g, 0) << "the game still plays below the notice";
}

// Regression: a second game on one folder played on and the two overwrote each other's progress.
TEST(GameWindow, SecondGameOnAFolderSaysWhyAndExits) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    TestDir dir("busy");
    engine::DataFolderLock first(dir.path / "data");
    ASSERT_EQ(first.GetState(), engine::DataFolderLock::State::Held);
    EXPECT_EQ(RunWindow(dir, dir.path / "data", dir.path / "shot.png"), 3) << ReadText(dir.path / "err");
    EXPECT_NE(ReadText(dir.path / "err").find("is in use by another copy of the game"), std::string::npos);
    ExpectNoticeBand(Load(dir.path / "shot.png"));
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path / "data"))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"dribblon.lock"}) << "the refused game wrote into the folder";
}

// Regression: without a sound card the audio library printed eight lines of its own.
TEST(GameWindow, StderrKeepsWarningsOnly) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    TestDir dir("stderr");
    ASSERT_EQ(RunWindow(dir, dir.path / "data", dir.path / "shot.png"), 0) << ReadText(dir.path / "err");
    std::istringstream err(ReadText(dir.path / "err"));
    int audioLines = 0;
    for (std::string line; std::getline(err, line);) {
        EXPECT_FALSE(line.starts_with("ALSA lib")) << line;
        EXPECT_FALSE(line.starts_with("[info]")) << line;
        if (line.find("Audio:") != std::string::npos) ++audioLines;
    }
    EXPECT_LE(audioLines, 1);
}

TEST(GameWindow, StartupScreenShowsALitCourtUnderASky) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    TestDir dir("start");
    const auto shot = dir.path / "start.png";
    ASSERT_EQ(RunWindow(dir, dir.path / "data", shot), 0) << ReadText(dir.path / "err");
    const Image image = Load(shot);
    ASSERT_EQ(image.width, 540);
    ASSERT_EQ(image.height, 960);

    std::set<int> colours;
    for (int y = 0; y < image.height; y += 4)
        for (int x = 0; x < image.width; x += 4) {
            const auto c = image.At(x, y);
            colours.insert((c.r / 8) << 10 | (c.g / 8) << 5 | (c.b / 8));
        }
    EXPECT_GT(colours.size(), 40u) << "neither blank nor one colour";
    const auto sky = image.At(270, 20);
    const auto floor = image.At(270, 900);
    EXPECT_GT(sky.b, sky.r) << "a blue sky at the top";
    EXPECT_GT(glm::length(glm::vec3(sky - floor)), 40.0f) << "the court differs from the sky";
}
