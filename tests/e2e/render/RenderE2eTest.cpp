// Starts the demo scene in a real window under Xvfb, takes a screenshot and checks the
// picture is a drawn frame (neither blank nor one colour); without a display the program
// says so in one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

namespace fs = std::filesystem;

int RunShell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path TempDir() {
    fs::path dir = fs::temp_directory_path() / ("render_e2e_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

TEST(RenderE2e, WindowScreenshotUnderXvfbIsADrawnFrame) {
    if (RunShell("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run not installed";
    const fs::path dir = TempDir();
    const fs::path png = dir / "frame.png";
    const std::string command = "xvfb-run -a -s \"-screen 0 1080x1920x24\" " RENDER_DEMO_SCENE
                                " --frames 20 --screenshot " +
                                png.string() + " > " + (dir / "log.txt").string() + " 2>&1";
    ASSERT_EQ(RunShell(command), 0) << std::ifstream(dir / "log.txt").rdbuf();
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    std::set<int> colours;
    long dark = 0;
    for (int i = 0; i < w * h; ++i) {
        const unsigned char* p = pixels + i * 3;
        colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        dark += (p[0] + p[1] + p[2]) < 30;
    }
    stbi_image_free(pixels);
    EXPECT_GT(colours.size(), 200u) << "a lit scene has many shades";
    EXPECT_LT(dark, static_cast<long>(w) * h / 2) << "mostly black: nothing drawn";
    fs::remove_all(dir);
}

TEST(RenderE2e, WithoutADisplayItSaysSoInOneLine) {
    const fs::path dir = TempDir();
    const fs::path log = dir / "log.txt";
    // No X display, no Wayland socket: SDL has nowhere to open a window.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR=" + dir.string() +
                                " " RENDER_DEMO_SCENE " --frames 1 > " + log.string() + " 2>&1";
    EXPECT_NE(RunShell(command), 0);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    const std::string out = text.str();
    EXPECT_NE(out.find("--headless"), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    fs::remove_all(dir);
}

} // namespace
