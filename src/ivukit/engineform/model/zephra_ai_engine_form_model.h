#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ivukit/engineform/services/zephra_ai_form_services.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/shared/settings/shared_settings.h"

namespace ivukit {

// The two uses an engine is picked for. Raw values key every per-slot map.
enum class ZephraAIFormSlot { reviews, ivu };

// The engine form's state and rules: for the reviews and for the
// assistant, a local model or a provider with the user's key; the consent
// per project; the servers added by hand. Every pick change is written into
// the shared settings file at once and the form reloads from it. Used on the
// GUI thread only; the view redraws on `onUpdate`.
class ZephraAIEngineFormModel {
public:
    struct State {
        qevkit::ZephraAIPickState reviews;
        qevkit::ZephraAIPickState ivu;
        std::array<std::optional<std::string>, 3> reviewModels;           // last work, last commit, last wave
        std::optional<std::vector<qevkit::ZephraAILocalServer>> servers;  // none while detecting
        std::vector<ZephraAIFormProject> projects;
        std::map<qevkit::ZephraAIProvider, qevkit::ZephraAIKeyStatus> keys;
        std::set<qevkit::ZephraAIProvider> keyBusy;  // a save or removal waits for the keyring
        std::map<std::string, std::string> keyDraft;
        std::map<std::string, std::string> modelDraft;
        std::map<std::string, bool> family;  // true: provider family; no entry: local
        std::map<std::string, qevkit::ZephraAIProvider> draftProvider;
        std::vector<ZephraAIExtraServer> extraServers;
        struct ConsentAsk {
            ZephraAIFormSlot slot;
            ZephraAIFormProject project;
        };
        std::optional<ConsentAsk> consentAsk;
        bool addingServer = false;
        std::string serverHost = "127.0.0.1";
        std::string serverPort;
        std::optional<std::string> serverError;
        std::optional<std::string> note;
    };

    ZephraAIEngineFormModel(qevkit::SharedSettings shared, ZephraAIFormServices services, std::string writtenBy,
                            std::shared_ptr<const qevkit::Clock> clock = std::make_shared<qevkit::SystemClock>());

    void setOnUpdate(std::function<void()> onUpdate) { onUpdate_ = std::move(onUpdate); }
    const State& state() const { return state_; }
    const ZephraAIFormServices& services() const { return services_; }

    static std::string key(ZephraAIFormSlot slot);
    const qevkit::ZephraAIPickState& pickState(ZephraAIFormSlot slot) const;
    // Both slots are read together, so the reviews state stands for the file.
    bool unreadable() const;
    bool providerFamily(ZephraAIFormSlot slot) const;
    qevkit::ZephraAIProvider provider(ZephraAIFormSlot slot) const;  // OpenRouter when none is drafted
    qevkit::ZephraAIKeyStatus keyStatus(qevkit::ZephraAIProvider provider) const;
    // Not read yet: the keyring has not answered since the form loaded.
    bool keyChecking(qevkit::ZephraAIProvider provider) const { return !state_.keys.contains(provider); }
    // The review engines of the configuration, when the reviews slot has no pick.
    std::optional<std::string> notChosenLine() const;
    bool modelsDiffer() const;
    bool modelInvalid(ZephraAIFormSlot slot) const;
    bool selected(const qevkit::ZephraAILocalModel& model, const qevkit::ZephraAILocalServer& server,
                  ZephraAIFormSlot slot) const;
    bool consentAllowed(ZephraAIFormSlot slot, const ZephraAIFormProject& project) const;

    void reload(bool detect);
    void chooseFamily(ZephraAIFormSlot slot, bool provider);
    void chooseProvider(ZephraAIFormSlot slot, qevkit::ZephraAIProvider provider);
    void setModelDraft(ZephraAIFormSlot slot, std::string text);
    void commitModel(ZephraAIFormSlot slot);
    void chooseFreeModel(ZephraAIFormSlot slot, const std::string& id);
    void setKeyDraft(ZephraAIFormSlot slot, std::string text);
    void saveKey(ZephraAIFormSlot slot, qevkit::ZephraAIProvider provider);
    void removeKey(qevkit::ZephraAIProvider provider);
    void chooseLocalModel(ZephraAIFormSlot slot, const qevkit::ZephraAILocalServer& server,
                          const qevkit::ZephraAILocalModel& model);

    // A switch turned off writes at once; turned on, it asks first.
    void toggleConsent(ZephraAIFormSlot slot, const ZephraAIFormProject& project, bool on);
    void answerConsent(bool allow);
    void setConsent(ZephraAIFormSlot slot, const ZephraAIFormProject& project, bool allowed);

    void openAddServer();
    void setServerHost(std::string text);
    void setServerPort(std::string text);
    void cancelAddServer();
    void addServer();

    void write(ZephraAIFormSlot slot, const qevkit::ZephraAIPick& pick, const std::optional<std::string>& model);

    // 127.0.0.1 and localhost, ::1 and [::1], in any case, blanks around; else none.
    static std::optional<qevkit::ZephraAILoopback> typedLoopback(std::string_view text);
    // A decimal integer, optional sign, blanks and tabs trimmed; none when it
    // does not read or is not a port.
    static std::optional<int> typedPort(std::string_view text);
    // A project's review state in the consent card: the symbol and whether
    // it warns, from the first state whose word the project's word is.
    struct StateLook {
        std::string symbol;
        bool warning = true;
        std::string text;
        bool operator==(const StateLook&) const = default;
    };
    static StateLook stateLook(const std::optional<std::string>& word);
    static std::string serverTitle(const qevkit::ZephraAILocalServer& server);
    static std::string memoryLine(const qevkit::ZephraAILocalModel& model);

private:
    void updated() const;
    void keyAnswered(qevkit::ZephraAIProvider provider, const ZephraAIFormServices::KeyResult& result);
    void readKeys(std::function<void(const ZephraAIFormServices::KeyStatuses&)> then);

    qevkit::SharedSettings shared_;
    ZephraAIFormServices services_;
    std::string writtenBy_;
    std::shared_ptr<const qevkit::Clock> clock_;
    State state_;
    std::function<void()> onUpdate_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace ivukit
