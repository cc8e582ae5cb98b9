#pragma once
#include <string>

namespace testsupport {

// What a provider's authorize page does in a sign-in test: it reads the
// callback address out of the page's own address and sends the browser back
// there with a code.
inline std::string callbackFromAuthorize(const std::string& authorize, const std::string& code) {
    const auto start = authorize.find("callback_url=") + 13;
    std::string callback = authorize.substr(start, authorize.find('&', start) - start);
    for (std::size_t at; (at = callback.find("%3A")) != std::string::npos;) callback.replace(at, 3, ":");
    for (std::size_t at; (at = callback.find("%2F")) != std::string::npos;) callback.replace(at, 3, "/");
    return callback + "?code=" + code;
}

}  // namespace testsupport
