/*
 * Stores the shared text, offers it to the system clipboard and shows a short-lived toast on an
 * overlay canvas of its own.
 */
#include "engine/platform/ClipboardShareSheet.h"

#include "engine/log/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/OverlayUi.h"

#include <SDL.h>

namespace engine {

void ClipboardShareSheet::Share(std::string_view text) {
    _lastShared = std::string(text);
    // SDL's clipboard needs the video subsystem, so without it the text is only kept in
    // _lastShared.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(_lastShared.c_str()) != 0)
        Log::Warning(std::string("share: the clipboard refused the text (") + SDL_GetError() + ")");

    Scene& scene = _runtime.GetScene();
    // Removing a toast still on screen at once keeps quick repeated shares from stacking.
    if (auto old = _toast.lock()) scene.DestroyImmediate(*old);
    GameObject& canvas = overlay::Canvas(scene, "ShareToast", 95);
    GameObject& toast = overlay::Rect(scene, canvas, "Toast", {0.0f, -640.0f}, {760.0f, 130.0f});
    overlay::Picture(scene, toast, "Background", "rounded_30px", glm::vec4(0.07f, 0.09f, 0.16f, 0.9f), {0.0f, 0.0f},
                     {760.0f, 130.0f});
    overlay::Text(scene, toast, TOAST_TEXT, 50.0f, glm::vec4(1.0f), {0.0f, 0.0f}, {720.0f, 110.0f});
    scene.Destroy(canvas, TOAST_SECONDS);
    _toast = canvas.Handle();
}

} // namespace engine
