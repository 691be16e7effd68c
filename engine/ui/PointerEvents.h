#pragma once
// Pointer events the UI system sends to components of the element under the finger.
// A component receives an event by implementing the interface; every active, enabled
// component of the target object that implements it is called, in component order.
//
// The target of an event is the nearest object, from the topmost raycast hit up through its
// parents, with a component that handles it (a label inside a button presses the button).
#include <glm/vec2.hpp>

#include <memory>

namespace engine {

class GameObject;

struct PointerEventData {
    glm::vec2 position{0.0f};      // screen pixels, bottom-left origin
    glm::vec2 pressPosition{0.0f}; // where the press began
    glm::vec2 delta{0.0f};         // movement since the previous frame, pixels
    std::weak_ptr<GameObject> pressed; // receiver of the down event (empty if none)
    std::weak_ptr<GameObject> raycastTarget; // topmost element under the pointer now
    bool dragging = false;
    bool eligibleForClick = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    // Sent to the receiver of the down event, wherever the finger is released.
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    // Released over the same element that was pressed, without a drag in between.
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& data) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};

} // namespace engine
