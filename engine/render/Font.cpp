/*
 * Finds a face for each character, draws glyphs on first use into one shared coverage texture, and
 * measures text. The constructor loads the faces, and the rest refers to them by index into
 * _faces, with -1 for none. GetGlyph takes a character through Resolve, rasterises it, places it
 * with Pack and caches the result. Growing or wiping the texture changes or drops the cached uvs
 * and raises _generation, so anything computed from older glyphs is then stale. BeginFrame may
 * wipe, so it belongs before a frame's first GetGlyph.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fontconfig/fontconfig.h>

// The real rectangle packer before the rasteriser: without it stb_truetype packs with a
// private stand-in, and Dear ImGui (debug console), which shares these stbtt_* symbols but
// calls stbrp_* itself, would hand that stand-in to the real packer and crash.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "engine/core/Log.h"

namespace engine {

// A font file mapped read-only rather than read: the fallback faces run to megabytes of which
// a run touches a few pages, and mapped pages the system can drop again.
class MappedFontFile {
  public:
    // Failure does not throw: _bytes stays null and _size 0, which the Font constructor's size
    // test turns into a skipped face.
    explicit MappedFontFile(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat info {};
        // Directories and devices are refused, and so is an empty file, since mmap rejects a
        // length of zero.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
            // The mapping stays valid after the descriptor is closed, so the descriptor need not
            // be kept.
            void* at = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (at != MAP_FAILED) {
                _bytes = static_cast<const unsigned char*>(at);
                _size = static_cast<std::size_t>(info.st_size);
            }
        }
        ::close(fd);
    }
    ~MappedFontFile() {
        if (_bytes)
            ::munmap(const_cast<unsigned char*>(_bytes), _size);
    }
    // A copy would unmap the same pages a second time.
    MappedFontFile(const MappedFontFile&) = delete;
    MappedFontFile& operator=(const MappedFontFile&) = delete;

    const unsigned char* Bytes() const { return _bytes; }
    std::size_t Size() const { return _size; }

  private:
    const unsigned char* _bytes = nullptr;
    std::size_t _size = 0;
};

// Faces are held by pointer, so a Face keeps its address while _faces grows, and file must live as
// long as info, which points into its bytes.
struct Font::Face {
    std::string path;
    std::unique_ptr<MappedFontFile> file; // what info reads from, for the face's lifetime
    stbtt_fontinfo info{};
    float unitsToEm = 1.0f; // scale for a 1 px em
    // In the font's own units; multiply by ScaleFor() to get pixels.
    int ascent = 0, descent = 0, lineGap = 0;
};

namespace {

// Empty pixels on each side of a glyph, so that linear filtering does not pick up a neighbour's
// ink. A 10 by 12 glyph takes a 12 by 14 cell.
constexpr int kGlyphPadding = 1;

// Debian's locations, for systems where fontconfig is missing or misconfigured.
const char* const kRegularPaths[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                     "/usr/share/fonts/dejavu/DejaVuSans.ttf"};
const char* const kBoldPaths[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                  "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf"};
const char* const kCjkPaths[] = {"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
                                 "/usr/share/fonts/truetype/droid/DroidSansFallback.ttf"};

// Returns the path of a suitable font file, or an empty string. A null family leaves the choice
// open, and a mustCover of 0 asks for no particular character.
std::string FontconfigMatch(const char* family, bool bold, char32_t mustCover) {
    std::string result;
    if (!FcInit())
        return result;
    FcPattern* pattern = FcPatternCreate();
    if (family)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcCharSet* charset = nullptr;
    if (mustCover) {
        charset = FcCharSetCreate();
        FcCharSetAddChar(charset, mustCover);
        FcPatternAddCharSet(pattern, FC_CHARSET, charset);
    }
    // Fontconfig expects both substitutions on a pattern before it is matched.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult status = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &status);
    if (match) {
        FcChar8* file = nullptr;
        FcCharSet* covered = nullptr;
        // FcFontMatch answers with the nearest font even when that one misses the request, so
        // coverage and weight are checked on the result.
        const bool coversIt =
            !mustCover || (FcPatternGetCharSet(match, FC_CHARSET, 0, &covered) == FcResultMatch &&
                           FcCharSetHasChar(covered, mustCover));
        int weight = 0;
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        // A regular face offered in place of a bold one is turned down, which leaves the bold slot
        // empty instead of holding a face that is not bold.
        const bool weightOk = !bold || weight >= FC_WEIGHT_DEMIBOLD;
        if (coversIt && weightOk && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            // The file string belongs to match, so it is copied before match is destroyed.
            const std::string path(reinterpret_cast<const char*>(file));
            // Only TrueType outlines: stb_truetype cannot read bitmap or Type 1 fonts.
            const std::string ext = std::filesystem::path(path).extension().string();
            if (ext == ".ttf" || ext == ".otf" || ext == ".TTF" || ext == ".OTF")
                result = path;
        }
        FcPatternDestroy(match);
    }
    // The pattern keeps its own reference to the set, so this one has to be released separately.
    if (charset)
        FcCharSetDestroy(charset);
    FcPatternDestroy(pattern);
    return result;
}

// Passing an error_code keeps an unreadable directory from throwing; it then counts as not found.
template <std::size_t N> std::string FirstExisting(const char* const (&paths)[N]) {
    std::error_code ec;
    for (const char* p : paths)
        if (std::filesystem::exists(p, ec))
            return p;
    return {};
}

} // namespace

// The size is shifted up one bit to leave the lowest for bold, so the two weights of one character
// and size always hash differently.
std::size_t Font::CacheKeyHash::operator()(const CacheKey& k) const noexcept {
    return (static_cast<std::size_t>(k.codepoint) * 1000003u) ^ (static_cast<std::size_t>(k.pixelSize) << 1) ^
           (k.bold ? 1u : 0u);
}

std::unique_ptr<Font> Font::LoadDefault() {
    return std::make_unique<Font>(Options{});
}

Font::Font(Options options) : _options(std::move(options)), _texture(1, 1) {
    // Gives the index of the face in _faces, or -1 if the path is empty, missing or unreadable. A
    // path already loaded gives its existing index, which lets the code below spot duplicates by
    // comparing indices.
    auto load = [this](const std::string& path) -> int {
        if (path.empty())
            return -1;
        for (std::size_t i = 0; i < _faces.size(); ++i)
            if (_faces[i]->path == path)
                return static_cast<int>(i);
        if (!std::filesystem::exists(path))
            return -1;
        auto face = std::make_unique<Face>();
        face->path = path;
        face->file = std::make_unique<MappedFontFile>(path);
        const unsigned char* bytes = face->file->Bytes();
        // Too short for a font's table directory (an empty file included): not one to parse.
        constexpr std::size_t kSmallestFont = 12;
        // The size test comes first because Bytes() is null when the mapping failed.
        const int offset = face->file->Size() < kSmallestFont ? -1 : stbtt_GetFontOffsetForIndex(bytes, 0);
        if (offset < 0 || !stbtt_InitFont(&face->info, bytes, offset)) {
            Log::Warning("font: cannot read \"" + path + "\"; skipped");
            return -1;
        }
        // Stored for a 1 px em, so that ScaleFor() only has to multiply by the wanted size.
        face->unitsToEm = stbtt_ScaleForMappingEmToPixels(&face->info, 1.0f);
        stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
        _faces.push_back(std::move(face));
        return static_cast<int>(_faces.size()) - 1;
    };

    std::string regular = _options.regularPath;
    std::string bold = _options.boldPath;
    std::vector<std::string> fallbacks = _options.fallbackPaths;
    if (_options.lookUpMissing) {
        // Known paths first: asking fontconfig costs a scan of every font on a cold cache.
        if (regular.empty())
            regular = FirstExisting(kRegularPaths);
        if (regular.empty())
            regular = FontconfigMatch("DejaVu Sans", false, U'A');
        if (bold.empty())
            bold = FirstExisting(kBoldPaths);
        if (bold.empty())
            bold = FontconfigMatch("DejaVu Sans", true, U'A');
        if (fallbacks.empty()) {
            std::string cjk = FirstExisting(kCjkPaths);
            // No family is named here: covering this common Chinese character is what selects the
            // font.
            if (cjk.empty())
                cjk = FontconfigMatch(nullptr, false, U'\u4E2D');
            if (!cjk.empty())
                fallbacks.push_back(cjk);
        }
    }
    _regular = load(regular);
    _bold = load(bold);
    // One file serving as both would only make Resolve() search it twice.
    if (_bold == _regular)
        _bold = -1;
    for (const std::string& path : fallbacks) {
        const int index = load(path);
        if (index >= 0 && index != _regular && index != _bold)
            _fallbacks.push_back(index);
    }
    // From here on _regular is the face that must exist if any does: HasAnyFace() tests it alone,
    // and Metrics() falls back to it.
    if (_regular < 0 && _bold < 0 && !_fallbacks.empty()) {
        // Only a fallback: let it stand in as the main face.
        _regular = _fallbacks.front();
        _fallbacks.erase(_fallbacks.begin());
    }
    if (_regular < 0 && _bold >= 0) {
        _regular = _bold;
        _bold = -1;
    }
    if (_regular < 0) {
        Log::Warning("font: no usable font found (install fonts-dejavu-core); text will not be drawn");
    } else if (_options.lookUpMissing && _fallbacks.empty() && _options.fallbackPaths.empty()) {
        Log::Warning(
            "font: no CJK fallback font found (install fonts-droid-fallback); such text will not be drawn");
    }
    // The texture starts at 1 by 1, so this call allocates the real one, at least 64 pixels wide.
    // It also raises _generation, which is why the reset to 0 comes after.
    ClearCache(std::max(64, _options.cacheSize));
    _generation = 0;
}

Font::~Font() = default;

bool Font::HasAnyFace() const {
    return _regular >= 0;
}

std::vector<std::string> Font::FacePaths() const {
    std::vector<std::string> out;
    if (_regular >= 0)
        out.push_back(_faces[_regular]->path);
    if (_bold >= 0)
        out.push_back(_faces[_bold]->path);
    for (int f : _fallbacks)
        out.push_back(_faces[f]->path);
    return out;
}

// Bold text tries the bold face, then the regular one, then the fallbacks in order, so a character
// missing in bold is drawn in regular weight rather than dropped. An empty result has a null face.
Font::Resolved Font::Resolve(char32_t codepoint, bool bold) const {
    auto tryFace = [&](int index) -> Resolved {
        if (index < 0)
            return {};
        const int glyph = stbtt_FindGlyphIndex(&_faces[index]->info, static_cast<int>(codepoint));
        // Glyph 0 is the font's own "missing" picture, so it counts as not covered.
        if (glyph == 0)
            return {};
        return {_faces[index].get(), index, glyph};
    };
    if (bold) {
        if (Resolved r = tryFace(_bold); r.face)
            return r;
    }
    if (Resolved r = tryFace(_regular); r.face)
        return r;
    for (int f : _fallbacks)
        if (Resolved r = tryFace(f); r.face)
            return r;
    return {};
}

bool Font::Covers(char32_t codepoint) const {
    return Resolve(codepoint, false).face != nullptr;
}

float Font::ScaleFor(const Face& face, float pixelSize) const {
    return face.unitsToEm * pixelSize;
}

// The values come from the main face even if a fallback draws some of the characters, so line
// spacing does not depend on the text. Without a font, a 20 px size gives 16 above the baseline
// and 4 below, and layout still works.
FontMetrics Font::Metrics(float pixelSize, bool bold) const {
    const int index = (bold && _bold >= 0) ? _bold : _regular;
    if (index < 0)
        return {pixelSize * 0.8f, -pixelSize * 0.2f, 0.0f};
    const Face& face = *_faces[index];
    const float s = ScaleFor(face, pixelSize);
    return {face.ascent * s, face.descent * s, face.lineGap * s};
}

float Font::Advance(char32_t codepoint, float pixelSize, bool bold) const {
    const Resolved r = Resolve(codepoint, bold);
    // The same half em that GetGlyph() gives a missing character. Here pixelSize is used as
    // passed, while GetGlyph() works from the rounded size.
    if (!r.face)
        return codepoint == U'\n' ? 0.0f : pixelSize * 0.5f;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&r.face->info, r.glyphIndex, &advance, &bearing);
    return advance * ScaleFor(*r.face, pixelSize);
}

float Font::Kerning(char32_t left, char32_t right, float pixelSize, bool bold) const {
    const Resolved a = Resolve(left, bold);
    const Resolved b = Resolve(right, bold);
    // Glyph indices have meaning only within one face, so a pair split between two faces gets no
    // kerning.
    if (!a.face || a.face != b.face)
        return 0.0f;
    return stbtt_GetGlyphKernAdvance(&a.face->info, a.glyphIndex, b.glyphIndex) *
           ScaleFor(*a.face, pixelSize);
}

TextMeasure Font::MeasureText(std::string_view utf8, float pixelSize, bool bold) const {
    return MeasureText(DecodeUtf8(utf8), pixelSize, bold);
}

// The width is that of the widest line. Empty text counts as one line of width 0, and a trailing
// newline adds a line: "A\n" measures as two.
TextMeasure Font::MeasureText(std::u32string_view text, float pixelSize, bool bold) const {
    TextMeasure m;
    const FontMetrics metrics = Metrics(pixelSize, bold);
    float line = 0.0f;
    char32_t previous = 0;
    m.lines = 1;
    for (char32_t c : text) {
        if (c == U'\n') {
            m.width = std::max(m.width, line);
            line = 0.0f;
            // Stops the first character of the new line from being kerned against the last of the
            // old one.
            previous = 0;
            m.lines += 1;
            continue;
        }
        if (previous)
            line += Kerning(previous, c, pixelSize, bold);
        line += Advance(c, pixelSize, bold);
        previous = c;
    }
    // The last line has no newline to close it, so it is compared here.
    m.width = std::max(m.width, line);
    m.height = m.lines * metrics.LineHeight() - metrics.lineGap;
    return m;
}

// Wipes the cache once the shelves pass half the height: in a 512 pixel texture, when 257 rows are
// used. Done between frames, it leaves room for new glyphs and makes a wipe in the middle of a
// frame, where uvs are already in use, less likely.
void Font::BeginFrame() {
    const int used = _shelfY + _shelfHeight;
    if (used * 2 > _texture.Height())
        ClearCache(_texture.Width()); // a grown texture stays: some frame's text needed it
}

// Goes back to the starting size and lets the texture grow once more.
void Font::ReleaseGlyphs() {
    _grown = false;
    ClearCache(std::max(64, _options.cacheSize));
}

// Forgets every glyph and empties the picture, at newEdge pixels square. References returned by
// GetGlyph() dangle afterwards.
void Font::ClearCache(int newEdge) {
    _cache.clear();
    if (_texture.Width() == newEdge && _texture.HasCpuCopy()) {
        // The same picture wiped: no new allocation here or in the driver, each time a tween
        // fills the cache.
        auto pixels = _texture.Pixels();
        std::fill(pixels.begin(), pixels.end(), std::uint8_t{0});
        _texture.MarkDirty();
    } else {
        // White ink with the coverage as alpha, so the UI shader multiplies by the text colour;
        // only the coverage is stored.
        _texture = Texture(newEdge, newEdge, TextureFilter::Linear, false, TextureFormat::Alpha8);
    }
    _shelfX = _shelfY = _shelfHeight = 0;
    _generation += 1;
}

// Fills shelves from left to right and top to bottom; x and y are set only on success. Space is
// given back only by ClearCache().
bool Font::Pack(int w, int h, int& x, int& y) {
    const int edge = _texture.Width();
    if (w > edge || h > edge)
        return false;
    // With an edge of 64, a shelf filled to 50 and a width of 20, the cell would end at 70, so a
    // new shelf opens below the tallest cell of this one.
    if (_shelfX + w > edge) {
        _shelfX = 0;
        _shelfY += _shelfHeight;
        _shelfHeight = 0;
    }
    if (_shelfY + h > _texture.Height())
        return false;
    x = _shelfX;
    y = _shelfY;
    _shelfX += w;
    // A taller cell can still raise the open shelf, as nothing lies below it yet.
    _shelfHeight = std::max(_shelfHeight, h);
    return true;
}

// Returns the cached glyph, or draws and caches it. The reference holds until the next
// ClearCache(), which a later GetGlyph() call can trigger.
const Glyph& Font::GetGlyph(char32_t codepoint, float pixelSize, bool bold) {
    // Rounding lets nearby sizes share an entry: 15.6 and 16.2 both become 16.
    const int size = std::clamp(static_cast<int>(std::lround(pixelSize)), 1, 512);
    const CacheKey key{codepoint, size, bold};
    if (auto it = _cache.find(key); it != _cache.end())
        return it->second;

    Glyph glyph;
    glyph.codepoint = codepoint;
    const Resolved r = Resolve(codepoint, bold);
    int bw = 0, bh = 0, x0 = 0, y0 = 0;
    std::vector<unsigned char> bitmap;
    if (r.face) {
        const float s = ScaleFor(*r.face, static_cast<float>(size));
        int advance = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&r.face->info, r.glyphIndex, &advance, &lsb);
        glyph.found = true;
        glyph.faceIndex = r.faceIndex;
        glyph.advance = advance * s;
        int x1 = 0, y1 = 0;
        // The box is relative to the baseline with y pointing down, so y0 is negative for ink
        // above it.
        stbtt_GetGlyphBitmapBox(&r.face->info, r.glyphIndex, s, s, &x0, &y0, &x1, &y1);
        bw = x1 - x0;
        bh = y1 - y0;
        // A space has an empty box: it keeps its advance but takes no room in the texture.
        if (bw > 0 && bh > 0) {
            bitmap.resize(static_cast<std::size_t>(bw) * bh);
            stbtt_MakeGlyphBitmap(&r.face->info, bitmap.data(), bw, bh, bw, s, s, r.glyphIndex);
        }
    } else {
        glyph.advance = codepoint == U'\n' ? 0.0f : size * 0.5f;
        // At size 20 the box is 8 wide and 14 high, starts 1 px to the right and stands on the
        // baseline. The minimum of 3 keeps it hollow at tiny sizes.
        if (_options.missingAsBox && codepoint > U' ') {
            // A hollow box the height of capitals, so missing text is visible while testing.
            bw = std::max(3, size * 2 / 5);
            bh = std::max(3, size * 7 / 10);
            x0 = std::max(1, size / 20);
            y0 = -bh;
            bitmap.assign(static_cast<std::size_t>(bw) * bh, 0);
            for (int y = 0; y < bh; ++y)
                for (int x = 0; x < bw; ++x)
                    if (x == 0 || y == 0 || x == bw - 1 || y == bh - 1)
                        bitmap[y * bw + x] = 255;
        }
    }

    if (bw > 0 && bh > 0) {
        int px = 0, py = 0;
        const int cw = bw + 2 * kGlyphPadding, ch = bh + 2 * kGlyphPadding;
        // Room is sought in steps: the open shelves, then a texture of twice the edge if it has
        // not grown yet, then a wiped texture. A glyph that fits nowhere is cached without a
        // picture.
        if (!Pack(cw, ch, px, py)) {
            if (!_grown) {
                // Grow once: old glyphs keep their pixels, their uvs shrink with the texture.
                _grown = true;
                const int edge = _texture.Width() * 2;
                const float ratio = 0.5f;
                _texture.Resize(edge, edge); // the new pixels are clear ink
                for (auto& [k, g] : _cache) {
                    // Uvs are fractions of the edge: pixel 128 is 0.5 of 256 but 0.25 of 512.
                    g.uvTopLeft *= ratio;
                    g.uvBottomRight *= ratio;
                }
                // Continue packing below the old picture on full-width shelves.
                _shelfX = 0;
                // If the failed Pack() already closed the shelf, _shelfHeight is 0 and this adds
                // nothing; otherwise it closes the shelf here.
                _shelfY = _shelfY + _shelfHeight;
                _shelfHeight = 0;
                _generation += 1;
            }
            if (!Pack(cw, ch, px, py)) {
                // The glyph being built is not in _cache yet, so it survives the wipe and is
                // placed first.
                ClearCache(_texture.Width());
                if (!Pack(cw, ch, px, py)) {
                    bw = bh = 0; // larger than the whole cache: draw nothing
                }
            }
        }
        if (bw > 0 && bh > 0) {
            // Fetched only now, because growing or wiping above may have replaced the pixel
            // storage and changed the edge, which is also the row stride.
            auto pixels = _texture.Pixels();
            const int edge = _texture.Width();
            for (int y = 0; y < bh; ++y)
                std::copy_n(&bitmap[static_cast<std::size_t>(y) * bw], bw,
                            &pixels[static_cast<std::size_t>(py + kGlyphPadding + y) * edge + px + kGlyphPadding]);
            // The whole cell is marked, padding included, so the clear border is uploaded with the
            // ink.
            _texture.MarkDirty(px, py, cw, ch);
            const glm::vec2 texSize(_texture.Width(), _texture.Height());
            glyph.uvTopLeft = glm::vec2(px + kGlyphPadding, py + kGlyphPadding) / texSize;
            glyph.uvBottomRight = glm::vec2(px + kGlyphPadding + bw, py + kGlyphPadding + bh) / texSize;
            glyph.size = {bw, bh};
            // The sign of y flips: a box top at -14 becomes a bearing of 14 above the baseline.
            glyph.bearing = {static_cast<float>(x0), static_cast<float>(-y0)};
        }
    }
    // Missing and empty glyphs are stored too, so they are not looked up again on each use.
    return _cache.emplace(key, glyph).first->second;
}

Texture& Font::GetTexture() {
    return _texture;
}

// Malformed input does not fail: each byte that starts no valid sequence becomes one U+FFFD, and
// decoding resumes at the next byte.
std::u32string Font::DecodeUtf8(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    const std::size_t n = utf8.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        int extra = 0;
        char32_t cp = 0;
        // The high bits of the first byte tell how many bytes follow. E2 82 AC starts with 2 and
        // expects two more; adding 6 bits from each gives 0x82, then 0x20AC.
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            // Covers both text that ends within a sequence and a byte that is not a continuation.
            if (i + k >= n || (static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        // Reject overlong forms, surrogates and values past U+10FFFF.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below the 0x80 minimum for two bytes, so it is refused. Only one
        // byte is skipped, and the lone 80 then gives a second U+FFFD.
        if (!valid || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

} // namespace engine
