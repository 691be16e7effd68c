#pragma once
// PNG files of drawn frames (stb_image_write).
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Renderer;

// rgba: width * height * 4 bytes, rows from the top. False (and one log line) on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);
// The renderer's last frame to a PNG; needs the renderer's GL context to be current.
bool SaveScreenshot(const Renderer& renderer, const std::string& path);

} // namespace engine
