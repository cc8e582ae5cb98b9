// The keyring half of the Keychain: libsecret's C interface, kept out of
// every header so GLib stays in this one file.
#include <libsecret/secret.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>

#include "qevkit/foundation/files/random_uuid.h"
#include "qevkit/foundation/keychain/keychain.h"

namespace qevkit {

namespace {

const SecretSchema* vantorelItemSchema() {
    static const SecretSchema schema = {"com.zephraai.vantorel.Secret",
                                        SECRET_SCHEMA_NONE,
                                        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"created_ns", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"item", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

struct GErrorFree {
    void operator()(GError* e) const { g_error_free(e); }
};
struct GObjectUnref {
    void operator()(gpointer o) const { g_object_unref(o); }
};
struct HashUnref {
    void operator()(GHashTable* t) const { g_hash_table_unref(t); }
};
struct ValueUnref {
    void operator()(SecretValue* v) const { secret_value_unref(v); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;
using HashPtr = std::unique_ptr<GHashTable, HashUnref>;

std::string messageOf(const GError* error, const char* fallback) {
    return error && error->message ? std::string(error->message) : std::string(fallback);
}

// Reaching the keyring at all: a session without a bus, or a bus without a
// Secret Service, is a session without a keyring.
std::expected<std::unique_ptr<SecretService, GObjectUnref>, KeychainFailure> openService() {
    GError* raw = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &raw);
    ErrorPtr error(raw);
    if (!service)
        return std::unexpected(KeychainFailure{KeychainFailure::Kind::noKeyring,
                                               messageOf(error.get(), "no Secret Service keyring is running")});
    return std::unique_ptr<SecretService, GObjectUnref>(service);
}

HashPtr attributesOf(const KeychainItemName& name) {
    GHashTable* table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
    g_hash_table_insert(table, g_strdup("service"), g_strdup(name.service.c_str()));
    g_hash_table_insert(table, g_strdup("account"), g_strdup(name.account.c_str()));
    return HashPtr(table);
}

// An error from a call on a reachable service: no Secret Service behind the
// bus name still means no keyring.
KeychainFailure failureOf(const GError* error, const char* fallback) {
    const bool noService =
        error && error->domain == G_DBUS_ERROR &&
        (error->code == G_DBUS_ERROR_SERVICE_UNKNOWN || error->code == G_DBUS_ERROR_NAME_HAS_NO_OWNER ||
         error->code == G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND);
    return {noService ? KeychainFailure::Kind::noKeyring : KeychainFailure::Kind::refused, messageOf(error, fallback)};
}

struct ItemOrder {
    unsigned long long createdNs = std::numeric_limits<unsigned long long>::max();
    std::string id;
    bool operator<(const ItemOrder& o) const { return createdNs != o.createdNs ? createdNs < o.createdNs : id < o.id; }
};

ItemOrder orderOf(SecretItem* item) {
    ItemOrder order;
    HashPtr attributes(secret_item_get_attributes(item));
    if (auto* created = static_cast<const char*>(g_hash_table_lookup(attributes.get(), "created_ns")))
        order.createdNs = std::strtoull(created, nullptr, 10);
    if (auto* id = static_cast<const char*>(g_hash_table_lookup(attributes.get(), "item"))) order.id = id;
    return order;
}

}  // namespace

std::expected<std::optional<std::string>, KeychainFailure> SecretServiceKeychain::readEarliest(
    const KeychainItemName& name) const {
    auto service = openService();
    if (!service) return std::unexpected(service.error());
    HashPtr attributes = attributesOf(name);
    GError* raw = nullptr;
    GList* items = secret_service_search_sync(
        service->get(), vantorelItemSchema(), attributes.get(),
        static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS), nullptr,
        &raw);
    ErrorPtr error(raw);
    if (error) {
        g_list_free_full(items, g_object_unref);
        return std::unexpected(failureOf(error.get(), "the keyring search failed"));
    }
    SecretItem* earliest = nullptr;
    ItemOrder best;
    for (GList* l = items; l; l = l->next) {
        auto* item = static_cast<SecretItem*>(l->data);
        const ItemOrder order = orderOf(item);
        if (!earliest || order < best) {
            earliest = item;
            best = order;
        }
    }
    std::expected<std::optional<std::string>, KeychainFailure> result = std::optional<std::string>{};
    if (earliest) {
        std::unique_ptr<SecretValue, ValueUnref> value(secret_item_get_secret(earliest));
        if (!value) {
            result = std::unexpected(KeychainFailure{KeychainFailure::Kind::refused, "the keyring item stayed locked"});
        } else {
            gsize length = 0;
            const gchar* bytes = secret_value_get(value.get(), &length);
            result = std::optional(std::string(bytes, length));
        }
    }
    g_list_free_full(items, g_object_unref);
    return result;
}

std::expected<std::string, KeychainFailure> SecretServiceKeychain::addWithId(const KeychainItemName& name,
                                                                             const std::string& label,
                                                                             const std::string& bytes) {
    auto service = openService();
    if (!service) return std::unexpected(service.error());
    auto id = randomUuidString();
    if (!id) return std::unexpected(KeychainFailure{KeychainFailure::Kind::refused, "no random id for the item"});
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    char created[32];
    std::snprintf(created, sizeof created, "%020lld", static_cast<long long>(ns));
    HashPtr attributes = attributesOf(name);
    g_hash_table_insert(attributes.get(), g_strdup("created_ns"), g_strdup(created));
    g_hash_table_insert(attributes.get(), g_strdup("item"), g_strdup(id->c_str()));
    std::unique_ptr<SecretValue, ValueUnref> value(
        secret_value_new(bytes.data(), static_cast<gssize>(bytes.size()), "application/octet-stream"));
    GError* raw = nullptr;
    const gboolean stored =
        secret_service_store_sync(service->get(), vantorelItemSchema(), attributes.get(), SECRET_COLLECTION_DEFAULT,
                                  label.c_str(), value.get(), nullptr, &raw);
    ErrorPtr error(raw);
    if (!stored) return std::unexpected(failureOf(error.get(), "the keyring refused the item"));
    return *id;
}

std::expected<void, KeychainFailure> SecretServiceKeychain::addNew(const KeychainItemName& name,
                                                                   const std::string& label, const std::string& bytes) {
    auto added = addWithId(name, label, bytes);
    if (!added) return std::unexpected(added.error());
    return {};
}

std::expected<void, KeychainFailure> SecretServiceKeychain::replace(const KeychainItemName& name,
                                                                    const std::string& label,
                                                                    const std::string& bytes) {
    auto added = addWithId(name, label, bytes);
    if (!added) return std::unexpected(added.error());
    auto service = openService();
    if (!service) return std::unexpected(service.error());
    HashPtr attributes = attributesOf(name);
    GError* raw = nullptr;
    GList* items = secret_service_search_sync(service->get(), vantorelItemSchema(), attributes.get(),
                                              static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL), nullptr, &raw);
    ErrorPtr error(raw);
    std::expected<void, KeychainFailure> result{};
    if (error) result = std::unexpected(failureOf(error.get(), "the keyring search failed"));
    for (GList* l = items; l && result; l = l->next) {
        auto* item = static_cast<SecretItem*>(l->data);
        if (orderOf(item).id == *added) continue;
        GError* deleteRaw = nullptr;
        if (!secret_item_delete_sync(item, nullptr, &deleteRaw)) {
            ErrorPtr deleteError(deleteRaw);
            result = std::unexpected(failureOf(deleteError.get(), "the keyring kept an older item"));
        }
    }
    g_list_free_full(items, g_object_unref);
    return result;
}

std::expected<void, KeychainFailure> SecretServiceKeychain::removeAll(const KeychainItemName& name) {
    auto service = openService();
    if (!service) return std::unexpected(service.error());
    HashPtr attributes = attributesOf(name);
    GError* raw = nullptr;
    secret_service_clear_sync(service->get(), vantorelItemSchema(), attributes.get(), nullptr, &raw);
    ErrorPtr error(raw);
    if (error) return std::unexpected(failureOf(error.get(), "the keyring kept the item"));
    return {};
}

}  // namespace qevkit
