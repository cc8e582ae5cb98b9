#pragma once
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/providers/catalog/zephra_ai_local_app.h"
#include "qevkit/providers/connection/zephra_ai_connection.h"
#include "qevkit/providers/local/zephra_ai_local_server.h"
#include "qevkit/providers/routes/zephra_ai_route.h"
#include "qevkit/review/config/qev_config.h"

namespace ivukit {

// A watched project offered for consent. `root` is its identity.
struct ZephraAIFormProject {
    std::string name;
    std::string root;
    std::optional<std::string> stateWord;
    const std::string& id() const { return root; }
    bool operator==(const ZephraAIFormProject&) const = default;
};

enum class ZephraAIConnectOutcome { connected, cancelled, stateMismatch, failed };

// Which sign-in the accounts card offers for a provider.
enum class ZephraAISignInReadiness { ready, notRegistered, keyOnly };

// A local server probed besides the known apps.
struct ZephraAIExtraServer {
    qevkit::ZephraAILocalApp app = qevkit::ZephraAILocalApp::custom;
    int port = 0;
    qevkit::ZephraAILoopback loopback = qevkit::ZephraAILoopback::ipv4;
    bool operator==(const ZephraAIExtraServer&) const = default;
};

// Everything the engine form and its accounts card do outside themselves.
// The form calls every operation on the GUI thread. The slow ones (probing,
// listing projects, anything that may prompt to unlock the keyring, the
// browser sign-in) take a completion that the binding calls back on the GUI
// thread; the others answer at once. Tests drive the form with recorded
// answers; the settings window binds the real vault, sign-in and detection.
struct ZephraAIFormServices {
    template <class T>
    using Done = std::function<void(T)>;
    // Empty on success, else the error's description.
    using KeyResult = std::expected<void, std::string>;

    std::function<void(std::vector<ZephraAIExtraServer>, Done<std::vector<qevkit::ZephraAILocalServer>>)> detect;
    // Reads attributes only; never prompts.
    std::function<qevkit::ZephraAIKeyStatus(qevkit::ZephraAIProvider)> keyStatus;
    // Every provider's key status, or connection, in one answer through the
    // completion: the live binding asks the keyring off the GUI thread, as
    // a keyring that does not answer would hold the form for seconds.
    using KeyStatuses = std::map<qevkit::ZephraAIProvider, qevkit::ZephraAIKeyStatus>;
    using Connections = std::map<qevkit::ZephraAIProvider, qevkit::ZephraAIConnection>;
    std::function<void(Done<KeyStatuses>)> keyStatuses;
    std::function<void(Done<Connections>)> connections;
    std::function<void(std::string key, qevkit::ZephraAIProvider, Done<KeyResult>)> saveKey;
    std::function<void(qevkit::ZephraAIProvider, Done<KeyResult>)> removeKey;
    std::function<void(Done<std::vector<ZephraAIFormProject>>)> projects;
    std::function<qevkit::QevConfig()> legacy;
    std::function<qevkit::ZephraAIConnection(qevkit::ZephraAIProvider)> connection;
    std::function<ZephraAISignInReadiness(qevkit::ZephraAIProvider)> readiness;
    std::function<void(qevkit::ZephraAIProvider, Done<ZephraAIConnectOutcome>)> connect;
    // Ends a waiting browser sign-in; its `connect` then answers `cancelled`.
    std::function<void(qevkit::ZephraAIProvider)> cancelConnect;
    std::function<void(qevkit::ZephraAIProvider, Done<bool>)> disconnect;
    std::function<void(qevkit::ZephraAIProvider)> openKeyPage;
    // Absent: the card never offers to cancel a grant at the provider.
    std::function<void(qevkit::ZephraAIProvider)> openRevokePage;

    // Fills what was left empty: `connection` from `keyStatus` alone (so it
    // only knows keys), `keyStatuses` and `connections` from `keyStatus` and
    // `connection` (answered at once), `disconnect` through `removeKey`,
    // `readiness` as key only. `openRevokePage` and `cancelConnect` stay absent.
    ZephraAIFormServices withDefaults(std::shared_ptr<const qevkit::Clock> clock) const;
};

}  // namespace ivukit
