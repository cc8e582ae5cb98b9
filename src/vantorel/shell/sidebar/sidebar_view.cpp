/*
 * Builds the left rail as a vertical stack. From top to bottom: a brand block, a scrolling list of
 * sections with one RailItemButton per destination, a settings button and a footer plate with the
 * environment status. Clicks only write to NavigationState, either the sidebar selection or a
 * pending settings window. The view follows through syncSelection and syncStatus, which run on the
 * navigation's sidebarSelectionChanged and the bridge's statusChanged signals and once at
 * construction. SidebarView paints the rail colour itself, and the scroll area is made transparent
 * so that colour shows through.
 */
#include "vantorel/shell/sidebar/sidebar_view.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <functional>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_icon_view.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/design/vantor_accent.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/shell/bridge/state_bridge.h"
#include "vantorel/state/navigation/navigation_state.h"

namespace vantorel {

using qevkit::L10n;
using qevkit::Theme;
using qevkitui::KitText;

namespace {

// The text has no parent yet; the layout it is added to gives it one.
KitText* railText(const QString& value, QFont font, qevkit::ColorToken color) {
    auto* t = new KitText(value);
    t->setFont(font);
    t->setColor(color);
    return t;
}

// The footer's plate: the elevated rail colour in a rounded rectangle.
class FooterPlate : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The whole widget rectangle with corners of radius 10.
        path.addRoundedRect(QRectF(rect()), 10, 10);
        p.fillPath(path, qevkitui::tokenColor(Theme::workspaceRailElevated));
    }
};

// The settings button drawn in the rail's own ink: the rail stays dark in
// either appearance, where the kit's button would take the light ink.
class RailSettingsButton : public QAbstractButton {
public:
    // Created without a parent; the settings row's layout in SidebarView reparents it.
    explicit RailSettingsButton(std::function<void()> action) {
        setObjectName("sidebar-settings");
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(qevkitui::qtext(L10n::shared().t("qev.ds.settings")));
        setToolTip(qevkitui::qtext(L10n::shared().t("qev.ds.settingsHelp")));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 7, 12, 7);
        row->setSpacing(8);
        row->addWidget(new qevkitui::VantorIconView(qevkit::VantorIcon::settings, qevkit::IconHue::violet, 16));
        auto* label = railText(qevkitui::qtext(L10n::shared().t("qev.ds.settings")),
                               qevkitui::kitFont(13, qevkit::FontWeight::semibold), Theme::workspaceRailInk);
        row->addWidget(label, 1);
        // Must run after the icon and label are added, since findChildren only sees existing
        // children. Afterwards, presses over them reach the button itself.
        for (QWidget* child : findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The action is copied into the lambda, so it lives as long as the connection.
        connect(this, &QAbstractButton::clicked, this, [action] { action(); });
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    // Paints nothing itself, so only the icon and label show and no button chrome is drawn.
    void paintEvent(QPaintEvent*) override {}
};

// A scroll area that lets the rail show through.
void seeThrough(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::transparent);
    palette.setColor(QPalette::Base, Qt::transparent);
    widget->setPalette(palette);
    // With auto-fill off, Qt paints no window colour behind the widget, even if the transparent
    // palette is later overridden.
    widget->setAutoFillBackground(false);
}

}  // namespace

