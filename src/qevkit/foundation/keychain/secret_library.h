#pragma once
#define SECRET_API_SUBJECT_TO_CHANGE
#include <libsecret/secret.h>

#include <expected>
#include <string>

namespace qevkit {

// The libsecret functions the keychain calls, and the GIO and GObject ones
// it needs beside them (GLib's own are loaded with Qt anyway).
#define QEVKIT_SECRET_FUNCTIONS(X)               \
    X(secret_service_get_sync)                   \
    X(secret_service_search_sync)                \
    X(secret_service_search_for_dbus_paths_sync) \
    X(secret_service_unlock_sync)                \
    X(secret_service_store_sync)                 \
    X(secret_service_clear_sync)                 \
    X(secret_item_get_attributes)                \
    X(secret_item_get_locked)                    \
    X(secret_item_load_secret_sync)              \
    X(secret_item_get_secret)                    \
    X(secret_item_delete_sync)                   \
    X(secret_collection_for_alias_sync)          \
    X(secret_collection_get_locked)              \
    X(secret_value_new)                          \
    X(secret_value_get)                          \
    X(secret_value_unref)                        \
    X(secret_error_get_quark)                    \
    X(g_object_unref)                            \
    X(g_cancellable_new)                         \
    X(g_cancellable_cancel)                      \
    X(g_io_error_quark)                          \
    X(g_dbus_error_quark)

struct SecretLibrary {
#define QEVKIT_SECRET_MEMBER(name) decltype(&::name) name = nullptr;
    QEVKIT_SECRET_FUNCTIONS(QEVKIT_SECRET_MEMBER)
#undef QEVKIT_SECRET_MEMBER

    // libsecret under `soname` (GIO and GObject come with it, their functions
    // found through it), or why it could not be loaded.
    static std::expected<SecretLibrary, std::string> open(const std::string& soname);
};

// libsecret for the process, opened when the keyring is first reached
// rather than at start: with GIO and GObject it brings eight libraries.
// Opened once; thread-safe.
const std::expected<SecretLibrary, std::string>& secretLibrary();

}  // namespace qevkit
