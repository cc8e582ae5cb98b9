/*
 * Wraps a libcurl URL handle, reached through a runtime library table, together with the exact
 * text it was parsed from. parse() rejects empty or NUL-containing text, lets libcurl parse the
 * rest, then adds its own checks on the written text before returning a value. The accessors ask
 * libcurl for a part on every call and lowercase the scheme and host. Copying duplicates the
 * handle, and replacePathAndQuery edits a duplicate, so a refused change leaves the URL as it was.
 */
#include "qevkit/foundation/net/parsed_url.h"

#include <curl/curl.h>

#include "qevkit/foundation/core/curl_library.h"

#include <algorithm>
#include <charconv>

namespace qevkit {

namespace {

// libcurl once `curlLibrary()` has been checked to hold it: a parsed URL
// exists only where it was.
const CurlLibrary& lib() { return *curlLibrary(); }

// Gives nullopt for a null handle, a part libcurl reports missing, or any error; a found value is
// copied and libcurl's buffer freed.
std::optional<std::string> partOf(CURLU* url, CURLUPart part) {
    char* value = nullptr;
    if (!url || lib().url_get(url, part, &value, 0) != CURLUE_OK || !value) return std::nullopt;
    std::string out(value);
    lib().free(value);
    return out;
}

// Only A–Z are changed, so the result does not depend on the C locale and non-ASCII bytes stay as
// they are.
std::string lowerAscii(std::string text) {
    std::ranges::transform(text, text.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return text;
}

}  // namespace

void ParsedUrl::Free::operator()(Curl_URL* url) const { lib().url_cleanup(url); }

std::optional<ParsedUrl> ParsedUrl::parse(std::string_view text, Schemes schemes) {
    // libcurl refuses an empty text too; an address left blank (no team
    // cloud set) must not load it on the GUI thread just to hear so.
    if (text.empty()) return std::nullopt;
    // Without the library nothing can be parsed, so its absence reads as an invalid address.
    if (!curlLibrary()) return std::nullopt;
    ParsedUrl parsed;
    parsed.url_.reset(lib().url());
    if (!parsed.url_) return std::nullopt;
    // The text is kept as written because the checks below compare against it.
    parsed.written_ = std::string(text);
    // A NUL would end the text libcurl reads before the end this caller meant.
    if (parsed.written_.find('\0') != std::string::npos) return std::nullopt;
    // Schemes::any also lets libcurl accept schemes it cannot fetch; otherwise it refuses them.
    const unsigned flags = schemes == Schemes::any ? CURLU_NON_SUPPORT_SCHEME : 0U;
    if (lib().url_set(parsed.url_.get(), CURLUPART_URL, parsed.written_.c_str(), flags) != CURLUE_OK)
        return std::nullopt;
    const std::string scheme = parsed.scheme();
    parsed.schemeLength_ = scheme.size();
    const std::string_view written = parsed.written_;
    if (written.size() <= scheme.size() || written[scheme.size()] != ':' ||
        lowerAscii(std::string(written.substr(0, scheme.size()))) != scheme) {
        return std::nullopt;
    }
    if (partOf(parsed.url_.get(), CURLUPART_HOST)) {
        const std::string_view rest = written.substr(scheme.size() + 1);
        if (!rest.starts_with("//") || rest.substr(2).starts_with('/')) return std::nullopt;
    }
    // A backslash in the user or password makes the whole address invalid.
    for (const auto& part : {parsed.user(), parsed.password()})
        if (part && part->find('\\') != std::string::npos) return std::nullopt;
    return parsed;
}

ParsedUrl::ParsedUrl(const ParsedUrl& other)
    : url_(other.url_ ? lib().url_dup(other.url_.get()) : nullptr),
      written_(other.written_),
      schemeLength_(other.schemeLength_) {}

ParsedUrl& ParsedUrl::operator=(const ParsedUrl& other) {
    // Builds a copy first and then moves it in; assignment to itself is skipped.
    if (this != &other) *this = ParsedUrl(other);
    return *this;
}

ParsedUrl::~ParsedUrl() = default;

// Empty when libcurl has no scheme part.
std::string ParsedUrl::scheme() const { return lowerAscii(partOf(url_.get(), CURLUPART_SCHEME).value_or("")); }

std::optional<std::string> ParsedUrl::user() const { return partOf(url_.get(), CURLUPART_USER); }

std::optional<std::string> ParsedUrl::password() const { return partOf(url_.get(), CURLUPART_PASSWORD); }

std::string ParsedUrl::host() const { return lowerAscii(partOf(url_.get(), CURLUPART_HOST).value_or("")); }

std::optional<int> ParsedUrl::port() const {
    const auto digits = partOf(url_.get(), CURLUPART_PORT);
    if (!digits) return std::nullopt;
    int port = 0;
    // The whole port string must be digits that fit an int; otherwise the result is nullopt, as
    // when no port is set.
    const auto [end, error] = std::from_chars(digits->data(), digits->data() + digits->size(), port);
    if (error != std::errc{} || end != digits->data() + digits->size()) return std::nullopt;
    return port;
}

std::string ParsedUrl::path() const { return partOf(url_.get(), CURLUPART_PATH).value_or(""); }

std::optional<std::string> ParsedUrl::query() const { return partOf(url_.get(), CURLUPART_QUERY); }

std::optional<std::string> ParsedUrl::fragment() const { return partOf(url_.get(), CURLUPART_FRAGMENT); }

std::string ParsedUrl::text() const { return partOf(url_.get(), CURLUPART_URL).value_or(""); }

bool ParsedUrl::replacePathAndQuery(std::string_view path, std::string_view query) {
    // The path must be absolute, and a leading "//" would be read as an authority that changes the
    // host.
    if (!path.starts_with('/') || path.starts_with("//")) return false;
    std::string reference(path);
    if (!query.empty()) reference += "?" + std::string(query);
    // A '#' would start a fragment and a NUL would cut the text short, so either one refuses the
    // change.
    if (reference.find_first_of(std::string_view("#\0", 2)) != std::string::npos) return false;
    // Setting the parts one by one would turn escapes to lower case; a
    // reference keeps them as written.
    if (!url_) return false;
    // Works on a duplicate, so a reference libcurl refuses leaves url_ untouched; on success the
    // duplicate replaces it.
    std::unique_ptr<Curl_URL, Free> next(lib().url_dup(url_.get()));
    if (!next || lib().url_set(next.get(), CURLUPART_URL, reference.c_str(), 0) != CURLUE_OK) return false;
    url_ = std::move(next);
    return true;
}

}  // namespace qevkit
