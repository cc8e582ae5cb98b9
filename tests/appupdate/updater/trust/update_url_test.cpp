/*
 * Tests that UpdateUrl::parse reads the host and path extension the way the download would, and
 * that UpdatePolicy::isSecure agrees on two of the addresses.
 */
#include "appupdate/updater/trust/update_url.h"

#include <gtest/gtest.h>

#include "appupdate/updater/trust/update_policy.h"

namespace {

using appupdate::UpdateUrl;

// The host and path judged are the ones the download goes to.
TEST(UpdateUrl, ReadAsTheDownloadReadsIt) {
    struct Row {
        const char* text;
        std::optional<std::string> host;  // none: not an address
        std::string extension = {};
    };
    // The table shows the following: userinfo before "@" is dropped, the host is percent-decoded
    // and lowercased, IPv6 brackets are removed, query and fragment do not count toward the
    // extension, and a trailing ".." leaves none. A file address has an empty host. A backslash, a
    // port above 65535, an empty authority, a space or a missing scheme do not parse.
    const Row rows[] = {
        {"https://updates.example.com@cdn.example/v.tgz", "cdn.example", "tgz"},
        {"https://updates.example.com:pw@cdn.example/v.tgz", "cdn.example", "tgz"},
        {"https://%75pdates.example.com/v.tgz", "updates.example.com", "tgz"},
        {"HTTPS://UPDATES.example.com/V.TGZ", "updates.example.com", "tgz"},
        {"https://[::1]:8443/v.tgz", "::1", "tgz"},
        {"https://updates.example.com/v.tgz?f=x.zip#y.zip", "updates.example.com", "tgz"},
        {"https://updates.example.com/v.tgz/..", "updates.example.com", ""},
        {"file:///v.tgz", "", "tgz"},
        {"https://updates.example.com\\@cdn.example/v.tgz", std::nullopt},
        {"https://updates.example.com:99999/v.tgz", std::nullopt},
        {"https:///updates.example.com/v.tgz", std::nullopt},
        {"https://updates.example.com/v 2.tgz", std::nullopt},
        {"updates.example.com/v.tgz", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const auto url = UpdateUrl::parse(row.text);
        // Hosts are compared whether or not parsing succeeded; the extension is checked only when
        // both sides have a host.
        EXPECT_EQ(url ? std::optional(url->host) : std::nullopt, row.host);
        if (url && row.host) {
            EXPECT_EQ(url->pathExtension(), row.extension);
        }
    }
    EXPECT_TRUE(appupdate::UpdatePolicy::isSecure("https://%75pdates.example.com/v.tgz"));
    EXPECT_FALSE(appupdate::UpdatePolicy::isSecure("https:///updates.example.com/v.tgz"));
}

}  // namespace
