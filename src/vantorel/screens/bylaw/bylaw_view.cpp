/*
 * Draws the bylaw screen over BylawScreenModel: a header with badge, primary action and actions
 * menu, an advisory strip, a pane picker, a feedback strip, three stacked panes and the model's
 * confirmation dialogs. The widgets are built once in the constructor. Every model change is
 * merged into one sync on the next event-loop turn. sync() redraws the header, the strips, the
 * picker and the current pane index, then rebuilds the reach and doctor panes completely. The
 * effective pane keeps its editor fields and rewrites them only when the model's text differs from
 * what they last showed. Dialogs are opened or closed last, from the model's pending questions.
 */
#include "vantorel/screens/bylaw/bylaw_view.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "qevkit-ui/kit/badge.h"
#include "qevkit-ui/kit/chip_tab_bar.h"
#include "qevkit-ui/kit/focus_in_view.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_card.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/bylaw/bylaw_text.h"

namespace vantorel {

namespace {

using qevkit::BylawInstallTarget;
using qevkit::BylawReachRow;
using qevkit::Theme;
using qevkitui::KitText;
using qevkitui::localized;
using qevkitui::qtext;

// The action column of the reach table, kept where a row has no button.
constexpr int kBylawViewActionWidth = 104;

// The title is both the visible label and the accessible text. The object name is set only when
// one is given, so callers can name the button later.
qevkitui::VantorButton* bylawViewButton(qevkitui::VantorButtonKind kind, const QString& title, qevkit::VantorIcon icon,
                                        qevkit::IconHue hue, const char* name) {
    auto* button = new qevkitui::VantorButton(kind);
    button->setContent(new qevkitui::VantorLabel(title, icon, hue));
    button->setAccessibleText(title);
    if (name) button->setObjectName(name);
    return button;
}

// Removes and deletes everything a layout holds.
void bylawViewClear(QLayout* layout) {
    // Widgets are released with deleteLater, so a button whose click started this sync is not
    // deleted while its signal is still running.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        if (QLayout* inner = item->layout()) {
            // A nested layout is its own item.
            bylawViewClear(inner);
            // Deleting the nested layout also frees its item, so the loop continues past the
            // delete below rather than freeing it twice.
            delete inner;
            continue;
        }
        delete item;
    }
}

// The content and viewport draw no background, so the panel colour from paintEvent shows through.
// The content's single column layout is what bylawViewColumn later reads back.
QScrollArea* bylawViewScroll(const char* name) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(name);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(10);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

// Valid only for scroll areas made by bylawViewScroll, whose content widget carries a QVBoxLayout.
QVBoxLayout* bylawViewColumn(QScrollArea* scroll) { return static_cast<QVBoxLayout*>(scroll->widget()->layout()); }

qevkitui::VantorCard* bylawViewCard(QWidget* content, const char* name = nullptr) {
    auto* card = new qevkitui::VantorCard(12, content);
    if (name) card->setObjectName(name);
    return card;
}

// The arrow shows the starting state only. Every caller updates the arrow in its own toggled
// handler.
QToolButton* bylawViewDisclosure(const QString& title, const char* name, bool open) {
    auto* toggle = new QToolButton;
    toggle->setObjectName(name);
    toggle->setText(title);
    toggle->setCheckable(true);
    toggle->setChecked(open);
    toggle->setAutoRaise(true);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    toggle->setFont(qevkitui::kitFont(11, qevkit::FontWeight::medium));
    return toggle;
}

// Reached reads "yes" and not reached reads "no". A missing vendor or a target the operator turned
// off shows an em dash.
QString bylawViewReachedWord(const BylawReachRow& row) {
    switch (row.reach) {
        case BylawReachRow::Reach::reached: return "yes";
        case BylawReachRow::Reach::notReached: return "no";
        default: return QString::fromUtf8("\u2014");
    }
}

// notApplicable, and any value outside the switch, falls through to the em dash.
QString bylawViewMatchWord(const BylawReachRow& row) {
    switch (row.match) {
        case BylawReachRow::Match::current: return "current";
        case BylawReachRow::Match::drifted: return "drifted";
        case BylawReachRow::Match::notApplicable: break;
    }
    return QString::fromUtf8("\u2014");
}

// Counts code points rather than bytes, so text is never cut inside a multi-byte character.
QString bylawViewFirst(const std::string& text, std::size_t count) {
    return qtext(qevkit::UnicodeText::firstCodePoints(text, count));
}

}  // namespace

