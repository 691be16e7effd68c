/*
 * Turns the scene's active root canvases into a flat list of nodes and masks, draws that list into
 * a batch, and tests the pointer against the same list. UpdateLayout builds it; drawing, raycasts
 * and the end of a frame all go through that call first, so they share one set of rectangles,
 * masks and indices. Canvases are walked parent before child, so node order is paint order and
 * raycasts read it backwards. Subtrees that have not changed are copied from the previous layout's
 * arrays, which are kept for that by swapping. Pointer input finds the topmost hit and sends
 * press, drag, release and click events to the nearest ancestor that handles them.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Every active, enabled component of the object implementing T, as handles, so a handler
// that destroys its object does not leave the loop holding freed components.
template <typename T>
std::vector<std::weak_ptr<Component>> HandlersOn(const GameObject& object) {
    std::vector<std::weak_ptr<Component>> out;
    for (const auto& c : object.Components()) {
        if (dynamic_cast<T*>(c.get()) && c->IsActiveAndEnabled()) out.push_back(c);
    }
    return out;
}

// Starts at the object itself and climbs, so a hit on a label inside a button reaches the handler
// on the button. The nearest object with an active handler wins.
template <typename T>
GameObject* FindHandler(GameObject* object) {
    for (GameObject* o = object; o; o = o->Parent()) {
        if (!HandlersOn<T>(*o).empty()) return o;
    }
    return nullptr;
}

// Holding the locked pointer keeps the object alive while its handlers run. Each component is
// checked again just before its call, because an earlier handler in the loop may have disabled or
// destroyed it. The cast cannot give null, as HandlersOn picked the components with the same cast.
template <typename T, typename F>
void Execute(const std::weak_ptr<GameObject>& target, F&& call) {
    auto object = target.lock();
    if (!object || object->IsDestroyed()) return;
    for (const auto& weak : HandlersOn<T>(*object)) {
        auto component = weak.lock();
        if (!component || !component->IsActiveAndEnabled()) continue;
        call(*dynamic_cast<T*>(component.get()));
    }
}

std::weak_ptr<GameObject> HandleOf(GameObject* object) {
    return object ? object->Handle() : std::weak_ptr<GameObject>();
}

// std::stable_sort's order, without the buffer it allocates on every call: a layout sorts its
// ten or so canvases every frame.
template <typename It, typename Less>
void InsertionSort(It first, It last, Less less) {
    for (It i = first; i != last; ++i)
        for (It j = i; j != first && less(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
}

UiClipRect Intersect(const UiClipRect& a, const UiClipRect& b) {
    UiClipRect r{glm::max(a.min, b.min), glm::min(a.max, b.max)};
    r.max = glm::max(r.max, r.min);
    return r;
}

} // namespace

// Canvases that were enabled before this system existed are picked up here; Register ignores one
// it already holds.
UiSystem::UiSystem(Runtime& runtime) : _runtime(runtime) {
    _runtime.SetUiRaycaster(this);
    for (Canvas* canvas : _runtime.GetScene().FindObjectsOfType<Canvas>()) {
        if (canvas->IsActiveAndEnabled()) Register(*canvas);
    }
}

// Another raycaster may have taken the place since, and that one must stay.
UiSystem::~UiSystem() {
    if (_runtime.GetUiRaycaster() == this) _runtime.SetUiRaycaster(nullptr);
}

// An external atlas wins over the owned one, which is built on first use.
SpriteAtlas& UiSystem::Atlas() {
    if (_externalAtlas) return *_externalAtlas;
    if (!_atlas) _atlas = _makeAtlas ? _makeAtlas() : SpriteAtlas::BuildDefault();
    return *_atlas;
}

// Dropping the built atlas makes the next Atlas() call use the new maker.
void UiSystem::SetAtlasMaker(std::function<std::unique_ptr<SpriteAtlas>()> make) {
    _makeAtlas = std::move(make);
    _atlas.reset();
}

Font& UiSystem::GetFont() {
    if (_externalFont) return *_externalFont;
    if (!_font) _font = Font::LoadDefault();
    return *_font;
}

// Reads the pointers directly instead of calling GetFont(), which would load a font just to empty
// it.
void UiSystem::UnloadUnusedAssets() {
    if (Font* font = _externalFont ? _externalFont : _font.get()) font->ReleaseGlyphs();
}

// The number given here breaks ties between equal sort orders, so a canvas that is unregistered
// and registered again draws after its equals. Clearing _laidOut rules out both the early return
// and subtree copying in the next layout.
void UiSystem::Register(Canvas& canvas) {
    for (const auto& c : _canvases)
        if (c.Get() == &canvas) return;
    canvas._registrationOrder = ++_registrations;
    _laidOut = false;
    _canvases.emplace_back(&canvas);
}

// Also sweeps out references whose canvas is already gone.
void UiSystem::Unregister(Canvas& canvas) {
    _laidOut = false;
    std::erase_if(_canvases, [&](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; });
}

void UiSystem::ConnectOverlay() {
    if (_overlay.Connected()) return;
    // The renderer is an OverlayRegistry; headless runs have none, and searching every
    // system for it twice a frame was 2 % of such a run. Look again once a system is added.
    const size_t systems = _runtime.SystemCount();
    if (systems == _systemsWithoutOverlay) return;
    auto* registry = _runtime.GetSystem<OverlayRegistry>();
    if (!registry) {
        _systemsWithoutOverlay = systems;
        return;
    }
    _overlay = registry->AddOverlayDrawer(
        [this](UiBatch& batch, const OverlayContext& context) { Draw(batch, context); }, 0);
}

// Answers whether everything outside the objects themselves is as the last layout left it: screen
// size, canvas settings, scale factors and camera. Exact float comparison is enough for the scale,
// since the same settings and screen size give the same result again.
bool UiSystem::SurroundingsUnchanged() {
    if (!_laidOut || _laidOutScreen != _screenSize) return false;
    // Canvas and scaler settings are plain fields, read again rather than trusted to announce a change.
    for (const CanvasEntry& entry : _entries) {
        const Canvas& canvas = *entry.canvas;
        if (canvas.RenderMode() != entry.renderMode || canvas.SortOrder() != entry.sortOrder) return false;
        if (canvas.RenderMode() != CanvasRenderMode::ScreenSpaceOverlay) continue;
        const CanvasScaler* scaler = entry.scaler;
        const float scale = scaler && scaler->Enabled() ? scaler->ScaleFactorFor(_screenSize) : 1.0f;
        if (scale != canvas._scaleFactor) return false;
    }
    return WorldViewProjection() == _laidOutViewProjection;
}

// _hasWorldCanvas is the last layout's answer when SurroundingsUnchanged asks, and the current one
// once UpdateLayout has sorted its roots. An explicitly set matrix goes before the scene's main
// camera.
std::optional<glm::mat4> UiSystem::WorldViewProjection() {
    if (!_hasWorldCanvas) return std::nullopt;
    if (_worldViewProjection) return _worldViewProjection;
    if (Camera* camera = Camera::Main(_runtime.GetScene())) return camera->ViewProjection(_screenSize);
    return std::nullopt;
}

void UiSystem::UpdateLayout() {
    const Screen& screen = _runtime.GetScreen();

    // At least one pixel each way, so a 0 x 0 screen still gives finite scales and sizes.
    _screenSize = glm::vec2(static_cast<float>(std::max(screen.width, 1)), static_cast<float>(std::max(screen.height, 1)));
    // Subtrees are copied only from a layout in the same surroundings (what ToScreen and the
    // canvases' setup read); with nothing changed at all, there is nothing to lay out.
    _reuse = SurroundingsUnchanged();
    if (_reuse && _laidOutStamp == _runtime.GetScene().ChangeStamp()) {
        _cameraViewProjection = _laidOutViewProjection; // Draw may have left the scene's own there
        return;
    }
    // Objects whose ChangedAt is not above this stamp are unchanged since the layout being
    // replaced. After the swap that layout sits in _lastNodes and _lastMasks, where CopyUnchanged
    // reads it; swapping also keeps the vectors' storage.
    _reuseBefore = _laidOutStamp;
    _nodes.swap(_lastNodes);
    _masks.swap(_lastMasks);
    _nodes.clear();
    _masks.clear();
    _entries.clear();
    // Forget objects no longer in any canvas now and then, so the cache cannot grow for ever.
    if (++_layoutPass % 120 == 0) {
        // In pass 120 this drops entries last seen before pass 119. Those from pass 119 must stay,
        // because _lastWalkOrder is about to hold raw pointers to them.
        std::erase_if(_parts, [this](const auto& entry) { return entry.second.seen < _layoutPass - 1; });
    }
    _lastWalkOrder.swap(_walkOrder); // its entries were seen in the last layout, so kept above
    _walkOrder.clear();
    // From here on, PartsOf expects to be asked for objects in much the same order as in the last
    // layout, including the calls made by IsRootCanvas.
    _walkCursor = 0;

    // Draw order: world-space first, then overlay by sort order; ties by registration.
    std::vector<Canvas*>& roots = _roots;
    roots.clear();
    for (const auto& ref : _canvases) {
        Canvas* c = ref.Get();
        if (c && c->IsActiveAndEnabled() && IsRootCanvas(*c)) roots.push_back(c);
    }
    InsertionSort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        const bool aWorld = a->RenderMode() == CanvasRenderMode::WorldSpace;
        const bool bWorld = b->RenderMode() == CanvasRenderMode::WorldSpace;
        if (aWorld != bWorld) return aWorld;
        if (a->SortOrder() != b->SortOrder()) return a->SortOrder() < b->SortOrder();
        return a->_registrationOrder < b->_registrationOrder;
    });

    // The camera is looked up only when a world-space canvas needs it (a scene-wide search).
    _hasWorldCanvas = !roots.empty() && roots.front()->RenderMode() == CanvasRenderMode::WorldSpace;
    _cameraViewProjection = WorldViewProjection();

    for (Canvas* canvas : roots) {
        GameObject& object = canvas->GetGameObject();
        const Parts& parts = PartsOf(object);
        RectTransform& rect = parts.rect ? *parts.rect : RectTransform::Of(object);
        if (canvas->RenderMode() == CanvasRenderMode::ScreenSpaceOverlay) {
            const CanvasScaler* scaler = parts.scaler;
            const float scale = scaler && scaler->Enabled() ? scaler->ScaleFactorFor(_screenSize) : 1.0f;
            canvas->_scaleFactor = scale;
            // The overlay canvas covers the screen: its world space is screen pixels, wherever
            // it hangs in the hierarchy.
            rect.SetPositionDriven(true);
            Transform& t = object.GetTransform();
            const glm::vec3 centre{_screenSize * 0.5f, 0.0f};
            const Transform* parent = t.Parent();
            glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1.0f);
            for (int k = 0; k < 3; ++k)
                if (std::abs(parentScale[k]) < 1e-6f) parentScale[k] = 1.0f; // a collapsed parent: keep finite
            // Divides out the parent's scale so that the canvas ends up at the wanted scale in the
            // world: a scale of 2 under a parent at 0.5 needs a local scale of 4. Depth comes out
            // at 1.
            const glm::vec3 localScale{scale / parentScale.x, scale / parentScale.y, 1.0f / parentScale.z};
            // These three writes are skipped within a tolerance, so a settled canvas is not
            // touched again by each layout. The rotation test takes the absolute value of w
            // because a quaternion and its negative are the same rotation.
            if (glm::length(t.LocalScale() - localScale) > 1e-6f) t.SetLocalScale(localScale);
            if (std::abs(t.Rotation().w) < 1.0f - 1e-6f) t.SetRotation(glm::quat(1, 0, 0, 0));
            if (glm::length(t.Position() - centre) > 1e-4f) t.SetPosition(centre);
            RectAnchors a;
            a.anchorMin = a.anchorMax = glm::vec2(0.0f);
            a.pivot = glm::vec2(0.5f);
            // The canvas's size in its own units. A 1920 x 1080 screen at scale 1.5 gives 1280 x
            // 720 units, which the transform's scale brings back to full pixels.
            a.sizeDelta = _screenSize / scale;
            if (rect.SizeDelta() != a.sizeDelta || rect.Pivot() != a.pivot || rect.AnchorMin() != a.anchorMin ||
                rect.AnchorMax() != a.anchorMax) {
                // The position is driven by the layout, so the stored anchored position is carried
                // over unchanged.
                a.anchoredPosition = rect.Anchors().anchoredPosition;
                rect.SetAnchors(a);
            }
        } else {
            canvas->_scaleFactor = 1.0f;
        }
        CanvasEntry entry;
        entry.canvas = canvas;
        entry.scaler = parts.scaler;
        entry.renderMode = canvas->RenderMode();
        entry.sortOrder = canvas->SortOrder();
        // An entry refers to its nodes by index range, which is why the entries can be sorted
        // later without moving any nodes.
        entry.firstNode = _nodes.size();
        entry.world = object.GetTransform().LocalToWorldMatrix();
        if (canvas->RenderMode() == CanvasRenderMode::WorldSpace && _cameraViewProjection) {
            const glm::vec4 clip = *_cameraViewProjection * entry.world * glm::vec4(0, 0, 0, 1);
            // For a perspective camera, clip w grows with the distance in front of it, which makes
            // it usable as a sort key.
            entry.distance = clip.w;
        }
        const RectTransform* parentRect = rect.ParentRect();
        const bool overlay = canvas->RenderMode() == CanvasRenderMode::ScreenSpaceOverlay;
        // An overlay canvas ignores the rectangle it may hang under, since it covers the screen; a
        // world-space one is laid out inside its parent's rectangle, if it has one.
        Walk(object, parentRect && !overlay ? parentRect->GetRect() : Rect{}, CanvasGroup::Effective{}, -1, entry);
        entry.nodeCount = _nodes.size() - entry.firstNode;
        _entries.push_back(entry);
    }
    // World-space canvases (all at the front) draw far to near among themselves.
    const auto worldEnd = std::find_if(_entries.begin(), _entries.end(), [](const CanvasEntry& e) {
        return e.canvas->RenderMode() != CanvasRenderMode::WorldSpace;
    });
    // The sort is stable, so canvases at equal distance keep the order the roots were given above.
    InsertionSort(_entries.begin(), worldEnd,
                  [](const CanvasEntry& a, const CanvasEntry& b) { return a.distance > b.distance; });
    // Taken after the walk: what the layout wrote itself is part of what it laid out.
    _laidOut = true;
    _laidOutStamp = _runtime.GetScene().ChangeStamp();
    _laidOutScreen = _screenSize;
    _laidOutViewProjection = _cameraViewProjection;
}

// Avoids a map lookup by guessing that objects come in the last layout's order. If that was A B C
// D and B has gone, the cursor expects B but gets C; the lookup finds C at index 2 and moves the
// cursor to 3, so D matches at once. A newcomer leaves the cursor where it is, so the object after
// it still matches.
UiSystem::Parts& UiSystem::PartsOf(GameObject& object) {
    Parts* parts = _walkCursor < _lastWalkOrder.size() ? _lastWalkOrder[_walkCursor] : nullptr;
    if (parts && parts->key == &object) {
        ++_walkCursor;
    } else {
        parts = &_parts[&object];
        // An element came or went: carry on from where the last layout asked for this one.
        if (parts->walkPass == _layoutPass - 1) _walkCursor = parts->walkIndex + 1;
    }
    parts->walkPass = _layoutPass;
    parts->walkIndex = _walkOrder.size();
    _walkOrder.push_back(parts);
    return Refresh(*parts, object);
}

// The component pointers are raw, so they are fetched again when the component version moves. An
// expired handle means the address now belongs to a different object, and the cached set is
// replaced as well.
UiSystem::Parts& UiSystem::Refresh(Parts& parts, GameObject& object) {
    parts.key = &object;
    if (parts.object.expired() || parts.componentsVersion != object.ComponentsVersion()) {
        parts.object = object.Handle();
        parts.componentsVersion = object.ComponentsVersion();
        parts.rect = object.GetComponent<RectTransform>();
        parts.graphic = object.GetComponent<Graphic>();
        parts.mask = object.GetComponent<RectMask>();
        parts.canvas = object.GetComponent<Canvas>();
        parts.scaler = object.GetComponent<CanvasScaler>();
        parts.groups = object.GetComponents<CanvasGroup>();
    }
    parts.seen = _layoutPass;
    return parts;
}

// An ancestor's canvas counts even when disabled, so disabling an outer canvas does not turn the
// inner ones into roots.
bool UiSystem::IsRootCanvas(const Canvas& canvas) {
    for (GameObject* o = canvas.GetGameObject().Parent(); o; o = o->Parent())
        if (PartsOf(*o).canvas) return false;
    return true;
}

// Adds the object's node, then its children's, so that later nodes paint over earlier ones. The
// group and mask are passed by value: what an object changes reaches its descendants but not its
// siblings. A mask of -1 means there is none.
void UiSystem::Walk(GameObject& object, const Rect& parentRect, CanvasGroup::Effective group, int mask,
                    const CanvasEntry& canvas) {
    if (!object.ActiveSelf() || object.IsDestroyed()) return;
    Parts& parts = PartsOf(object);
    // A disabled nested canvas hides its subtree, as a disabled root canvas hides its tree.
    if (parts.canvas && &object != &canvas.canvas->GetGameObject() && !parts.canvas->Enabled()) return;
    if (CopyUnchanged(parts, object, parentRect, group, mask)) return;
    // Filled in before this object's own groups and mask are applied, because CopyUnchanged
    // compares these values with what the parent passes in. The counts are only known after the
    // children have been walked.
    Parts::Laid laid{_layoutPass, _nodes.size(), 0, _masks.size(), 0, parentRect, group, mask, MaskRect(mask)};
    object.GetTransform().SetWatched(true);
    Node node;
    node.object = &object;
    RectTransform* rt = parts.rect && !parts.rect->IsDestroyed() ? parts.rect : nullptr;
    node.rect = rt ? rt->ApplyIn(parentRect) : Rect{};
    for (const CanvasGroup* g : parts.groups) {
        if (g->Enabled() && !g->IsDestroyed()) g->Apply(group);
    }
    node.group = group;
    if (parts.graphic && parts.graphic->Enabled() && !parts.graphic->IsDestroyed()) node.graphic = parts.graphic;
    node.world = object.GetTransform().LocalToWorldMatrix();
    node.mask = mask;
    _nodes.push_back(node);

    // The mask is added after the object's own node, so the object is clipped by the enclosing
    // mask and its children by this one.
    if (RectMask* rectMask = parts.mask; rectMask && rectMask->Enabled() && !rectMask->IsDestroyed() && rt) {
        Mask m;
        m.parent = mask;
        // Drawing clips to an axis-aligned rectangle in canvas space, so a rotated mask is widened
        // to its bounds: 100 x 100 turned by 45 degrees becomes about 141 x 141. Raycasts use the
        // four screen corners instead and follow the true shape.
        const glm::mat4 toCanvas = glm::inverse(canvas.world) * node.world;
        const glm::vec2 corners[4] = {node.rect.min, {node.rect.min.x, node.rect.Max().y}, node.rect.Max(),
                                      {node.rect.Max().x, node.rect.min.y}};
        glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
        m.screenValid = true;
        for (int i = 0; i < 4; ++i) {
            const glm::vec2 c = glm::vec2(toCanvas * glm::vec4(corners[i], 0, 1));
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
            m.screenValid = ToScreen(canvas, glm::vec3(node.world * glm::vec4(corners[i], 0, 1)), m.screenQuad[i]) &&
                            m.screenValid;
        }
        m.canvasRect = {lo, hi};
        // Folding in the parent's rectangle makes canvasRect stand for the whole chain, so Draw
        // needs just one clip at a time. The screen quads are not combined; raycasts climb the
        // parents for that.
        if (mask >= 0) m.canvasRect = Intersect(m.canvasRect, _masks[static_cast<size_t>(mask)].canvasRect);
        _masks.push_back(m);
        mask = static_cast<int>(_masks.size()) - 1;
    }
    for (const auto& child : object.Children()) Walk(*child, node.rect, group, mask, canvas);
    laid.nodeCount = _nodes.size() - laid.firstNode;
    laid.maskCount = _masks.size() - laid.firstMask;
    parts.laid = laid; // _parts keeps its entries in place while children add theirs
}

// Having no mask gives the default rectangle, so CopyUnchanged compares the presence of a mask
// separately.
UiClipRect UiSystem::MaskRect(int mask) const {
    return mask >= 0 ? _masks[static_cast<size_t>(mask)].canvasRect : UiClipRect{};
}

// The whole subtree is copied on the strength of this one object's ChangedAt. That stamp must
// therefore move for a change anywhere below it, and for a moved ancestor, whose matrix is part of
// each node's world matrix. The recorded indices point into the last layout's arrays, so a record
// from an older pass is refused.
bool UiSystem::CopyUnchanged(Parts& parts, const GameObject& object, const Rect& parentRect,
                             const CanvasGroup::Effective& group, int mask) {
    Parts::Laid& laid = parts.laid;
    if (!_reuse || laid.pass != _layoutPass - 1 || object.ChangedAt() > _reuseBefore ||
        laid.parentRect != parentRect || laid.group != group || (laid.mask >= 0) != (mask >= 0) ||
        laid.maskRect != MaskRect(mask))
        return false;
    const size_t firstNode = _nodes.size(), firstMask = _masks.size();
    // Masks made inside the subtree move with it; the enclosing one is this layout's.
    const int shift = static_cast<int>(firstMask) - static_cast<int>(laid.firstMask);
    // If the subtree's masks began at 3 and now begin at 5, the shift is 2: mask 3, made inside,
    // becomes 5, while mask 1, from outside, becomes the enclosing mask passed in.
    const auto remap = [&](int m) { return m < static_cast<int>(laid.firstMask) ? mask : m + shift; };
    const auto masksFrom = _lastMasks.begin() + static_cast<std::ptrdiff_t>(laid.firstMask);
    _masks.insert(_masks.end(), masksFrom, masksFrom + static_cast<std::ptrdiff_t>(laid.maskCount));
    const auto nodesFrom = _lastNodes.begin() + static_cast<std::ptrdiff_t>(laid.firstNode);
    _nodes.insert(_nodes.end(), nodesFrom, nodesFrom + static_cast<std::ptrdiff_t>(laid.nodeCount));
    if (shift != 0 || mask != laid.mask) {
        for (size_t i = firstMask; i < _masks.size(); ++i) _masks[i].parent = remap(_masks[i].parent);
        for (size_t i = firstNode; i < _nodes.size(); ++i) _nodes[i].mask = remap(_nodes[i].mask);
    }
    // Moves the record to this layout's arrays so that the next one can copy again. Records of
    // objects further down keep their old pass, so if this object changes later they are walked
    // afresh instead of being copied from stale indices.
    laid.pass = _layoutPass;
    laid.firstNode = firstNode;
    laid.firstMask = firstMask;
    laid.mask = mask;
    return true;
}

bool UiSystem::ToScreen(const CanvasEntry& canvas, const glm::vec3& world, glm::vec2& out) const {
    if (canvas.canvas->RenderMode() == CanvasRenderMode::ScreenSpaceOverlay) {
        out = glm::vec2(world);
        return true;
    }
    if (!_cameraViewProjection) return false;
    const glm::vec4 clip = *_cameraViewProjection * glm::vec4(world, 1.0f);
    // A point on or behind the camera plane has no usable screen position, and dividing by its w
    // would mirror it or blow up.
    if (clip.w <= 1e-6f) return false;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Maps -1..1 to pixels: the centre, 0, lands at 960 on a screen 1920 wide.
    out = (ndc * 0.5f + 0.5f) * _screenSize;
    return true;
}

// The pointers lead into _entries and last until the next layout rebuilds it.
std::vector<const UiSystem::CanvasEntry*> UiSystem::RaycastOrder() const {
    std::vector<const CanvasEntry*> order;
    // Overlay canvases: highest sort order (drawn last) first.
    for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
        if (it->canvas->RenderMode() == CanvasRenderMode::ScreenSpaceOverlay) order.push_back(&*it);
    }
    // World-space canvases: nearest (drawn last among them) first.
    for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
        if (it->canvas->RenderMode() == CanvasRenderMode::WorldSpace) order.push_back(&*it);
    }
    return order;
}

std::vector<UiRaycastHit> UiSystem::RaycastAll(glm::vec2 screenPoint) {
    UpdateLayout();
    std::vector<UiRaycastHit> hits;
    const auto order = RaycastOrder();
    float depth = static_cast<float>(_nodes.size());
    for (const CanvasEntry* entry : order) {
        if (!entry->canvas->Raycastable()) continue;
        for (size_t k = entry->nodeCount; k-- > 0;) {
            const Node& node = _nodes[entry->firstNode + k];
            // Falls for nodes that are not hit too, so values keep the order but are not
            // consecutive. With 10 nodes, the first one visited has depth 9.
            depth -= 1.0f;
            // Alpha plays no part here: a fully faded graphic still takes hits unless its group
            // stops blocking raycasts.
            if (!node.graphic || !node.graphic->RaycastTarget() || !node.group.blocksRaycasts) continue;
            if (!node.graphic->IsActiveAndEnabled()) continue;
            glm::vec2 quad[4];
            // The corners go round the edge, as a quad test needs. Walk lists a mask's corners the
            // other way round, so PointInQuad has to accept both windings.
            const glm::vec2 corners[4] = {node.rect.min, {node.rect.Max().x, node.rect.min.y}, node.rect.Max(),
                                          {node.rect.min.x, node.rect.Max().y}};
            bool onScreen = true;
            for (int i = 0; i < 4 && onScreen; ++i) {
                onScreen = ToScreen(*entry, glm::vec3(node.world * glm::vec4(corners[i], 0, 1)), quad[i]);
            }
            if (!onScreen || !PointInQuad(screenPoint, quad)) continue;
            bool clipped = false;
            // The point must lie inside each mask up the chain. A mask with a corner that could
            // not be projected hides its content from the pointer.
            for (int m = node.mask; m >= 0 && !clipped; m = _masks[static_cast<size_t>(m)].parent) {
                const Mask& mask = _masks[static_cast<size_t>(m)];
                clipped = !mask.screenValid || !PointInQuad(screenPoint, mask.screenQuad.data());
            }
            if (clipped) continue;
            hits.push_back(UiRaycastHit{node.object->Handle(), node.object->Layer(), depth});
        }
    }
    // depth fell as we walked from the top, so the list is already nearest first.
    return hits;
}

void UiSystem::Draw(UiBatch& batch, const OverlayContext& context) {
    UpdateLayout();
    GetFont().BeginFrame();
    // Has to follow UpdateLayout, which sets this matrix itself. ToScreen reads it below when
    // measuring pixel density.
    if (context.hasCamera) _cameraViewProjection = context.viewProjection; // what the scene used
    glm::vec2 screen = glm::vec2(context.screenSize);
    if (screen.x <= 0 || screen.y <= 0) screen = glm::vec2(context.targetSize);
    if (screen.x <= 0 || screen.y <= 0) screen = _screenSize;
    const glm::mat4 ortho = glm::ortho(0.0f, screen.x, 0.0f, screen.y, -1000.0f, 1000.0f);
    for (const CanvasEntry& entry : _entries) {
        const bool world = entry.canvas->RenderMode() == CanvasRenderMode::WorldSpace;
        if (world && !context.hasCamera) continue;
        const glm::mat4 base = world ? context.viewProjection : ortho;
        // The canvas's matrix goes into the batch, so vertices and clip rectangles are both given
        // in canvas space. World-space canvases are depth tested against the scene; overlays are
        // not.
        batch.Begin(base * entry.world, UiBatchOptions{.depthTest = world});
        const glm::mat4 canvasFromWorld = glm::inverse(entry.world);
        int clip = -1;
        for (size_t k = 0; k < entry.nodeCount; ++k) {
            const Node& node = _nodes[entry.firstNode + k];
            if (!node.graphic || node.group.alpha <= 0.0f || !node.graphic->IsActiveAndEnabled()) continue;
            // At most one clip is on the stack at a time, and it changes only when a node that
            // really draws has a different mask.
            if (node.mask != clip) {
                if (clip >= 0) batch.PopClipRect();
                if (node.mask >= 0) batch.PushClipRect(_masks[static_cast<size_t>(node.mask)].canvasRect);
                clip = node.mask;
            }
            // Screen pixels per local unit (text rasterises at that density): the length of the
            // element's y axis on screen; through the camera for world-space canvases.
            float pixelScale = glm::length(glm::vec3(node.world[1]));
            if (world) {
                glm::vec2 a, b;
                const glm::vec3 origin(node.world[3]);
                pixelScale = ToScreen(entry, origin, a) && ToScreen(entry, origin + glm::vec3(node.world[1]), b)
                                 ? glm::length(b - a)
                                 : 1.0f;
            }
            // Keeps the density finite and above zero for collapsed or hugely magnified elements.
            // An overlay element at scale 1.5 passes 1.5 through unchanged.
            pixelScale = std::clamp(pixelScale, 1e-3f, 64.0f);
            UiDrawContext draw(batch, canvasFromWorld * node.world, node.group.alpha, *this, pixelScale);
            node.graphic->Draw(draw, node.rect);
        }
        if (clip >= 0) batch.PopClipRect();
        batch.End();
    }
}

void UiSystem::OnFrameUpdate() {
    ConnectOverlay();
    ProcessPointer();
}

// Lays out after the frame's changes; Draw's own call then returns early if nothing has moved
// since.
void UiSystem::OnFrameEnd() {
    ConnectOverlay();
    UpdateLayout();
}

// Follows one pointer from press to release. A press and release within the same frame run through
// all the stages in one call.
void UiSystem::ProcessPointer() {
    Input& input = _runtime.GetInput();
    const glm::vec2 position = input.PointerPosition();
    if (!input.PointerDown() && !_pointer.active) return;

    auto topmost = [&]() -> GameObject* {
        for (const UiRaycastHit& hit : RaycastAll(position)) {
            if (auto object = hit.object.lock()) return object.get();
        }
        return nullptr;
    };

    if (input.PointerDown()) {
        _pointer = Press{};
        _pointer.active = true;
        GameObject* target = topmost();
        PointerEventData& data = _pointer.data;
        data.position = data.pressPosition = position;
        data.raycastTarget = HandleOf(target);
        data.eligibleForClick = true;
        GameObject* down = FindHandler<IPointerDownHandler>(target);
        // The object with the pointer-down handler owns the press; failing that, the nearest click
        // handler does, so a plain button needs no down handler.
        GameObject* press = down ? down : FindHandler<IPointerClickHandler>(target);
        _pointer.press = HandleOf(press);
        _pointer.drag = HandleOf(FindHandler<IDragHandler>(target));
        _pointer.lastPosition = position;
        data.pressed = _pointer.press;
        if (down) Execute<IPointerDownHandler>(_pointer.press, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    }

    PointerEventData& data = _pointer.data;
    // Zero in the frame of the press, as lastPosition was just set to the same point.
    data.delta = position - _pointer.lastPosition;
    data.position = position;
    _pointer.lastPosition = position;

    // Dragging starts once the finger has travelled far enough from the press.
    if (!_pointer.drag.expired() && !data.dragging && glm::length(position - data.pressPosition) >= _dragThreshold) {
        data.dragging = true;
        Execute<IBeginDragHandler>(_pointer.drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        // A drag that belongs to another object, such as a list around a button, takes the press
        // over: the button gets its pointer-up and can no longer click. Clearing the press stops a
        // second pointer-up at release. When one object owns both, the press stays and a click is
        // still possible.
        if (_pointer.press.lock() != _pointer.drag.lock()) {
            Execute<IPointerUpHandler>(_pointer.press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            data.eligibleForClick = false;
            _pointer.press.reset();
            data.pressed.reset();
        }
    }
    // With a threshold of 10 and two moves of 6 in one direction, the drag begins on the second
    // and OnDrag receives 6, not 12; the earlier travel shows up only in position against
    // pressPosition.
    if (data.dragging && data.delta != glm::vec2(0.0f)) {
        Execute<IDragHandler>(_pointer.drag, [&](IDragHandler& h) { h.OnDrag(data); });
    }

    // Not being held counts as a release too, so a press whose up event was missed does not stay
    // active.
    if (input.PointerUp() || !input.PointerHeld()) {
        GameObject* target = topmost();
        data.raycastTarget = HandleOf(target);
        Execute<IPointerUpHandler>(_pointer.press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        auto press = _pointer.press.lock();
        GameObject* clickHandler = FindHandler<IPointerClickHandler>(target);
        // A click needs the release to land where the nearest click handler is the very object
        // that took the press. Sliding off a button before letting go gives a pointer-up but no
        // click.
        if (press && data.eligibleForClick && press.get() == clickHandler) {
            Execute<IPointerClickHandler>(_pointer.press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
        }
        if (data.dragging) Execute<IEndDragHandler>(_pointer.drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
        // Comes last because data refers into _pointer, and the handlers above still use it.
        _pointer = Press{};
    }
}

} // namespace engine
