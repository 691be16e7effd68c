// Starts the real game in a window under Xvfb, takes its screenshot and looks at it.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <glm/glm.hpp>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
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

} // namespace

TEST(GameWindow, StartupScreenShowsALitCourtUnderASky) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    const auto dir = std::filesystem::temp_directory_path() / ("dribblon-e2e-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto shot = dir / "start.png";
    const std::string command = std::string("xvfb-run -a -s '-screen 0 1080x1920x24' '") + DRIBBLON_GAME_EXE +
                                "' --frames 20 --seed 3 --data-dir '" + (dir / "data").string() + "' --screenshot '" +
                                shot.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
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
    std::filesystem::remove_all(dir);
}
