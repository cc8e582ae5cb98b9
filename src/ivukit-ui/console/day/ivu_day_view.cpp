/*
 * Lays out the day brief as a fixed-width column: a title and a lead naming the day, one titled
 * card per section with a dotted row per line, a closing box, and Done at the bottom right. Lines
 * marked unmeasured take the warning colour for both dot and text. When the day has an ask, the
 * closing box shows it with an accent border and heading; otherwise it shows the closing line.
 */
#include "ivukit-ui/console/day/ivu_day_view.h"

#include <QHBoxLayout>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

#include "qevkit-ui/kit/dot.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukitui {
namespace {

using qevkit::FontWeight;

QString dayQ(const std::string& text) { return QString::fromStdString(text); }

// Creates a vertical layout installed on `host`, with equal margins on all sides and the given
// spacing, and returns it for filling.
QVBoxLayout* dayColumn(QWidget* host, int spacing, int margin = 0) {
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    return layout;
}

// A section title or the ask heading: upper case, small, tracked.
qevkitui::KitText* dayOverline(const std::string& text, qevkit::ColorToken color, const char* name) {
    // The text is upper-cased before the font is applied, and then a tracking of 0.6 is set.
    auto* label = qevkitui::kitText(qevkit::UnicodeText::uppercased(text), qevkitui::kitFont(11, FontWeight::semibold),
                                    color, name, 0);
    label->setTracking(0.6);
    return label;
}

}  // namespace

IvuDayView::IvuDayView(const ivukit::IvuDay& day, const ivukit::IvuFormPalette& palette, std::function<void()> done,
                       QWidget* parent)
    : IvuCastPlate({palette.panel, std::nullopt, 0, 0}, parent), palette_(palette), done_(std::move(done)) {
    setObjectName("ivu-day");
    setFixedWidth(columnWidth);
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    QVBoxLayout* column = dayColumn(this, 14, 20);

    auto* heading = new QWidget;
    QVBoxLayout* headingColumn = dayColumn(heading, 4);
    headingColumn->addWidget(qevkitui::kitText(l10n.t("qev.ivu.day.title"), qevkitui::kitFont(20, FontWeight::semibold),
                                               palette_.ink, "ivu-day-title", 0));
    headingColumn->addWidget(qevkitui::kitText(l10n.t("qev.ivu.day.lead", {{"day", day.day}}), qevkitui::kitFont(12),
                                               palette_.muted, "ivu-day-lead", 0));
    column->addWidget(heading);

    // The day produces its sections with the localisation passed in, and each section becomes one
    // block, in the order returned.
    for (const ivukit::IvuDay::Section& section : day.sections(l10n)) column->addWidget(sectionBlock(section));
    column->addWidget(closingBox(day));

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(0, 0, 0, 0);
    footer->addStretch(1);
    auto* doneButton = new qevkitui::VantorButton(qevkitui::VantorPrimaryButtonStyle{});
    const std::string doneTitle = l10n.t("qev.ivu.day.done");
    doneButton->setContent(
        new qevkitui::VantorLabel(dayQ(doneTitle), qevkit::VantorIcon::selected, qevkit::IconHue::violet));
    doneButton->setAccessibleText(dayQ(doneTitle));
    doneButton->setObjectName("ivu-day-done");
    // Done only runs the callback; closing is left to whoever supplied it, as the sheet does when
    // it accepts.
    connect(doneButton, &QAbstractButton::clicked, this, [this] {
        if (done_) done_();
    });
    footer->addWidget(doneButton);
    column->addLayout(footer);
    column->addStretch(1);

    // Return is the brief's default action.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Both Return and keypad Enter get a shortcut scoped to this view and its children, so
        // either key clicks Done while focus is inside the brief.
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, doneButton, &QAbstractButton::click);
    }
}

QSize IvuDayView::sizeHint() const {
    // Height is asked for at the fixed column width so that wrapped text is counted, and the
    // larger of that and the plain hint wins. For example, 620 against a plain 540 gives 480 by
    // 620.
    const int tall = layout()->hasHeightForWidth() ? layout()->heightForWidth(columnWidth) : 0;
    return {columnWidth, std::max(tall, layout()->sizeHint().height())};
}

QWidget* IvuDayView::sectionBlock(const ivukit::IvuDay::Section& section) {
    auto* block = new QWidget;
    block->setObjectName(dayQ("ivu-day-section-" + section.id));
    QVBoxLayout* blockColumn = dayColumn(block, 6);
    blockColumn->addWidget(dayOverline(section.title, palette_.muted, "ivu-day-section-title"));
    auto* card = new IvuCastPlate({palette_.card, palette_.border, 1, 10});
    card->setObjectName("ivu-day-card");
    QVBoxLayout* lines = dayColumn(card, 6, 12);
    for (const ivukit::IvuDay::Line& line : section.lines) lines->addWidget(lineRow(line, "ivu-day-line"));
    blockColumn->addWidget(card);
    return block;
}

QWidget* IvuDayView::lineRow(const ivukit::IvuDay::Line& line, const char* name) {
    auto* row = new QWidget;
    row->setObjectName(name);
    // The line's id and its unmeasured flag ride along as dynamic properties, and its text becomes
    // the accessible name.
    row->setProperty("lineId", dayQ(line.id));
    row->setProperty("unmeasured", line.unmeasured);
    row->setAccessibleName(dayQ(line.text));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The dot sits on the first line of the text.
    auto* dotHolder = new QWidget;
    auto* dotColumn = dayColumn(dotHolder, 0);
    // A 6-point top inset with a stretch below keeps the 6-point dot level with the first text
    // line when the text wraps.
    dotColumn->setContentsMargins(0, 6, 0, 0);
    auto* dot = new qevkitui::Dot(line.unmeasured ? palette_.warning : palette_.border, 6);
    dot->setObjectName("ivu-day-dot");
    dotColumn->addWidget(dot);
    dotColumn->addStretch(1);
    layout->addWidget(dotHolder, 0, Qt::AlignTop);
    auto* text = qevkitui::kitText(line.text, qevkitui::kitFont(13), line.unmeasured ? palette_.warning : palette_.ink,
                                   "ivu-day-line-text", 0);
    layout->addWidget(text, 1);
    return row;
}

QWidget* IvuDayView::closingBox(const ivukit::IvuDay& day) {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    const std::optional<ivukit::IvuDay::Line> ask = day.ask(l10n);
    // An ask replaces the closing line entirely, and the closing line is only fetched when there
    // is no ask.
    const ivukit::IvuDay::Line closing = ask ? *ask : day.closing(l10n);
    // The ask box gets the accent border at width 1.5 and the plain box the border colour at width
    // 1; neither has a fill, and both are rounded at 10.
    auto* box = ask ? new IvuCastPlate({std::nullopt, palette_.accent, 1.5, 10})
                    : new IvuCastPlate({std::nullopt, palette_.border, 1, 10});
    box->setObjectName("ivu-day-closing");
    box->setProperty("ask", ask.has_value());
    QVBoxLayout* content = dayColumn(box, 4, 12);
    if (ask) content->addWidget(dayOverline(l10n.t("qev.ivu.day.askHeading"), palette_.accent, "ivu-day-ask-heading"));
    content->addWidget(
        qevkitui::kitText(closing.text, qevkitui::kitFont(14, ask ? FontWeight::semibold : FontWeight::regular),
                          closing.unmeasured ? palette_.warning : palette_.ink, "ivu-day-closing-text", 0));
    return box;
}

}  // namespace ivukitui
