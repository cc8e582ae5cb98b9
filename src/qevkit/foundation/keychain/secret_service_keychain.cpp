// The keyring half of the Keychain: libsecret's C interface, kept out of
// every header so GLib stays in this one file. The search for item paths
// alone is in libsecret's lower-level interface.
#include "qevkit/foundation/keychain/secret_library.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "qevkit/foundation/files/random_uuid.h"
#include "qevkit/foundation/keychain/keychain.h"
#include "qevkit/foundation/keychain/secret_service_failure.h"

namespace qevkit {

namespace {

// Only reached once an operation has found the library loaded.
const SecretLibrary& keyringLibrary() { return *secretLibrary(); }

// Without libsecret there is no keyring to reach, and the reason is kept.
std::optional<KeychainFailure> keyringMissing() {
    // The first call here loads libsecret. A failed load is reported as noKeyring carrying the
    // loader's message, before any D-Bus work is tried.
    const auto& library = secretLibrary();
    if (library) return std::nullopt;
    return KeychainFailure{KeychainFailure::Kind::noKeyring, library.error()};
}

const SecretSchema* vantorelItemSchema() {
    // Static so the pointer handed to libsecret stays valid for the process. The attribute list
    // ends with a null name. With SECRET_SCHEMA_NONE the schema's name also takes part in
    // matching. Searches pass only service and account; created_ns and item are added when
    // storing.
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

// Deleters for the unique_ptr owners below. GLib's error, hash and list helpers are called
// directly, while GObject and SecretValue unrefs go through the loaded table, so those deleters
// must only run once the library has loaded.
struct GErrorFree {
    void operator()(GError* e) const { g_error_free(e); }
};
struct GObjectUnref {
    void operator()(gpointer o) const { keyringLibrary().g_object_unref(o); }
};
struct HashUnref {
    void operator()(GHashTable* t) const { g_hash_table_unref(t); }
};
struct ValueUnref {
    void operator()(SecretValue* v) const { keyringLibrary().secret_value_unref(v); }
};
struct ItemsFree {
    // Unrefs every item in the list, then frees the list nodes.
    void operator()(GList* l) const { g_list_free_full(l, keyringLibrary().g_object_unref); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;
using HashPtr = std::unique_ptr<GHashTable, HashUnref>;
using ServicePtr = std::unique_ptr<SecretService, GObjectUnref>;
using ItemsPtr = std::unique_ptr<GList, ItemsFree>;

// Covers a failure that came with no GError, or with one lacking a message.
std::string messageOf(const GError* error, const char* fallback) {
    return error && error->message ? std::string(error->message) : std::string(fallback);
}

// Cancels its cancellable once `within` has passed, from a thread of its
// own: libsecret's blocking calls run a main loop of their own that honours
// a cancellable but knows no time-out shorter than D-Bus's 25 s.
class Deadline {
public:
    // The cancellable exists before the thread starts. The thread is started in the body, after
    // the mutex, condition and flags are already constructed, because it reads them from its first
    // moment.
    explicit Deadline(std::chrono::milliseconds within) : cancellable_(keyringLibrary().g_cancellable_new()) {
        timer_ = std::thread([this, within] {
            std::unique_lock hold(mutex_);
            // The predicate form returns true as soon as the destructor sets over_, ending the
            // thread without cancelling; only a real time-out falls through. fired_ is written
            // under the lock, so a later fired() sees it.
            if (wake_.wait_for(hold, within, [this] { return over_; })) return;
            fired_ = true;
            keyringLibrary().g_cancellable_cancel(cancellable_);
        });
    }
    // Ends the timer early and joins it before dropping the cancellable, so the thread can never
    // cancel an object already unreffed.
    ~Deadline() {
        {
            std::lock_guard hold(mutex_);
            over_ = true;
        }
        wake_.notify_one();
        timer_.join();
        keyringLibrary().g_object_unref(cancellable_);
    }
    // Not copyable: the timer thread holds this object's address.
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    GCancellable* cancellable() const { return cancellable_; }
    // Locked because the timer thread writes fired_.
    bool fired() const {
        std::lock_guard hold(mutex_);
        return fired_;
    }
    // A fired deadline turns any error, or none, into notAnswering. Otherwise the error's domain
    // and code decide, and the fallback stands in for a missing message.
    KeychainFailure failure(const GError* error, const char* fallback) const {
        return {secretServiceFailureKind(error, fired()), messageOf(error, fallback)};
    }

private:
    GCancellable* cancellable_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool over_ = false;
    bool fired_ = false;
    std::thread timer_;
};

// Reaching the keyring at all: a session without a bus, or a bus without a
// Secret Service, is a session without a keyring; one that does not answer
// in time is not answering.
std::expected<ServicePtr, KeychainFailure> openService(SecretServiceFlags flags, const Deadline& deadline) {
    GError* raw = nullptr;
    SecretService* service = keyringLibrary().secret_service_get_sync(flags, deadline.cancellable(), &raw);
    // Owns the error on both paths.
    ErrorPtr error(raw);
    if (service) return ServicePtr(service);
    KeychainFailure failure = deadline.failure(error.get(), "no Secret Service keyring is running");
    // Only a time-out keeps its kind. Anything else, such as a D-Bus error that would map to
    // refused, counts as no keyring at all.
    if (failure.kind != KeychainFailure::Kind::notAnswering) failure.kind = KeychainFailure::Kind::noKeyring;
    return std::unexpected(failure);
}

HashPtr attributesOf(const KeychainItemName& name) {
    // The table frees keys and values with g_free, so each insert hands it fresh g_strdup copies.
    // addWithId later inserts two more keys into the same table.
    GHashTable* table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
    g_hash_table_insert(table, g_strdup("service"), g_strdup(name.service.c_str()));
    g_hash_table_insert(table, g_strdup("account"), g_strdup(name.account.c_str()));
    return HashPtr(table);
}

struct ItemOrder {
    // An item without created_ns keeps the largest value and sorts after every dated one. Equal
    // times fall back to comparing item ids as strings.
    unsigned long long createdNs = std::numeric_limits<unsigned long long>::max();
    std::string id;
    bool operator<(const ItemOrder& o) const { return createdNs != o.createdNs ? createdNs < o.createdNs : id < o.id; }
};

ItemOrder orderOf(SecretItem* item) {
    ItemOrder order;
    HashPtr attributes(keyringLibrary().secret_item_get_attributes(item));
    // strtoull reads the zero-padded stamp back as a number; text with no digits gives 0 and sorts
    // first. The attribute table is a new reference, released by the HashPtr.
    if (auto* created = static_cast<const char*>(g_hash_table_lookup(attributes.get(), "created_ns")))
        order.createdNs = std::strtoull(created, nullptr, 10);
    if (auto* id = static_cast<const char*>(g_hash_table_lookup(attributes.get(), "item"))) order.id = id;
    return order;
}

// The items of the name, locked or not, with their attributes and no secret.
std::expected<ItemsPtr, KeychainFailure> itemsOf(SecretService* service, const KeychainItemName& name,
                                                 const Deadline& deadline) {
    HashPtr attributes = attributesOf(name);
    GError* raw = nullptr;
    // SECRET_SEARCH_ALL returns every match instead of only the first.
    GList* items = keyringLibrary().secret_service_search_sync(service, vantorelItemSchema(), attributes.get(),
                                                               SECRET_SEARCH_ALL, deadline.cancellable(), &raw);
    // Wrapped before the error check so the list is freed on the failure path too. A search with
    // no matches yields a null list and no error, which is success.
    ItemsPtr list(items);
    ErrorPtr error(raw);
    if (error) return std::unexpected(deadline.failure(error.get(), "the keyring search failed"));
    return list;
}

// The service with a session and the name's items, both within one
// answer's deadline; the items outlive the deadline's cancellable.
struct ServiceAndItems {
    ServicePtr service;
    ItemsPtr items;
};
std::expected<ServiceAndItems, KeychainFailure> serviceAndItems(const KeychainItemName& name,
                                                                std::chrono::milliseconds within) {
    // This deadline's thread is joined when the function returns; the service and items stay owned
    // by the result.
    const Deadline answer(within);
    auto opened = openService(SECRET_SERVICE_OPEN_SESSION, answer);
    if (!opened) return std::unexpected(opened.error());
    auto found = itemsOf(opened->get(), name, answer);
    if (!found) return std::unexpected(found.error());
    return ServiceAndItems{std::move(*opened), std::move(*found)};
}

KeychainFailure stayedLocked() { return {KeychainFailure::Kind::dismissed, "the keyring stayed locked"}; }

}  // namespace

// Picks the item with the smallest ItemOrder and unlocks it if needed, under the longer prompt
// deadline. It then loads the secret under a fresh answer deadline and copies the bytes out. No
// item at all is success with an empty optional, distinct from any failure.
std::expected<std::optional<std::string>, KeychainFailure> SecretServiceKeychain::readEarliest(
    const KeychainItemName& name) const {
    if (auto missing = keyringMissing()) return std::unexpected(*missing);
    auto opened = serviceAndItems(name, answerWithin_);
    if (!opened) return std::unexpected(opened.error());
    ServicePtr service = std::move(opened->service);
    ItemsPtr items = std::move(opened->items);
    SecretItem* earliest = nullptr;
    ItemOrder best;
    for (GList* l = items.get(); l; l = l->next) {
        auto* item = static_cast<SecretItem*>(l->data);
        const ItemOrder order = orderOf(item);
        // The first item is taken unconditionally; later ones replace it only when strictly
        // earlier. For example, created_ns 5 beats 9, and with equal times id "a" beats "b".
        if (!earliest || order < best) {
            earliest = item;
            best = order;
        }
    }
    if (!earliest) return std::optional<std::string>{};
    if (keyringLibrary().secret_item_get_locked(earliest)) {
        // The user answers the unlock prompt, in their own time.
        const Deadline prompt(promptWithin_);
        // A one-node list on the stack passes just this item to the unlock call.
        GList one = {earliest, nullptr, nullptr};
        GList* unlocked = nullptr;
        GError* raw = nullptr;
        const gint count =
            keyringLibrary().secret_service_unlock_sync(service.get(), &one, prompt.cancellable(), &unlocked, &raw);
        ItemsPtr unlockedList(unlocked);
        ErrorPtr error(raw);
        if (error) return std::unexpected(prompt.failure(error.get(), "the keyring stayed locked"));
        // No error but nothing unlocked is reported as the prompt being dismissed.
        if (count < 1) return std::unexpected(stayedLocked());
    }
    {
        const Deadline answer(answerWithin_);
        GError* raw = nullptr;
        // Loading fetches the secret into the item, from which secret_item_get_secret then reads
        // it.
        keyringLibrary().secret_item_load_secret_sync(earliest, answer.cancellable(), &raw);
        ErrorPtr error(raw);
        if (error) return std::unexpected(answer.failure(error.get(), "the keyring kept the secret"));
    }
    std::unique_ptr<SecretValue, ValueUnref> value(keyringLibrary().secret_item_get_secret(earliest));
    // A null value means no secret was loaded, reported as still locked.
    if (!value) return std::unexpected(stayedLocked());
    gsize length = 0;
    const gchar* bytes = keyringLibrary().secret_value_get(value.get(), &length);
    // Built from pointer and length so zero bytes inside the secret are kept.
    return std::optional(std::string(bytes, length));
}

// Searches for D-Bus object paths only, so no item objects are made and nothing is unlocked. A
// match in either the unlocked or the locked array counts.
std::expected<bool, KeychainFailure> SecretServiceKeychain::contains(const KeychainItemName& name) const {
    if (auto missing = keyringMissing()) return std::unexpected(*missing);
    const Deadline answer(answerWithin_);
    auto service = openService(SECRET_SERVICE_OPEN_SESSION, answer);
    if (!service) return std::unexpected(service.error());
    HashPtr attributes = attributesOf(name);
    gchar** unlocked = nullptr;
    gchar** locked = nullptr;
    GError* raw = nullptr;
    keyringLibrary().secret_service_search_for_dbus_paths_sync(service->get(), vantorelItemSchema(), attributes.get(),
                                                               answer.cancellable(), &unlocked, &locked, &raw);
    ErrorPtr error(raw);
    // Read before the arrays are freed. g_strfreev does nothing on null, so either array may be
    // absent.
    const bool found = (unlocked && unlocked[0]) || (locked && locked[0]);
    g_strfreev(unlocked);
    g_strfreev(locked);
    if (error) return std::unexpected(answer.failure(error.get(), "the keyring search failed"));
    return found;
}

// Opens the service and checks the default collection under one answer deadline. It then stores
// the item under a deadline chosen by whether a prompt may follow. The item gets a created_ns
// stamp and a random id, and the id is returned so replace can tell it from older items.
std::expected<std::string, KeychainFailure> SecretServiceKeychain::addWithId(const KeychainItemName& name,
                                                                             const std::string& label,
                                                                             const std::string& bytes) {
    if (auto missing = keyringMissing()) return std::unexpected(*missing);
    ServicePtr service;
    bool mayPrompt = false;
    {
        const Deadline answer(answerWithin_);
        auto opened = openService(SECRET_SERVICE_OPEN_SESSION, answer);
        if (!opened) return std::unexpected(opened.error());
        // Kept beyond this block so the store below reuses the same service.
        service = std::move(*opened);
        GError* raw = nullptr;
        SecretCollection* collection = keyringLibrary().secret_collection_for_alias_sync(
            service.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, answer.cancellable(), &raw);
        ErrorPtr error(raw);
        if (error) return std::unexpected(answer.failure(error.get(), "the keyring has no place for the item"));
        // No default collection yet: the keyring asks for one to be made.
        mayPrompt = !collection || keyringLibrary().secret_collection_get_locked(collection);
        // Only the flag outlives this block. A locked default collection sets it too, so storing
        // then gets the prompt deadline.
        if (collection) keyringLibrary().g_object_unref(collection);
    }
    auto id = randomUuidString();
    // Nothing is stored when no id can be made.
    if (!id) return std::unexpected(KeychainFailure{KeychainFailure::Kind::refused, "no random id for the item"});
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    char created[32];
    // Nanoseconds since the epoch, zero-padded to 20 digits: 42 becomes 00000000000000000042.
    std::snprintf(created, sizeof created, "%020lld", static_cast<long long>(ns));
    HashPtr attributes = attributesOf(name);
    g_hash_table_insert(attributes.get(), g_strdup("created_ns"), g_strdup(created));
    g_hash_table_insert(attributes.get(), g_strdup("item"), g_strdup(id->c_str()));
    // The explicit length keeps zero bytes, and the content type marks the secret as raw bytes.
    std::unique_ptr<SecretValue, ValueUnref> value(
        keyringLibrary().secret_value_new(bytes.data(), static_cast<gssize>(bytes.size()), "application/octet-stream"));
    const Deadline store(mayPrompt ? promptWithin_ : answerWithin_);
    GError* raw = nullptr;
    const gboolean stored = keyringLibrary().secret_service_store_sync(
        service.get(), vantorelItemSchema(), attributes.get(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.get(),
        store.cancellable(), &raw);
    ErrorPtr error(raw);
    // Checks the return value rather than the error. With no GError and no time-out, the failure
    // is refused with the fallback message.
    if (!stored) return std::unexpected(store.failure(error.get(), "the keyring refused the item"));
    return *id;
}

std::expected<void, KeychainFailure> SecretServiceKeychain::addNew(const KeychainItemName& name,
                                                                   const std::string& label, const std::string& bytes) {
    // Only the id is dropped; every failure passes through.
    auto added = addWithId(name, label, bytes);
    if (!added) return std::unexpected(added.error());
    return {};
}

std::expected<void, KeychainFailure> SecretServiceKeychain::replace(const KeychainItemName& name,
                                                                    const std::string& label,
                                                                    const std::string& bytes) {
    // Once the add succeeds, the name keeps at least the new item. If a later step fails, the new
    // item and any undeleted older ones remain, and readEarliest returns the oldest of them.
    auto added = addWithId(name, label, bytes);
    if (!added) return std::unexpected(added.error());
    auto opened = serviceAndItems(name, answerWithin_);
    if (!opened) return std::unexpected(opened.error());
    ServicePtr service = std::move(opened->service);
    ItemsPtr items = std::move(opened->items);
    for (GList* l = items.get(); l; l = l->next) {
        auto* item = static_cast<SecretItem*>(l->data);
        // Skips the item just stored, recognised by its item attribute matching the returned id.
        if (orderOf(item).id == *added) continue;
        // Each delete gets its own deadline, the prompt one for a locked item.
        const Deadline remove(keyringLibrary().secret_item_get_locked(item) ? promptWithin_ : answerWithin_);
        GError* raw = nullptr;
        keyringLibrary().secret_item_delete_sync(item, remove.cancellable(), &raw);
        ErrorPtr error(raw);
        // Stops at the first delete that fails; items after it in the list are left in place.
        if (error) return std::unexpected(remove.failure(error.get(), "the keyring kept an older item"));
    }
    return {};
}

std::expected<void, KeychainFailure> SecretServiceKeychain::removeAll(const KeychainItemName& name) {
    if (auto missing = keyringMissing()) return std::unexpected(*missing);
    const Deadline answer(answerWithin_);
    auto service = openService(SECRET_SERVICE_OPEN_SESSION, answer);
    if (!service) return std::unexpected(service.error());
    HashPtr attributes = attributesOf(name);
    GError* raw = nullptr;
    // One call removes every item matching the schema and the name's service and account.
    keyringLibrary().secret_service_clear_sync(service->get(), vantorelItemSchema(), attributes.get(),
                                               answer.cancellable(), &raw);
    ErrorPtr error(raw);
    if (error) return std::unexpected(answer.failure(error.get(), "the keyring kept the item"));
    return {};
}

// Checked in order: the caller's own time-out first, then a missing error, then each domain.
// Anything unmatched is refused.
KeychainFailure::Kind secretServiceFailureKind(const GError* error, bool timedOut) {
    using Kind = KeychainFailure::Kind;
    if (timedOut) return Kind::notAnswering;
    if (!error) return Kind::refused;
    // The domains are GIO's and libsecret's: without the library no error
    // of theirs can have come.
    const auto& library = secretLibrary();
    // Without the library its quark functions cannot be called.
    if (!library) return Kind::refused;
    // GIO's timed-out and cancelled codes mean not answering, including a cancellation the
    // deadline did not cause.
    if (error->domain == library->g_io_error_quark())
        return error->code == G_IO_ERROR_TIMED_OUT || error->code == G_IO_ERROR_CANCELLED ? Kind::notAnswering
                                                                                          : Kind::refused;
    if (error->domain == library->g_dbus_error_quark()) {
        switch (error->code) {
            // No process owns the Secret Service name or can be started for it.
            case G_DBUS_ERROR_SERVICE_UNKNOWN:
            case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
            case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
            case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
            case G_DBUS_ERROR_SPAWN_CHILD_EXITED: return Kind::noKeyring;
            case G_DBUS_ERROR_NO_REPLY:
            case G_DBUS_ERROR_TIMEOUT:
            case G_DBUS_ERROR_TIMED_OUT: return Kind::notAnswering;
            default: return Kind::refused;
        }
    }
    // A locked item or collection is reported as dismissed, the same kind stayedLocked uses.
    if (error->domain == library->secret_error_get_quark() && error->code == SECRET_ERROR_IS_LOCKED)
        return Kind::dismissed;
    return Kind::refused;
}

}  // namespace qevkit
