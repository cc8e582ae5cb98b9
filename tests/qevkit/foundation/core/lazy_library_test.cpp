/*
 * Checks that openLazyLibrary and resolveLazyFunction report each failure as text naming the
 * library, and that curlLibrary gives the same curl function table on every call. The curl tests
 * need libcurl.so.4 to be loadable where they run.
 */
#include "qevkit/foundation/core/lazy_library.h"

#include <gtest/gtest.h>

#include <string>

#include "qevkit/foundation/core/curl_library.h"

namespace {

TEST(LazyLibrary, AMissingLibraryIsNamedWithTheLoadersReason) {
    const auto opened = qevkit::openLazyLibrary("libvantorel-absent.so.9");
    ASSERT_FALSE(opened);
    // An rfind at position 0 is a prefix test: the message must begin with the library name and
    // the fixed phrase.
    EXPECT_EQ(opened.error().rfind("libvantorel-absent.so.9 could not be loaded: ", 0), 0u) << opened.error();
    // The loader's own words follow, so the cause (not found, wrong class) shows.
    EXPECT_NE(opened.error().find("No such file"), std::string::npos) << opened.error();
}

TEST(LazyLibrary, AFunctionTheLibraryLacksIsNamed) {
    const auto opened = qevkit::openLazyLibrary("libcurl.so.4");
    ASSERT_TRUE(opened) << opened.error();
    void (*absent)() = nullptr;
    std::string problem;
    // On failure the out pointer stays null and problem carries the explanation.
    EXPECT_FALSE(qevkit::resolveLazyFunction(*opened, "libcurl.so.4", "curl_no_such_function", absent, problem));
    EXPECT_EQ(absent, nullptr);
    EXPECT_EQ(problem, "libcurl.so.4 has no curl_no_such_function: the installed version is too old");
}

TEST(CurlLibrary, LoadedWhenFirstAskedForItWorks) {
    const auto& curl = qevkit::curlLibrary();
    ASSERT_TRUE(curl) << curl.error();
    // Once per process: the same table every time.
    EXPECT_EQ(&curl, &qevkit::curlLibrary());
    // The URL handle and the host string come from curl and are given back through the table's
    // free and url_cleanup.
    CURLU* url = curl->url();
    ASSERT_NE(url, nullptr);
    ASSERT_EQ(curl->url_set(url, CURLUPART_URL, "https://example.org:8443/a?b", 0), CURLUE_OK);
    char* host = nullptr;
    ASSERT_EQ(curl->url_get(url, CURLUPART_HOST, &host, 0), CURLUE_OK);
    EXPECT_STREQ(host, "example.org");
    curl->free(host);
    curl->url_cleanup(url);
    EXPECT_STREQ(curl->easy_strerror(CURLE_OK), "No error");
}

TEST(CurlLibrary, WithoutTheLibraryTheReasonIsGiven) {
    const auto missing = qevkit::CurlLibrary::open("libcurl-absent.so.4");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().rfind("libcurl-absent.so.4 could not be loaded: ", 0), 0u) << missing.error();
}

}  // namespace
