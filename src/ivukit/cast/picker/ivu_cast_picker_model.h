#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ivukit/cast/audition/ivu_cast_audition.h"
#include "ivukit/cast/copy/ivu_onboarding_port.h"
#include "ivukit/cast/rows/ivu_cast_rows.h"
#include "ivukit/voice/casting/ivu_casting.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {

// The cast picker's state and everything its two screens show, as values:
// the personality screen stages a persona and lists every persona as a
// card; the voice screen lists the English voices for the staged persona
// and writes the pick through the casting. The picker writes nothing else:
// using a persona is the host's action. GUI thread only.
class IvuCastPickerModel {
public:
    enum class Screen { personality, voice };

    struct Inputs {
        std::optional<std::string> personaId;  // stored in the assistant's settings now
        bool settingsReadable = true;
        std::function<void(const std::string&)> usePersona;
        std::shared_ptr<IvuCasting> casting;
        std::shared_ptr<IvuAuditioning> auditioner;
        std::optional<std::string> setupScript;
        std::function<void(const std::string&)> install;
        IvuCastPlacement placement = IvuCastPlacement::settings;
        // The start; none opens the voice screen in the first-run step and
        // the personality screen elsewhere.
        std::optional<Screen> screen;
        std::optional<std::string> picked;
        std::optional<std::string> selectedVoice;
        bool allVoicesShown = false;
    };

    struct Stage {
        std::string id;
        std::string name;
        std::optional<std::string> pickedBadge;  // "Picked, not saved yet"
        std::optional<std::string> sample;       // quoted
        std::optional<OnboardingVoiceLine> voice;
        std::string useLabel;
        bool useEnabled = false;
        std::string hearKey;
        std::optional<std::string> hearText;  // not quoted
        std::optional<IvuCast> cast;
        IvuCastRows::Part hear;
        std::string voiceLabel;
        std::string defaultLine;
    };

    struct Footer {
        std::string resetLabel;
        bool canReset = false;
        bool canUse = false;
        bool usePrimary = false;
    };

    struct VoiceScreen {
        bool backShown = false;
        std::string title;
        std::optional<std::string> unreadable;
        bool banner = false;
        bool offerInstall = false;
        std::optional<IvuCastRows::VoiceGroup> pinned;
        std::optional<IvuCastRows::VoiceGroup> inUse;
        std::vector<IvuCastRows::VoiceGroup> gendered;
        std::optional<std::string> disclosure;  // first-run step only
        std::optional<IvuCast> current;
        std::optional<std::string> sampleText;  // what every row's Hear says
        Footer footer;
    };

    explicit IvuCastPickerModel(Inputs inputs, const qevkit::L10n& l10n = qevkit::L10n::shared());

    Screen screen() const { return screen_; }
    IvuCastPlacement placement() const { return inputs_.placement; }
    const std::optional<std::string>& picked() const { return picked_; }
    const std::optional<std::string>& selectedVoice() const { return selectedVoice_; }
    const std::optional<std::string>& note() const { return note_; }
    IvuCasting::OverrideRead::Kind castingRead() const { return castingRead_; }
    bool bannerDismissed() const { return bannerDismissed_; }
    bool allVoicesShown() const { return allVoicesShown_; }
    int revision() const { return revision_; }
    IvuCastAudition& audition() { return audition_; }
    const IvuCastAudition& audition() const { return audition_; }

    IvuPersona inUse() const;
    IvuPersona staged() const;
    IvuPersona defaultPersona() const;
    std::optional<std::string> hearOff() const { return audition_.off(); }
    // The staged persona's English cast, and any persona's.
    std::optional<IvuCast> currentCast() const;
    std::optional<IvuCast> castOf(const std::string& personaId) const;

    Stage stage() const;
    std::vector<IvuCastRows::PersonaCard> cards() const;
    VoiceScreen voiceScreen() const;
    IvuCastRows::Context voiceContext() const;
    // The drawn rows of the voice screen, in drawing order.
    IvuCastRows::DrawnRows drawnRows() const;

    // A card tapped: the persona in use clears the pick, another is picked.
    void tapCard(const std::string& id);
    // The stage's Use: the host makes the staged persona the one in use.
    void usePicked();
    void openVoiceScreen();
    void back();
    // The picker came on screen: the casting file reread when it changed.
    void appeared();
    void disappeared();
    void selectVoice(const std::string& voiceId);
    // A hear button: the key, the text and the cast of its sample; `select`
    // picks a row's voice first.
    void hear(const std::string& key, const std::optional<std::string>& text, const std::optional<IvuCast>& cast,
              const std::optional<std::string>& select = std::nullopt);
    void setAllVoicesShown(bool shown);
    void dismissBanner();
    void runInstall();
    void useVoice();
    void resetVoice();

    // Runs after every change the screens show.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

private:
    void write(const std::optional<IvuCast>& cast);
    void changed();
    bool voiceNotInstalled(const std::optional<std::string>& hearOff) const;

    Inputs inputs_;
    const qevkit::L10n& l10n_;
    IvuCastAudition audition_;
    Screen screen_;
    std::optional<std::string> picked_;
    std::optional<std::string> selectedVoice_;
    std::optional<std::string> note_;
    IvuCasting::OverrideRead::Kind castingRead_ = IvuCasting::OverrideRead::Kind::absent;
    bool bannerDismissed_ = false;
    int revision_ = 0;
    bool allVoicesShown_ = false;
    std::function<void()> onChange_;
};

}  // namespace ivukit
