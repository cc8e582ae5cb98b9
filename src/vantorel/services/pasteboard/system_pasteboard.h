#pragma once
#include "qevkit/findings/copy/copy_pasteboard.h"

namespace vantorel {

// The desktop clipboard: each write clears it and leaves one plain text.
// Needs a running QGuiApplication; writes from the GUI thread.
class SystemPasteboard final : public qevkit::CopyPasteboard {
public:
    void write(const std::string& text) override;
};

}  // namespace vantorel
