/*
 * Draws the selectable capsule chips and builds a row of them inside an IvuFlow. The row keeps its
 * options and chips in two parallel vectors, which chip(id) searches by index. A click forwards
 * the chip's id to one callback that all chips share, and it changes neither chip's look.
 */
#include "ivukit-ui/assistantsettings/blocks/ivu_choice_row.h"

#include <QPainter>
#include <QPainterPath>

#include "ivukit-ui/assistantsettings/blocks/ivu_night_token.h"
#include "ivukit-ui/chat/parts/ivu_flow.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit/foundation/design/color_tokens.h"

namespace ivukitui {

IvuChoiceChip::IvuChoiceChip(const std::string& name, bool selected, QWidget* parent)
    : QAbstractButton(parent), selected_(selected) {
    setText(QString::fromStdString(name));
    setAccessibleName(text());
    // Selection shows as semibold text, a tinted fill and the core outline. It is fixed at
    // construction.
    setFont(qevkitui::kitFont(12, selected ? qevkit::FontWeight::semibold : qevkit::FontWeight::regular));
    setCursor(Qt::PointingHandCursor);
    if (selected) setAccessibleDescription(QStringLiteral("selected"));
}

QSize IvuChoiceChip::sizeHint() const {
    const QFontMetrics metrics(font());
    // Pads the text by 10 px on each side and 5 px above and below.
    return {metrics.horizontalAdvance(text()) + 20, metrics.height() + 10};
}

void IvuChoiceChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1 px outline on whole pixels. A radius of half the height
    // makes the ends round.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = box.height() / 2;
    QColor fill = qevkitui::tokenColor(ivuNight(selected_ ? qevkit::IvuColor::core : qevkit::IvuColor::nightElevated));
    // A selected chip uses the core colour at 22 % opacity, so the night surface shows through.
    if (selected_) fill.setAlphaF(0.22);
    painter.setPen(
        QPen(qevkitui::tokenColor(ivuNight(selected_ ? qevkit::IvuColor::core : qevkit::IvuColor::line)), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);
    painter.setPen(
        qevkitui::tokenColor(ivuNight(selected_ ? qevkit::IvuColor::onNight : qevkit::IvuColor::onNightMuted)));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

IvuChoiceRow::IvuChoiceRow(const std::vector<std::pair<std::string, std::string>>& options,
                           const std::optional<std::string>& selected, std::function<void(const std::string&)> pick,
                           QWidget* parent)
    : QWidget(parent) {
    auto* flow = new IvuFlow(this, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    // One shared copy of `pick` serves every chip's lambda, instead of a copy in each.
    auto shared = std::make_shared<std::function<void(const std::string&)>>(std::move(pick));
    for (const auto& [id, name] : options) {
        options_.push_back({id, name});
        auto* chip = new IvuChoiceChip(name, selected && *selected == id);
        // The object name is "ivu-choice-" followed by the id, for example "ivu-choice-warm" for
        // id "warm".
        chip->setObjectName(QString::fromStdString("ivu-choice-" + id));
        connect(chip, &QAbstractButton::clicked, this, [shared, id] {
            // An empty `pick` makes clicks do nothing.
            if (*shared) (*shared)(id);
        });
        flow->addWidget(chip);
        chips_.push_back(chip);
    }
}

IvuChoiceChip* IvuChoiceRow::chip(const std::string& id) const {
    // Returns the first chip whose id matches, so with duplicate ids the later chips are never
    // returned.
    for (std::size_t i = 0; i < options_.size(); ++i)
        if (options_[i].id == id) return chips_[i];
    return nullptr;
}

}  // namespace ivukitui