// Top to bottom: header, what-is-this disclosure, advisory strip, picker, feedback strip, then the
// stacked panes. The panes take all the spare height.
BylawView::BylawView(BylawScreenModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName("bylaw-view");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());

    // What is this?
    auto* whatIsThis = new QWidget;
    whatIsThis->setObjectName("bylaw-what-is-this");
    auto* whatColumn = new QVBoxLayout(whatIsThis);
    whatColumn->setContentsMargins(20, 6, 20, 6);
    QToolButton* whatToggle = bylawViewDisclosure(localized("vl.bylaw.whatIsThis"), "bylaw-what-is-this-toggle", false);
    whatColumn->addWidget(whatToggle, 0, Qt::AlignLeft);
    whatIsThisBody_ = new QWidget;
    auto* whatLines = new QVBoxLayout(whatIsThisBody_);
    whatLines->setContentsMargins(0, 0, 0, 0);
    whatLines->setSpacing(4);
    for (const char* key : {"vl.bylaw.explainLine.one", "vl.bylaw.explainLine.two", "vl.bylaw.explainLine.three"})
        whatLines->addWidget(bylawText(localized(key), qevkitui::kitFont(11), Theme::vantorMuted));
    // Hidden to match the disclosure, which starts closed.
    whatIsThisBody_->setVisible(false);
    whatColumn->addWidget(whatIsThisBody_);
    connect(whatToggle, &QToolButton::toggled, this, [this, whatToggle](bool open) {
        whatToggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        whatIsThisBody_->setVisible(open);
    });
    column->addWidget(whatIsThis);

    advisoryHolder_ = new QWidget;
    new QVBoxLayout(advisoryHolder_);
    advisoryHolder_->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(advisoryHolder_);

    auto* pickerRow = new QHBoxLayout;
    pickerRow->setContentsMargins(16, 6, 16, 6);
    // The picker reads the selected id as the raw value of the model's pane. Choosing an id asks
    // the model for the pane whose raw value matches, and an unknown id asks for nothing. The
    // picker itself is refreshed in sync() from the model.
    picker_ = new qevkitui::VantorChipTabBar(
        localized("vl.bylaw.bylawPane"),
        {{"effective", localized("vl.bylaw.surface.effective")},
         {"reach", localized("vl.bylaw.surface.reach")},
         {"doctor", localized("vl.bylaw.surface.doctor")}},
        {[this] { return qtext(std::string(rawValue(model_.pane()))); },
         [this](const QString& id) {
             for (auto pane :
                  {BylawScreenModel::Pane::effective, BylawScreenModel::Pane::reach, BylawScreenModel::Pane::doctor})
                 if (id == qtext(std::string(rawValue(pane)))) model_.requestPane(pane);
         }});
    picker_->setObjectName("bylaw-pane-picker");
    pickerRow->addWidget(picker_);
    column->addLayout(pickerRow);

    feedbackStrip_ = new QWidget;
    feedbackStrip_->setObjectName("bylaw-feedback");
    new QHBoxLayout(feedbackStrip_);
    feedbackStrip_->layout()->setContentsMargins(20, 6, 20, 6);
    column->addWidget(feedbackStrip_);

    panes_ = new QStackedWidget;
    effectiveScroll_ = bylawViewScroll("bylaw-effective-pane");
    reachScroll_ = bylawViewScroll("bylaw-reach-pane");
    doctorScroll_ = bylawViewScroll("bylaw-doctor-pane");
    // The stack order must match the order of BylawScreenModel::Pane, because sync() picks the
    // page by casting the pane to an int.
    panes_->addWidget(effectiveScroll_);
    panes_->addWidget(reachScroll_);
    panes_->addWidget(doctorScroll_);
    column->addWidget(panes_, 1);

    // The effective pane: the layer cards and the law are drawn anew, the
    // device editor's fields stay so typing keeps its place.
    QVBoxLayout* effective = bylawViewColumn(effectiveScroll_);
    effective->addWidget(bylawText(localized("vl.bylaw.effectiveEnterpriseGroupDeviceInstalling"),
                                   qevkitui::kitFont(12), Theme::vantorMuted));
    // Holds the enterprise and group cards, which syncEffectivePane clears and refills only when a
    // layer changes.
    effectiveDynamic_ = new QWidget;
    new QVBoxLayout(effectiveDynamic_);
    effectiveDynamic_->layout()->setContentsMargins(0, 0, 0, 0);
    effective->addWidget(effectiveDynamic_);
    // The device card and the tail are built once, and sync only rewrites their contents. This
    // keeps the editor's caret and focus across redraws.
    deviceCard_ = makeDeviceCard();
    effective->addWidget(deviceCard_);
    effectiveTail_ = makeEffectiveTail();
    effective->addWidget(effectiveTail_);
    effective->addStretch(1);

    // The pane shortcuts.
    const std::pair<const char*, BylawScreenModel::Pane> shortcuts[] = {
        {"vl.bylaw.effectivePane", BylawScreenModel::Pane::effective},
        {"vl.bylaw.reachPane", BylawScreenModel::Pane::reach},
        {"vl.bylaw.doctorPane", BylawScreenModel::Pane::doctor}};
    // The three shortcuts are Ctrl+Alt+1, 2 and 3, in the order of the array: effective, reach,
    // doctor.
    int n = 1;
    for (const auto& [key, pane] : shortcuts) {
        auto* action = new QAction(localized(key), this);
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | static_cast<Qt::Key>(Qt::Key_0 + n++)));
        // The init-capture copies the pane into the handler.
        connect(action, &QAction::triggered, this, [this, pane = pane] { model_.requestPane(pane); });
        addAction(action);
    }

    model_.setOnChange([this] {
        // Operations may report several changes; one draw after them.
        if (syncQueued_) return;
        syncQueued_ = true;
        QTimer::singleShot(0, this, [this] { sync(); });
    });
    // The first sync runs before appear(), with whatever the model holds.
    sync();
}

// Clears the callback so the model no longer calls into a view that is being destroyed.
BylawView::~BylawView() { model_.setOnChange({}); }

void BylawView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Unlike the settings pane, the model is asked to appear on every show, not only the first.
    model_.appear();
}

void BylawView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), qevkitui::tokenColor(Theme::vantorPanel));
}

// The badge and primary-action holders start empty. syncHeader refills them on each sync.
QWidget* BylawView::makeHeader() {
    auto* header = new QWidget;
    header->setObjectName("bylaw-header");
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, qevkitui::tokenColor(Theme::vantorPanelElevated));
    header->setPalette(palette);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(20, 14, 20, 14);
    row->setSpacing(10);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    KitText* title = bylawText(localized("vl.bylaw.bylaw"), qevkitui::kitFont(Theme::display), Theme::vantorInk, 1);
    title->setMinimumScale(0.88);
    title->setMinimumWidth(120);
    titles->addWidget(title);
    KitText* subtitle = bylawText(localized("vl.bylaw.theLawYourAgentsLoad"), qevkitui::kitFont(11), Theme::signal, 2);
    subtitle->setMinimumScale(0.85);
    subtitle->setMinimumWidth(220);
    titles->addWidget(subtitle);
    row->addLayout(titles, 1);

    badgeHolder_ = new QWidget;
    new QHBoxLayout(badgeHolder_);
    badgeHolder_->layout()->setContentsMargins(0, 0, 0, 0);
    row->addWidget(badgeHolder_);

    auto* overflow = new QToolButton;
    overflow->setObjectName("bylaw-overflow");
    overflow->setText(localized("vl.bylaw.actions"));
    overflow->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(overflow);
    menu->setObjectName("bylaw-overflow-menu");
    // The menu is rebuilt just before it opens, so the pull entry reads and enables according to
    // whether a pull is in flight at that moment.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        QAction* pull = menu->addAction(localized(model_.pullInFlight() ? "vl.bylaw.pulling" : "vl.bylaw.pullCloudLayers"));
        pull->setObjectName("bylaw-overflow-pull");
        pull->setEnabled(!model_.pullInFlight());
        connect(pull, &QAction::triggered, this, [this] { model_.pullCloudLayers(); });
        connect(menu->addAction(localized("vl.bylaw.teamEnrolment")), &QAction::triggered, this,
                [this] { model_.openTeamSettings(); });
        menu->addSeparator();
        connect(menu->addAction(localized("vl.bylaw.reCheckReach")), &QAction::triggered, this,
                [this] { model_.refreshReach(); });
        connect(menu->addAction(localized("vl.bylaw.previewWhatGetsWritten")), &QAction::triggered, this,
                [this] { model_.openPreview(std::nullopt); });
    });
    overflow->setMenu(menu);
    row->addWidget(overflow);

    secondary_ = bylawViewButton(qevkitui::VantorQuietButtonStyle{}, localized("vl.bylaw.previewWhatGetsWritten"),
                                 qevkit::VantorIcon::reveal, qevkit::IconHue::orchid, "bylaw-preview");
    // The header preview always opens with no target.
    connect(secondary_, &QAbstractButton::clicked, this, [this] { model_.openPreview(std::nullopt); });
    row->addWidget(secondary_);

    primaryHolder_ = new QWidget;
    new QHBoxLayout(primaryHolder_);
    primaryHolder_->layout()->setContentsMargins(0, 0, 0, 0);
    row->addWidget(primaryHolder_);
    return header;
}

void BylawView::sync() {
    // The flag is cleared first, so a change reported during this sync queues another one.
    // syncing_ stops reentry and tells the toggle handlers to ignore the setChecked calls that
    // sync itself makes.
    syncQueued_ = false;
    if (syncing_) return;
    syncing_ = true;
    syncHeader();
    syncStrips();
    picker_->refresh();
    panes_->setCurrentIndex(static_cast<int>(model_.pane()));
    syncEffectivePane();
    syncReachPane();
    syncDoctorPane();
    syncing_ = false;
    // The dialogs are handled after syncing_ is cleared.
    syncDialogs();
}

