/*
 * Keeps a picture in CPU memory and brings a GL texture up to date with it when the handle is
 * asked for. Writers change _pixels and record what changed in _dirty, _dirtyAll and _dirtyRect;
 * GlHandle() reads those flags, reallocates or patches the GL storage, sets the sampling state and
 * clears them. The GL name is tied to the context it was made in, so using or deleting it first
 * compares context ids. Bind() is the path for drawing, and moving a texture hands over both the
 * pixels and the GL name.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/render/GlContext.h"

namespace engine {

// Sides are clamped to at least 1, so a new texture has pixels and an empty _pixels can stand for
// "freed". The size of _pixels depends on _width, _height and _format, which must stay declared
// before it because members initialise in declaration order.
Texture::Texture(int width, int height, TextureFilter filter, bool mipmaps, TextureFormat format)
    : _width(std::max(1, width)), _height(std::max(1, height)), _filter(filter), _format(format),
      _mipmaps(mipmaps), _pixels(static_cast<std::size_t>(_width) * _height * BytesPerPixel(), 0) {
    assert((!mipmaps || format == TextureFormat::Rgba8) && "mipmaps are made for RGBA8 textures only");
}

Texture::~Texture() {
    ReleaseGl();
}

// Taking the GL name and leaving 0 behind keeps two destructors from deleting the same texture.
// _dirtyRect is not carried over, so _dirtyAll is set and a pending change goes up as the whole
// picture.
Texture::Texture(Texture&& other) noexcept
    : _width(other._width), _height(other._height), _filter(other._filter), _format(other._format),
      _mipmaps(other._mipmaps), _repeat(other._repeat), _freeCpuCopyOnUpload(other._freeCpuCopyOnUpload),
      _dirty(other._dirty), _dirtyAll(true), _pixels(std::move(other._pixels)),
      _glName(std::exchange(other._glName, 0)), _glContextId(std::exchange(other._glContextId, 0)) {
    _glSize[0] = other._glSize[0];
    _glSize[1] = other._glSize[1];
}

Texture& Texture::operator=(Texture&& other) noexcept {
    if (this != &other) {
        // Must come before _glName is overwritten, or the texture held so far would leak.
        ReleaseGl();
        _width = other._width;
        _height = other._height;
        _filter = other._filter;
        _format = other._format;
        _mipmaps = other._mipmaps;
        _repeat = other._repeat;
        _freeCpuCopyOnUpload = other._freeCpuCopyOnUpload;
        _dirty = other._dirty;
        _dirtyAll = true;
        _pixels = std::move(other._pixels);
        _glName = std::exchange(other._glName, 0);
        _glContextId = std::exchange(other._glContextId, 0);
        _glSize[0] = other._glSize[0];
        _glSize[1] = other._glSize[1];
    }
    return *this;
}

glm::u8vec4 Texture::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height || !HasCpuCopy())
        return {0, 0, 0, 0};
    // Rows are tightly packed: in a picture 4 wide, pixel (1, 2) is index 9, which is byte 36 in
    // RGBA8 and byte 9 in Alpha8.
    const std::size_t at = static_cast<std::size_t>(y) * _width + x;
    if (_format == TextureFormat::Alpha8)
        return {255, 255, 255, _pixels[at]};
    const std::uint8_t* p = &_pixels[at * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Texture::SetPixel(int x, int y, glm::u8vec4 rgba) {
    assert(HasCpuCopy() && "Texture::SetPixel on a picture freed after upload (FreeCpuCopyOnUpload)");
    if (x < 0 || y < 0 || x >= _width || y >= _height || !HasCpuCopy())
        return;
    const std::size_t at = static_cast<std::size_t>(y) * _width + x;
    if (_format == TextureFormat::Alpha8) {
        _pixels[at] = rgba.a;
    } else {
        std::uint8_t* p = &_pixels[at * 4];
        p[0] = rgba.r;
        p[1] = rgba.g;
        p[2] = rgba.b;
        p[3] = rgba.a;
    }
    MarkDirty(x, y, 1, 1);
}

void Texture::MarkDirty(int x, int y, int width, int height) {
    // The rectangle is cut to the picture, so the partial upload in GlHandle() never reads outside
    // _pixels; one that lies wholly outside changes nothing.
    const int x0 = std::clamp(x, 0, _width), y0 = std::clamp(y, 0, _height);
    const int x1 = std::clamp(x + width, 0, _width), y1 = std::clamp(y + height, 0, _height);
    if (x1 <= x0 || y1 <= y0) return;
    // Start a new rectangle when none is pending. SetRepeat() sets _dirty with the rectangle still
    // all zero, and a union with that would stretch the upload to the top-left corner. Otherwise
    // grow to the bounding box: (0,0)-(2,2) and (5,5)-(6,6) become (0,0)-(6,6).
    if (!_dirty || (_dirtyRect[2] == 0 && _dirtyRect[3] == 0 && !_dirtyAll)) {
        _dirtyRect[0] = x0;
        _dirtyRect[1] = y0;
        _dirtyRect[2] = x1;
        _dirtyRect[3] = y1;
    } else {
        _dirtyRect[0] = std::min(_dirtyRect[0], x0);
        _dirtyRect[1] = std::min(_dirtyRect[1], y0);
        _dirtyRect[2] = std::max(_dirtyRect[2], x1);
        _dirtyRect[3] = std::max(_dirtyRect[3], y1);
    }
    _dirty = true;
}

void Texture::Resize(int width, int height) {
    assert(HasCpuCopy() && "Texture::Resize on a picture freed after upload (FreeCpuCopyOnUpload)");
    width = std::max(1, width);
    height = std::max(1, height);
    const std::size_t bytes = static_cast<std::size_t>(BytesPerPixel());
    std::vector<std::uint8_t> next(static_cast<std::size_t>(width) * height * bytes, 0);
    const int copyW = std::min(width, _width);
    const int copyH = std::min(height, _height);
    // Copied row by row because the stride changes: going from 4 to 6 pixels wide in RGBA8, row 1
    // moves from byte 16 to byte 24. New area stays zero, and rows or columns beyond a smaller
    // size are cut off.
    for (int y = 0; y < copyH; ++y) {
        std::copy_n(&_pixels[static_cast<std::size_t>(y) * _width * bytes], copyW * bytes,
                    &next[static_cast<std::size_t>(y) * width * bytes]);
    }
    _pixels = std::move(next);
    _width = width;
    _height = height;
    MarkDirty();
}

unsigned Texture::GlHandle() const {
    const std::uint64_t context = GlContext::CurrentId();
    assert(context != 0 && "Texture::GlHandle needs a current GL context (GlContext::OnCreated)");
    if (context == 0)
        return 0;
    if (_glName != 0 && _glContextId != context) {
        // Made in a context that is gone: the name means nothing here.
        _glName = 0;
        _glSize[0] = _glSize[1] = 0;
    }
    // A new name has no storage, so everything is sent even if the pixels have not changed since
    // an earlier upload.
    if (_glName == 0) {
        glGenTextures(1, &_glName);
        _glContextId = context;
        _dirty = _dirtyAll = true;
    }
    if (_dirty) {
        glBindTexture(GL_TEXTURE_2D, _glName);
        // Rows have no padding. With GL's default alignment of 4, an Alpha8 picture 5 wide would
        // be read as 8 bytes a row and come out skewed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const bool alpha = _format == TextureFormat::Alpha8;
        const GLenum layout = alpha ? GL_RED : GL_RGBA;
        // Without a CPU copy (freed after the first upload) only a new context uploads, blank.
        const std::uint8_t* data = HasCpuCopy() ? _pixels.data() : nullptr;
        if (!data && _glSize[0] == 0)
            Log::Warning("texture: a picture freed after its upload is blank in a new GL context");
        // Storage is allocated only when the size differs from what GL holds; _glSize is zero for
        // a new name, which forces this branch.
        if (_glSize[0] != _width || _glSize[1] != _height) {
            glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, _width, _height, 0, layout, GL_UNSIGNED_BYTE,
                         data);
            if (alpha) {
                // Shaders sample it as white ink with the stored coverage as alpha.
                const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
                glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
            }
            _glSize[0] = _width;
            _glSize[1] = _height;
        } else if (!data) {
            // Nothing newer than the GPU copy.
        } else if (_dirtyAll) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, _width, _height, layout, GL_UNSIGNED_BYTE, data);
        } else {
            // A few new glyphs need not resend the whole cache.
            const int x0 = _dirtyRect[0], y0 = _dirtyRect[1];
            const int w = _dirtyRect[2] - x0, h = _dirtyRect[3] - y0;
            // The rectangle's rows lie a full picture width apart in _pixels. The setting is
            // global GL state, so it goes back to 0 before the mip levels, which are tightly
            // packed, are uploaded.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, _width);
            glTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, w, h, layout, GL_UNSIGNED_BYTE,
                            &_pixels[(static_cast<std::size_t>(y0) * _width + x0) * BytesPerPixel()]);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        }
        // Sampling state is refreshed on each dirty pass, even when no pixels are sent; that is
        // how SetRepeat() takes effect on a picture whose CPU copy is gone.
        const bool nearest = _filter == TextureFilter::Nearest;
        GLint minFilter = nearest ? GL_NEAREST : GL_LINEAR;
        if (_mipmaps) {
            if (data)
                UploadMipChain();
            minFilter = nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
        const GLint wrap = _repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        _dirty = false;
        _dirtyAll = false;
        _dirtyRect[0] = _dirtyRect[1] = _dirtyRect[2] = _dirtyRect[3] = 0;
        // Swapping with an empty vector gives the memory back, where clear() would keep the
        // capacity.
        if (_freeCpuCopyOnUpload && data)
            std::vector<std::uint8_t>().swap(_pixels);
    }
    return _glName;
}

std::vector<std::uint8_t> Texture::HalfSize(std::span<const std::uint8_t> rgba, int width, int height) {
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
    // Each texel averages the 2 x 2 block above it, each row's pair first and rounding up as
    // Mesa's software renderer does, so the levels are the ones glGenerateMipmap made. An odd
    // last row or column is left out; a side already 1 texel long averages along the other.
    const int dx = width > 1 ? 1 : 0, dy = height > 1 ? 1 : 0;
    // Works in int, so 255 + 255 + 1 does not wrap. Rounding up at both stages shows: 0, 1, 0, 0
    // gives mean(1, 0) = 1, not 0.
    auto mean = [](int p, int q) { return (p + q + 1) / 2; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t row0 = static_cast<std::size_t>(2 * y) * width, row1 = row0 + dy * width;
            const std::size_t a = (row0 + 2 * x) * 4, b = (row0 + 2 * x + dx) * 4;
            const std::size_t c = (row1 + 2 * x) * 4, d = (row1 + 2 * x + dx) * 4;
            for (int k = 0; k < 4; ++k)
                out[(static_cast<std::size_t>(y) * w + x) * 4 + k] = static_cast<std::uint8_t>(
                    mean(mean(rgba[a + k], rgba[b + k]), mean(rgba[c + k], rgba[d + k])));
        }
    return out;
}

void Texture::UploadMipChain() const {
    // Averaged here rather than by glGenerateMipmap: on the software renderer the driver
    // compiles a shader for it, a tenth of a second of the first frame.
    std::vector<std::uint8_t> level(_pixels.begin(), _pixels.end());
    int w = _width, h = _height;
    // Runs until both sides are 1, as a mipmapped filter needs the full chain: 8 x 2 gives 4 x 1,
    // 2 x 1 and 1 x 1.
    for (int index = 1; w > 1 || h > 1; ++index) {
        level = HalfSize(level, w, h);
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        glTexImage2D(GL_TEXTURE_2D, index, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    }
}

void Texture::Bind(int unit) const {
    // Select the unit first: an upload binds the texture on the active unit, and must not
    // knock out what another unit holds (the shadow map).
    glActiveTexture(GL_TEXTURE0 + unit);
    // GlHandle() binds only when it uploads, so the bind here is needed for an unchanged texture.
    glBindTexture(GL_TEXTURE_2D, GlHandle());
}

// Deletes the name only while its own context is current, since in another context the same number
// may belong to a different texture. Either way the name is forgotten and the next GlHandle()
// starts afresh.
void Texture::ReleaseGl() {
    if (_glName != 0 && _glContextId != 0 && _glContextId == GlContext::CurrentId()) {
        glDeleteTextures(1, &_glName);
    }
    _glName = 0;
    _glContextId = 0;
    _glSize[0] = _glSize[1] = 0;
    _dirty = _dirtyAll = true;
}

} // namespace engine
