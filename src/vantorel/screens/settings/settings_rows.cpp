/*
 * Building blocks that the settings tabs lay out: a padded card drawn as a bordered, rounded
 * panel, a title-and-switch row, a standing dot for a watch root, and the free `settingsui`
 * helpers. `section` stacks an overline over a `SettingsRecordCard`. `titledRow` builds its texts
 * with `body` and `muted`. `outcome` makes a hidden result line that `showOutcome` later fills and
 * reveals. Colours come from theme tokens through `tokenColor`, and localised text from the shared
 * `L10n`.
 */
#include "vantorel/screens/settings/settings_rows.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

using qevkit::Theme;
using qevkitui::KitText;
using qevkitui::tokenColor;

// The card owns nothing beyond its layout. `content` is reparented into it by the layout and
// remembered only so `content()` can hand it back.
SettingsRecordCard::SettingsRecordCard(int padding, QWidget* content, QWidget* parent)
    : QWidget(parent), content_(content) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(0);
    layout->addWidget(content);
    // Expanding horizontally makes the card take the full width of its column, while Preferred
    // vertically lets its height follow the content.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void SettingsRecordCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 1-point pen is centred on the path, so stroking `rect()` itself would clip half the line.
    // Insetting by half a point keeps the whole stroke inside: a 200x100 card is outlined from
    // (0.5, 0.5) to (199.5, 99.5).
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(tokenColor(Theme::vantorBorder), 1));
    painter.setBrush(tokenColor(Theme::vantorPanelElevated));
    painter.drawRoundedRect(outline, 10, 10);
}

SettingsSwitchRow::SettingsSwitchRow(const QString& title, bool on, const QString& identifier, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* label = new KitText(title);
    label->setFont(qevkitui::kitFont(Theme::body));
    label->setColor(Theme::vantorInk);
    label->setMaxLines(0);
    // The label's name is the switch's name plus "-title", so a search can find either from the
    // same identifier.
    label->setObjectName(identifier + "-title");
    // Stretch 1 gives the title all the free width, which pushes the switch to the right edge.
    row->addWidget(label, 1);
    switch_ = new QCheckBox;
    switch_->setObjectName(identifier);
    switch_->setAccessibleName(title);
    switch_->setChecked(on);
    switch_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(switch_, 0, Qt::AlignVCenter);
    // Signal-to-signal connection: every change of the check box, whether by the user or by
    // `setChecked`, is re-emitted as the row's `toggled`.
    connect(switch_, &QCheckBox::toggled, this, &SettingsSwitchRow::toggled);
}

bool SettingsSwitchRow::isOn() const { return switch_->isChecked(); }

void SettingsSwitchRow::showOn(bool on) {
    // The blocker mutes the check box only until the end of this scope. Without it, showing a
    // stored value would emit `toggled`, and a caller that stores on `toggled` would write the
    // value straight back.
    const QSignalBlocker quiet(switch_);
    switch_->setChecked(on);
}

RepoStandingDot::RepoStandingDot(qevkit::SettingsRepoRow::Standing standing, QWidget* parent)
    : QWidget(parent), standing_(standing) {
    setFixedSize(8, 8);
    setAccessibleName(
        QString::fromStdString(qevkit::SettingsRepoRow::accessibilityWord(standing, qevkit::L10n::shared())));
}

