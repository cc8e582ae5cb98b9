/*
 * A window-modal dialog listing one row view per surface. The header holds an overline, a title
 * and a Done button, followed by a legend, an optional unreadable note and a scrolling list.
 * setModel stores the model, updates the note and replaces every row view. The list's trailing
 * stretch persists across calls and keeps the rows packed at the top.
 */
#include "vantorel/screens/surfacehealth/surface_health_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "qevkit-ui/kit/badge.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

namespace {

using qevkit::ColorToken;
using qevkit::L10n;
using qevkit::Theme;

constexpr ColorToken kSheetTertiary = qevkit::SystemColor::tertiaryLabel;

// The size is passed explicitly because a string_view need not end in a null character.
QString q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// `lines` goes straight to setMaxLines; callers pass 1 for single-line labels and 0 for the
// wrapped legend and note.
qevkitui::KitText* sheetText(const QString& value, const QFont& font, ColorToken color, const char* name, int lines) {
    auto* label = new qevkitui::KitText(value);
    label->setObjectName(name);
    label->setFont(font);
    label->setColor(color);
    label->setMaxLines(lines);
    return label;
}

}  // namespace

SurfaceHealthRowView::SurfaceHealthRowView(const SurfaceHealthRow& row, QWidget* parent) : QWidget(parent), row_(row) {
    setObjectName("surface-health-row");
    // The accessible name carries the full phrase, including the refusal reason for unreadable
    // rows.
    setAccessibleName(q(row.accessibilityPhrase()));
    const ColorToken color = statusColor(row.status);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(4);

    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    line->addWidget(sheetText(q(glyph(row.status)), qevkitui::kitFont(Theme::label), color, "surface-health-glyph", 1));
    auto* label =
        sheetText(q(row.label), qevkitui::kitFont(Theme::label), qevkit::SystemColor::label, "surface-health-label", 1);
    label->setMinimumScale(0.9);
    line->addWidget(label, 1);
    line->addSpacing(4);
    auto* badge = new qevkitui::Badge(q(badgeText(row.status)), color);
    badge->setObjectName("surface-health-badge");
    line->addWidget(badge);
    column->addLayout(line);

    // Only rows with a refusal reason get the extra beacon-coloured line, limited to two lines.
    if (row.refusalReason)
        column->addWidget(
            sheetText(q(*row.refusalReason), qevkitui::kitFont(10.5), Theme::beacon, "surface-health-reason", 2));

    QStringList roots;
    // Only the first three roots are shown; a surface with five roots lists three lines.
    for (std::size_t i = 0; i < row.roots.size() && i < 3; ++i) roots << q(row.roots[i]);
    // Plain lines, at most three: each folder whole and selectable.
    auto* folders = new QLabel(roots.join('\n'));
    folders->setObjectName("surface-health-roots");
    folders->setFont(qevkitui::kitFont(Theme::monoSmall));
    QPalette palette = folders->palette();
    palette.setColor(QPalette::WindowText, qevkitui::tokenColor(kSheetTertiary));
    folders->setPalette(palette);
    folders->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(folders);
}

SurfaceHealthSheet::SurfaceHealthSheet(QWidget* parent) : QDialog(parent) {
    setObjectName("surface-health-sheet");
    setWindowModality(Qt::WindowModal);
    setWindowTitle(q(L10n::shared().t("vl.app.surfaceHealth2")));
    setMinimumSize(360, 320);
    setMaximumSize(560, 560);
    resize(480, 420);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    auto* overline = new qevkitui::SectionOverline(q(L10n::shared().t("vl.app.radarInventory")));
    overline->setObjectName("surface-health-overline");
    titles->addWidget(overline);
    auto* title = sheetText(q(L10n::shared().t("vl.app.surfaceHealth2")), qevkitui::kitFont(Theme::display),
                            qevkit::SystemColor::label, "surface-health-title", 1);
    title->setMinimumScale(0.9);
    titles->addWidget(title);
    header->addLayout(titles, 1);
    auto* done = new qevkitui::VantorButton(qevkitui::vantorQuiet(), q(L10n::shared().t("vl.app.done")));
    done->setObjectName("surface-health-done");
    done->setAccessibleText(q(L10n::shared().t("vl.app.done")));
    connect(done, &QAbstractButton::clicked, this, &QDialog::accept);
    header->addWidget(done, 0, Qt::AlignTop);
    column->addLayout(header);

    column->addWidget(sheetText(q(L10n::shared().t("vl.app.presentOnThisMacThere")), qevkitui::kitFont(11.5),
                                Theme::vantorMuted, "surface-health-legend", 0));

    // The note starts empty and hidden until a model carries an unreadable note.
    note_ = sheetText({}, qevkitui::kitFont(11.5), Theme::beacon, "surface-health-unreadable-note", 0);
    note_->hide();
    column->addWidget(note_);

    auto* scroll = new QScrollArea;
    scroll->setObjectName("surface-health-list");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    list_ = new QVBoxLayout(body);
    list_->setContentsMargins(8, 0, 8, 0);
    list_->setSpacing(0);
    // The stretch is the list's last item, and rows are inserted before it.
    list_->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
}

// Matches the initial resize, within the minimum and maximum sizes set above.
QSize SurfaceHealthSheet::sizeHint() const { return {480, 420}; }

void SurfaceHealthSheet::setModel(const SurfaceHealthModel& model) {
    model_ = model;
    note_->setText(model.unreadableNote ? q(*model.unreadableNote) : QString());
    note_->setAccessibleName(note_->text());
    note_->setVisible(model.unreadableNote.has_value());
    // Removes every item except the final stretch. takeAt(0) keeps taking the first row until only
    // the stretch remains.
    while (list_->count() > 1) {
        QLayoutItem* item = list_->takeAt(0);
        delete item->widget();
        delete item;
    }
    // Inserting at index i keeps the model's order above the stretch.
    for (std::size_t i = 0; i < model.rows.size(); ++i)
        list_->insertWidget(static_cast<int>(i), new SurfaceHealthRowView(model.rows[i]));
}

}  // namespace vantorel