// The badge is recreated every sync. Its tooltip carries the reach summary line.
void BylawView::syncHeader() {
    bylawViewClear(badgeHolder_->layout());
    badge_ = new qevkitui::Badge(qtext(model_.badgeText()), model_.badgeTone());
    badge_->setObjectName("bylaw-reach-badge");
    badge_->setToolTip(qtext(model_.reach().summaryLine()));
    badgeHolder_->layout()->addWidget(badge_);

    const qevkit::BylawPrimaryAction action = model_.primaryAction();
    qevkit::VantorIcon icon = qevkit::VantorIcon::review;
    // The icon follows the action kind and stays "review" if the kind matches no case.
    switch (action.kind) {
        case qevkit::BylawPrimaryAction::Kind::install: icon = qevkit::VantorIcon::add; break;
        case qevkit::BylawPrimaryAction::Kind::repair: icon = qevkit::VantorIcon::refresh; break;
        case qevkit::BylawPrimaryAction::Kind::verify: icon = qevkit::VantorIcon::review; break;
        case qevkit::BylawPrimaryAction::Kind::edit: icon = qevkit::VantorIcon::rename; break;
    }
    // The primary button is rebuilt and reconnected each sync, so its title and icon always follow
    // the current action.
    bylawViewClear(primaryHolder_->layout());
    primary_ = bylawViewButton(qevkitui::VantorPrimaryButtonStyle{}, qtext(action.title), icon, qevkit::IconHue::violet,
                               "bylaw-primary-action");
    connect(primary_, &QAbstractButton::clicked, this, [this] { model_.runPrimary(); });
    primaryHolder_->layout()->addWidget(primary_);
    // The header preview button shows only when the action offers a secondary title.
    secondary_->setVisible(action.secondaryTitle.has_value());
}

void BylawView::syncStrips() {
    bylawViewClear(advisoryHolder_->layout());
    // The advisory, when there is one, gets a tinted band in its own tone at 0.08 strength, a
    // warning sign and an object name taken from the model.
    if (const auto advisory = model_.advisory()) {
        auto* line = new QWidget;
        line->setObjectName(qtext(advisory->objectName));
        line->setAutoFillBackground(true);
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, qevkitui::tokenColor(advisory->tone, 0.08));
        line->setPalette(palette);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(20, 6, 20, 6);
        row->addWidget(
            bylawText(QString::fromUtf8("\u26A0 ") + qtext(advisory->text), qevkitui::kitFont(11), advisory->tone));
        advisoryHolder_->layout()->addWidget(line);
    }

    // The strip is hidden when there is no feedback. A failure uses the alert tone, an info mark
    // and a dismiss button. Other feedback uses the signal tone and a check mark, with no dismiss.
    bylawViewClear(feedbackStrip_->layout());
    const auto& feedback = model_.feedback();
    feedbackStrip_->setVisible(feedback.has_value());
    if (!feedback) return;
    const bool failed = feedback->kind == qevkit::BylawFeedback::Kind::failure;
    const qevkit::ColorToken tone = failed ? Theme::alert : Theme::signal;
    auto* row = static_cast<QHBoxLayout*>(feedbackStrip_->layout());
    row->setSpacing(8);
    row->addWidget(
        bylawText(failed ? QString::fromUtf8("\u24D8") : QString::fromUtf8("\u2713"), qevkitui::kitFont(11), tone, 1));
    KitText* text = bylawText(qtext(feedback->text), qevkitui::kitFont(Theme::monoSmall), tone);
    text->setObjectName("bylaw-feedback-text");
    row->addWidget(text, 1);
    if (failed) {
        auto* dismiss = bylawViewButton(qevkitui::VantorQuietButtonStyle{}, localized("vl.bylaw.dismiss"),
                                        qevkit::VantorIcon::dismiss, qevkit::IconHue::orchid, "bylaw-feedback-dismiss");
        connect(dismiss, &QAbstractButton::clicked, this, [this] { model_.dismissFeedback(); });
        row->addWidget(dismiss);
    }
}

