#pragma once
// The user interface's runtime system: lays out every canvas, sends pointer input to the
// element under the finger, answers raycasts for game input, and draws the canvases after
// the 3D scene.
//
// Per frame: OnFrameUpdate lays out and dispatches the pointer (down, up, click, drag) from
// engine::Input, after the game's Updates; OnFrameEnd lays out again so what is drawn and
// what is hit both reflect the frame's final state. RaycastAll lays out before it looks, so
// game code that moved elements earlier in the same frame sees them where they now are.
// Drawing goes through the renderer's overlay hook; headless runs have no renderer, so they
// lay out and raycast but never draw (nor build the font or the atlas).
//
// Order: world-space canvases first (far to near, depth-tested against the scene), then
// overlay canvases by ascending sort order. Raycasts report the reverse: overlay canvases
// from the highest sort order, each from its last-drawn element back, then world canvases
// near to far.
#include "engine/core/Component.h"
#include "engine/core/RuntimeSystem.h"
#include "engine/core/UiRaycast.h"
#include "engine/render/Overlay.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/RichText.h"

#include <glm/mat4x4.hpp>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace engine {

class Canvas;
class Font;
class GameObject;
class Graphic;
class RectTransform;
class Runtime;
class SpriteAtlas;
class UiBatch;

class UiSystem : public RuntimeSystem, public IUiRaycaster {
public:
    explicit UiSystem(Runtime& runtime);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The sprite atlas and font the UI draws with; built on first use unless given.
    SpriteAtlas& Atlas();
    Font& GetFont();
    void UseAtlas(SpriteAtlas* atlas) { _externalAtlas = atlas; }
    // What Atlas() builds on first use, in place of the built-ins alone: painting takes a good
    // part of start-up, and runs that never draw never ask for it.
    void SetAtlasMaker(std::function<std::unique_ptr<SpriteAtlas>()> make);
    void UseFont(Font* font) { _externalFont = font; }
    RichTextStyles& Styles() { return _styles; }

    // Raycasts into world-space canvases use the scene's main camera; this overrides it
    // (tools, tests without a camera object).
    void SetWorldViewProjection(const glm::mat4& viewProjection) { _worldViewProjection = viewProjection; }
    void ClearWorldViewProjection() { _worldViewProjection.reset(); }

    // Pixels the finger must travel before a press becomes a drag (which cancels the click
    // of an element that does not drag itself).
    float DragThreshold() const { return _dragThreshold; }
    void SetDragThreshold(float pixels) { _dragThreshold = pixels; }

    // Lays out every canvas. Only what changed since the last layout is walked again: a
    // subtree whose objects did not change (GameObject::ChangedAt: structure, watched
    // transforms, UI setters) and whose parent rectangle, groups and mask are as before is
    // copied from the last layout. Any change to the screen, the registered canvases, their
    // sort order, mode or scale, or the camera of world canvases walks everything; with no
    // change at all (the scene's ChangeStamp) nothing is laid out.
    void UpdateLayout();
    // The next UpdateLayout lays out in full (tools, tests comparing against a full layout).
    void InvalidateLayout() { _laidOut = false; }
    // Full layouts run so far.
    long long LayoutCount() const { return _layoutPass; }
    std::vector<UiRaycastHit> RaycastAll(glm::vec2 screenPoint) override;
    // Draws every canvas into the batch (the overlay hook calls it; tests may too).
    void Draw(UiBatch& batch, const OverlayContext& context);

    // Elements seen by the last layout, all canvases.
    size_t ElementCount() const { return _nodes.size(); }

    void OnFrameUpdate() override;
    void OnFrameEnd() override;
    // The font's glyph cache: rebuilt by the next layout.
    void UnloadUnusedAssets() override;

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);

