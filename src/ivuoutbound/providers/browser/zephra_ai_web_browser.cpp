#include "ivuoutbound/providers/browser/zephra_ai_web_browser.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ivuoutbound/providers/endpoints/zephra_ai_endpoint.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivuoutbound {

namespace {
// The request head read from one browser connection is cut off at 16 KiB; the poll interval bounds
// how long a cancel or deadline goes unnoticed while no connection comes in.
constexpr std::size_t kCallbackRequestCap = 16 * 1024;
constexpr int kBrowserPollMs = 100;

bool isAuthorizePage(const std::string& url) {
    // Only these two authorize pages, each including its query mark, are handed to the opener; any
    // other URL starts nothing.
    return url.starts_with("https://openrouter.ai/auth?") || url.starts_with("https://huggingface.co/oauth/authorize?");
}

void answerBrowser(int client, std::string_view status, std::string_view text) {
    const std::string reply = "HTTP/1.1 " + std::string(status) +
                              "\r\nContent-Type: text/plain; charset=utf-8\r\nCache-Control: no-store\r\n"
                              "Connection: close\r\nContent-Length: " +
                              std::to_string(text.size()) + "\r\n\r\n" + std::string(text);
    std::size_t sent = 0;
    while (sent < reply.size()) {
        // MSG_NOSIGNAL stops a browser that has already closed its side from raising SIGPIPE. A
        // short send is retried from where it left off, while an error just gives up, because the
        // reply is a courtesy and the result does not depend on it.
        const auto n = ::send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

// The request target of the first line ("GET <target> HTTP/1.1"), or empty.
std::string callbackTarget(int client) {
    std::string head;
    char buffer[2048];
    // Reading stops at the first CRLF or once 16 KiB have arrived, and each wait is bounded at 2
    // s, so a silent client does not stall the accept loop for longer than that.
    while (head.find("\r\n") == std::string::npos && head.size() < kCallbackRequestCap) {
        pollfd ready{client, POLLIN, 0};
        if (::poll(&ready, 1, 2000) <= 0) return {};
        const auto n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) return {};
        head.append(buffer, static_cast<std::size_t>(n));
    }
    const auto lineEnd = head.find("\r\n");
    if (lineEnd == std::string::npos) return {};
    const std::string line = head.substr(0, lineEnd);
    if (!line.starts_with("GET ")) return {};
    const auto space = line.find(' ', 4);
    if (space == std::string::npos) return {};
    // From "GET /callback/x?code=1 HTTP/1.1" this returns "/callback/x?code=1", the query
    // included; any other method gives an empty target.
    return line.substr(4, space - 4);
}
}  // namespace

ZephraAIWebBrowser::ZephraAIWebBrowser(const qevkit::ProcessStarting& starter, std::string opener, std::string donePage,
                                       std::stop_token cancel, std::chrono::milliseconds limit)
    : starter_(starter),
      opener_(std::move(opener)),
      donePage_(std::move(donePage)),
      cancel_(std::move(cancel)),
      limit_(limit) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname then reads back into `port_`.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener_);
        // Marking the listener closed makes run fail at once and the destructor skip the close.
        listener_ = -1;
        return;
    }
    port_ = ntohs(address.sin_port);
}

ZephraAIWebBrowser::~ZephraAIWebBrowser() {
    if (listener_ >= 0) ::close(listener_);
}

std::expected<std::string, ZephraAIOAuthError> ZephraAIWebBrowser::run(const std::string& authorize,
                                                                       qevkit::ZephraAIProvider provider) {
    const auto failed = [](ZephraAIOAuthError::Kind kind) { return std::unexpected(ZephraAIOAuthError::of(kind)); };
    if (listener_ < 0 || !isAuthorizePage(authorize)) return failed(ZephraAIOAuthError::Kind::browserFailed);
    qevkit::ProcessRequest request;
    request.executable = opener_;
    request.arguments = {authorize};
    if (!starter_.start(request)) return failed(ZephraAIOAuthError::Kind::browserFailed);

    const std::string callbackPath = "/callback/" + std::string(qevkit::rawValue(provider));
    const auto deadline = std::chrono::steady_clock::now() + limit_;
    // Each pass waits at most 100 ms for a connection, so Cancel and the time limit are seen soon
    // after they occur; handling a connection can add up to the 2 s read bound on top.
    while (!cancel_.stop_requested() && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{listener_, POLLIN, 0};
        if (::poll(&ready, 1, kBrowserPollMs) <= 0) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        const std::string target = callbackTarget(client);
        // The query is cut off before the path is compared, so "/callback/x?code=1" is matched as
        // "/callback/x"; deeper paths under it are accepted as well.
        const std::string_view path = std::string_view(target).substr(0, target.find('?'));
        const bool isCallback = path == callbackPath || path.starts_with(callbackPath + "/");
        // The done page is fixed text and none of the request is written back; any other path gets
        // an empty 404 and the loop keeps waiting.
        answerBrowser(client, isCallback ? "200 OK" : "404 Not Found", isCallback ? donePage_ : "");
        ::close(client);
        // The returned URL keeps the full target, query included, so the caller can read the
        // parameters the provider sent back.
        if (isCallback) return "http://127.0.0.1:" + std::to_string(port_) + target;
    }
    // Cancel and an expired limit both end as cancelled.
    return failed(ZephraAIOAuthError::Kind::cancelled);
}

std::string ZephraAIWebBrowser::donePageText() { return qevkit::L10n::shared().t("qev.zephraai.signin.donePage"); }

bool ZephraAIWebBrowser::openPage(const std::string& url, const qevkit::ProcessStarting& starter,
                                  const std::string& opener) {
    // The endpoint check decides which pages may be opened; anything it rejects starts no process.
    if (!ZephraAIEndpoint::isBrowserPage(url)) return false;
    qevkit::ProcessRequest request;
    request.executable = opener;
    request.arguments = {url};
    return starter.start(request);
}

}  // namespace ivuoutbound
