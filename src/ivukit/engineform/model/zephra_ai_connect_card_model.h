#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ivukit/engineform/services/zephra_ai_form_services.h"

namespace ivukit {

// The accounts card's state and rules: one row per provider with the state
// of this computer's access to it and exactly the actions that state allows.
// Only view state lives here; every credential read or write goes through
// the services. Used on the GUI thread only.
class ZephraAIConnectCardModel {
public:
    enum class Action { disconnect, signInAgain, retry, cancelThere, connect, pasteKey, getKey, cancelSignIn };
    // A palette role, resolved by the view.
    enum class Tone { muted, accent, warning };

    struct Button {
        Action action;
        std::string title;
        std::string objectName;  // prefix + provider id
        bool enabled = true;
        bool prominent = false;
        bool operator==(const Button&) const = default;
    };
    struct Row {
        qevkit::ZephraAIProvider provider;
        std::string name;
        std::optional<std::string> badge;
        std::string freeLine;
        std::optional<std::string> help;
        bool helpWarning = false;
        std::string chip;
        Tone chipTone = Tone::muted;
        std::vector<Button> buttons;
        bool keyField = false;
        std::string draft;
        bool canSave = false;
        std::optional<std::string> note;
    };

    // `onChange`: after a sign-in, a disconnect or a save, never after a reload.
    ZephraAIConnectCardModel(ZephraAIFormServices services, std::function<void()> onChange);

    // Called on every state change, for the view to redraw.
    void setOnUpdate(std::function<void()> onUpdate) { onUpdate_ = std::move(onUpdate); }

    void reload();
    Row row(qevkit::ZephraAIProvider provider) const;
    void trigger(qevkit::ZephraAIProvider provider, Action action);
    void setDraft(qevkit::ZephraAIProvider provider, std::string text);
    void save(qevkit::ZephraAIProvider provider);

    static bool canSave(const std::string& draft, bool flowRunning);
    static std::string objectNamePrefix(Action action);

    const std::optional<qevkit::ZephraAIProvider>& busy() const { return busy_; }
    bool isPasting(qevkit::ZephraAIProvider provider) const { return pasting_.contains(provider); }

private:
    void connect(qevkit::ZephraAIProvider provider);
    void disconnect(qevkit::ZephraAIProvider provider);
    void togglePaste(qevkit::ZephraAIProvider provider);
    void refresh(qevkit::ZephraAIProvider provider);
    void readConnections();
    void updated() const;

    ZephraAIFormServices services_;
    std::function<void()> onChange_;
    std::function<void()> onUpdate_;
    std::map<qevkit::ZephraAIProvider, qevkit::ZephraAIConnection> connections_;
    std::map<qevkit::ZephraAIProvider, ZephraAISignInReadiness> readiness_;
    std::set<qevkit::ZephraAIProvider> pasting_;
    std::map<qevkit::ZephraAIProvider, std::string> drafts_;
    std::optional<qevkit::ZephraAIProvider> busy_;
    std::map<qevkit::ZephraAIProvider, std::string> notes_;
    std::set<qevkit::ZephraAIProvider> disconnected_;
    // Completions that arrive after the card is gone do nothing.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace ivukit
