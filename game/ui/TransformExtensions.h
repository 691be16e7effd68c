/*
 * Changes one component of a transform's position, Euler angles or scale by reading the whole
 * vector, replacing that component and writing the vector back. The Local variants work relative
 * to the parent, and no state is kept here. Setting several axes this way repeats the read and the
 * write for each one.
 */
#pragma once
// One-axis setters on transforms, and placement from data holders.
#include "engine/core/Transform.h"
#include "game/core/DataHolder.h"

namespace game {

struct TransformExtensions {
    static void SetPositionX(engine::Transform& t, float v) { auto p = t.Position(); p.x = v; t.SetPosition(p); }
    static void SetPositionY(engine::Transform& t, float v) { auto p = t.Position(); p.y = v; t.SetPosition(p); }
    static void SetPositionZ(engine::Transform& t, float v) { auto p = t.Position(); p.z = v; t.SetPosition(p); }
    static void SetLocalPositionX(engine::Transform& t, float v) { auto p = t.LocalPosition(); p.x = v; t.SetLocalPosition(p); }
    static void SetLocalPositionY(engine::Transform& t, float v) { auto p = t.LocalPosition(); p.y = v; t.SetLocalPosition(p); }
    static void SetLocalPositionZ(engine::Transform& t, float v) { auto p = t.LocalPosition(); p.z = v; t.SetLocalPosition(p); }
    // The y and z written back are those EulerAngles reports at this moment, so the resulting
    // rotation depends on that readout as well as on v.
    static void SetEulerX(engine::Transform& t, float v) { auto e = t.EulerAngles(); e.x = v; t.SetEulerAngles(e); }
    static void SetEulerY(engine::Transform& t, float v) { auto e = t.EulerAngles(); e.y = v; t.SetEulerAngles(e); }
    static void SetEulerZ(engine::Transform& t, float v) { auto e = t.EulerAngles(); e.z = v; t.SetEulerAngles(e); }
    static void SetLocalEulerX(engine::Transform& t, float v) { auto e = t.LocalEulerAngles(); e.x = v; t.SetLocalEulerAngles(e); }
    static void SetLocalEulerY(engine::Transform& t, float v) { auto e = t.LocalEulerAngles(); e.y = v; t.SetLocalEulerAngles(e); }
    static void SetLocalEulerZ(engine::Transform& t, float v) { auto e = t.LocalEulerAngles(); e.z = v; t.SetLocalEulerAngles(e); }
    // v replaces the factor rather than multiplying it: a scale of (2, 3, 4) with v = 5 becomes
    // (5, 3, 4).
    static void SetLocalScaleX(engine::Transform& t, float v) { auto s = t.LocalScale(); s.x = v; t.SetLocalScale(s); }
    static void SetLocalScaleY(engine::Transform& t, float v) { auto s = t.LocalScale(); s.y = v; t.SetLocalScale(s); }
    static void SetLocalScaleZ(engine::Transform& t, float v) { auto s = t.LocalScale(); s.z = v; t.SetLocalScale(s); }

    // World position and Euler angles from the holder, local scale from it too.
    static void SetTransformFromDataHolder(engine::Transform& t, const DataHolder& holder) {
        // Because the scale is local while the position is in world space, the object's overall
        // size still depends on its parent's scale.
        t.SetPosition(holder.position);
        t.SetEulerAngles(holder.euler);
        t.SetLocalScale(holder.scale);
    }
};

} // namespace game