RailItemButton::RailItemButton(WorkspaceRailItem item, QWidget* parent) : QAbstractButton(parent), item_(item) {
    setObjectName(qevkitui::qtext("sidebar-" + item.id()));
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(qevkitui::qtext(item.tooltip()));
    setAccessibleName(qevkitui::qtext(item.accessibilityDescription()));
    setAccessibleDescription(qevkitui::qtext(item.hint()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 7, 12, 7);
    row->setSpacing(12);
    row->addWidget(new qevkitui::VantorIconView(vantorel::icon(item.destination), iconHue(item.destination), 16));
    auto* label = railText(qevkitui::qtext(title(item.destination)), qevkitui::kitFont(13), Theme::workspaceRailInk);
    label->setObjectName("title");
    label->setMinimumScale(0.86);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label, 1);
    // Starts empty and hidden; setBadge shows it once it has text.
    badge_ = railText({}, qevkitui::kitFont(Theme::monoSmall), Theme::workspaceRailMuted);
    badge_->setObjectName(qevkitui::qtext("sidebar-" + item.id() + "-badge"));
    badge_->setVisible(false);
    row->addWidget(badge_);
    row->addSpacing(4);
    // Covers the icon, title and badge, so a press anywhere on the row is the button's.
    for (QWidget* child : findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RailItemButton::setSelected(bool selected) {
    // Only the rows whose selection changes repaint on a switch.
    if (selected == selected_ && isChecked() == selected) return;
    selected_ = selected;
    setChecked(selected);
    // A dynamic property holding the localized "selected" word while selected, empty otherwise.
    setProperty("accessibleValue", selected ? qevkitui::qtext(L10n::shared().t("vl.rail.selected")) : QString());
    update();
}

void RailItemButton::setBadge(const QString& text, qevkit::ColorToken tone) {
    badge_->setText(text);
    badge_->setColor(tone);
    badge_->setVisible(!text.isEmpty());
}

QSize RailItemButton::sizeHint() const { return layout()->sizeHint(); }

void RailItemButton::paintEvent(QPaintEvent*) {
    // Unselected rows draw nothing, so the rail colour shows through.
    if (!selected_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 6, 6);
    p.fillPath(path, qevkitui::tokenColor(qevkit::plateTop(qevkit::VantorAccent::vantorel), 0.18));
}

SidebarView::SidebarView(NavigationState& navigation, StateBridge& state, QWidget* parent)
    : QWidget(parent), navigation_(navigation), state_(state) {
    setObjectName("sidebar-root");
    setAccessibleName(qevkitui::qtext(L10n::shared().t("vl.rail.sidebarLabel")));
    // The rail stays between 220 and 280 pixels wide.
    setMinimumWidth(220);
    setMaximumWidth(280);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* brand = new QWidget;
    brand->setObjectName("sidebar-brand");
    brand->setAccessibleName(qevkitui::qtext(L10n::shared().t("vl.rail.brandLabel")));
    auto* brandColumn = new QVBoxLayout(brand);
    brandColumn->setContentsMargins(12, 20, 12, 8);
    brandColumn->setSpacing(4);
    brandColumn->addWidget(
        railText("ZephraAI", qevkitui::kitFont(15, qevkit::FontWeight::semibold), Theme::workspaceRailInk));
    brandColumn->addWidget(railText(qevkitui::qtext(L10n::shared().t("vl.rail.brandOverline")).toUpper(),
                                    qevkitui::kitFont(Theme::overline), Theme::workspaceRailMuted));
    column->addWidget(brand);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The sections follow the viewport's width and never scroll sideways, so only vertical
    // scrolling remains.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* sections = new QWidget;
    // All three layers (the scroll area, its viewport and the content) are made transparent; any
    // one left opaque would hide the rail colour.
    for (QWidget* w : {static_cast<QWidget*>(scroll), scroll->viewport(), sections}) seeThrough(w);
    auto* sectionsColumn = new QVBoxLayout(sections);
    sectionsColumn->setContentsMargins(8, 16, 8, 16);
    sectionsColumn->setSpacing(16);
    for (WorkspaceRailSection section : allWorkspaceRailSections) {
        auto* block = new QWidget;
        block->setObjectName(qevkitui::qtext("sidebar-section-" + id(section)));
        block->setAccessibleName(qevkitui::qtext(heading(section)));
        auto* blockColumn = new QVBoxLayout(block);
        blockColumn->setContentsMargins(0, 0, 0, 0);
        blockColumn->setSpacing(4);
        auto* head = railText(qevkitui::qtext(heading(section)).toUpper(), qevkitui::kitFont(Theme::overline),
                              Theme::workspaceRailMuted);
        head->setTracking(1);
        head->setContentsMargins(12, 0, 12, 4);
        blockColumn->addWidget(head);
        for (const WorkspaceRailItem& entry : items(section)) {
            auto* button = new RailItemButton(entry);
            // The destination is captured by value. The click only sets the navigation's
            // selection; the highlight follows through syncSelection.
            connect(button, &QAbstractButton::clicked, this,
                    [this, d = entry.destination] { navigation_.setSidebarSelection(d); });
            // items_ keeps the buttons in rail order for item() and syncSelection.
            items_.push_back(button);
            blockColumn->addWidget(button);
        }
        sectionsColumn->addWidget(block);
    }
    // The stretch keeps the sections at the top when the rail is taller than they are.
    sectionsColumn->addStretch(1);
    scroll->setWidget(sections);
    column->addWidget(scroll, 1);

    // The button only flags a pending settings window in the navigation state; it opens nothing
    // itself.
    auto* settings = new RailSettingsButton([this] { navigation_.setPendingSettingsWindow(true); });
    auto* settingsRow = new QHBoxLayout;
    settingsRow->setContentsMargins(8, 0, 8, 0);
    settingsRow->addWidget(settings);
    column->addLayout(settingsRow);

    footer_ = new FooterPlate;
    footer_->setObjectName("sidebar-footer");
    auto* footerColumn = new QVBoxLayout(footer_);
    footerColumn->setContentsMargins(12, 12, 12, 12);
    footerColumn->setSpacing(4);
    footerColumn->addWidget(railText(qevkitui::qtext(L10n::shared().t("vl.rail.localAuthority")),
                                     qevkitui::kitFont(Theme::overline), Theme::signal));
    auto* evidence = railText(qevkitui::qtext(L10n::shared().t("qev.honest.evidenceStaysOnThisMac")),
                              qevkitui::kitFont(12, qevkit::FontWeight::medium), Theme::workspaceRailInk);
    evidence->setMinimumScale(0.85);
    footerColumn->addWidget(evidence);
    status_ = railText({}, qevkitui::kitFont(Theme::monoSmall), Theme::workspaceRailMuted);
    status_->setObjectName("sidebar-status");
    footerColumn->addWidget(status_);
    // Sets 8 and 12 pixel margins around the plate inside the rail's column.
    auto* footerRow = new QVBoxLayout;
    footerRow->setContentsMargins(8, 12, 8, 12);
    footerRow->addWidget(footer_);
    column->addLayout(footerRow);

    connect(&navigation_, &NavigationState::sidebarSelectionChanged, this, &SidebarView::syncSelection);
    connect(&state_, &StateBridge::statusChanged, this, &SidebarView::syncStatus);
    // Fills selection and status once now, since the signals only report later changes.
    syncSelection();
    syncStatus();
}

// Linear search over the rail's buttons; nullptr when no button shows that destination.
RailItemButton* SidebarView::item(SidebarItem destination) const {
    for (RailItemButton* button : items_)
        if (button->item().destination == destination) return button;
    return nullptr;
}

void SidebarView::syncSelection() {
    const std::optional<SidebarItem> selection = navigation_.sidebarSelection();
    // Compares an optional with a value, so an empty selection leaves every row unselected.
    for (RailItemButton* button : items_) button->setSelected(selection == button->item().destination);
}

void SidebarView::syncStatus() {
    const ShellStatus status = state_.status();
    // The badge is only set when a bylaw button exists.
    if (RailItemButton* bylaw = item(SidebarItem::bylaw)) {
        // "?" until the reach was measured, then ok/need: current where all is.
        const ShellStatus::BylawReach reach = status.bylaw.value_or(ShellStatus::BylawReach{});
        bylaw->setBadge(qevkitui::qtext(BylawRailBadge::text(reach.ok, reach.need)),
                        reach.installOK ? Theme::signal : Theme::beacon);
    }
    const qevkit::EnvCheckState env = status.env;
    const std::string line = WorkspaceStatusLine::text(env);
    status_->setText(qevkitui::qtext(line));
    // Only the problem state tints the line in the beacon colour.
    status_->setColor(env.kind == qevkit::EnvCheckState::Kind::problem ? Theme::beacon : Theme::workspaceRailMuted);
    // The footer's accessible name joins the evidence text and the status line, so assistive tools
    // read both as one label.
    footer_->setAccessibleName(qevkitui::qtext(
        L10n::shared().t("vl.rail.footerLabel",
                         {{"evidence", L10n::shared().t("qev.honest.evidenceStaysOnThisMac")}, {"status", line}})));
}

void SidebarView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Fills the whole widget; the transparent scroll area and the unselected rows rely on this
    // backdrop.
    p.fillRect(rect(), qevkitui::tokenColor(Theme::workspaceRail));
}

}  // namespace vantorel