// The whole reach pane is thrown away and built again on every sync.
void BylawView::syncReachPane() {
    QVBoxLayout* column = bylawViewColumn(reachScroll_);
    bylawViewClear(column);
    const qevkit::BylawReachSnapshot& reach = model_.reach();
    // The last-verified text is computed once and reused in the header, in each row's cell and in
    // each row's accessible name.
    const std::string verified = reach.lastVerifiedText(std::chrono::system_clock::now());

    auto* headerRow = new QHBoxLayout;
    KitText* summary = bylawText(qtext(reach.summaryLine()), qevkitui::kitFont(Theme::title), Theme::vantorInk, 1);
    summary->setObjectName("bylaw-reach-summary");
    headerRow->addWidget(summary, 1);
    KitText* verifiedLine = bylawText(localized("vl.bylaw.lastVerified2", {{"arg1", verified}}),
                                      qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted, 1);
    verifiedLine->setObjectName("bylaw-reach-verified");
    headerRow->addWidget(verifiedLine);
    column->addLayout(headerRow);
    column->addWidget(
        bylawText(localized("vl.bylaw.installingWritesOneMarkedBlock"), qevkitui::kitFont(11), Theme::vantorMuted));

    // The first-run card appears only while reach is still being checked, when no vendor is
    // present, or when nothing was ever installed.
    const qevkit::BylawFirstRun first = qevkit::BylawFirstRun::resolve(reach);
    if (first.kind == qevkit::BylawFirstRun::Kind::checking || first.kind == qevkit::BylawFirstRun::Kind::noVendors ||
        first.kind == qevkit::BylawFirstRun::Kind::neverInstalled) {
        auto* content = new QWidget;
        auto* lines = new QVBoxLayout(content);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->addWidget(bylawText(qtext(first.title), qevkitui::kitFont(Theme::label), Theme::vantorInk));
        lines->addWidget(bylawText(qtext(first.bodyText), qevkitui::kitFont(11), Theme::vantorMuted));
        column->addWidget(bylawViewCard(content, "bylaw-first-run-card"));
    }

    // Each row is named by its id, shows its path as a tooltip, and has a context menu to preview,
    // reveal or copy the path for its target.
    auto addRow = [&](const BylawReachRow& row) {
        auto* rowWidget = new QWidget;
        rowWidget->setObjectName(qtext("bylaw-reach-row-" + row.id()));
        rowWidget->setToolTip(qtext(row.path));
        rowWidget->setAccessibleName(qtext(row.accessibilityLabel(verified)));
        rowWidget->setContextMenuPolicy(Qt::CustomContextMenu);
        const BylawInstallTarget target = row.target;
        connect(rowWidget, &QWidget::customContextMenuRequested, this, [this, rowWidget, target](const QPoint& at) {
            // The menu lives on the stack. exec() blocks until it closes, so the menu outlives any
            // choice made in it.
            QMenu menu(rowWidget);
            connect(menu.addAction(localized("vl.bylaw.previewWhatGetsWritten")), &QAction::triggered, this,
                    [this, target] { model_.openPreview(target); });
            connect(menu.addAction(localized("vl.bylaw.revealInFinder")), &QAction::triggered, this,
                    [this, target] { model_.reveal(target); });
            connect(menu.addAction(localized("vl.bylaw.copyThePath")), &QAction::triggered, this,
                    [this, target] { model_.copyPath(target); });
            menu.exec(rowWidget->mapToGlobal(at));
        });
        auto* lines = new QVBoxLayout(rowWidget);
        lines->setContentsMargins(0, 2, 0, 2);
        lines->setSpacing(2);
        auto* cells = new QHBoxLayout;
        cells->setSpacing(8);
        const QFont mono = qevkitui::kitFont(Theme::mono);
        // Rows that need attention get a leading "! " and the beacon tone, both on the tool name
        // and on the explanation line.
        KitText* tool = bylawText(
            (row.needsAttention() ? QString("! ") : QString()) + qtext(qevkit::BylawReachCopy::toolLabel(row.target)),
            qevkitui::kitFont(Theme::label), row.needsAttention() ? Theme::beacon : Theme::vantorInk, 1);
        tool->setMinimumScale(0.85);
        tool->setToolTip(qtext(qevkit::BylawReachCopy::toolDescription(row.target)));
        tool->setMinimumWidth(120);
        cells->addWidget(tool, 1);
        // The fixed cell widths 116, 58, 66 and 86 match the headings built below, which keeps the
        // table's columns aligned.
        auto fixed = [&](const QString& text, qevkit::ColorToken color, int width) {
            KitText* cell = bylawText(text, mono, color, 1);
            cell->setFixedWidth(width);
            cells->addWidget(cell);
        };
        fixed(row.vendorPresent ? QString::fromUtf8("\u25CF yes") : QString::fromUtf8("\u25CB no"), Theme::vantorInk,
              116);
        fixed(bylawViewReachedWord(row),
              row.reach == BylawReachRow::Reach::reached ? Theme::vantorInk : Theme::vantorMuted, 58);
        fixed(bylawViewMatchWord(row), row.match == BylawReachRow::Match::drifted ? Theme::beacon : Theme::vantorMuted,
              66);
        fixed(qtext(verified), Theme::vantorMuted, 86);
        // Only rows with an action title get a button: add for a target not reached, refresh
        // otherwise. A row without one gets a spacer of the same width, so its cells line up.
        if (const auto title = row.actionTitle()) {
            auto* action = bylawViewButton(
                qevkitui::VantorTintedButtonStyle{qevkit::IconHue::orchid}, qtext(*title),
                row.reach == BylawReachRow::Reach::notReached ? qevkit::VantorIcon::add : qevkit::VantorIcon::refresh,
                qevkit::IconHue::orchid, nullptr);
            action->setObjectName(qtext("bylaw-reach-action-" + row.id()));
            connect(action, &QAbstractButton::clicked, this, [this, target] { model_.installOne(target); });
            action->setFixedWidth(kBylawViewActionWidth);
            cells->addWidget(action);
        } else {
            cells->addSpacing(kBylawViewActionWidth);
        }
        lines->addLayout(cells);
        if (const auto explanation = row.explanation())
            lines->addWidget(bylawText(qtext(*explanation), qevkitui::kitFont(11),
                                       row.needsAttention() ? Theme::beacon : Theme::vantorMuted));
        column->addWidget(rowWidget);
    };

    auto* tableHeader = new QHBoxLayout;
    tableHeader->setSpacing(8);
    // A heading longer than its column wraps under itself, the headings
    // standing on one baseline row at the bottom.
    auto heading = [&](const char* key, int width) {
        KitText* h = bylawText(localized(key).toUpper(), qevkitui::kitFont(Theme::overline), Theme::vantorMuted, 0);
        if (width > 0) h->setFixedWidth(width);
        tableHeader->addWidget(h, width > 0 ? 0 : 1, Qt::AlignBottom);
    };
    heading("vl.bylaw.tool", 0);
    heading("vl.bylaw.installedOnThisMac", 116);
    heading("vl.bylaw.reached", 58);
    heading("vl.bylaw.matches", 66);
    heading("vl.bylaw.lastVerified", 86);
    tableHeader->addSpacing(kBylawViewActionWidth);
    column->addLayout(tableHeader);
    // Vendor rows come first. The placeholder appears only when the snapshot has no rows at all.
    // The mirror row follows under its own overline.
    for (const BylawReachRow& row : reach.vendorRows()) addRow(row);
    if (reach.rows.empty())
        column->addWidget(bylawText(localized("vl.bylaw.readingTheFiveTargets"), qevkitui::kitFont(Theme::monoSmall),
                                    Theme::vantorMuted));
    if (const auto mirror = reach.vantorelRow()) {
        column->addWidget(new qevkitui::SectionOverline(localized("vl.bylaw.vantorelSOwnCopy")));
        addRow(*mirror);
    }

    QToolButton* configure =
        bylawViewDisclosure(localized("vl.bylaw.configureTargets"), "bylaw-configure-targets", false);
    column->addWidget(configure, 0, Qt::AlignLeft);
    auto* toggles = new QWidget;
    auto* toggleColumn = new QVBoxLayout(toggles);
    toggleColumn->setContentsMargins(12, 0, 0, 0);
    // One checkbox per install target, labelled with the tool and its path on a second line. Each
    // one sets the target through the model.
    for (BylawInstallTarget target : qevkit::kAllBylawInstallTargets) {
        auto* box = new QCheckBox(qtext(qevkit::BylawReachCopy::toolLabel(target) + "\n" + model_.pathOf(target)));
        box->setObjectName(qtext("bylaw-target-toggle-" + std::string(qevkit::rawValue(target))));
        // The checked state is set before connecting, so it does not reach the model as an edit.
        box->setChecked(model_.doc().isEnabled(target));
        connect(box, &QCheckBox::toggled, this, [this, target](bool on) { model_.setTargetEnabled(target, on); });
        toggleColumn->addWidget(box);
    }
    // Because the pane is rebuilt on every sync, the target list closes again after each redraw.
    toggles->setVisible(false);
    connect(configure, &QToolButton::toggled, this, [configure, toggles](bool open) {
        configure->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        toggles->setVisible(open);
    });
    column->addWidget(toggles);
    column->addStretch(1);
}

