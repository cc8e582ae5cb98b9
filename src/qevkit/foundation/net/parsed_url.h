#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct Curl_URL;

namespace qevkit {

// An absolute URL as libcurl reads it. Requests are sent with libcurl, so a
// rule judged on these parts (https only, this computer, where a token may
// go) judges the address the request really goes to.
class ParsedUrl {
public:
    enum class Schemes { known, any };

    // None when libcurl refuses the text (blanks, control characters, a bad
    // host or port, a scheme it does not speak unless `any`), and where
    // readers disagree on the host: slashes after the scheme other than
    // exactly two before a host (libcurl reads "https:/x" and "https:///x"
    // as the host x, the standard as none), or a backslash before the "@"
    // (a browser ends the host there, libcurl does not).
    static std::optional<ParsedUrl> parse(std::string_view text, Schemes schemes = Schemes::known);

    ParsedUrl(const ParsedUrl& other);
    ParsedUrl& operator=(const ParsedUrl& other);
    ParsedUrl(ParsedUrl&&) noexcept = default;
    ParsedUrl& operator=(ParsedUrl&&) noexcept = default;
    ~ParsedUrl();

    // Lower case.
    std::string scheme() const;
    // The scheme as the text spells it, for rules that compare it exactly.
    std::string_view writtenScheme() const { return std::string_view(written_).substr(0, schemeLength_); }
    std::optional<std::string> user() const;
    std::optional<std::string> password() const;
    // The host libcurl connects to, lower case: escapes decoded, IPv4 in
    // dotted decimal, IPv6 in brackets; empty when there is none.
    std::string host() const;
    // Only a port the text names.
    std::optional<int> port() const;
    std::string path() const;
    std::optional<std::string> query() const;
    std::optional<std::string> fragment() const;
    // The address as libcurl writes it back.
    std::string text() const;

    // Takes this path and query (both already percent-encoded; an empty
    // query is none) and drops the fragment, as libcurl resolves a reference
    // against this address (dot segments go). False, and nothing changed,
    // unless the path begins with exactly one "/".
    bool replacePathAndQuery(std::string_view path, std::string_view query = {});

private:
    struct Free {
        void operator()(Curl_URL* url) const;
    };
    ParsedUrl() = default;

    std::unique_ptr<Curl_URL, Free> url_;
    std::string written_;
    std::size_t schemeLength_ = 0;
};

}  // namespace qevkit
