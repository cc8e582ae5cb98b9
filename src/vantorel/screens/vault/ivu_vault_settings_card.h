#pragma once
#include <QWidget>
#include <functional>
#include <string>

#include "qevkit/foundation/core/defaults.h"
#include "qevkit/vault/bridge/ivu_vault_settings.h"

class QCheckBox;

namespace qevkitui {
class KitText;
}

namespace vantorel {

// The user's handle on the notes vault: the switch, where the vault is kept,
// how its last update went, and the doors into it (the file manager, the
// notes application when the desktop has a handler for its links).
class IvuVaultSettingsCard : public QWidget {
public:
    struct Parts {
        qevkit::IvuVaultStatus& status;
        qevkit::Defaults& defaults;
        std::string root;
        // Whether the desktop has a handler for the notes application's links.
        std::function<bool()> obsidianInstalled;
        // The switch was turned on.
        std::function<void()> onTurnedOn;
        // Shows a file or folder in the file manager.
        std::function<void(const std::string& target)> reveal;
        // Hands a link to the desktop.
        std::function<void(const std::string& url)> openUrl;
    };
    // Parts that reveal and open through the desktop, the handler looked up
    // in the desktop's MIME applications lists.
    static Parts live(qevkit::IvuVaultStatus& status, qevkit::Defaults& defaults, std::string root, std::string home,
                      std::function<void()> onTurnedOn);

    explicit IvuVaultSettingsCard(Parts parts, QWidget* parent = nullptr);
    ~IvuVaultSettingsCard() override;
    // A settings column's width, and the height its wrapped lines need there.
    QSize sizeHint() const override;

private:
    void toggled(bool on);
    void openObsidian();

    Parts parts_;
    QCheckBox* switch_ = nullptr;
    qevkitui::KitText* statusLine_ = nullptr;
};

}  // namespace vantorel
