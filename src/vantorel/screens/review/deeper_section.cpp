/*
 * Builds the "go deeper" card and rebuilds its rows each time show is given a map of rows. The map
 * is remembered in last_, so a header click can flip that row in the console state's deeperOpen
 * set and redraw from the same map. Each row's face (which, summary, open) is compared with what
 * is on screen to skip needless rebuilds. Rows marked keep build their content once into kept_,
 * and it is moved out of the way before the old rows are deleted.
 */
#include "vantorel/screens/review/deeper_section.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/review/console_widgets.h"
#include "vantorel/screens/review/review_console_state.h"

namespace vantorel {

using qevkit::DeeperRow;
using qevkit::L10n;
using qevkit::Theme;

namespace {

std::string rowTitle(DeeperRow row) {
    switch (row) {
        case DeeperRow::seats: return L10n::shared().t("vl.findingsReview.seats");
        case DeeperRow::alerts: return L10n::shared().t("vl.findingsReview.alerts");
        case DeeperRow::laneBus: return L10n::shared().t("vl.qev.laneMessages");
        case DeeperRow::thisMac: return L10n::shared().t("vl.findingsReview.thisMac");
    }
    // Reached only for a value outside the listed rows, whose title is then empty.
    return {};
}

// The header of a row: one flat button over title, summary and show/hide.
class RowHeader : public QPushButton {
public:
    RowHeader(const std::string& title, const std::string& summary, bool open) {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        setStyleSheet("QPushButton { border: none; text-align: left; }");
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(16, 12, 16, 12);
        line->setSpacing(8);
        line->addWidget(
            console::kitText(title, qevkitui::kitFont(12, qevkit::FontWeight::semibold), Theme::vantorInk, "title"));
        auto* gist = console::kitText(summary, qevkitui::kitFont(12), Theme::vantorMuted, "summary");
        // An ignored horizontal policy with stretch 1 lets a long summary shrink instead of
        // widening the header, while the title and the toggle word keep their width.
        gist->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line->addWidget(gist, 1);
        const std::string word = L10n::shared().t(open ? "vl.findingsReview.hide" : "vl.findingsReview.show");
        line->addWidget(
            console::kitText(word, qevkitui::kitFont(12, qevkit::FontWeight::semibold), Theme::vantorInk, "toggle"));
        setAccessibleName(console::qtext(title + ", " + summary));
        setAccessibleDescription(console::qtext(word));
        // A push button's own size hint follows its text, which is empty here, so the layout's
        // hint sets the height, and sizeHint below returns it too.
        setMinimumHeight(line->sizeHint().height());
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }
};

}  // namespace

DeeperSection::DeeperSection(ReviewConsoleState& console, QWidget* parent) : QWidget(parent), console_(console) {
    setObjectName("findings-review-deeper");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new qevkitui::SectionOverline(console::qtext(L10n::shared().t("vl.findingsReview.goDeeper"))));
    card_ = new console::Panel({.fill = Theme::vantorPanelElevated, .radius = 10, .outline = Theme::vantorBorder});
    rows_ = new QVBoxLayout(card_);
    // The one-pixel margins keep the rows inside the card's one-pixel outline.
    rows_->setContentsMargins(1, 1, 1, 1);
    rows_->setSpacing(0);
    column->addWidget(card_);
}

