#pragma once
#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "qevkit-ui/kit/active_appearance.h"
#include "support/widget_render.h"

namespace panetest {

// Renders what `make` builds on the window background, once per
// appearance, as <name>_dark.png and <name>_light.png.
inline void renderBoth(const std::function<QWidget*()>& make, const std::string& name, int width = 560) {
    for (auto appearance : {qevkit::Appearance::dark, qevkit::Appearance::light}) {
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        auto sheet = std::make_unique<QWidget>();
        sheet->setAutoFillBackground(true);
        auto* column = new QVBoxLayout(sheet.get());
        column->setContentsMargins(16, 16, 16, 16);
        column->addWidget(make());
        sheet->setFixedWidth(width);
        sheet->setFixedHeight(std::max(sheet->heightForWidth(width), sheet->sizeHint().height()) + 24);
        testsupport::renderToPng(*sheet, name + (appearance == qevkit::Appearance::dark ? "_dark" : "_light"));
    }
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

// Clicks a button found by object name; false when there is none or it is off.
template <class Button>
bool click(QWidget* root, const QString& name) {
    auto* button = root->findChild<Button*>(name);
    if (!button || !button->isEnabled()) return false;
    button->click();
    return true;
}

}  // namespace panetest
