/*
 * Builds the frame a team lens is laid out in. The pane gets a zero-margin layout holding one
 * frameless, resizing scroll area. Also wraps content in a kit card and reads a clock in
 * milliseconds.
 */
#include "vantorel/screens/team/kit/team_lens_column.h"

#include <chrono>

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

#include "qevkit-ui/kit/vantor_card.h"

namespace vantorel {

QVBoxLayout* teamLensColumn(QWidget* pane, const char* scrollName) {
    auto* outer = new QVBoxLayout(pane);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(scrollName);
    // With a resizable widget the body takes the viewport's width, so cards follow the pane's
    // width instead of keeping their own size hint.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(28, 0, 28, 20);
    column->setSpacing(0);
    // The stretch takes the leftover height, so a short column of cards stays packed at the top.
    column->addStretch(1);
    scroll->setWidget(body);
    outer->addWidget(scroll);
    return column;
}

QWidget* teamLensCard(QWidget* content, const char* name) {
    auto* card = new qevkitui::VantorCard(12, content);
    card->setObjectName(name);
    return card;
}

std::int64_t teamLensNowMs(const qevkit::Clock& clock) {
    // Counts whole milliseconds since the clock's epoch; duration_cast truncates any finer
    // remainder.
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock.now().time_since_epoch()).count();
}

}  // namespace vantorel