QWidget* BylawView::makeDeviceCard() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* heading = new QHBoxLayout;
    heading->addWidget(bylawText(localized("vl.bylaw.device"), qevkitui::kitFont(Theme::label), Theme::vantorInk, 1));
    // The unsaved badge and inline save appear together. syncDeviceCard shows them only while the
    // device law is dirty.
    deviceDirtyRow_ = new QWidget;
    auto* dirty = new QHBoxLayout(deviceDirtyRow_);
    dirty->setContentsMargins(0, 0, 0, 0);
    dirty->addWidget(new qevkitui::Badge(localized("vl.bylaw.surface.unsaved"), Theme::beacon));
    auto* saveInline =
        bylawViewButton(qevkitui::VantorTintedButtonStyle{qevkit::IconHue::orchid}, localized("vl.bylaw.save"),
                        qevkit::VantorIcon::selected, qevkit::IconHue::orchid, "bylaw-save-inline");
    connect(saveInline, &QAbstractButton::clicked, this, [this] { model_.save(); });
    dirty->addWidget(saveInline);
    heading->addWidget(deviceDirtyRow_);
    heading->addStretch(1);
    deviceLine_ = bylawText({}, qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted, 1);
    heading->addWidget(deviceLine_);
    column->addLayout(heading);
    deviceTitle_ = bylawText({}, qevkitui::kitFont(12), Theme::vantorInk, 1);
    column->addWidget(deviceTitle_);

    auto* toggle = bylawViewDisclosure(localized("vl.bylaw.editYourDeviceLaw"), "bylaw-device-editor-toggle", false);
    editorToggle_ = toggle;
    connect(toggle, &QToolButton::toggled, this, [this](bool open) {
        // syncDeviceCard sets this toggle from the model. The guard keeps that write from echoing
        // back as a user choice.
        if (!syncing_) model_.setEditorExpanded(open);
    });
    column->addWidget(toggle, 0, Qt::AlignLeft);
    editor_ = new QWidget;
    auto* editorColumn = new QVBoxLayout(editor_);
    editorColumn->setContentsMargins(0, 6, 0, 0);
    editorColumn->setSpacing(8);
    auto* fields = new QHBoxLayout;
    titleEdit_ = new QLineEdit;
    titleEdit_->setPlaceholderText(localized("vl.bylaw.title"));
    versionEdit_ = new QLineEdit;
    versionEdit_->setPlaceholderText(localized("vl.bylaw.version"));
    versionEdit_->setMaximumWidth(110);
    fields->addWidget(titleEdit_, 1);
    fields->addWidget(versionEdit_);
    editorColumn->addLayout(fields);
    connect(titleEdit_, &QLineEdit::textEdited, this, [this](const QString& t) {
        // textEdited fires only for the user's typing, not for setText. Recording the shown value
        // first means the next sync does not write the same text back.
        titleShown_ = t.toStdString();
        model_.editTitle(titleShown_);
    });
    connect(versionEdit_, &QLineEdit::textEdited, this, [this](const QString& t) {
        versionShown_ = t.toStdString();
        model_.editVersion(versionShown_);
    });
    auto* autoRepair = new QCheckBox(localized("vl.bylaw.repairDriftAutomatically"));
    autoRepair->setObjectName("bylaw-auto-repair-toggle");
    autoRepair->setToolTip(localized("vl.bylaw.whenOnVantorelRewrites"));
    autoRepair_ = autoRepair;
    connect(autoRepair, &QCheckBox::toggled, this, [this](bool on) {
        // Ignores the setChecked that syncDeviceCard makes while syncing.
        if (!syncing_) model_.editEnforced(on);
    });
    editorColumn->addWidget(autoRepair);
    bodyEdit_ = new QPlainTextEdit;
    bodyEdit_->setObjectName("bylaw-covenant-editor");
    bodyEdit_->setFont(qevkitui::kitFont(12, qevkit::FontWeight::regular, qevkit::FontDesign::monospaced));
    bodyEdit_->setFixedHeight(260);
    bodyEdit_->setUndoRedoEnabled(true);
    // Every change of the text goes to the model, also one made while the
    // screen draws; the model's own writes into the editor are blocked.
    connect(bodyEdit_, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged also fires for programmatic writes. syncDeviceCard blocks the editor's
        // signals while it writes, so only other changes land here.
        bodyShown_ = bodyEdit_->toPlainText().toStdString();
        model_.editBody(bodyShown_);
    });
    qevkitui::keepCaretInView(bodyEdit_);
    editorColumn->addWidget(bodyEdit_);
    auto* buttons = new QHBoxLayout;
    saveDevice_ = bylawViewButton(qevkitui::VantorPrimaryButtonStyle{}, localized("vl.bylaw.save"),
                                  qevkit::VantorIcon::selected, qevkit::IconHue::violet, "bylaw-save-device");
    // The standard Save shortcut triggers the same save as the button.
    saveDevice_->setShortcut(QKeySequence::Save);
    connect(saveDevice_, &QAbstractButton::clicked, this, [this] { model_.save(); });
    buttons->addWidget(saveDevice_);
    auto* blueprints = new QToolButton;
    blueprints->setText(localized("vl.bylaw.applyBlueprint"));
    blueprints->setPopupMode(QToolButton::InstantPopup);
    auto* blueprintMenu = new QMenu(blueprints);
    // Each blueprint in the menu is applied to the device layer.
    for (const qevkit::BylawBlueprint& blueprint : qevkit::bylawBlueprints())
        connect(blueprintMenu->addAction(qtext(blueprint.title)), &QAction::triggered, this,
                [this, blueprint] { model_.applyBlueprint(blueprint, BylawScreenModel::BlueprintTarget::device); });
    blueprints->setMenu(blueprintMenu);
    buttons->addWidget(blueprints);
    buttons->addStretch(1);
    auto* reset =
        bylawViewButton(qevkitui::VantorDestructiveButtonStyle{}, localized("vl.bylaw.resetToDefaultTemplate"),
                        qevkit::VantorIcon::refresh, qevkit::IconHue::orchid, "bylaw-reset-device");
    connect(reset, &QAbstractButton::clicked, this, [this] { model_.askReset(); });
    buttons->addWidget(reset);
    editorColumn->addLayout(buttons);
    // The editor starts hidden; syncDeviceCard shows it when the model says it is expanded.
    editor_->setVisible(false);
    column->addWidget(editor_);
    // Shown only while the device body has no non-whitespace text.
    seedEmpty_ = bylawViewButton(qevkitui::VantorTintedButtonStyle{qevkit::IconHue::orchid},
                                 localized("vl.bylaw.startFromTheDefaultTemplate"), qevkit::VantorIcon::add,
                                 qevkit::IconHue::orchid, "bylaw-seed-empty-device");
    connect(seedEmpty_, &QAbstractButton::clicked, this, [this] { model_.startFromTemplate(); });
    column->addWidget(seedEmpty_, 0, Qt::AlignLeft);
    return bylawViewCard(content, "bylaw-layer-device");
}

void BylawView::syncDeviceCard() {
    const qevkit::BylawDocument& doc = model_.doc();
    deviceDirtyRow_->setVisible(model_.isDeviceDirty());
    deviceLine_->setText(localized(
        "vl.bylaw.surface.layerLine",
        {{"version", doc.version},
         {"source", qevkit::L10n::shared().t("vl.bylaw.surface.thisMac")},
         {"state", qevkit::L10n::shared().t(doc.enforced ? "vl.bylaw.surface.on" : "vl.bylaw.surface.off")}}));
    deviceTitle_->setText(qtext(doc.title));
    // setChecked can emit toggled; the handler skips it because syncing_ is set.
    auto* toggle = static_cast<QToolButton*>(editorToggle_);
    toggle->setChecked(model_.editorExpanded());
    toggle->setArrowType(model_.editorExpanded() ? Qt::DownArrow : Qt::RightArrow);
    toggle->setText(
        localized(model_.editorExpanded() ? "vl.bylaw.editingYourDeviceLaw" : "vl.bylaw.editYourDeviceLaw"));
    editor_->setVisible(model_.editorExpanded());
    // The fields are written only when the model changed them itself; what
    // the user typed is the model's already, or about to be.
    if (doc.title != titleShown_) {
        titleShown_ = doc.title;
        if (titleEdit_->text().toStdString() != doc.title) titleEdit_->setText(qtext(doc.title));
    }
    if (doc.version != versionShown_) {
        versionShown_ = doc.version;
        if (versionEdit_->text().toStdString() != doc.version) versionEdit_->setText(qtext(doc.version));
    }
    if (doc.bodyMarkdown != bodyShown_) {
        bodyShown_ = doc.bodyMarkdown;
        // The blocker keeps this write from coming back through textChanged as a user edit.
        if (bodyEdit_->toPlainText().toStdString() != doc.bodyMarkdown) {
            const QSignalBlocker quiet(bodyEdit_);
            bodyEdit_->setPlainText(qtext(doc.bodyMarkdown));
        }
    }
    // This setChecked also goes through the syncing_ guard in the checkbox's handler.
    static_cast<QCheckBox*>(autoRepair_)->setChecked(doc.enforced);
    // Save is enabled only while the device law is dirty.
    saveDevice_->setEnabled(model_.isDeviceDirty());
    seedEmpty_->setVisible(!qevkit::UnicodeText::hasNonWhitespace(doc.bodyMarkdown));
}

