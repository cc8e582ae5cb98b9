/*
 * Builds the notes vault settings card from Parts, a bundle of references and callbacks that
 * live() fills with desktop-backed behaviour. The constructor asks once whether the notes
 * application's links have a handler. It then builds either an open button for them or a note that
 * the application is missing, and reads the switch from the settings. The switch writes the
 * setting back, and calls onTurnedOn only when turned on. The card hooks status.changed to redraw
 * the status line, and the destructor unhooks it.
 */
#include "vantorel/screens/vault/ivu_vault_settings_card.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_card.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit/findings/opening/editor_registry.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "vantorel/services/opening/file_manager_reveal.h"

namespace vantorel {

namespace {

using qevkit::Theme;

// Height-for-width lets wrapped text grow the card, which sizeHint relies on.
qevkitui::KitText* vaultCardText(const QString& text, const QFont& font, qevkit::ColorToken color) {
    auto* label = new qevkitui::KitText(text);
    label->setFont(font);
    label->setColor(color);
    label->setMaxLines(0);
    // Wrapped lines ask the layout for the height their width needs.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    return label;
}

qevkitui::VantorButton* vaultCardButton(const QString& title, const char* name) {
    // A quiet button with the open icon, whose accessible name repeats its title.
    auto* button = new qevkitui::VantorButton(qevkitui::VantorQuietButtonStyle{});
    button->setContent(new qevkitui::VantorLabel(title, qevkit::VantorIcon::open, qevkit::IconHue::violet));
    button->setObjectName(name);
    button->setAccessibleName(title);
    return button;
}

}  // namespace

IvuVaultSettingsCard::Parts IvuVaultSettingsCard::live(qevkit::IvuVaultStatus& status, qevkit::Defaults& defaults,
                                                       std::string root, std::string home,
                                                       std::function<void()> onTurnedOn) {
    return {status,
            defaults,
            std::move(root),
            [home] {
                const qevkit::EditorRegistry registry(qevkit::EditorPlaces::fromEnvironment(
                                                          [](const char* name) -> std::optional<std::string> {
                                                              // An unset environment variable reads as nullopt
                                                              // rather than an empty string.
                                                              const char* value = std::getenv(name);
                                                              return value ? std::optional<std::string>(value)
                                                                           : std::nullopt;
                                                          },
                                                          home),
                                                      {});
                // Only whether a default handler exists for the scheme's x-scheme-handler type
                // matters, not which one it is.
                return registry.defaultDesktopId("x-scheme-handler/" + std::string(qevkit::IvuVaultDoors::scheme))
                    .has_value();
            },
            std::move(onTurnedOn),
            [](const std::string& target) { revealInFileManager(target); },
            [](const std::string& url) { QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); }};
}

IvuVaultSettingsCard::IvuVaultSettingsCard(Parts parts, QWidget* parent) : QWidget(parent), parts_(std::move(parts)) {
    setObjectName("settings-ivu-vault-card");
    // A null obsidianInstalled counts as not installed.
    const bool obsidian = parts_.obsidianInstalled && parts_.obsidianInstalled();
    const bool on = qevkit::IvuVaultSetting::isOn(parts_.defaults);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new qevkitui::SectionOverline(qevkitui::localized("vl.vault.section")));

    auto* keepRow = new QHBoxLayout;
    keepRow->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(vaultCardText(qevkitui::localized("vl.vault.keep"),
                                   qevkitui::kitFont(13, qevkit::FontWeight::semibold), Theme::vantorInk));
    texts->addWidget(
        vaultCardText(qevkitui::localized("vl.vault.keepHelp"), qevkitui::kitFont(Theme::body), Theme::vantorMuted));
    keepRow->addLayout(texts, 1);
    switch_ = new QCheckBox;
    switch_->setObjectName("settings-ivu-vault");
    switch_->setAccessibleName(qevkitui::localized("vl.vault.keep"));
    // Checked before the toggled connection below, so the initial state writes nothing and never
    // fires onTurnedOn.
    switch_->setChecked(on);
    keepRow->addWidget(switch_, 0, Qt::AlignTop);
    column->addLayout(keepRow);
    connect(switch_, &QCheckBox::toggled, this, [this](bool value) { toggled(value); });

    auto* doors = new QHBoxLayout;
    doors->setSpacing(12);
    auto* reveal = vaultCardButton(qevkitui::localized("vl.vault.open"), "settings-ivu-vault-open");
    connect(reveal, &QAbstractButton::clicked, this,
            [this] { parts_.reveal(qevkit::IvuVaultDoors::openTarget(parts_.root)); });
    doors->addWidget(reveal);
    // Decided once at construction; installing the application later does not add the button to
    // this card.
    if (obsidian) {
        auto* open = vaultCardButton(qevkitui::localized("vl.vault.openObsidian"), "settings-ivu-vault-obsidian");
        connect(open, &QAbstractButton::clicked, this, [this] { openObsidian(); });
        doors->addWidget(open);
    }
    statusLine_ = vaultCardText(QString::fromStdString(parts_.status.line()), qevkitui::kitFont(Theme::monoSmall),
                                Theme::vantorMuted);
    statusLine_->setObjectName("settings-ivu-vault-status");
    // The stretch keeps the buttons at the left edge.
    doors->addStretch(1);
    column->addLayout(doors);
    // Under the doors rather than beside them: a refusal's reason can be long.
    column->addWidget(statusLine_);

    // The vault root fills the "path" slot of the localized text; the line is selectable so the
    // path can be copied.
    auto* where = vaultCardText(qevkitui::localized("vl.vault.where", {{"path", parts_.root}}),
                                qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted);
    where->setObjectName("settings-ivu-vault-where");
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(where);
    if (!obsidian) {
        auto* missing = vaultCardText(qevkitui::localized("vl.vault.obsidianMissing"), qevkitui::kitFont(Theme::body),
                                      Theme::vantorMuted);
        missing->setObjectName("settings-ivu-vault-obsidian-missing");
        column->addWidget(missing);
    }

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new qevkitui::VantorCard(16, content));
    // Hooked last, after statusLine_ exists, so a status change can never reach a null line.
    parts_.status.changed = [this] { statusLine_->setText(QString::fromStdString(parts_.status.line())); };
}

// Clearing the hook stops the status object from calling into a destroyed card.
IvuVaultSettingsCard::~IvuVaultSettingsCard() { parts_.status.changed = nullptr; }

QSize IvuVaultSettingsCard::sizeHint() const {
    constexpr int kColumnWidth = 560;
    // The width is at least 560. At width 400 the hint is 560 wide with the layout's height for
    // 560; at 700 it uses 700.
    const int w = std::max(width(), kColumnWidth);
    return {w, layout()->totalHeightForWidth(w)};
}

void IvuVaultSettingsCard::toggled(bool on) {
    qevkit::IvuVaultSetting::set(parts_.defaults, on);
    // Turning the switch off only writes the setting.
    if (on && parts_.onTurnedOn) parts_.onTurnedOn();
}

void IvuVaultSettingsCard::openObsidian() {
    // The handler is checked again at click time; a null check, or a desktop without a handler,
    // opens nothing.
    if (!parts_.obsidianInstalled || !parts_.obsidianInstalled()) return;
    const auto url = qevkit::IvuVaultDoors::obsidianURL(parts_.root);
    // No URL for this root, or no openUrl callback, means nothing opens.
    if (!url || !parts_.openUrl) return;
    parts_.openUrl(*url);
}

}  // namespace vantorel
