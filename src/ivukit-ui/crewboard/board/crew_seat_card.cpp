/*
 * Builds the departments grid and its parts. Each department gets a header (hue dot, name, count)
 * above a CrewSeatGrid of seat cards. Each card shows its monogram and names, an optional added-at
 * chip, the reports line, a CrewOwns row cut to four chips and a desk state chip when there is
 * one. Selection is not stored here: the grid marks the card whose id equals `selected` and wraps
 * `select` into a per-card callback bound to that id. A card with no callback takes no focus and
 * ignores clicks and keys. Heights follow widths, so wrapped chips and text get the rows they
 * need.
 */
#include "ivukit-ui/crewboard/board/crew_seat_card.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "ivukit-ui/crewboard/kit/crew_chips.h"
#include "ivukit-ui/crewboard/kit/crew_layouts.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/vantor_icon_view.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"

namespace ivukitui {

namespace {

// A filled circle in a department's hue, before its name.
class SeatCardHueDot : public QWidget {
public:
    // A fixed 10 by 10 size makes the drawn ellipse a circle.
    explicit SeatCardHueDot(qevkit::IconHue hue) : hue_(hue) { setFixedSize(10, 10); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // With no pen, the dot is the filled hue alone, with no outline.
        painter.setPen(Qt::NoPen);
        painter.setBrush(qevkitui::tokenColor(qevkit::color(hue_)));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    qevkit::IconHue hue_;
};

}  // namespace

CrewOwns::CrewOwns(const std::vector<std::string>& owns, const std::optional<std::string>& words,
                   const ivukit::CrewPalette& palette, std::optional<int> limit, QWidget* parent)
    : QWidget(parent) {
    setObjectName("crew-board-owns");
    auto* wrap = new CrewWrap(4, this);
    wrap->addWidget(
        crewText(qevkit::L10n::shared().t("qev.crew.seat.owns"), 12, qevkit::FontWeight::regular, palette.muted));
    if (words) wrap->addWidget(new CrewCodeChip(*words, palette));
    // shown is min(size, max(0, limit)), so a negative limit counts as 0 and a missing limit shows
    // every entry. Six entries with limit 4 give four chips and "+2"; with limit -1 they give no
    // chips and "+6".
    const std::size_t shown =
        limit ? std::min(owns.size(), static_cast<std::size_t>(std::max(0, *limit))) : owns.size();
    for (std::size_t i = 0; i < shown; ++i) wrap->addWidget(new CrewCodeChip(owns[i], palette));
    if (shown < owns.size()) {
        // The count of hidden entries is written in the current locale's digits.
        auto* more = new CrewCodeChip("+" + qevkit::L10nFormat::number(static_cast<std::int64_t>(owns.size() - shown),
                                                                       qevkit::L10nFormat::currentLocale()),
                                      palette);
        more->setObjectName("crew-board-owns-more");
        wrap->addWidget(more);
    }
    // Setting height-for-width in the policy tells parent layouts to ask for a height at a given
    // width, so the wrapped chip rows are not clipped.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Only direct CrewCodeChip children are read, in child order. That takes in the phrase chip and
// the "+n" chip, which come first and last, and leaves out the "owns" label, which is plain text.
QStringList CrewOwns::chips() const {
    QStringList out;
    for (const CrewCodeChip* chip : findChildren<CrewCodeChip*>(Qt::FindDirectChildrenOnly)) out << chip->text();
    return out;
}

// When the card is selected, the plate's last two settings change from the line colour and 1 to
// the selected colour and 2.
CrewSeatCard::CrewSeatCard(const ivukit::CrewSeatFace& face, const ivukit::CrewPalette& palette, bool selected,
                           std::function<void()> select, QWidget* parent)
    : CrewPlate({palette.card, 1, 14, selected ? ivukit::CrewPalette::selected() : palette.line, selected ? 2.0 : 1.0},
                parent),
      selected_(selected),
      select_(std::move(select)) {
    // The object name carries the seat id; id "x" gives "crew-board-seat-card:x".
    setObjectName(QString::fromStdString("crew-board-seat-card:" + face.id));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    auto* first = new QHBoxLayout;
    first->setSpacing(10);
    first->addWidget(new CrewMonogram(face.initials, face.hue, 32));
    auto* names = new QVBoxLayout;
    names->setSpacing(4);
    names->addWidget(crewText(face.name, 13, qevkit::FontWeight::semibold, palette.ink, "crew-board-seat-name"));
    names->addWidget(crewText(face.title, 12, qevkit::FontWeight::regular, palette.muted, "crew-board-seat-title"));
    first->addLayout(names, 1);
    if (face.addedAt) {
        auto* chip = new CrewPlate({palette.raised, 1, 6, std::nullopt, 0});
        chip->setObjectName("crew-board-seat-added-at");
        auto* inside = new QHBoxLayout(chip);
        inside->setContentsMargins(8, 4, 8, 4);
        inside->setSpacing(4);
        inside->addWidget(new qevkitui::VantorIconView(qevkit::VantorIcon::add, qevkit::IconHue::cyan, 12));
        inside->addWidget(crewText(*face.addedAt, 11, qevkit::FontWeight::semibold, palette.ink));
        chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        first->addWidget(chip);
    }
    column->addLayout(first);

    auto* second = new QHBoxLayout;
    second->setSpacing(4);
    second->addWidget(new qevkitui::VantorIconView(qevkit::VantorIcon::org, qevkit::IconHue::magenta, 12));
    second->addWidget(crewText(face.reports, 12, qevkit::FontWeight::regular, palette.muted, "crew-board-seat-reports"),
                      1);
    column->addLayout(second);

    // At most four owned entries are shown here; the desk shows them all.
    column->addWidget(new CrewOwns(face.owns, face.ownsWords, palette, 4));

    if (face.desk) {
        auto* owner = new QHBoxLayout;
        owner->setSpacing(8);
        auto* icon = new qevkitui::VantorIconView(qevkit::VantorIcon::owner, qevkit::IconHue::cyan, 14);
        icon->setAccessibleName(QString::fromStdString(qevkit::L10n::shared().t("qev.crew.owner.label")));
        owner->addWidget(icon);
        owner->addWidget(new CrewStateChip(face.desk->kind, face.desk->words));
        owner->addStretch(1);
        column->addLayout(owner);
    }
    // The trailing stretch takes any extra height, so a card next to a taller one in the same grid
    // row keeps its content at the top.
    column->addStretch(1);

    setAccessibleName(QString::fromStdString(face.name + ", " + face.title));
    // Only a card with a callback takes keyboard focus, shows the pointing cursor and gets a
    // description of what a tap does.
    if (select_) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleDescription(
            QString::fromStdString(qevkit::L10n::shared().t("qev.crew.seat.showDesk", {{"name", face.name}})));
    }
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Reports the height the card's own layout needs at this width, margins included. The constructor
// always installs that layout, so layout() is never null here.
int CrewSeatCard::heightForWidth(int width) const { return layout()->totalHeightForWidth(width); }

void CrewSeatCard::mouseReleaseEvent(QMouseEvent* event) {
    // A release counts only inside the card, so pressing and then dragging off the card cancels. A
    // handled release returns without reaching the base class.
    if (select_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        select_();
        return;
    }
    CrewPlate::mouseReleaseEvent(event);
}

void CrewSeatCard::keyPressEvent(QKeyEvent* event) {
    // Space and Return select the card; every other key, and every key on a card with no callback,
    // goes to the base class.
    if (select_ && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return)) {
        select_();
        return;
    }
    CrewPlate::keyPressEvent(event);
}

CrewDepartmentsGrid::CrewDepartmentsGrid(const ivukit::CrewBoardFace& face, const ivukit::CrewPalette& palette,
                                         const std::optional<std::string>& selected,
                                         std::function<void(const std::string& seatId)> select, QWidget* parent)
    : QWidget(parent) {
    setObjectName("crew-board-departments");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    for (const auto& department : face.departments) {
        auto* section = new QWidget;
        section->setObjectName(QString::fromStdString("crew-board-department:" + department.id));
        auto* inner = new QVBoxLayout(section);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(8);
        auto* header = new QHBoxLayout;
        header->setSpacing(8);
        header->addWidget(new SeatCardHueDot(department.hue));
        header->addWidget(crewText(department.name, 12, qevkit::FontWeight::semibold, palette.ink));
        header->addWidget(
            crewText(department.count, 12, qevkit::FontWeight::regular, palette.muted, "crew-board-department-count"));
        header->addStretch(1);
        inner->addLayout(header);
        auto* cards = new QWidget;
        // The grid is created with `cards` as its parent widget and lays out the seat cards inside
        // it.
        auto* grid = new CrewSeatGrid(240, 12, cards);
        for (const auto& seat : department.seats) {
            std::function<void()> tap;
            // The lambda copies both `select` and the seat id, so it stays valid after the face is
            // gone. With no `select`, `tap` stays empty and the card cannot be selected.
            if (select) tap = [select, id = seat.id] { select(id); };
            // A card is marked only when a selection exists and its id matches exactly.
            grid->addWidget(new CrewSeatCard(seat, palette, selected && *selected == seat.id, std::move(tap)));
        }
        // Height-for-width on the cards holder lets the grid's row count at the given width set
        // the section's height.
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        cards->setSizePolicy(policy);
        inner->addWidget(cards);
        column->addWidget(section);
    }
    // The trailing stretch keeps the sections packed at the top when the grid is given more height
    // than it needs.
    column->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

}  // namespace ivukitui
