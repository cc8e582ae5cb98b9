/*
 * Builds the engine form's service table over one shared copy of the inputs. Calls that may block
 * go to the worker through `work`, and `liveFormOffThread` posts their result back through `main`.
 * The quick single-provider calls answer on the caller's thread. `connect` and `cancelConnect`
 * share a mutex-guarded map of stop sources, one per provider, so a waiting browser sign-in can be
 * cancelled. `projects` and `stateWords` pair each watched root with the review-state word from
 * the facts.
 */
#include "ivuoutbound/providers/formservices/zephra_ai_live_form_services.h"

#include <filesystem>
#include <mutex>
#include <set>
#include <stop_token>

#include "ivuoutbound/providers/browser/zephra_ai_web_browser.h"
#include "ivuoutbound/providers/detection/zephra_ai_local_detector.h"
#include "ivuoutbound/providers/endpoints/zephra_ai_endpoint.h"

namespace ivuoutbound::ZephraAILiveFormServices {

namespace {

using ivukit::ZephraAIConnectOutcome;
using ivukit::ZephraAIFormServices;
using qevkit::ZephraAIProvider;

// The stop sources of the browser sign-ins that wait, one per provider.
struct LiveFormSignIns {
    // Guards `waiting`. `connect` writes it from the GUI thread, its worker erases it, and
    // `cancelConnect` reads it.
    std::mutex lock;
    // Holds at most one entry per provider. It exists only while that provider's sign-in is
    // running.
    std::map<ZephraAIProvider, std::stop_source> waiting;
};

// Builds a fresh sign-in client from the inputs on every call. No client state carries over
// between calls.
ZephraAIOAuth liveFormSignIn(const ZephraAILiveFormInputs& in) {
    return ZephraAIOAuth(in.vault, in.transport, in.random, in.now, in.clientID);
}

std::string liveFormVaultError(const ZephraAIVaultError& error) {
    // An `empty` vault error has no keychain status, so it gets its own reason word. Every other
    // error uses the keychain status reason.
    if (error.kind == ZephraAIVaultError::Kind::empty) return "empty";
    return ZephraAIKeyVault::statusReason(error.status);
}

// Only state mismatch and cancellation keep their own outcome. Every other sign-in error is
// reported as `failed`.
ZephraAIConnectOutcome liveFormOutcome(const std::expected<void, ZephraAIOAuthError>& result) {
    if (result) return ZephraAIConnectOutcome::connected;
    switch (result.error().kind) {
        case ZephraAIOAuthError::Kind::stateMismatch: return ZephraAIConnectOutcome::stateMismatch;
        case ZephraAIOAuthError::Kind::cancelled: return ZephraAIConnectOutcome::cancelled;
        default: return ZephraAIConnectOutcome::failed;
    }
}

// Runs `job` on the worker and hands its value to `done` on the GUI thread.
template <class T>
void liveFormOffThread(const std::shared_ptr<ZephraAILiveFormInputs>& in, std::function<T()> job,
                       ZephraAIFormServices::Done<T> done) {
    // The result sits in a `shared_ptr` so the closure handed to `main` stays copyable, as
    // `std::function` requires. It is moved out once, on the GUI thread.
    in->work([in, job = std::move(job), done = std::move(done)]() mutable {
        auto value = std::make_shared<T>(job());
        in->main([done = std::move(done), value] { done(std::move(*value)); });
    });
}

// A keyring that is not there, or does not answer, answers every provider
// alike: the rest are not asked, each of them another wait.
bool liveFormKeyringSilent(const std::string& reason) {
    // The check compares reason strings, so it relies on `statusReason` giving the same text for a
    // status every time it is called.
    return reason == ZephraAIKeyVault::statusReason(qevkit::KeychainStatus::notAnswering) ||
           reason == ZephraAIKeyVault::statusReason(qevkit::KeychainStatus::noKeyring);
}

void liveFormOpen(const ZephraAILiveFormInputs& in, const std::optional<std::string>& page) {
    // Without a page or a process starter, nothing is opened and nothing is reported.
    if (!page || !in.starter) return;
    ZephraAIWebBrowser::openPage(*page, *in.starter, in.opener);
}

}  // namespace

// Each root keeps its stored order, including duplicates. A root with a trailing slash has no
// filename, so the parent is used. For example, "/a/b/" becomes "/a/b" and is named "b". A name
// with no word gets no state word.
std::vector<ivukit::ZephraAIFormProject> projects(const qevkit::QevConfig& config,
                                                  const std::map<std::string, std::string>& words) {
    std::vector<ivukit::ZephraAIFormProject> list;
    for (const std::string& root : config.watchRoots) {
        std::filesystem::path path(root);
        if (!path.has_filename()) path = path.parent_path();
        const std::string name = path.filename().string();
        const auto word = words.find(name);
        list.push_back({name, root, word == words.end() ? std::nullopt : std::optional(word->second)});
    }
    return list;
}

std::map<std::string, std::string> stateWords(const ivukit::IvuFactSheet& sheet) {
    std::map<std::string, std::string> words;
    std::set<std::string> seen;
    for (const auto& project : sheet.projects) {
        // The first project of a name decides that name, even when it has no word. For example,
        // [{x, none}, {x, "ok"}] leaves no entry for x.
        if (!seen.insert(project.name).second) continue;
        if (project.stateWord) words.emplace(project.name, *project.stateWord);
    }
    return words;
}

ivukit::ZephraAIFormServices make(ZephraAILiveFormInputs inputs) {
    // The inputs move into one `shared_ptr` that every service closure and queued worker job
    // captures, so they outlive `make` and are shared rather than copied per call.
    auto in = std::make_shared<ZephraAILiveFormInputs>(std::move(inputs));
    auto signIns = std::make_shared<LiveFormSignIns>();
    ZephraAIFormServices services;
    services.detect = [in](std::vector<ivukit::ZephraAIExtraServer> extra,
                           ZephraAIFormServices::Done<std::vector<qevkit::ZephraAILocalServer>> done) {
        liveFormOffThread<std::vector<qevkit::ZephraAILocalServer>>(
            in,
            [in, extra] {
                // Only the caller's extra servers are passed as candidates. The detector's own
                // list is not visible here.
                std::vector<ZephraAILocalDetector::Candidate> candidates;
                for (const auto& server : extra) candidates.push_back({server.app, server.port, server.loopback});
                // A fetch supplied in the inputs, such as a test's, replaces the live loopback
                // client.
                const ZephraAILocalDetector::Fetch fetch =
                    in->fetch ? ZephraAILocalDetector::Fetch(in->fetch)
                              : ZephraAILocalDetector::Fetch(ZephraAILocalDetector::live);
                return ZephraAILocalDetector::detect(candidates, fetch);
            },
            std::move(done));
    };
    // This reads the keyring directly on the caller's thread, unlike `keyStatuses`.
    services.keyStatus = [in](ZephraAIProvider provider) { return in->vault.status(provider); };
    services.keyStatuses = [in](ZephraAIFormServices::Done<ZephraAIFormServices::KeyStatuses> done) {
        liveFormOffThread<ZephraAIFormServices::KeyStatuses>(
            in,
            [in] {
                ZephraAIFormServices::KeyStatuses all;
                std::optional<qevkit::ZephraAIKeyStatus> silent;
                // Providers are asked in `allCases` order. Once one status carries a
                // silent-keyring reason, that same status is copied to every later provider
                // without asking the keyring again.
                for (ZephraAIProvider provider : qevkit::ZephraAIProviders::allCases) {
                    all[provider] = silent ? *silent : in->vault.status(provider);
                    if (liveFormKeyringSilent(all[provider].reason)) silent = all[provider];
                }
                return all;
            },
            std::move(done));
    };
    services.saveKey = [in](std::string key, ZephraAIProvider provider,
                            ZephraAIFormServices::Done<ZephraAIFormServices::KeyResult> done) {
        liveFormOffThread<ZephraAIFormServices::KeyResult>(
            in,
            [in, key = std::move(key), provider]() -> ZephraAIFormServices::KeyResult {
                auto saved = in->vault.savePastedKey(key, provider);
                if (!saved) return std::unexpected(liveFormVaultError(saved.error()));
                return {};
            },
            std::move(done));
    };
    services.removeKey = [in](ZephraAIProvider provider,
                              ZephraAIFormServices::Done<ZephraAIFormServices::KeyResult> done) {
        liveFormOffThread<ZephraAIFormServices::KeyResult>(
            in,
            [in, provider]() -> ZephraAIFormServices::KeyResult {
                auto removed = in->vault.forget(provider);
                if (!removed) return std::unexpected(liveFormVaultError(removed.error()));
                return {};
            },
            std::move(done));
    };
    services.projects = [in](ZephraAIFormServices::Done<std::vector<ivukit::ZephraAIFormProject>> done) {
        // The configuration lives on the GUI thread: the worker gets a copy.
        qevkit::QevConfig config = in->config ? in->config() : qevkit::QevConfig{};
        liveFormOffThread<std::vector<ivukit::ZephraAIFormProject>>(
            in,
            [in, config = std::move(config)] {
                // `stateWords` runs on the worker, which is why the inputs require it to be
                // callable from any thread.
                return projects(config, in->stateWords ? in->stateWords() : std::map<std::string, std::string>{});
            },
            std::move(done));
    };
    // This returns the config on the caller's thread, with an empty config when no reader is set.
    services.legacy = [in] { return in->config ? in->config() : qevkit::QevConfig{}; };
    services.connection = [in](ZephraAIProvider provider) { return liveFormSignIn(*in).connection(provider); };
    services.connections = [in](ZephraAIFormServices::Done<ZephraAIFormServices::Connections> done) {
        liveFormOffThread<ZephraAIFormServices::Connections>(
            in,
            [in] {
                ZephraAIFormServices::Connections all;
                std::optional<qevkit::ZephraAIConnection> silent;
                const ZephraAIOAuth client = liveFormSignIn(*in);
                for (ZephraAIProvider provider : qevkit::ZephraAIProviders::allCases) {
                    all[provider] = silent ? *silent : client.connection(provider);
                    // Only an unreadable connection whose reason means a silent keyring is copied
                    // to later providers. Other failures are checked provider by provider.
                    if (all[provider].kind == qevkit::ZephraAIConnection::Kind::unreadable &&
                        liveFormKeyringSilent(all[provider].reason))
                        silent = all[provider];
                }
                return all;
            },
            std::move(done));
    };
    services.readiness = [in](ZephraAIProvider provider) {
        switch (liveFormSignIn(*in).availability(provider)) {
            case ZephraAIOAuth::Availability::ready: return ivukit::ZephraAISignInReadiness::ready;
            case ZephraAIOAuth::Availability::notRegistered: return ivukit::ZephraAISignInReadiness::notRegistered;
            case ZephraAIOAuth::Availability::keyOnly: return ivukit::ZephraAISignInReadiness::keyOnly;
        }
        // This is reached only for an availability value outside the three listed ones.
        return ivukit::ZephraAISignInReadiness::keyOnly;
    };
    services.connect = [in, signIns](ZephraAIProvider provider,
                                     ZephraAIFormServices::Done<ZephraAIConnectOutcome> done) {
        // The new stop source replaces any earlier one for this provider, so `cancelConnect`
        // reaches only the latest sign-in.
        std::stop_source stop;
        {
            std::lock_guard hold(signIns->lock);
            signIns->waiting[provider] = stop;
        }
        liveFormOffThread<ZephraAIConnectOutcome>(
            in,
            [in, signIns, provider, token = stop.get_token()] {
                ZephraAIOAuth client = liveFormSignIn(*in);
                ZephraAIConnectOutcome outcome = ZephraAIConnectOutcome::failed;
                // Without a process starter, no browser can be opened and the outcome stays
                // `failed`.
                if (in->starter) {
                    ZephraAIWebBrowser browser(*in->starter, in->opener, in->donePage, token);
                    outcome = liveFormOutcome(client.connect(provider, browser));
                }
                // The entry is erased under the lock once the sign-in returns, so a later cancel
                // finds nothing to stop.
                std::lock_guard hold(signIns->lock);
                signIns->waiting.erase(provider);
                return outcome;
            },
            std::move(done));
    };
    services.cancelConnect = [signIns](ZephraAIProvider provider) {
        std::lock_guard hold(signIns->lock);
        const auto found = signIns->waiting.find(provider);
        // The browser holds this token, so requesting a stop ends its wait. When nothing is
        // waiting for the provider, this does nothing.
        if (found != signIns->waiting.end()) found->second.request_stop();
    };
    services.disconnect = [in](ZephraAIProvider provider, ZephraAIFormServices::Done<bool> done) {
        liveFormOffThread<bool>(
            in, [in, provider] { return liveFormSignIn(*in).disconnect(provider).has_value(); }, std::move(done));
    };
    services.openKeyPage = [in](ZephraAIProvider provider) { liveFormOpen(*in, ZephraAIEndpoint::keyPage(provider)); };
    services.openRevokePage = [in](ZephraAIProvider provider) {
        // Only huggingface has a revoke page. Openrouter gets its key page instead. Other
        // providers open nothing.
        if (provider == ZephraAIProvider::huggingface) return liveFormOpen(*in, ZephraAIEndpoint::revokePage(provider));
        if (provider == ZephraAIProvider::openrouter) return liveFormOpen(*in, ZephraAIEndpoint::keyPage(provider));
    };
    return services;
}

}  // namespace ivuoutbound::ZephraAILiveFormServices
