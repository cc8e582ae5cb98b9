#pragma once
#include <functional>

#include "qevkit-ui/kit/vantor_button.h"

namespace ivukitui {

// The quiet "Your day" button of the chat header ("ivu-your-day").
class IvuDayButton final : public qevkitui::VantorButton {
    Q_OBJECT
public:
    explicit IvuDayButton(std::function<void()> action, QWidget* parent = nullptr);
};

}  // namespace ivukitui
