#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

struct psl_ctx_st;

namespace qevkit {

// One link found in free text.
struct FoundLink {
    // Where it lies, in bytes of the UTF-8 text.
    std::size_t start = 0;
    std::size_t size = 0;
    // Lower case: as written, "mailto" for an e-mail address, "http" for a
    // host name written without one.
    std::string scheme;
    // From the first "/" after the host up to a query or fragment; empty
    // when there is none.
    std::string path;
    bool operator==(const FoundLink&) const = default;
};

// Finds links in free text the way a reader would see them: addresses with a
// scheme ("https://…", "ftp://…"), e-mail addresses (with or without
// "mailto:"), host names starting "www." and bare domain names under a real
// top-level domain ("example.org", "example.co.uk/docs"), told from file
// names and abbreviations ("notes.txt", "e.g.") by the public suffix list.
// Closing punctuation after a link is not part of it. Read-only once built;
// safe on any thread.
class LinkDetector {
public:
    // The one detector, built on first use; nullptr when it cannot be built.
    static const LinkDetector* shared();

    std::vector<FoundLink> links(std::string_view text) const;
    bool foundIn(std::string_view text) const;

    ~LinkDetector();
    LinkDetector(const LinkDetector&) = delete;
    LinkDetector& operator=(const LinkDetector&) = delete;

private:
    LinkDetector(std::unique_ptr<icu::RegexPattern> pattern, const psl_ctx_st* suffixes);
    bool isTopLevelDomain(std::string_view label) const;

    std::unique_ptr<icu::RegexPattern> pattern_;
    const psl_ctx_st* suffixes_;
};

}  // namespace qevkit
