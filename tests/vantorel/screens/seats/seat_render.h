/*
 * Builds a widget through a caller-supplied factory and renders it to a PNG once under the forced
 * dark appearance and once under the forced light one. Each pass puts the widget in a fresh
 * auto-filled sheet with 16-pixel margins and a trailing stretch, fixes its width, and sizes its
 * height to fit. The optional check runs on each sheet right after its image is written. The
 * forced appearance is cleared when both passes are done.
 */
#pragma once
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "qevkit-ui/kit/active_appearance.h"
#include "support/widget_render.h"

namespace seattest {

// Renders what `make` builds, once per appearance, as <name>_dark.png and
// <name>_light.png on the window background; `look` then checks each sheet.
inline void renderBoth(const std::function<QWidget*()>& make, const std::string& name, int width = 620,
                       const std::function<void(QWidget& sheet)>& look = {}) {
    for (auto appearance : {qevkit::Appearance::dark, qevkit::Appearance::light}) {
        // The appearance is forced before `make()` runs, so the widget is built and styled under
        // the appearance this pass renders.
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        auto sheet = std::make_unique<QWidget>();
        sheet->setAutoFillBackground(true);
        auto* column = new QVBoxLayout(sheet.get());
        column->setContentsMargins(16, 16, 16, 16);
        column->addWidget(make());
        column->addStretch(1);
        sheet->setFixedWidth(width);
        // `heightForWidth` returns -1 when the layout has no height-for-width, so `max` falls back
        // to the size hint; the extra 24 pixels leave room below the content.
        sheet->setFixedHeight(std::max(sheet->heightForWidth(width), sheet->sizeHint().height()) + 24);
        testsupport::renderToPng(*sheet, name + (appearance == qevkit::Appearance::dark ? "_dark" : "_light"));
        if (look) look(*sheet);
    }
    // Clearing the forced appearance lets later tests follow the default appearance instead of the
    // light one left by the last pass.
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

}  // namespace seattest
