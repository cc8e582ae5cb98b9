#pragma once
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "ivukit-ui/assistantsettings/form/ivu_mic_consent_card.h"
#include "ivukit/assistantsettings/form/ivu_settings_form_model.h"
#include "ivukit/cast/palette/ivu_form_palette.h"
#include "ivukit/voice/casting/ivu_casting.h"
#include "ivukit/voice/runtime/ivu_voice_runtime.h"

class QVBoxLayout;

namespace ivukitui {

// The full assistant settings form of the settings window's assistant tab:
// the persona and voice picker, then the voice, microphone, notifications
// and privacy groups, over `IvuSettingsFormModel`. Loads each time it is
// shown; every control carries its "ivu-…" object name.
class IvuSettingsForm final : public QWidget {
    Q_OBJECT
public:
    struct Parts {
        ivukit::IvuFormPalette palette;
        ivukit::IvuSettingsFormModel::Inputs inputs;
        std::shared_ptr<ivukit::IvuCasting> casting;  // none: no picker
        std::optional<std::string> setupScript;
        // The running assistant's voice, when it runs in this process: the
        // live settings (unless `inputs` names others), the picker's
        // auditioner and its voice install.
        std::shared_ptr<ivukit::IvuVoiceRuntime> runtime;
    };

    explicit IvuSettingsForm(Parts parts, QWidget* parent = nullptr);
    ~IvuSettingsForm() override;

    ivukit::IvuSettingsFormModel& model() { return model_; }
    // The consent card while it is open.
    IvuMicConsentCard* consentCard() const { return card_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    ivukit::IvuFormPalette palette_;
    std::shared_ptr<ivukit::IvuCasting> casting_;
    std::optional<std::string> setupScript_;
    // The running assistant when the live settings are its own: the call
    // line reads its call detector.
    ivukit::IvuVoiceRuntime* runtime_ = nullptr;
    std::shared_ptr<ivukit::IvuVoiceRuntime> voice_;
    ivukit::IvuSettingsFormModel model_;
    QVBoxLayout* layout_ = nullptr;
    QWidget* banner_ = nullptr;
    QWidget* picker_ = nullptr;
    QWidget* content_ = nullptr;
    QPointer<IvuMicConsentCard> card_;
    std::optional<std::optional<std::string>> pickerPersona_;
    bool pickerReadable_ = true;

    void rebuild();
    void placePicker();
    void showConsent();
    QWidget* voiceGroup();
    QWidget* microphoneGroup();
    QWidget* notificationsGroup();
    QWidget* privacyGroup();
    QWidget* callLine();
};

}  // namespace ivukitui