void RepoStandingDot::paintEvent(QPaintEvent*) {
    using Standing = qevkit::SettingsRepoRow::Standing;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, 8, 8);
    // A never-opened root is a ring: the 1.5-point pen is inset by half its width (0.75) so the
    // stroke stays inside the 8-point box, and the early return skips the filled dot.
    if (standing_ == Standing::neverOpened) {
        painter.setPen(QPen(tokenColor(qevkit::StateColor::blocked), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(box.adjusted(0.75, 0.75, -0.75, -0.75));
        return;
    }
    // partial maps to attention and withFindings to blocked; any other standing falls through to
    // observed.
    const qevkit::ColorToken fill = standing_ == Standing::partial        ? qevkit::StateColor::attention
                                    : standing_ == Standing::withFindings ? qevkit::StateColor::blocked
                                                                          : qevkit::StateColor::observed;
    painter.setPen(Qt::NoPen);
    painter.setBrush(tokenColor(fill));
    painter.drawEllipse(box);
}

namespace settingsui {

QString words(const std::string& key) { return QString::fromStdString(qevkit::L10n::shared().t(key)); }

// `takeAt(0)` keeps returning the first item until the layout is empty and it yields null. Each
// widget is hidden and unparented at once, so it leaves the tree immediately. Its deletion waits
// for the event loop, so a widget whose own signal led here is not destroyed while that handler
// still runs.
void clear(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* gone = item->widget()) {
            gone->hide();
            gone->setParent(nullptr);
            gone->deleteLater();
        }
        // Deletes only the layout item wrapper; a widget inside it goes through `deleteLater`
        // above.
        delete item;
    }
}

// The layout is installed on `owner` in the constructor, so `owner` must not already have a
// layout.
QVBoxLayout* column(QWidget* owner, int spacing) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QWidget* section(const std::string& title, QWidget* content, const char* name) {
    auto* box = new QWidget;
    if (name) box->setObjectName(name);
    // The 10-point spacing is what separates the overline from the card below it.
    QVBoxLayout* layout = column(box, 10);
    layout->addWidget(new qevkitui::SectionOverline(QString::fromStdString(title)));
    layout->addWidget(new SettingsRecordCard(16, content));
    return box;
}

namespace {

// `body` and `muted` differ only in the colour passed here. A null `name` leaves the text unnamed.
KitText* settingsText(const std::string& text, qevkit::ColorToken color, const char* name) {
    auto* view = new KitText(QString::fromStdString(text));
    view->setFont(qevkitui::kitFont(Theme::body));
    view->setColor(color);
    view->setMaxLines(0);
    if (name) view->setObjectName(name);
    return view;
}

}  // namespace

KitText* body(const std::string& text, const char* name) { return settingsText(text, Theme::vantorInk, name); }
KitText* muted(const std::string& text, const char* name) { return settingsText(text, Theme::vantorMuted, name); }

// The heading starts as body text so it keeps the ink colour, then swaps to a 13-point semibold
// font. The text column takes stretch 1 so the control sits at the right. The control is
// top-aligned so it stays level with the title when the detail wraps onto several lines.
QWidget* titledRow(const std::string& title, const std::string& detail, QWidget* control) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    KitText* heading = body(title);
    heading->setFont(qevkitui::kitFont(13, qevkit::FontWeight::semibold));
    texts->addWidget(heading);
    // An empty detail adds no muted line at all, so the title stands alone without a gap.
    if (!detail.empty()) texts->addWidget(muted(detail));
    line->addLayout(texts, 1);
    line->addWidget(control, 0, Qt::AlignTop);
    return row;
}

// The line starts hidden, so it takes no space until `showOutcome` has something to say.
KitText* outcome(const char* name) {
    auto* line = new KitText;
    line->setObjectName(name);
    line->setMaxLines(0);
    line->setFont(qevkitui::kitFont(Theme::monoSmall));
    line->hide();
    return line;
}

// An error wins over a note when both are given. With neither, the old text and colour are left as
// they were and only the visibility changes.
void showOutcome(KitText* line, const std::optional<std::string>& note, const std::optional<std::string>& error) {
    if (error) {
        line->setColor(Theme::alert);
        line->setText(QString::fromStdString(*error));
    } else if (note) {
        line->setColor(Theme::signal);
        line->setText(QString::fromStdString(*note));
    }
    // Each optional converts to true when it holds a value. For example, note "Saved" with no
    // error shows the note in the signal colour, while two empty optionals hide the line.
    line->setVisible(error || note);
}

}  // namespace settingsui

}  // namespace vantorel
