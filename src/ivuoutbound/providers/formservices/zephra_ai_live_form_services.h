#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ivukit/engineform/services/zephra_ai_form_services.h"
#include "ivukit/facts/sheet/ivu_fact_sheet.h"
#include "ivuoutbound/providers/signin/zephra_ai_oauth.h"
#include "ivuoutbound/providers/vault/zephra_ai_key_vault.h"
#include "qevkit/foundation/process/process_runner.h"

namespace ivuoutbound {

// The engine form's services over the real keyring, sign-in, detection and
// watched projects. Whatever may block (probing, reading the projects, a
// keyring write that may prompt to unlock, the browser sign-in) runs through
// `work` and answers through `main`, which brings the answer back to the GUI
// thread, the key statuses and connections of the form among them (a
// keyring that does not answer holds a call for seconds); the single key
// status and connection answer on the caller's thread.
struct ZephraAILiveFormInputs {
    ZephraAIKeyVault vault;
    // Starts the desktop's opener for key and revoke pages and the sign-in.
    std::shared_ptr<const qevkit::ProcessStarting> starter;
    std::string opener;
    std::function<void(std::function<void()>)> work;
    std::function<void(std::function<void()>)> main;
    // Called on the GUI thread only: it may read objects that live there.
    std::function<qevkit::QevConfig()> config;
    // Project name to its review-state word, from the assistant's facts; may be
    // empty. Called on the worker, so it must be safe from any thread.
    std::function<std::map<std::string, std::string>()> stateWords;
    std::function<qevkit::ZephraAIDate()> now = [] { return std::chrono::system_clock::now(); };
    ZephraAIOAuthTransport transport = ZephraAIOAuth::liveTransport();
    ZephraAIRandom random = ZephraAISignInBytes::secureRandom;
    std::function<std::optional<std::string>(qevkit::ZephraAIProvider)> clientID;
    // The page the browser shows once it came back to us.
    std::string donePage;
    // The detector's fetch; the live loopback client unless a test gives its own.
    std::function<std::expected<qevkit::HttpReply, qevkit::HttpError>(const qevkit::HttpRequest&)> fetch;
};

namespace ZephraAILiveFormServices {

ivukit::ZephraAIFormServices make(ZephraAILiveFormInputs inputs);

// The watch roots in their stored order, each named by its last folder, with
// the state word the facts give that name (the first project of a name wins).
std::vector<ivukit::ZephraAIFormProject> projects(const qevkit::QevConfig& config,
                                                  const std::map<std::string, std::string>& words);
// Each fact-sheet project's name to its state word; the first of a name keeps it.
std::map<std::string, std::string> stateWords(const ivukit::IvuFactSheet& sheet);

}  // namespace ZephraAILiveFormServices

}  // namespace ivuoutbound