private:
    struct Node {
        GameObject* object = nullptr;
        Graphic* graphic = nullptr;
        Rect rect;
        glm::mat4 world{1.0f};
        CanvasGroup::Effective group;
        int mask = -1; // index into _masks, -1 for none
    };
    struct Mask {
        UiClipRect canvasRect; // intersected with the enclosing masks
        std::array<glm::vec2, 4> screenQuad{};
        int parent = -1;
        bool screenValid = false;
    };
    struct CanvasEntry {
        Canvas* canvas = nullptr;
        size_t firstNode = 0;
        size_t nodeCount = 0;
        glm::mat4 world{1.0f};
        float distance = 0.0f; // world-space canvases: from the camera
        // What the layout saw, compared before the next one is skipped.
        const class CanvasScaler* scaler = nullptr;
        CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
        int sortOrder = 0;
    };

    // The UI components of one object, looked up once: dynamic casts over every component
    // of 500 elements each frame cost more than the whole layout. Re-looked up when the
    // object's component list changes (its version) or the object is gone.
    struct Parts {
        std::weak_ptr<GameObject> object;
        unsigned componentsVersion = 0;
        RectTransform* rect = nullptr;
        Graphic* graphic = nullptr;
        class RectMask* mask = nullptr;
        Canvas* canvas = nullptr;
        class CanvasScaler* scaler = nullptr;
        std::vector<CanvasGroup*> groups;
        long long seen = 0;
        const GameObject* key = nullptr;
        long long walkPass = -1; // the layout that last asked for this object, at walkIndex
        size_t walkIndex = 0;
        // Where the last layout put this object's subtree, and what it was laid out in, so an
        // unchanged subtree in the same surroundings is copied instead of walked.
        struct Laid {
            long long pass = -1;
            size_t firstNode = 0, nodeCount = 0, firstMask = 0, maskCount = 0;
            Rect parentRect;
            CanvasGroup::Effective group;
            int mask = -1;
            UiClipRect maskRect; // of the enclosing mask
        } laid;
    };
    // A layout of an unchanged tree asks for the same objects in the same order as the last
    // one did, so the entry after the last one asked for is nearly always the next wanted
    // (a hash lookup missed the cache more often than not).
    Parts& PartsOf(GameObject& object);
    Parts& Refresh(Parts& parts, GameObject& object);
    bool IsRootCanvas(const Canvas& canvas); // no canvas above it
    bool SurroundingsUnchanged(); // than at the last layout (see UpdateLayout)
    std::optional<glm::mat4> WorldViewProjection(); // for world-space canvases, when there are any

    void Walk(GameObject& object, const Rect& parentRect, CanvasGroup::Effective group, int mask,
              const CanvasEntry& canvas);
    bool CopyUnchanged(Parts& parts, const GameObject& object, const Rect& parentRect,
                       const CanvasGroup::Effective& group, int mask);
    UiClipRect MaskRect(int mask) const; // of mask (-1: none) in canvas pixels
    bool ToScreen(const CanvasEntry& canvas, const glm::vec3& world, glm::vec2& out) const;
    std::vector<const CanvasEntry*> RaycastOrder() const;
    void ProcessPointer();
    void ConnectOverlay();

    Runtime& _runtime;
    std::vector<Ref<Canvas>> _canvases; // registered (enabled) canvases
    std::vector<CanvasEntry> _entries;
    std::vector<Canvas*> _roots; // this layout's root canvases, kept to reuse its storage
    std::vector<Node> _nodes, _lastNodes;
    std::vector<Mask> _masks, _lastMasks;
    long long _registrations = 0;
    std::unordered_map<const GameObject*, Parts> _parts; // node-based: entries stay put
    std::vector<Parts*> _walkOrder, _lastWalkOrder;      // asked for by this layout, by the last
    size_t _walkCursor = 0;                               // into _lastWalkOrder
    long long _layoutPass = 0;
    // The last layout's inputs (see UpdateLayout).
    bool _laidOut = false;
    unsigned long long _laidOutStamp = 0;
    glm::vec2 _laidOutScreen{0.0f};
    bool _hasWorldCanvas = false;
    bool _reuse = false;                 // this layout may copy unchanged subtrees of the last
    unsigned long long _reuseBefore = 0; // objects changed after this stamp are walked again
    std::optional<glm::mat4> _laidOutViewProjection;

    std::unique_ptr<SpriteAtlas> _atlas;
    std::function<std::unique_ptr<SpriteAtlas>()> _makeAtlas;
    std::unique_ptr<Font> _font;
    SpriteAtlas* _externalAtlas = nullptr;
    Font* _externalFont = nullptr;
    RichTextStyles _styles;
    std::optional<glm::mat4> _worldViewProjection;  // set by hand (tests, tools)
    std::optional<glm::mat4> _cameraViewProjection; // what this layout uses: the above, else the main camera
    glm::vec2 _screenSize{0.0f};
    OverlayConnection _overlay;
    size_t _systemsWithoutOverlay = 0; // the runtime's system count when no renderer was found

    // Pointer state of the current press.
    struct Press {
        bool active = false;
        PointerEventData data;
        std::weak_ptr<GameObject> press; // down (or click) receiver
        std::weak_ptr<GameObject> drag;  // drag receiver
        glm::vec2 lastPosition{0.0f};
    } _pointer;
    float _dragThreshold = 10.0f;
};

} // namespace engine
