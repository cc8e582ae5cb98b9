#pragma once
#include <optional>
#include <string>

#include <QWidget>

#include "ivukit/cast/palette/ivu_form_palette.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkitui {
class KitText;
}

namespace ivukitui {

// The assistant's section under the settings form ("ivu-settings-section"):
// which program on this computer speaks for the assistant. It keeps no
// state of its own: the console's host role is handed in with `setHost`
// each time it changes.
class IvuSettingsSection final : public QWidget {
    Q_OBJECT
public:
    IvuSettingsSection(const ivukit::IvuFormPalette& palette, bool personality, QWidget* parent = nullptr);

    // "… speaks from Vantorel …" while hosting, else from the other
    // speaker, "not measured" when none is named.
    static std::string hostSentence(bool hosting, const std::optional<std::string>& hostElsewhere,
                                    const qevkit::L10n& l10n = qevkit::L10n::shared());

    void setHost(bool hosting, const std::optional<std::string>& hostElsewhere);
    QString hostLine() const;
    bool personality() const { return personality_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ivukit::IvuFormPalette palette_;
    bool personality_;
    qevkitui::KitText* host_;
};

}  // namespace ivukitui
