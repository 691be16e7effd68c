#pragma once
// The desktop's share sheet: the text goes to the clipboard (kept in memory when there is no
// window to own a clipboard) and a toast says so for two seconds.
#include "engine/services/ShareSheet.h"

#include <memory>
#include <string>

namespace engine {

class GameObject;
class Runtime;

class ClipboardShareSheet : public ShareSheet {
public:
    static constexpr float TOAST_SECONDS = 2.0f;
    static constexpr const char* TOAST_TEXT = "Copied to the clipboard";

    explicit ClipboardShareSheet(Runtime& runtime) : _runtime(runtime) {}
    void Share(std::string_view text) override;

    const std::string& LastShared() const { return _lastShared; }
    bool ToastShown() const { return !_toast.expired(); }

private:
    Runtime& _runtime;
    std::string _lastShared;
    std::weak_ptr<GameObject> _toast;
};

} // namespace engine
