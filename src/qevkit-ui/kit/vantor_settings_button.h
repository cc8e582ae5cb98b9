#pragma once
#include <functional>

#include "qevkit-ui/kit/vantor_button.h"

namespace qevkitui {

class VantorLabel;

// The quiet "Settings" button with the gear icon.
class VantorSettingsButton : public VantorButton {
    Q_OBJECT
public:
    explicit VantorSettingsButton(std::function<void()> action, QWidget* parent = nullptr);
    VantorLabel* label() const;
};

}  // namespace qevkitui
