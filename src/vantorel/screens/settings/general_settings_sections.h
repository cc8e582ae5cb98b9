#pragma once
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "qevkit/settings/general/general_sections.h"

class QCheckBox;
class QComboBox;

namespace qevkitui {
class KitText;
}

namespace vantorel {

class ConfigurationState;

// The general tab's first two cards, "Language & look" and "Startup &
// tray", followed by the update card the host hands in. Every control
// stores its value as it changes; the rows re-read the language file and
// the autostart entry each time the view is shown.
class GeneralSettingsSections : public QWidget {
    Q_OBJECT
public:
    // Rewrites the repositories' reader language after a change; `done`
    // gets the repositories that kept the old one, named, or none.
    using RewriteRepos = std::function<void(std::function<void(std::optional<std::string>)> done)>;
    struct Parts {
        ConfigurationState& configuration;
        qevkit::LanguageSetting language;
        std::optional<std::string> catalogDirectory;
        qevkit::LoginItemSetting login;
        RewriteRepos onLanguageChanged;
        QWidget* updateCard = nullptr;  // none: no update card
    };

    explicit GeneralSettingsSections(Parts parts, QWidget* parent = nullptr);

    // The start-up work: the language file, the offered languages, the login entry.
    void startUp();
    void choose(const qevkit::LanguageSetting::Selection& selection);
    void setLogin(bool on);
    const qevkit::GeneralSections::LanguageRow& languageRow() const { return language_; }
    const qevkit::GeneralSections::LoginRow& loginRow() const { return login_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void drawLanguage();
    void drawLogin();

    Parts parts_;
    qevkit::GeneralSections::LanguageRow language_;
    qevkit::GeneralSections::LoginRow login_;
    QComboBox* languagePicker_ = nullptr;
    QComboBox* appearancePicker_ = nullptr;
    qevkitui::KitText* moreLater_ = nullptr;
    qevkitui::KitText* unreadable_ = nullptr;
    qevkitui::KitText* writeError_ = nullptr;
    qevkitui::KitText* rewriteError_ = nullptr;
    QCheckBox* loginSwitch_ = nullptr;
    qevkitui::KitText* loginNote_ = nullptr;
    QCheckBox* trayStatus_ = nullptr;
    bool drawing_ = false;
};

}  // namespace vantorel
