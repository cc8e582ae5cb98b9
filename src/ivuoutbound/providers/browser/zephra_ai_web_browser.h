#pragma once
#include <chrono>
#include <stop_token>
#include <string>

#include "ivuoutbound/providers/signin/zephra_ai_oauth.h"
#include "qevkit/foundation/process/process_runner.h"

namespace ivuoutbound {

// The browser step of a sign-in on the desktop: the authorize page opens in
// the user's browser through the desktop's opener, and the provider sends the
// browser back to a one-shot listener on 127.0.0.1 at a port the system
// picks. The listener answers the callback path with one fixed page that
// echoes nothing, answers any other path "not found" and keeps waiting.
// No browser window closes by itself here, so a sign-in that is never
// finished would wait for ever: the stop token (Cancel) and a time limit end
// it as cancelled.
class ZephraAIWebBrowser final : public ZephraAIBrowserSession {
public:
    static constexpr std::chrono::minutes kSignInLimit{10};

    // `opener`: the desktop's opener, on the starter's allow-list.
    // `donePage`: the text the browser shows after the callback, in the user's language.
    ZephraAIWebBrowser(const qevkit::ProcessStarting& starter, std::string opener, std::string donePage,
                       std::stop_token cancel, std::chrono::milliseconds limit = kSignInLimit);
    ~ZephraAIWebBrowser() override;
    ZephraAIWebBrowser(const ZephraAIWebBrowser&) = delete;
    ZephraAIWebBrowser& operator=(const ZephraAIWebBrowser&) = delete;

    int port() const override { return port_; }
    std::expected<std::string, ZephraAIOAuthError> run(const std::string& authorize,
                                                       qevkit::ZephraAIProvider provider) override;

    // What the browser shows once it has come back, in the user's language.
    static std::string donePageText();

    // Opens a key or revoke page; anything else starts nothing.
    static bool openPage(const std::string& url, const qevkit::ProcessStarting& starter, const std::string& opener);

private:
    const qevkit::ProcessStarting& starter_;
    std::string opener_;
    std::string donePage_;
    std::stop_token cancel_;
    std::chrono::milliseconds limit_;
    int listener_ = -1;
    int port_ = 0;
};

}  // namespace ivuoutbound
