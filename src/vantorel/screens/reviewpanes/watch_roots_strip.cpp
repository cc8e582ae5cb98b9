/*
 * Draws the project chips and the strip around them. WatchRootChipButton paints its own rounded
 * face and sizes itself from its text lines. WatchRootsStrip replaces its whole body on every
 * setChips call: a click sets the project filter, and a context menu offers the run scopes and
 * reveal. Each action checks its WatchRootsActions function before calling it, so an empty
 * function does nothing.
 */
#include "vantorel/screens/reviewpanes/watch_roots_strip.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit/foundation/design/theme.h"
#include "vantorel/screens/reviewpanes/pane_parts.h"

namespace vantorel {

using qevkit::IconHue;
using qevkit::Theme;
using qevkit::VantorIcon;
using qevkitui::localized;

namespace {

// kPad is the inner margin on all four sides, and kPathWidth caps the path line's width.
constexpr int kPad = 12;
constexpr int kPathWidth = 160;

QFont titleFont() { return qevkitui::kitFont(12, qevkit::FontWeight::semibold); }
QFont subtitleFont() { return qevkitui::kitFont(Theme::monoSmall); }
QFont pathFont() { return qevkitui::kitFont(9, qevkit::FontWeight::regular, qevkit::FontDesign::monospaced); }

}  // namespace

WatchRootChipButton::WatchRootChipButton(qevkit::WatchRootChip chip, QWidget* parent)
    : QAbstractButton(parent), chip_(std::move(chip)) {
    setObjectName(panes::q(chip_.accessibilityId));
    setToolTip(panes::q(chip_.help));
    setAccessibleName(panes::q(chip_.title + ", " + chip_.subtitle));
    setCheckable(false);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Width is the widest line, with the path capped at kPathWidth, and lines are separated by 2 px.
// Example: title 90, subtitle 120 and a 300 px path give a width of 160, so the hint is 160 + 24 +
// 2 = 186 wide.
QSize WatchRootChipButton::sizeHint() const {
    const int title = QFontMetrics(titleFont(), this).horizontalAdvance(panes::q(chip_.title));
    const int subtitle = QFontMetrics(subtitleFont(), this).horizontalAdvance(panes::q(chip_.subtitle));
    int width = std::max(title, subtitle);
    int height = QFontMetrics(titleFont(), this).height() + 2 + QFontMetrics(subtitleFont(), this).height();
    if (!chip_.path.empty()) {
        width = std::max(width,
                         std::min(kPathWidth, QFontMetrics(pathFont(), this).horizontalAdvance(panes::q(chip_.path))));
        height += 2 + QFontMetrics(pathFont(), this).height();
    }
    return {width + 2 * kPad + 2, height + 2 * kPad};
}

void WatchRootChipButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath face;
    // Inset by 0.75, half of the widest stroke of 1.5, so the border stays inside the widget.
    const QRectF outline = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    face.addRoundedRect(outline, 10, 10);
    p.fillPath(face, chip_.selected ? qevkitui::tokenColor(Theme::signal, 0.18)
                                    : qevkitui::tokenColor(Theme::vantorPanelElevated, 0.9));
    QColor stroke;
    double lineWidth = 1;
    // Only the selected border is drawn thicker. The others keep the 1 px default with a different
    // colour.
    switch (chip_.border()) {
        case qevkit::WatchRootChip::Border::selected:
            stroke = qevkitui::tokenColor(Theme::signal);
            lineWidth = 1.5;
            break;
        case qevkit::WatchRootChip::Border::alert: stroke = qevkitui::tokenColor(Theme::alert, 0.5); break;
        case qevkit::WatchRootChip::Border::highlight: stroke = qevkitui::tokenColor(Theme::signal, 0.45); break;
        case qevkit::WatchRootChip::Border::plain: stroke = qevkitui::tokenColor(Theme::vantorBorder, 0.5); break;
    }
    p.setPen(QPen(stroke, lineWidth));
    p.drawPath(face);

    int y = kPad;
    // At least 1, so elision never gets a zero or negative width on a very narrow chip.
    const int w = std::max(1, this->width() - 2 * kPad);
    // Each line moves y down by its height plus 2, matching the gaps sizeHint counts. Middle
    // elision keeps both ends of a long name visible.
    auto line = [&](const QString& s, const QFont& font, QColor color, int maxWidth) {
        QFontMetrics m(font, this);
        p.setFont(font);
        p.setPen(color);
        p.drawText(QRect(kPad, y, maxWidth, m.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   m.elidedText(s, Qt::ElideMiddle, maxWidth));
        y += m.height() + 2;
    };
    line(panes::q(chip_.title), titleFont(), qevkitui::tokenColor(qevkit::SystemColor::label), w);
    line(panes::q(chip_.subtitle), subtitleFont(), qevkitui::tokenColor(qevkit::SystemColor::secondaryLabel), w);
    if (!chip_.path.empty())
        line(panes::q(chip_.path), pathFont(), qevkitui::tokenColor(panes::kTertiary), std::min(w, kPathWidth));
}

// Only the empty column is set up here; content arrives with setChips.
WatchRootsStrip::WatchRootsStrip(WatchRootsActions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
    setObjectName("qev-watch-roots-strip");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
}

// The actions are parented to the chip button, so they are deleted with it. The order is filter,
// the three scopes, then reveal.
QList<QAction*> WatchRootsStrip::menuActions(WatchRootChipButton* chipButton) {
    const auto chip = chipButton->chip();
    QList<QAction*> items;
    auto add = [&](const char* key, const char* name, std::function<void()> act) {
        auto* a = new QAction(localized(key), chipButton);
        a->setObjectName(name);
        connect(a, &QAction::triggered, chipButton, [act = std::move(act)] {
            if (act) act();
        });
        items.push_back(a);
    };
    add("vl.qev.filterToThisProject", "filter", [this, key = chip.filterKey] {
        if (actions_.setProjectFilter) actions_.setProjectFilter(key);
    });
    const char* keys[] = {"vl.qev.runLastWork", "vl.qev.runLastCommit", "vl.qev.runLastWave"};
    for (int i = 0; i < 3; ++i)
        add(keys[i], qevkit::kReviewScopes[i], [this, scope = std::string(qevkit::kReviewScopes[i]), root = chip.root] {
            if (actions_.runReview) actions_.runReview(scope, root);
        });
    add("vl.qev.revealInFinder", "reveal", [this, root = chip.root] {
        if (actions_.revealFolder) actions_.revealFolder(root);
    });
    return items;
}

void WatchRootsStrip::setChips(const std::vector<qevkit::WatchRootChip>& chips, bool filterSet) {
    // Deleting the previous body also removes it from the layout, so each call starts from an
    // empty strip.
    delete body_;
    body_ = new QWidget;
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new qevkitui::SectionOverline(localized("vl.qev.projectsClickToFilter")), 1);
    // "Show all" passes an empty key, which clears the filter and the search.
    if (filterSet)
        head->addWidget(panes::keyButton(qevkitui::VantorQuietButtonStyle{}, "vl.qev.showAll", VantorIcon::findings,
                                         "qev-project-show-all", [this] {
                                             if (actions_.setProjectFilter) actions_.setProjectFilter("");
                                         }));
    head->addWidget(panes::keyButton(qevkitui::VantorTintedButtonStyle{IconHue::indigo}, "vl.qev.addFolder",
                                     VantorIcon::add, "qev-add-root-folder", actions_.pickWatchRootFolder));
    head->addWidget(panes::keyButton(qevkitui::VantorQuietButtonStyle{}, "vl.findingsReview.settingsSelfTrack",
                                     VantorIcon::settings, "qev-open-settings-self-track",
                                     actions_.openSelfTrackSettings));
    column->addLayout(head);

    // The all-projects chip alone means no watch root.
    if (chips.size() <= 1) {
        column->addWidget(panes::text(localized("vl.qev.noReposAreBeingWatched").toStdString(),
                                      qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted, "qev-no-watch-roots"));
    } else {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        for (const auto& chip : chips) {
            auto* b = new WatchRootChipButton(chip);
            // The key is captured by value, so the click keeps working after the chip vector
            // passed in is gone.
            connect(b, &QAbstractButton::clicked, this, [this, key = chip.filterKey] {
                if (actions_.setProjectFilter) actions_.setProjectFilter(key);
            });
            // Chips with neither a root nor a filter key get no context menu.
            if (!chip.root.empty() || !chip.filterKey.empty()) {
                b->setContextMenuPolicy(Qt::CustomContextMenu);
                connect(b, &QWidget::customContextMenuRequested, b, [this, b](const QPoint& at) {
                    QMenu menu;
                    menu.addActions(menuActions(b));
                    menu.exec(b->mapToGlobal(at));
                });
            }
            line->addWidget(b);
        }
        line->addStretch(1);
        auto* scroll = new QScrollArea;
        scroll->setObjectName("qev-watch-roots-scroll");
        scroll->setFrameShape(QFrame::NoFrame);
        // Both scroll bars are off, and the minimum height follows the row's hint, so the chips
        // are never cut off vertically.
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidgetResizable(true);
        scroll->setWidget(row);
        scroll->setMinimumHeight(row->sizeHint().height());
        // Transparent viewport, so the strip's background shows behind the chips.
        scroll->viewport()->setAutoFillBackground(false);
        column->addWidget(scroll);
    }
    // layout() is the column made in the constructor, so the new body sits under nothing else.
    static_cast<QVBoxLayout*>(layout())->addWidget(body_);
}

}  // namespace vantorel