void DeeperSection::show(const std::map<DeeperRow, Row>& rows) {
    // Kept for the header clicks, which redraw from the last map.
    last_ = rows;
    // Rows that would come back as they are, closed or holding kept
    // contents, are left in place: a redraw restyles every header.
    std::vector<std::tuple<DeeperRow, std::string, bool>> face;
    bool remade = false;
    for (const auto& [which, row] : rows) {
        if (!row.present) continue;
        const bool open = console_.deeperOpen.contains(which);
        face.emplace_back(which, row.summary, open);
        // An open row is rebuilt unless its content is kept and already built; an open row without
        // keep, for example, sets remade on every call, so its content is built afresh each time.
        if (open && row.content && !(row.keep && kept_.contains(which) && kept_.at(which))) remade = true;
    }
    // shownFace_ is empty before the first call, so that call always draws; after it, a changed
    // summary or a row opened or closed makes the faces differ.
    if (!remade && shownFace_ == face) return;
    shownFace_ = std::move(face);
    // A header or content that holds the focus is about to go: the section
    // holds it meanwhile, or the page would scroll to wherever the focus
    // chain led next. The row's new header takes it back below.
    std::optional<DeeperRow> focusedRow;
    if (QWidget* focused = QApplication::focusWidget(); focused && card_->isAncestorOf(focused)) {
        // Each row panel carries its DeeperRow in the "deeperRow" property set below, which tells
        // which row held the focus.
        for (QWidget* up = focused; up && up != card_; up = up->parentWidget())
            if (const QVariant row = up->property("deeperRow"); row.isValid())
                focusedRow = static_cast<DeeperRow>(row.toInt());
        setFocus(Qt::OtherFocusReason);
    }
    QWidget* refocus = nullptr;
    // Kept contents outlive the rows they sit in.
    for (auto& [which, widget] : kept_) {
        // A kept widget destroyed elsewhere leaves a null pointer and is skipped; the rest are
        // reparented to the section so that deleting their old rows does not delete them.
        if (!widget) continue;
        widget->hide();
        widget->setParent(this);
    }
    while (QLayoutItem* item = rows_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            // Deferred deletion, since show may be running inside the clicked handler of a header
            // it is removing.
            widget->deleteLater();
        }
        delete item;
    }
    // Rows are laid out in kAllDeeperRows order, not map order; a row missing from the map or not
    // present is left out.
    for (DeeperRow which : qevkit::kAllDeeperRows) {
        auto it = rows.find(which);
        if (it == rows.end() || !it->second.present) continue;
        const bool open = console_.deeperOpen.contains(which);
        auto* row = new console::Panel(
            {.fill = Theme::vantorPanelElevated, .fillOpacity = 0, .bottomLine = Theme::vantorBorder});
        row->setProperty("deeperRow", static_cast<int>(which));
        row->setObjectName(console::qtext("findings-deeper-row-" + std::string(rawValue(which))));
        auto* column = new QVBoxLayout(row);
        column->setContentsMargins(0, 0, 0, 1);
        column->setSpacing(0);
        auto* header = new RowHeader(rowTitle(which), it->second.summary, open);
        header->setObjectName(console::qtext("findings-deeper-" + std::string(rawValue(which))));
        if (focusedRow == which) refocus = header;
        connect(header, &QPushButton::clicked, this, [this, which] {
            // erase returns zero when the row was closed, so the click opens it, and otherwise
            // closes it; the flipped open flag changes the face, so show rebuilds.
            if (!console_.deeperOpen.erase(which)) console_.deeperOpen.insert(which);
            show(last_);
        });
        column->addWidget(header);
        if (open && it->second.content) {
            auto* holder = new QWidget;
            holder->setObjectName(console::qtext("findings-deeper-content-" + std::string(rawValue(which))));
            auto* inner = new QVBoxLayout(holder);
            inner->setContentsMargins(8, 0, 8, 12);
            QWidget* content = nullptr;
            if (it->second.keep) {
                QPointer<QWidget>& kept = kept_[which];
                // Built on the first open and reused on later opens, even after the row was
                // closed; a builder returning null leaves the holder empty.
                if (!kept) kept = it->second.content();
                content = kept;
            } else {
                content = it->second.content();
            }
            if (content) {
                inner->addWidget(content);
                // Kept contents were hidden above and must be shown again.
                content->show();
            }
            column->addWidget(holder);
        }
        rows_->addWidget(row);
        row->show();
    }
    // Given only after every row is built, so the focus lands on the new header of the row that
    // held it.
    if (refocus) refocus->setFocus(Qt::OtherFocusReason);
}

}  // namespace vantorel
