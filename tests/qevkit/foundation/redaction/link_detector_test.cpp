/*
 * Checks LinkDetector's shared instance against sample text: each link's byte offset, length,
 * scheme and path, words that look like file names rather than domains, and the lazily opened
 * public suffix library it relies on.
 */
#include <gtest/gtest.h>

#include "qevkit/foundation/redaction/link_detector.h"
#include "qevkit/foundation/redaction/psl_library.h"

namespace qevkit {

// Defined in the type's namespace so gtest finds it by argument-dependent lookup and prints
// FoundLink values readably in failures.
void PrintTo(const FoundLink& link, std::ostream* out) {
    *out << "{" << link.start << ", " << link.size << ", " << link.scheme << ", \"" << link.path << "\"}";
}

}  // namespace qevkit

namespace {

using qevkit::FoundLink;
using qevkit::LinkDetector;

struct DetectorRow {
    std::string text;
    std::vector<FoundLink> links;
};

TEST(LinkDetector, FindsEachLinkWithItsSchemeAndPath) {
    const LinkDetector* detector = LinkDetector::shared();
    ASSERT_NE(detector, nullptr);
    // Rows give start, size, scheme, path. Trailing '.', ')' or '!' is left out of the span, but
    // query, port and fragment stay in it while path excludes them; the scheme is lowercased, a
    // bare domain gets http and an address with @ gets mailto.
    const std::vector<DetectorRow> rows = {
        {"see https://example.com/docs?x=1.", {{4, 28, "https", "/docs"}}},
        {"(FTP://files.example.net)", {{1, 23, "ftp", ""}}},
        {"example.org", {{0, 11, "http", ""}}},
        {"Acme.CA and example.co.uk/about, too", {{0, 7, "http", ""}, {12, 19, "http", "/about"}}},
        {"at example.com:8080/x#top!", {{3, 22, "http", "/x"}}},
        {"www.intranet/wiki", {{0, 17, "http", "/wiki"}}},
        {"mail bob@example.com.", {{5, 15, "mailto", ""}}},
        {"mailto:bob@example.com", {{0, 22, "mailto", ""}}},
        // Offsets count bytes: "Über " takes six.
        {"Über bücher.de", {{6, 10, "http", ""}}},
        {"notes.txt, main.cpp, e.g. i.e. v1.2.3 Node.js", {}},
        {"src/notes.txt.example", {}},
        {"https:// and http://.", {}},
        {"", {}},
    };
    for (const auto& [text, links] : rows) EXPECT_EQ(detector->links(text), links) << text;
}

TEST(LinkDetector, TellsRealTopLevelDomainsFromFileEndings) {
    const LinkDetector* detector = LinkDetector::shared();
    ASSERT_NE(detector, nullptr);
    for (std::string_view domain : {"a.com", "a.io", "a.ca", "a.de", "a.app", "a.museum", "a.рф"})
        EXPECT_TRUE(detector->foundIn(domain)) << domain;
    // File endings, reserved names such as .local and .internal, and a one-letter ending must all
    // be rejected.
    for (std::string_view word : {"a.txt", "a.json", "a.cpp", "a.js", "a.yaml", "a.local", "a.internal", "a.b"})
        EXPECT_FALSE(detector->foundIn(word)) << word;
}

// The public suffix list's library is opened when links are first looked
// for, not at start; a missing one is named.
TEST(LinkDetector, ItsSuffixLibraryLoadsWhenFirstAskedForOrItsAbsenceIsNamed) {
    const auto& library = qevkit::pslLibrary();
    ASSERT_TRUE(library) << library.error();
    // The same object on each call, so the library is opened once and then reused.
    EXPECT_EQ(&library, &qevkit::pslLibrary());
    EXPECT_NE(library->psl_builtin(), nullptr);
    // An absent name fails with an error that begins with the name itself.
    const auto missing = qevkit::PslLibrary::open("libpsl-absent.so.5");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().rfind("libpsl-absent.so.5 could not be loaded: ", 0), 0u) << missing.error();
}

}  // namespace
