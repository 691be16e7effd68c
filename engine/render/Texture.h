#pragma once
// An RGBA8 (or alpha-only) picture kept on the CPU and mirrored to a GL texture on demand.
//
// The CPU copy is the truth: the sprite atlas and the glyph cache draw into it without a GL
// context (headless runs, tests), and the GPU copy is refreshed lazily the first time the
// texture is bound after a change. Row 0 of Pixels() is the TOP row of the picture and is
// uploaded first, so texture coordinate v = 0 is the top edge. A picture that never changes
// once made (the sprite atlas) may let its CPU copy go after the first upload, so it is not
// held twice in a window.
#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

enum class TextureFilter : int {
    Linear = 0,  // bilinear, with mipmaps when the texture asks for them
    Nearest = 1, // pixel art, lookup tables
};

enum class TextureFormat : int {
    Rgba8 = 0,  // 4 bytes a pixel: R, G, B, A
    Alpha8 = 1, // 1 byte a pixel, its alpha; reads as white (glyph coverage, a quarter the memory)
};

class Texture {
  public:
    Texture(int width, int height, TextureFilter filter = TextureFilter::Linear, bool mipmaps = false,
            TextureFormat format = TextureFormat::Rgba8);
    // Tiling textures (the net pattern) repeat outside 0..1; the default clamps to the edge.
    void SetRepeat(bool repeat) {
        _repeat = repeat;
        _dirty = true;
    }
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    Texture(Texture&& other) noexcept;
    Texture& operator=(Texture&& other) noexcept;

    int Width() const { return _width; }
    int Height() const { return _height; }
    glm::ivec2 Size() const { return {_width, _height}; }

    TextureFormat Format() const { return _format; }
    int BytesPerPixel() const { return _format == TextureFormat::Alpha8 ? 1 : 4; }
    // BytesPerPixel() bytes a pixel (R, G, B, A, or only A), Width() * Height() pixels, row 0
    // at the top.
    std::span<std::uint8_t> Pixels() { return _pixels; }
    std::span<const std::uint8_t> Pixels() const { return _pixels; }
    glm::u8vec4 PixelAt(int x, int y) const; // x right, y DOWN from the top row; Alpha8 reads white
    void SetPixel(int x, int y, glm::u8vec4 rgba); // Alpha8 keeps only the alpha

    // Grows the picture to a new size, keeping the old pixels at the top-left; marks it dirty.
    void Resize(int width, int height);
    // Call after writing into Pixels(): the next bind uploads the whole picture again.
    void MarkDirty() {
        _dirty = true;
        _dirtyAll = true;
    }
    // Only this rectangle changed (x right, y down, pixels): the next bind uploads just it.
    void MarkDirty(int x, int y, int width, int height);
    bool Dirty() const { return _dirty; }

    // GL side. These need a current GL context (the window driver or a test's offscreen
    // context). GlHandle() uploads first when the CPU copy changed since the last upload
    // (binding it on the active texture unit to do so).
    unsigned GlHandle() const;
    void Bind(int unit) const;
    // Drops the GL object (call before the context goes away); the CPU copy stays.
    void ReleaseGl();
    // The picture is final: once uploaded, the CPU copy is freed (Pixels() is then empty,
    // PixelAt() reads transparent black, and changing the picture is a programmer error).
    void FreeCpuCopyOnUpload() { _freeCpuCopyOnUpload = true; }
    bool HasCpuCopy() const { return !_pixels.empty(); }

  private:
    // The next mipmap level of an RGBA8 picture: max(1, width / 2) x max(1, height / 2).
    static std::vector<std::uint8_t> HalfSize(std::span<const std::uint8_t> rgba, int width, int height);
    void UploadMipChain() const; // levels 1.. of the bound texture, from the CPU copy
    int _width = 0;
    int _height = 0;
    TextureFilter _filter = TextureFilter::Linear;
    TextureFormat _format = TextureFormat::Rgba8;
    bool _mipmaps = false;
    bool _repeat = false;
    bool _freeCpuCopyOnUpload = false;
    mutable bool _dirty = true;
    mutable bool _dirtyAll = true;
    mutable int _dirtyRect[4] = {0, 0, 0, 0}; // x0, y0, x1, y1 when only part changed
    mutable std::vector<std::uint8_t> _pixels; // empty once freed after the upload
    // The GL mirror is a cache of the CPU copy, so binding works on a const texture.
    mutable unsigned _glName = 0;
    mutable int _glSize[2] = {0, 0};        // size of the GL storage, to know when to reallocate
    mutable std::uint64_t _glContextId = 0; // context the GL object belongs to (0: none)
};

} // namespace engine