void BylawView::syncEffectivePane() {
    const qevkit::BylawDocument& doc = model_.doc();
    syncDeviceCard();
    effectiveLine_->setText(qtext(model_.effectiveLine()));
    // The device card, the effective line and the effective body are refreshed on every sync. Only
    // the layer cards below wait for a layer change.
    effectiveBody_->setText(qtext(model_.compose().body));
    // The cards above the editor are drawn again only when a layer changed:
    // drawn anew on every key, they moved the page while the user typed.
    if (cardsEnterprise_ && *cardsEnterprise_ == doc.enterprise && cardsGroup_ == doc.group) return;
    cardsEnterprise_ = doc.enterprise;
    cardsGroup_ = doc.group;
    QLayout* layers = effectiveDynamic_->layout();
    bylawViewClear(layers);
    auto layerCard = [&](const char* scope, const char* titleKey,
                         const std::optional<qevkit::BylawLayerSnapshot>& layer,
                         BylawScreenModel::BlueprintTarget target) {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        auto* heading = new QHBoxLayout;
        heading->addWidget(bylawText(localized(titleKey), qevkitui::kitFont(Theme::label), Theme::vantorInk, 1), 1);
        // An absent layer offers a menu of blueprints, each seeding a local draft for this card's
        // layer, next to a note that an empty layer is normal.
        if (!layer) {
            auto* seed = new QToolButton;
            seed->setText(localized("vl.bylaw.seedALocalDraft"));
            seed->setToolTip(localized("vl.bylaw.writesALocalDraftOf"));
            seed->setPopupMode(QToolButton::InstantPopup);
            auto* menu = new QMenu(seed);
            for (const qevkit::BylawBlueprint& blueprint : qevkit::bylawBlueprints())
                connect(menu->addAction(qtext(blueprint.title)), &QAction::triggered, this,
                        [this, blueprint, target] { model_.applyBlueprint(blueprint, target); });
            seed->setMenu(menu);
            heading->addWidget(seed);
        }
        column->addLayout(heading);
        if (!layer) {
            column->addWidget(
                bylawText(localized("vl.bylaw.notSetThisIsNormal"), qevkitui::kitFont(11), Theme::vantorMuted));
        } else {
            column->addWidget(bylawText(qtext(layer->title), qevkitui::kitFont(12), Theme::vantorInk));
            column->addWidget(
                bylawText(localized("vl.bylaw.surface.layerLine",
                                    {{"version", layer->version},
                                     {"source", layer->source},
                                     {"state", qevkit::L10n::shared().t(layer->enforced ? "vl.bylaw.surface.on"
                                                                                        : "vl.bylaw.surface.off")}}),
                          qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted, 1));
            // A layer whose source is "blueprint" is flagged as a local draft that has not been
            // published.
            if (layer->source == "blueprint")
                column->addWidget(
                    bylawText(localized("vl.bylaw.localDraftNotPublished"), qevkitui::kitFont(10), Theme::beacon));
            QToolButton* view = bylawViewDisclosure(localized("vl.bylaw.view"), "bylaw-layer-view", false);
            auto* body = bylawText(qtext(layer->bodyMarkdown), qevkitui::kitFont(Theme::mono), Theme::vantorInk);
            body->setTextInteractionFlags(Qt::TextSelectableByMouse);
            body->setVisible(false);
            // The connection's context is the body label, so it goes away with the card when the
            // cards are rebuilt.
            connect(view, &QToolButton::toggled, body, [view, body](bool open) {
                view->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
                body->setVisible(open);
            });
            column->addWidget(view, 0, Qt::AlignLeft);
            column->addWidget(body);
        }
        // Cards are named "bylaw-layer-enterprise" and "bylaw-layer-group".
        const std::string name = std::string("bylaw-layer-") + scope;
        layers->addWidget(bylawViewCard(content, name.c_str()));
    };
    layerCard("enterprise", "vl.bylaw.surface.enterprise", doc.enterprise,
              BylawScreenModel::BlueprintTarget::enterprise);
    layerCard("group", "vl.bylaw.surface.group", doc.group, BylawScreenModel::BlueprintTarget::group);
}

