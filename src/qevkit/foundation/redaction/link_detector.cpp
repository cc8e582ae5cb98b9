#include "qevkit/foundation/redaction/link_detector.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include "qevkit/foundation/core/icu_utf8.h"
#include "qevkit/foundation/core/log.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/redaction/psl_library.h"

namespace qevkit {

namespace {

// Alternatives, tried in this order at each place: an e-mail address (group
// 1), an address with a scheme (group 2 the scheme), a host name (group 3,
// its last label group 4) with an optional port, path, query or fragment.
// A host name never starts inside a word, a path or an address.
constexpr std::string_view kLinkPattern =
    "((?:mailto:)?[\\w.%+-]+@[\\w-]+(?:\\.[\\w-]+)+)"
    "|\\b([a-z][a-z0-9+.-]*)://[^\\s<>\"'`(){}\\[\\]]+"
    "|(?<![\\w.@/-])((?:[\\p{L}\\p{N}](?:[\\p{L}\\p{N}-]*[\\p{L}\\p{N}])?\\.)+(\\p{L}{2,63}))\\b"
    "(?::[0-9]{1,5})?(?:[/?#][^\\s<>\"'`(){}\\[\\]]*)?";

// What ends a sentence or a clause rather than the link before it.
constexpr std::string_view kClosingPunctuation = ".,;:!?*";

// libpsl once `pslLibrary()` has been checked to hold it: opened when links
// are first looked for.
const PslLibrary& psl() { return *pslLibrary(); }

const psl_ctx_t* publicSuffixes() {
    if (!pslLibrary()) {
        Log::application("links").error("no link finding: " + pslLibrary().error());
        return nullptr;
    }
    if (const psl_ctx_t* builtIn = psl().psl_builtin()) return builtIn;
    return psl().psl_latest(nullptr);  // kept for the process's life
}

std::string pathOf(std::string_view link) {
    const std::size_t scheme = link.find("://");
    const std::string_view rest = scheme == std::string_view::npos ? link : link.substr(scheme + 3);
    const std::size_t begin = rest.find_first_of("/?#");
    if (begin == std::string_view::npos || rest[begin] != '/') return {};
    const std::size_t end = rest.find_first_of("?#", begin);
    return std::string(rest.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
}

struct UTextCloser {
    void operator()(UText* text) const { utext_close(text); }
};

}  // namespace

LinkDetector::LinkDetector(std::unique_ptr<icu::RegexPattern> pattern, const psl_ctx_st* suffixes)
    : pattern_(std::move(pattern)), suffixes_(suffixes) {}

LinkDetector::~LinkDetector() = default;

const LinkDetector* LinkDetector::shared() {
    static const std::unique_ptr<const LinkDetector> detector = []() -> std::unique_ptr<const LinkDetector> {
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError{};
        std::unique_ptr<icu::RegexPattern> pattern(icu::RegexPattern::compile(
            IcuUtf8::unicode(kLinkPattern), UREGEX_CASE_INSENSITIVE, parseError, status));
        const psl_ctx_t* suffixes = publicSuffixes();
        if (U_FAILURE(status) || !pattern || !suffixes) return nullptr;
        return std::unique_ptr<const LinkDetector>(new LinkDetector(std::move(pattern), suffixes));
    }();
    return detector.get();
}

bool LinkDetector::isTopLevelDomain(std::string_view label) const {
    const std::string name = UnicodeText::lowercased(label);
    return psl().psl_is_public_suffix2(suffixes_, name.c_str(), PSL_TYPE_ICANN | PSL_TYPE_NO_STAR_RULE) != 0;
}

std::vector<FoundLink> LinkDetector::links(std::string_view text) const {
    std::vector<FoundLink> out;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UText, UTextCloser> input(
        utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status));
    std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(status));
    if (U_FAILURE(status) || !matcher) return out;
    matcher->reset(input.get());
    const auto span = [&](int group) -> std::string_view {
        UErrorCode s = U_ZERO_ERROR;
        const int64_t start = matcher->start64(group, s);
        const int64_t end = matcher->end64(group, s);
        if (U_FAILURE(s) || start < 0 || end < start || static_cast<std::size_t>(end) > text.size()) return {};
        return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    };
    while (matcher->find(status) && U_SUCCESS(status)) {
        std::string_view found = span(0);
        if (found.empty()) continue;
        std::string scheme;
        if (!span(1).empty()) {
            scheme = "mailto";
        } else if (const std::string_view written = span(2); !written.empty()) {
            scheme = UnicodeText::lowercased(written);
        } else {
            const std::string_view host = span(3);
            if (!UnicodeText::lowercased(host).starts_with("www.") && !isTopLevelDomain(span(4))) continue;
            scheme = "http";
        }
        while (!found.empty() && kClosingPunctuation.find(found.back()) != std::string_view::npos)
            found.remove_suffix(1);
        if (found.ends_with("://")) continue;  // a scheme and no address
        const std::size_t start = static_cast<std::size_t>(found.data() - text.data());
        out.push_back({start, found.size(), std::move(scheme), pathOf(found)});
    }
    return out;
}

bool LinkDetector::foundIn(std::string_view text) const { return !links(text).empty(); }

}  // namespace qevkit
