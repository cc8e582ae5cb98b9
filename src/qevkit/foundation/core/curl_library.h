#pragma once
#include <curl/curl.h>

#include <expected>
#include <string>

namespace qevkit {

// The libcurl functions the program calls. Members drop the "curl_" prefix:
// with GCC, curl's header makes curl_easy_setopt and curl_easy_getinfo
// type-checking macros, which a member of the same name would trip.
#define QEVKIT_CURL_FUNCTIONS(X)                                                                            \
    X(global_init)                                                                                          \
    X(easy_init)                                                                                            \
    X(easy_cleanup) X(easy_setopt) X(easy_getinfo) X(easy_perform) X(easy_strerror) X(free) X(slist_append) \
        X(slist_free_all) X(strequal) X(strnequal) X(url) X(url_cleanup) X(url_get) X(url_set) X(url_dup)   \
            X(easy_escape) X(easy_unescape)

struct CurlLibrary {
#define QEVKIT_CURL_MEMBER(name) decltype(&::curl_##name) name = nullptr;
    QEVKIT_CURL_FUNCTIONS(QEVKIT_CURL_MEMBER)
#undef QEVKIT_CURL_MEMBER

    // The library under `soname`, its functions resolved and its global
    // set-up done; or why it could not be loaded.
    static std::expected<CurlLibrary, std::string> open(const std::string& soname);
};

// libcurl for the process, opened when the network is first used rather
// than at start (it brings some twenty libraries: Kerberos, LDAP, SSH,
// RTMP...). Opened once; thread-safe.
const std::expected<CurlLibrary, std::string>& curlLibrary();

}  // namespace qevkit
