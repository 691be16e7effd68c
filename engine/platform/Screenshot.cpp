/*
 * Turns a frame read back from the renderer into a PNG: SaveScreenshot fetches the pixels, makes
 * them opaque and hands them to WritePng, which checks the size and encodes.
 */
#include "engine/platform/Screenshot.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    // Widening to size_t before multiplying keeps a large picture from overflowing int, as 32768 x
    // 32768 x 4 would. A buffer longer than needed passes; the extra bytes are not written.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) {
        Log::Error("screenshot: no picture to write to " + path);
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        Log::Error("screenshot: cannot write " + path);
        return false;
    }
    return true;
}

bool SaveScreenshot(const Renderer& renderer, const std::string& path) {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    if (!renderer.ReadLastFrame(rgba, width, height)) {
        Log::Error("screenshot: no frame has been drawn yet; nothing written to " + path);
        return false;
    }
    // Screens are opaque: store alpha 255 so viewers do not show the clear colour's alpha.
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return WritePng(path, width, height, rgba);
}

} // namespace engine
