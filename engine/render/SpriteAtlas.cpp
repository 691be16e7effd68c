#include "engine/render/SpriteAtlas.h"

#include <algorithm>
#include <numeric>

#include "engine/core/Log.h"
#include "engine/core/ParallelFor.h"
#include "engine/render/BuiltInSprites.h"

namespace engine {
namespace {

constexpr int kPadding = 2; // pixels around each sprite, filled with its edge pixels
constexpr int kMaxAtlasSide = 2048; // every GL ES 3 device samples textures this large
constexpr int kWidthStep = 4;
constexpr std::size_t kMaxPaintThreads = 8;

// Shelf packing in the given order at this width: fills positions, returns the height used.
int PackShelves(const std::vector<SpriteDef>& defs, const std::vector<std::size_t>& order, int width,
                 std::vector<glm::ivec2>& positions) {
    int x = 0, y = 0, shelf = 0;
    for (std::size_t index : order) {
        const glm::ivec2 cell = defs[index].size + glm::ivec2(2 * kPadding);
        if (x + cell.x > width) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        positions[index] = {x + kPadding, y + kPadding};
        x += cell.x;
        shelf = std::max(shelf, cell.y);
    }
    return std::max(1, y + shelf);
}

} // namespace

const std::vector<std::string>& SpriteAtlas::BuiltInNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const SpriteDef& def : detail::BuiltInSpriteDefs())
            out.push_back(def.name);
        return out;
    }();
    return names;
}

std::unique_ptr<SpriteAtlas> SpriteAtlas::BuildDefault() {
    return std::make_unique<SpriteAtlas>();
}

SpriteAtlas::SpriteAtlas(std::vector<SpriteDef> extra, bool includeBuiltIns)
    : _texture(1, 1, TextureFilter::Linear, false) {
    std::vector<SpriteDef> defs;
    if (includeBuiltIns)
        defs = detail::BuiltInSpriteDefs();
    for (SpriteDef& def : extra)
        defs.push_back(std::move(def));

    // Keep the first of each name; a sprite must have a painter and a size.
    std::vector<SpriteDef> unique;
    for (SpriteDef& def : defs) {
        const bool duplicate =
            std::any_of(unique.begin(), unique.end(), [&](const SpriteDef& u) { return u.name == def.name; });
        if (duplicate) {
            Log::Warning("sprite atlas: duplicate sprite name \"" + def.name + "\" ignored");
            continue;
        }
        if (def.size.x <= 0 || def.size.y <= 0) {
            Log::Warning("sprite atlas: sprite \"" + def.name + "\" has no size; ignored");
            continue;
        }
        unique.push_back(std::move(def));
    }

    // Shelf packing, tallest first: simple, and the atlas is built once.
    std::vector<std::size_t> order(unique.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return unique[a].size.y > unique[b].size.y; });
    int widest = 1;
    for (const SpriteDef& def : unique)
        widest = std::max(widest, def.size.x + 2 * kPadding);
    std::vector<glm::ivec2> positions(unique.size());
    // No mipmaps, so no side needs a power of two: of the widths up to the cap, the one whose
    // shelves leave the least unused (most sprites are 132-pixel cells, which fill 1024 badly).
    int width = std::max(kMaxAtlasSide, widest), height = PackShelves(unique, order, width, positions);
    for (int w = widest; w < kMaxAtlasSide; w += kWidthStep) {
        const int h = PackShelves(unique, order, w, positions);
        if (h <= kMaxAtlasSide && static_cast<long>(w) * h < static_cast<long>(width) * height) {
            width = w;
            height = h;
        }
    }
    PackShelves(unique, order, width, positions);
    _texture = Texture(width, height, TextureFilter::Linear, false);
    PaintAll(unique, positions);

    for (std::size_t i = 0; i < unique.size(); ++i) {
        const SpriteDef& def = unique[i];
        const glm::ivec2 at = positions[i];
        Sprite sprite;
        sprite.name = def.name;
        sprite.pixelSize = def.size;
        sprite.atlasPosition = at;
        sprite.border = def.border;
        sprite.uvTopLeft = glm::vec2(at) / glm::vec2(width, height);
        sprite.uvBottomRight = glm::vec2(at + def.size) / glm::vec2(width, height);
        _sprites.push_back(std::move(sprite));
    }
    _texture.MarkDirty();
    _texture.FreeCpuCopyOnUpload(); // nothing draws into an atlas once it is made
    for (std::size_t i = 0; i < _sprites.size(); ++i) {
        _sprites[i].texture = &_texture;
        _byName.emplace(_sprites[i].name, i);
    }
}

void SpriteAtlas::PaintAll(const std::vector<SpriteDef>& defs, const std::vector<glm::ivec2>& positions) {
    // Each sprite is painted on its own and lands in its own cell, so the painters share
    // nothing: they run on a few threads, most of the atlas's share of start-up.
    auto pixels = _texture.Pixels();
    const int width = _texture.Width();
    ParallelFor(defs.size(), kMaxPaintThreads, [&](std::size_t i) {
        const SpriteDef& def = defs[i];
        SpritePainter painter(def.size.x, def.size.y);
        if (def.paint)
            def.paint(painter);
        const glm::ivec2 at = positions[i];
        // Copy with edge extrusion into the padding, so bilinear sampling at a sprite's
        // edge never picks up its neighbour (or transparent black on solid sprites).
        for (int py = -kPadding; py < def.size.y + kPadding; ++py) {
            const int sy = std::clamp(py, 0, def.size.y - 1);
            for (int px = -kPadding; px < def.size.x + kPadding; ++px) {
                const int sx = std::clamp(px, 0, def.size.x - 1);
                const std::uint8_t* src = &painter.Pixels()[(static_cast<std::size_t>(sy) * def.size.x + sx) * 4];
                std::uint8_t* dst = &pixels[(static_cast<std::size_t>(at.y + py) * width + at.x + px) * 4];
                std::copy_n(src, 4, dst);
            }
        }
    });
}

const Sprite* SpriteAtlas::Find(std::string_view name) const {
    auto it = _byName.find(std::string(name));
    return it == _byName.end() ? nullptr : &_sprites[it->second];
}

const Sprite& SpriteAtlas::Get(std::string_view name) const {
    if (const Sprite* sprite = Find(name))
        return *sprite;
    if (std::find(_warned.begin(), _warned.end(), name) == _warned.end()) {
        _warned.emplace_back(name);
        Log::Warning("sprite atlas: no sprite named \"" + std::string(name) + "\"; using white");
    }
    if (const Sprite* white = Find("white"))
        return *white;
    static const Sprite empty{};
    return empty;
}

std::vector<std::string> SpriteAtlas::Names() const {
    std::vector<std::string> names;
    for (const Sprite& s : _sprites)
        names.push_back(s.name);
    return names;
}

} // namespace engine
