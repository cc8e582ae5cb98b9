#pragma once
#include <optional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "ivukit-ui/orb/persona/ivu_persona_menu.h"
#include "ivukit/cast/palette/ivu_form_palette.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/seats/honest_state.h"

namespace ivukit {
class IvuVoiceRuntime;
}

namespace qevkitui {
class KitText;
}

namespace ivukitui {

// The assistant's section under the settings form ("ivu-settings-section"):
// the persona in use with its menu, while the assistant runs, and which
// program on this computer speaks for the assistant. It keeps no state of
// its own: the console's host role is handed in with `setHost` each time it
// changes, and the menu follows the voice runtime.
class IvuSettingsSection final : public QWidget {
    Q_OBJECT
public:
    IvuSettingsSection(const ivukit::IvuFormPalette& palette, bool personality, QWidget* parent = nullptr);

    // "… speaks from Vantorel …" while hosting, else from the other
    // speaker, "not measured" when none is named.
    static std::string hostSentence(bool hosting, const std::optional<std::string>& hostElsewhere,
                                    const qevkit::L10n& l10n = qevkit::L10n::shared());

    void setHost(bool hosting, const std::optional<std::string>& hostElsewhere);
    // Shows the persona menu over `voice` above the host line; the caller
    // keeps the runtime alive while the menu is.
    IvuPersonaMenu* showPersonaMenu(qevkit::HonestState::Kind kind, ivukit::IvuVoiceRuntime& voice);
    IvuPersonaMenu* personaMenu() const { return personaMenu_; }
    QString hostLine() const;
    bool personality() const { return personality_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ivukit::IvuFormPalette palette_;
    bool personality_;
    qevkitui::KitText* host_;
    // Cleared by Qt when the menu goes, even while the section itself is
    // being destroyed (a destroyed-signal slot would then write into it).
    QPointer<IvuPersonaMenu> personaMenu_;
};

}  // namespace ivukitui