// Built once. effectiveLine_ and effectiveBody_ keep pointers to the line and the body so
// syncEffectivePane can rewrite their text.
QWidget* BylawView::makeEffectiveTail() {
    auto* tailWidget = new QWidget;
    auto* tail = new QVBoxLayout(tailWidget);
    tail->setContentsMargins(0, 0, 0, 0);
    auto* lineRow = new QWidget;
    auto* row = new QHBoxLayout(lineRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    KitText* line = bylawText({}, qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted, 1);
    effectiveLine_ = line;
    line->setObjectName("bylaw-effective-line");
    line->setMinimumScale(0.85);
    row->addWidget(line, 1);
    auto* copyHash = bylawViewButton(qevkitui::VantorQuietButtonStyle{}, localized("vl.bylaw.copyTheHash"),
                                     qevkit::VantorIcon::copy, qevkit::IconHue::orchid, "bylaw-copy-effective-hash");
    connect(copyHash, &QAbstractButton::clicked, this, [this] { model_.copyEffectiveHash(); });
    row->addWidget(copyHash);
    auto* copyBody = bylawViewButton(qevkitui::VantorQuietButtonStyle{}, localized("vl.bylaw.copyTheWholeLaw"),
                                     qevkit::VantorIcon::copy, qevkit::IconHue::orchid, "bylaw-copy-effective-body");
    connect(copyBody, &QAbstractButton::clicked, this, [this] { model_.copyEffectiveBody(); });
    row->addWidget(copyBody);
    tail->addWidget(lineRow);
    KitText* body = bylawText({}, qevkitui::kitFont(Theme::mono), Theme::vantorInk);
    effectiveBody_ = body;
    body->setObjectName("bylaw-effective-body");
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->setAutoFillBackground(true);
    QPalette palette = body->palette();
    palette.setColor(QPalette::Window, qevkitui::tokenColor(Theme::vantorPanelElevated));
    body->setPalette(palette);
    body->setContentsMargins(12, 12, 12, 12);
    tail->addWidget(body);
    return tailWidget;
}

void BylawView::syncDoctorPane() {
    QVBoxLayout* column = bylawViewColumn(doctorScroll_);
    // Like the reach pane, the doctor pane is rebuilt completely on every sync.
    bylawViewClear(column);
    const auto compose = model_.compose();
    const qevkit::L10n& l = qevkit::L10n::shared();

    auto* verifiedRow = new QHBoxLayout;
    KitText* verified =
        bylawText(localized("vl.bylaw.lastVerified3",
                            {{"arg1", model_.reach().lastVerifiedText(std::chrono::system_clock::now())}}),
                  qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted, 1);
    verified->setObjectName("bylaw-doctor-verified");
    verifiedRow->addWidget(verified, 1);
    auto* recheck = bylawViewButton(qevkitui::VantorQuietButtonStyle{}, localized("vl.bylaw.surface.reCheck"),
                                    qevkit::VantorIcon::refresh, qevkit::IconHue::orchid, "bylaw-doctor-refresh");
    connect(recheck, &QAbstractButton::clicked, this, [this] { model_.recheck(); });
    verifiedRow->addWidget(recheck);
    column->addLayout(verifiedRow);

    auto* hierarchy = new QWidget;
    auto* lines = new QVBoxLayout(hierarchy);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->addWidget(
        bylawText(localized("vl.bylaw.surface.hierarchy"), qevkitui::kitFont(Theme::title), Theme::vantorInk));
    lines->addWidget(bylawText(localized("vl.bylaw.deviceDoesNotSupersedeGroup"), qevkitui::kitFont(Theme::monoSmall),
                               Theme::signal));
    // The note appears when either the enterprise or the group layer has a hash.
    if (compose.enterpriseHash || compose.groupHash)
        lines->addWidget(
            bylawText(localized("vl.bylaw.aHigherLayerIsPresent"), qevkitui::kitFont(11), Theme::vantorMuted));
    // The dot uses the signal tone when the hash is present or the row is one that signals even
    // when absent. The text shows the first 16 code points plus an ellipsis, while copy passes the
    // full hash. The accessible name carries the first 8 characters.
    auto hashRow = [&](const std::string& label, const std::optional<std::string>& hash, bool signalWhenAbsent) {
        auto* rowWidget = new QWidget;
        auto* row = new QHBoxLayout(rowWidget);
        row->setContentsMargins(0, 0, 0, 0);
        const qevkit::ColorToken tone = hash || signalWhenAbsent ? Theme::signal : Theme::vantorMuted;
        row->addWidget(bylawText(QString::fromUtf8("\u25CF"), qevkitui::kitFont(8), tone, 1));
        KitText* name = bylawText(qtext(label), qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted, 1);
        name->setFixedWidth(90);
        row->addWidget(name);
        if (hash) {
            row->addWidget(bylawText(bylawViewFirst(*hash, 16) + QString::fromUtf8("\u2026"),
                                     qevkitui::kitFont(Theme::monoSmall), Theme::vantorInk, 1),
                           1);
            auto* copy = bylawViewButton(qevkitui::VantorQuietButtonStyle{}, localized("vl.bylaw.copy"),
                                         qevkit::VantorIcon::copy, qevkit::IconHue::orchid, nullptr);
            connect(copy, &QAbstractButton::clicked, this,
                    [this, label, full = *hash] { model_.copyHash(label, full); });
            row->addWidget(copy);
            rowWidget->setAccessibleName(qtext(label + " hash " + hash->substr(0, 8)));
        } else {
            row->addWidget(bylawText(localized("vl.bylaw.surface.absent"), qevkitui::kitFont(Theme::monoSmall),
                                     Theme::vantorMuted, 1),
                           1);
            rowWidget->setAccessibleName(qtext(l.t("vl.bylaw.hashAbsent", {{"label", label}})));
        }
        lines->addWidget(rowWidget);
    };
    // Effective and device signal even when absent; enterprise and group go muted when absent.
    hashRow(l.t("vl.bylaw.surface.effective"), compose.effectiveHash, true);
    hashRow(l.t("vl.bylaw.surface.enterprise"), compose.enterpriseHash, false);
    hashRow(l.t("vl.bylaw.surface.group"), compose.groupHash, false);
    hashRow(l.t("vl.bylaw.device"), compose.deviceHash, true);
    std::string ranks;
    // Ranks are joined with " › ". For example, two ranks read "a › b", and no ranks show the
    // rank-none text.
    for (const std::string& rank : compose.ranks) ranks += (ranks.empty() ? "" : " \u203A ") + rank;
    lines->addWidget(
        bylawText(localized("vl.bylaw.surface.ranksLine",
                            {{"ranks", ranks.empty() ? l.t("vl.bylaw.surface.rankNone") : ranks},
                             {"state", l.t(compose.enforced ? "vl.bylaw.surface.on" : "vl.bylaw.surface.off")}}),
                  qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted));
    column->addWidget(bylawViewCard(hierarchy, "bylaw-doctor-hierarchy"));

    auto* team = new QWidget;
    auto* teamLines = new QVBoxLayout(team);
    teamLines->setContentsMargins(0, 0, 0, 0);
    KitText* vault = bylawText(qtext(model_.vaultLine()), qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted);
    vault->setObjectName("bylaw-doctor-vault-line");
    teamLines->addWidget(vault);
    // After a failed confirmation, retry starts a new cloud pull.
    if (model_.ackFailed()) {
        auto* failed = new QWidget;
        failed->setObjectName("bylaw-doctor-ack-failed");
        auto* row = new QHBoxLayout(failed);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(bylawText(localized("vl.bylaw.theLastConfirmationToYour"), qevkitui::kitFont(Theme::monoSmall),
                                 Theme::beacon),
                       1);
        auto* retry = bylawViewButton(qevkitui::VantorQuietButtonStyle{}, localized("vl.bylaw.retry"),
                                      qevkit::VantorIcon::refresh, qevkit::IconHue::orchid, nullptr);
        connect(retry, &QAbstractButton::clicked, this, [this] { model_.pullCloudLayers(); });
        row->addWidget(retry);
        teamLines->addWidget(failed);
    }
    // The last-pull detail and the team line are shown only when the model has text for them.
    if (!model_.lastPullDetail().empty()) {
        KitText* detail =
            bylawText(qtext(model_.lastPullDetail()), qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted);
        detail->setObjectName("bylaw-doctor-last-pull");
        teamLines->addWidget(detail);
    }
    if (!model_.lastPullTeamShort().empty()) {
        KitText* pullTeam =
            bylawText(localized("vl.bylaw.lastPullTeam", {{"lastPullTeamShort", model_.lastPullTeamShort()}}),
                      qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted);
        pullTeam->setObjectName("bylaw-last-pull-team");
        teamLines->addWidget(pullTeam);
    }
    column->addWidget(bylawViewCard(team, "bylaw-doctor-team"));

    QToolButton* skip = bylawViewDisclosure(localized("vl.bylaw.whyIsATargetSkipped"), "bylaw-skip-explainer", false);
    KitText* skipBody =
        bylawText(localized("vl.bylaw.vantorelOnlyWritesInto"), qevkitui::kitFont(11), Theme::vantorMuted);
    skipBody->setVisible(false);
    // The connection's context is skipBody, which is rebuilt with the pane on every sync.
    connect(skip, &QToolButton::toggled, skipBody, [skip, skipBody](bool open) {
        skip->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        skipBody->setVisible(open);
    });
    column->addWidget(skip, 0, Qt::AlignLeft);
    column->addWidget(skipBody);

    auto* copyDiagnostics =
        bylawViewButton(qevkitui::VantorQuietButtonStyle{}, localized("vl.bylaw.copyDiagnostics"),
                        qevkit::VantorIcon::copy, qevkit::IconHue::orchid, "bylaw-doctor-copy-diagnostics");
    connect(copyDiagnostics, &QAbstractButton::clicked, this, [this] { model_.copyDiagnostics(); });
    column->addWidget(copyDiagnostics, 0, Qt::AlignLeft);
    column->addStretch(1);
}

// Each dialog opens when the model has a pending question and that dialog is not already up, so a
// question gets a single dialog however many syncs run. open() does not block. The finished
// handler answers the model and schedules the dialog for deletion.
void BylawView::syncDialogs() {
    const qevkit::L10n& l = qevkit::L10n::shared();
    if (model_.confirmReset() && !resetDialog_) {
        resetDialog_ = new QMessageBox(QMessageBox::Warning, localized("vl.bylaw.bylaw"),
                                       localized("vl.bylaw.replaceYourDeviceLawWith"), QMessageBox::NoButton, this);
        resetDialog_->setObjectName("bylaw-confirm-reset");
        QPushButton* replace =
            resetDialog_->addButton(localized("vl.bylaw.replaceWithTheDefaultTemplate"), QMessageBox::DestructiveRole);
        resetDialog_->addButton(localized("vl.bylaw.keepMyText"), QMessageBox::RejectRole);
        connect(resetDialog_, &QMessageBox::finished, this, [this, replace] {
            // Only the replace button confirms. Any other way of closing counts as keeping the
            // text.
            model_.answerReset(resetDialog_ && resetDialog_->clickedButton() == replace);
            resetDialog_->deleteLater();
        });
        resetDialog_->open();
    }
    if (const auto target = model_.pendingDisable(); target && !disableDialog_) {
        disableDialog_ = new QMessageBox(
            QMessageBox::Warning, localized("vl.bylaw.bylaw"),
            qtext(l.t("vl.bylaw.surface.disableWarning", {{"tool", qevkit::BylawReachCopy::toolLabel(*target)}})),
            QMessageBox::NoButton, this);
        disableDialog_->setObjectName("bylaw-confirm-disable");
        QPushButton* off = disableDialog_->addButton(localized("vl.bylaw.turnItOff"), QMessageBox::DestructiveRole);
        disableDialog_->addButton(localized("vl.bylaw.keepItOn"), QMessageBox::RejectRole);
        connect(disableDialog_, &QMessageBox::finished, this, [this, off] {
            // Only the turn-off button confirms the disable; keep-it-on or any other close leaves
            // the target on.
            model_.answerDisable(disableDialog_ && disableDialog_->clickedButton() == off);
            disableDialog_->deleteLater();
        });
        disableDialog_->open();
    }
    if (model_.pendingPane() && !unsavedDialog_) {
        unsavedDialog_ = new QMessageBox(QMessageBox::Question, localized("vl.bylaw.bylaw"),
                                         localized("vl.bylaw.youHaveUnsavedChangesTo"), QMessageBox::NoButton, this);
        unsavedDialog_->setObjectName("bylaw-confirm-unsaved");
        QPushButton* save = unsavedDialog_->addButton(localized("vl.bylaw.save"), QMessageBox::AcceptRole);
        QPushButton* discard = unsavedDialog_->addButton(localized("vl.bylaw.discard"), QMessageBox::DestructiveRole);
        unsavedDialog_->addButton(localized("vl.bylaw.keepEditing"), QMessageBox::RejectRole);
        connect(unsavedDialog_, &QMessageBox::finished, this, [this, save, discard] {
            QAbstractButton* clicked = unsavedDialog_ ? unsavedDialog_->clickedButton() : nullptr;
            // Save and discard map to their answers. Keep editing, or closing the dialog any other
            // way, counts as keep editing.
            model_.answerUnsaved(clicked == save      ? BylawScreenModel::UnsavedAnswer::save
                                 : clicked == discard ? BylawScreenModel::UnsavedAnswer::discard
                                                      : BylawScreenModel::UnsavedAnswer::keepEditing);
            unsavedDialog_->deleteLater();
        });
        unsavedDialog_->open();
    }
    const auto preview = model_.previewTarget();
    // The sheet exists exactly while the model has a preview target. It opens when a target
    // appears and is closed below when the target goes away.
    if (preview && !previewSheet_) {
        previewSheet_ = new QDialog(this);
        previewSheet_->setObjectName("bylaw-preview-sheet");
        previewSheet_->setFixedSize(560, 480);
        auto* column = new QVBoxLayout(previewSheet_);
        column->setContentsMargins(20, 20, 20, 20);
        column->setSpacing(10);
        column->addWidget(
            bylawText(localized("vl.bylaw.whatGetsWrittenTo", {{"arg1", qevkit::BylawReachCopy::toolLabel(*preview)}}),
                      qevkitui::kitFont(Theme::title), Theme::vantorInk, 1));
        KitText* path =
            bylawText(qtext(model_.pathOf(*preview)), qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted, 2);
        path->setObjectName("bylaw-preview-path");
        column->addWidget(path);
        column->addWidget(
            bylawText(localized("vl.bylaw.installingWritesOneMarkedBlock"), qevkitui::kitFont(11), Theme::vantorMuted));
        // The block text is read when the sheet opens and is not refreshed while it stays open.
        auto* block = new QPlainTextEdit(qtext(model_.previewBlock()));
        block->setObjectName("bylaw-preview-block");
        block->setReadOnly(true);
        block->setFont(qevkitui::kitFont(Theme::mono));
        block->setMinimumHeight(220);
        column->addWidget(block, 1);
        auto* buttons = new QHBoxLayout;
        auto* install = bylawViewButton(qevkitui::VantorPrimaryButtonStyle{}, localized("vl.bylaw.installToThisTool"),
                                        qevkit::VantorIcon::add, qevkit::IconHue::violet, "bylaw-preview-install");
        auto* copy = bylawViewButton(qevkitui::VantorQuietButtonStyle{}, localized("vl.bylaw.copy"),
                                     qevkit::VantorIcon::copy, qevkit::IconHue::orchid, "bylaw-preview-copy");
        auto* close = bylawViewButton(qevkitui::VantorQuietButtonStyle{}, localized("vl.bylaw.close"),
                                      qevkit::VantorIcon::dismiss, qevkit::IconHue::orchid, "bylaw-preview-close");
        buttons->addWidget(install);
        buttons->addWidget(copy);
        buttons->addStretch(1);
        buttons->addWidget(close);
        column->addLayout(buttons);
        connect(install, &QAbstractButton::clicked, this, [this] { model_.installFromPreview(); });
        connect(copy, &QAbstractButton::clicked, this, [this] { model_.copyPreviewBlock(); });
        connect(close, &QAbstractButton::clicked, this, [this] { model_.closePreview(); });
        // Closing the sheet directly tells the model to close the preview. The guard skips the
        // call when the model has already cleared the target.
        connect(previewSheet_, &QDialog::finished, this, [this] {
            if (model_.previewTarget()) model_.closePreview();
        });
        previewSheet_->open();
    } else if (!preview && previewSheet_) {
        // Hidden at once; deletion waits for the event loop, and the pointer is cleared so a later
        // preview builds a new sheet.
        previewSheet_->hide();
        previewSheet_->deleteLater();
        previewSheet_ = nullptr;
    }
}

}  // namespace vantorel
