#pragma once
// The native share sheet. The desktop one puts the text on the clipboard and shows a
// short toast (engine/platform/ClipboardShareSheet.h).
#include <string_view>

namespace engine {

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual void Share(std::string_view text) = 0;
};

} // namespace engine
