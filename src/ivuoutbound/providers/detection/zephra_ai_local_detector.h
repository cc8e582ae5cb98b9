#pragma once
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/http/http_client.h"
#include "qevkit/providers/local/zephra_ai_local_server.h"

namespace ivuoutbound {

// Finds the local model servers that answer on the loopback interface and
// the models each one holds. Probes run one after another, 1 second each; no
// failure leaves: anything but a 200 is "not running", a 200 of the wrong
// shape "unreadable".
namespace ZephraAILocalDetector {

using Fetch = std::function<std::expected<qevkit::HttpReply, qevkit::HttpError>(const qevkit::HttpRequest&)>;

struct Candidate {
    qevkit::ZephraAILocalApp app = qevkit::ZephraAILocalApp::custom;
    int port = 0;
    qevkit::ZephraAILoopback loopback = qevkit::ZephraAILoopback::ipv4;
};

std::vector<qevkit::ZephraAILocalServer> detect(const std::vector<Candidate>& extra, const Fetch& fetch);
qevkit::ZephraAILocalServer probe(const Candidate& candidate, const Fetch& fetch);
std::optional<std::vector<qevkit::ZephraAILocalModel>> parseOllama(std::string_view tags,
                                                                   std::optional<std::string_view> ps);
std::optional<std::vector<qevkit::ZephraAILocalModel>> parseOpenAIModels(std::string_view body);

// Loopback addresses only, through the one HTTP client: no redirect is
// followed and no proxy is used.
std::expected<qevkit::HttpReply, qevkit::HttpError> live(const qevkit::HttpRequest& request);

}  // namespace ZephraAILocalDetector

}  // namespace ivuoutbound
