/*
 * Builds the profile settings tab and the toolbar profile menu, and redraws both whenever the team
 * state emits vaultChanged. ProfilePane::face turns the enrolment reading into flags and texts for
 * the badge style, the sign-out button, the sign-in card, the devices line and the credential.
 * draw() deletes the previous content widget and builds a fresh two-column one. The sign-out
 * button does not sign out: it opens a window-modal sheet whose confirm button closes it and asks
 * openConsole for "fleet". The menu rebuilds its icon and entries from the reading and the team
 * count. Each entry may send a settings-tab request and then calls openSettings.
 */
#include "vantorel/screens/settings/profile_settings_pane.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit-ui/kit/symbol_icon.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/settings/account/profile_pane.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/settings/settings_rows.h"
#include "vantorel/screens/settings/tab_blocks.h"
#include "vantorel/state/settings/settings_tab_request.h"
#include "vantorel/state/team/team_state.h"

namespace vantorel {

using qevkit::Theme;
using qevkitui::localized;
using qevkitui::qtext;
namespace Blocks = SettingsBlocks;

namespace {

// Names each card so its section can be found by object name.
QWidget* profileCard(QWidget* content, const char* name) {
    auto* card = new SettingsRecordCard(16, content);
    card->setObjectName(name);
    return card;
}

// The 44-point badge: a rounded outline in the border colour, solid with
// the person symbol when enrolled, dashed and empty otherwise.
class ProfileBadge : public QWidget {
public:
    // Only the solid badge gets a layout with the 20-size person symbol; the dashed one stays
    // empty apart from its painted outline.
    explicit ProfileBadge(bool solid) : solid_(solid) {
        setObjectName(solid ? "settings-profile-badge-solid" : "settings-profile-badge-dashed");
        setFixedSize(44, 44);
        if (!solid) return;
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new qevkitui::SymbolView(QStringLiteral("person.crop.circle.fill"), Theme::vantorInk, 20), 0,
                          Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(qevkitui::tokenColor(Theme::vantorBorder), 1);
        // A dash pattern of 3 on, 3 off in pen-width units; with a 1-wide pen that is 3-pixel
        // dashes.
        if (!solid_) pen.setDashPattern({3, 3});
        painter.setPen(pen);
        // The half-pixel inset puts the 1-wide line on pixel centres so it is not clipped at the
        // edges. Corner radius is 10.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }

private:
    bool solid_;
};

}  // namespace

ProfileSettingsPane::ProfileSettingsPane(Parts parts, QWidget* parent) : QWidget(parent), parts_(std::move(parts)) {
    setObjectName("settings-profile-pane");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Connected before the first draw, so a vault change arriving later redraws from the new
    // reading.
    connect(&parts_.state.team(), &TeamState::vaultChanged, this, &ProfileSettingsPane::draw);
    draw();
}

void ProfileSettingsPane::draw() {
    // On the first call content_ is null and the delete does nothing. Later calls remove the old
    // page from the layout before the new one is added.
    delete content_;
    content_ = new QWidget;
    layout()->addWidget(content_);
    // The face is computed once per draw; every card below reads from this one snapshot.
    const qevkit::ProfilePane::Face face = qevkit::ProfilePane::face(parts_.state.team().enrolmentReading());
    auto* columns = new QHBoxLayout(content_);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(20);
    auto* left = new QWidget;
    QVBoxLayout* leftCards = Blocks::column(left, 16);
    auto* right = new QWidget;
    QVBoxLayout* rightCards = Blocks::column(right, 16);
    columns->addWidget(left, 1, Qt::AlignTop);
    columns->addWidget(right, 1, Qt::AlignTop);

    auto* identity = new QWidget;
    auto* identityRow = new QHBoxLayout(identity);
    identityRow->setContentsMargins(0, 0, 0, 0);
    identityRow->setSpacing(12);
    identityRow->addWidget(new ProfileBadge(face.solidBadge));
    auto* words = new QWidget;
    QVBoxLayout* wordRows = Blocks::column(words, 3);
    wordRows->addWidget(Blocks::text(qtext(face.title), Theme::title, Theme::vantorInk, "settings-profile-title"));
    wordRows->addWidget(Blocks::text(qtext(face.body), Theme::body, Theme::vantorMuted, "settings-profile-body"));
    identityRow->addWidget(words, 1);
    if (face.showsSignOut) {
        auto* signOut = Blocks::button(localized("vl.prefs.profile.signOut"), "settings-profile-sign-out");
        connect(signOut, &QAbstractButton::clicked, this, &ProfileSettingsPane::confirmSignOut);
        identityRow->addWidget(signOut, 0, Qt::AlignVCenter);
    }
    leftCards->addWidget(profileCard(identity, "settings-profile-identity"));

    if (face.showsSignInCard) {
        auto* signInCard = new QWidget;
        auto* signInRow = new QHBoxLayout(signInCard);
        signInRow->setContentsMargins(0, 0, 0, 0);
        signInRow->setSpacing(12);
        auto* signIn = Blocks::button(localized("vl.prefs.profile.signIn"), "settings-profile-sign-in", true);
        // The sign-in button can be visible but disabled, depending on the face.
        signIn->setEnabled(face.signInEnabled);
        connect(signIn, &QAbstractButton::clicked, this, [this] {
            // An empty signIn callback makes the click do nothing.
            if (parts_.signIn) parts_.signIn();
        });
        signInRow->addWidget(signIn, 0, Qt::AlignTop);
        signInRow->addWidget(Blocks::text(localized("vl.prefs.profile.signInNote"), {10}, Theme::vantorMuted), 1);
        leftCards->addWidget(profileCard(signInCard, "settings-profile-sign-in-card"));
    }

    auto* devices = new QWidget;
    QVBoxLayout* deviceRows = Blocks::column(devices, 8);
    deviceRows->addWidget(new qevkitui::SectionOverline(localized("vl.prefs.profile.devices")));
    deviceRows->addWidget(
        Blocks::text(qtext(face.devices), Theme::bodyDesktop, Theme::vantorMuted, "settings-profile-devices"));
    rightCards->addWidget(profileCard(devices, "settings-profile-devices-card"));

    auto* credential = new QWidget;
    QVBoxLayout* credentialRows = Blocks::column(credential, 8);
    credentialRows->addWidget(new qevkitui::SectionOverline(localized("vl.prefs.profile.credential")));
    credentialRows->addWidget(
        Blocks::text(qtext(face.credential), Theme::mono, Theme::vantorInk, "settings-profile-credential"));
    credentialRows->addWidget(
        Blocks::text(localized("vl.prefs.profile.credentialRule"), Theme::body, Theme::vantorMuted));
    rightCards->addWidget(profileCard(credential, "settings-profile-credential-card"));
}

void ProfileSettingsPane::confirmSignOut() {
    // Only one sheet at a time; a second click while it is open is ignored.
    if (sheet_) return;
    sheet_ = new QDialog(this);
    sheet_->setObjectName("settings-profile-sign-out-sheet");
    // With delete-on-close, accept and reject both destroy the sheet, and the destroyed hook below
    // then clears sheet_ so the next click opens a new one.
    sheet_->setAttribute(Qt::WA_DeleteOnClose);
    // Window-modal blocks only this window, and open() returns at once instead of running a nested
    // loop.
    sheet_->setWindowModality(Qt::WindowModal);
    sheet_->setFixedWidth(440);
    QVBoxLayout* rows = Blocks::column(sheet_, 12);
    rows->setContentsMargins(20, 20, 20, 20);
    rows->addWidget(Blocks::text(localized("vl.prefs.profile.signOutTitle"), Theme::title, Theme::vantorInk));
    rows->addWidget(Blocks::text(localized("vl.prefs.profile.signOutBody"), Theme::bodyDesktop, Theme::vantorMuted));
    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addStretch(1);
    auto* cancel = new QPushButton(localized("vl.prefs.cancel"));
    cancel->setObjectName("settings-profile-sign-out-cancel");
    auto* open = new QPushButton(localized("vl.prefs.profile.openDevices"));
    open->setObjectName("settings-profile-open-devices");
    buttonRow->addWidget(cancel);
    buttonRow->addWidget(open);
    rows->addWidget(buttons);
    connect(cancel, &QPushButton::clicked, sheet_, &QDialog::reject);
    connect(open, &QPushButton::clicked, this, [this] {
        // The sheet is accepted before the console call, so it is already closed when the devices
        // console opens.
        sheet_->accept();
        if (parts_.openConsole) parts_.openConsole("fleet");
    });
    connect(sheet_, &QObject::destroyed, this, [this] { sheet_ = nullptr; });
    sheet_->open();
}

ProfileMenu::ProfileMenu(Parts parts, QWidget* parent) : QToolButton(parent), parts_(std::move(parts)) {
    setObjectName("profile-menu");
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    setToolTip(localized("vl.prefs.menu.help"));
    setAccessibleName(localized("vl.prefs.menu.help"));
    setMenu(new QMenu(this));
    connect(&parts_.state.team(), &TeamState::vaultChanged, this, &ProfileMenu::rebuild);
    rebuild();
}

void ProfileMenu::rebuild() {
    const TeamState& team = parts_.state.team();
    // Filled versus dashed depends only on the vault team count. The symbol name is also stored as
    // a property.
    const bool filled = qevkit::ProfilePane::menuIconFilled(team.vaultTeamCount());
    const QString symbol = filled ? QStringLiteral("person.crop.circle.fill") : QStringLiteral("circle.dashed");
    setProperty("symbolName", symbol);
    setIcon(qevkitui::symbolIcon(symbol, Theme::vantorInk, 16));
    QMenu* entries = menu();
    // Old actions are cleared first so repeated vaultChanged signals do not stack duplicate
    // entries.
    entries->clear();
    for (const auto& entry : qevkit::ProfilePane::menuEntries(team.enrolmentReading(), team.vaultTeamCount())) {
        if (entry.separatorBefore) entries->addSeparator();
        QAction* action = entries->addAction(localized(entry.titleKey));
        action->setObjectName(qtext(entry.objectId));
        // Only the settings entry gets Ctrl+Comma.
        if (entry.objectId == "profile-menu-settings") action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
        // The tab is captured by value. An entry whose tab is none sends no request but still
        // opens settings; profile asks for the profile tab and any other tab for team cloud.
        connect(action, &QAction::triggered, this, [this, tab = entry.tab] {
            if (tab != qevkit::ProfilePane::MenuTab::none)
                SettingsTabRequest::shared().send(tab == qevkit::ProfilePane::MenuTab::profile
                                                      ? qevkit::SettingsTab::profile
                                                      : qevkit::SettingsTab::teamCloud);
            if (parts_.openSettings) parts_.openSettings();
        });
    }
}

}  // namespace vantorel
