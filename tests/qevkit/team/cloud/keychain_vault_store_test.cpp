/*
 * Tests KeychainVaultStore over an in-memory keychain, reached through a KeychainPrimitives table
 * whose four calls are counted and can be made to refuse. A read recovers a leftover
 * "<account>.acl-staged" copy when the main item is missing. The first read per service and
 * account rewrites the item through a staged copy. A write whose update is refused returns that
 * refusal without adding. The last test pins the status each in-memory call gives.
 */
#include "qevkit/team/cloud/keychain_vault_store.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using qevkit::KeychainPrimitives;
using qevkit::KeychainQuery;
using qevkit::KeychainVaultStore;
namespace Status = qevkit::KeychainStatus;

// The in-memory keyring with the calls counted and any of them made to
// refuse, as a locked keyring would.
struct CountedKeyring {
    // The keychain is shared with base, so items() sees whatever the store wrote through the
    // table.
    std::shared_ptr<qevkit::InMemoryKeychain> keychain = std::make_shared<qevkit::InMemoryKeychain>();
    KeychainPrimitives base = KeychainPrimitives::over(keychain);
    std::atomic<int> calls{0};
    // Gets the call name and query; any non-zero status it returns replaces the real call, so
    // success must be zero for calls to go through.
    std::function<std::int32_t(const char* call, const KeychainQuery&)> refuse = [](const char*, const KeychainQuery&) {
        return Status::success;
    };

    // Each wrapped call counts itself, asks refuse, and forwards to base only when refuse answers
    // success.
    KeychainPrimitives table() {
        KeychainPrimitives t;
        t.copy = [this](const KeychainQuery& q) {
            ++calls;
            if (auto s = refuse("copy", q)) return qevkit::KeychainCopyResult{s, std::nullopt};
            return base.copy(q);
        };
        t.add = [this](const KeychainQuery& q, const std::string& label, const std::string& data) {
            ++calls;
            if (auto s = refuse("add", q)) return s;
            return base.add(q, label, data);
        };
        t.update = [this](const KeychainQuery& q, const std::string& data) {
            ++calls;
            if (auto s = refuse("update", q)) return s;
            return base.update(q, data);
        };
        t.remove = [this](const KeychainQuery& q) {
            ++calls;
            if (auto s = refuse("remove", q)) return s;
            return base.remove(q);
        };
        return t;
    }
    KeychainVaultStore store(const std::string& service) { return {service, "Vantorel test", table()}; }
    std::vector<std::string> items(const std::string& service, const std::string& account) const {
        return keychain->items({service, account});
    }
};

// Each call gives a fresh service such as test.vault.missing.1, so no two stores in the process
// share a service and account.
std::string uniqueKeyringService(const char* tag) {
    static std::atomic<int> next{0};
    return std::string("test.vault.") + tag + "." + std::to_string(++next);
}

TEST(KeychainVaultStore, MissingItemsAndStagedRecovery) {
    CountedKeyring k;
    const auto service = uniqueKeyringService("missing");
    auto store = k.store(service);
    EXPECT_EQ(store.read("a").status, Status::itemNotFound);
    EXPECT_FALSE(store.read("a").data);

    // A staged copy with no main item is read back, re-added as the main item, and the staged copy
    // is removed.
    k.base.add({service, "b.acl-staged"}, "l", "staged bytes");
    const auto recovered = store.read("b");
    EXPECT_EQ(recovered.status, Status::success);
    EXPECT_EQ(recovered.data, "staged bytes");
    EXPECT_EQ(k.items(service, "b"), std::vector<std::string>{"staged bytes"});
    EXPECT_TRUE(k.items(service, "b.acl-staged").empty());

    // The re-add refused: the bytes still come back and the staged copy stays.
    k.base.add({service, "c.acl-staged"}, "l", "kept");
    k.refuse = [](const char* call, const KeychainQuery& q) {
        return std::string(call) == "add" && q.account == "c" ? Status::locked : Status::success;
    };
    // Only the re-add for account c is refused, yet the read still returns the staged bytes and
    // the staged copy stays.
    EXPECT_EQ(store.read("c").data, "kept");
    EXPECT_EQ(k.items(service, "c.acl-staged"), std::vector<std::string>{"kept"});
}

TEST(KeychainVaultStore, FirstReadRewritesOncePerServiceAndAccount) {
    CountedKeyring k;
    const auto first = uniqueKeyringService("first");
    const auto second = uniqueKeyringService("second");
    k.base.add({first, "acct"}, "old label", "one");
    k.base.add({second, "acct"}, "old label", "two");
    auto a = k.store(first);
    auto b = k.store(second);
    EXPECT_EQ(a.read("acct").data, "one");
    // The first read of an existing item makes more than one call, because it rewrites the item
    // through a staged copy.
    EXPECT_GT(k.calls, 1);
    EXPECT_EQ(k.items(first, "acct"), std::vector<std::string>{"one"});
    EXPECT_TRUE(k.items(first, "acct.acl-staged").empty());
    k.calls = 0;
    EXPECT_EQ(a.read("acct").data, "one");
    // A second read of the same service and account is a single copy call.
    EXPECT_EQ(k.calls, 1);
    k.calls = 0;
    EXPECT_EQ(b.read("acct").data, "two");
    // The same account under another service is rewritten again, so the once-only rule is keyed on
    // both.
    EXPECT_GT(k.calls, 1);
}

TEST(KeychainVaultStore, ARewriteThatCannotStageLeavesTheItem) {
    CountedKeyring k;
    const auto service = uniqueKeyringService("stage");
    k.base.add({service, "acct"}, "l", "bytes");
    // With staging refused, the read still returns the bytes and the original item is left as it
    // was.
    k.refuse = [](const char* call, const KeychainQuery& q) {
        return std::string(call) == "add" && q.account.ends_with(".acl-staged") ? Status::locked : Status::success;
    };
    EXPECT_EQ(k.store(service).read("acct").data, "bytes");
    EXPECT_EQ(k.items(service, "acct"), std::vector<std::string>{"bytes"});
}

TEST(KeychainVaultStore, WritesAndKeyringAnswers) {
    CountedKeyring k;
    const auto service = uniqueKeyringService("write");
    auto store = k.store(service);
    EXPECT_EQ(store.write("acct", "v1"), Status::success);
    EXPECT_EQ(store.write("acct", "v2"), Status::success);
    // The second write replaces the bytes, and only one item remains.
    EXPECT_EQ(k.items(service, "acct"), std::vector<std::string>{"v2"});

    struct Row {
        std::int32_t refusal;
        std::int32_t written;
    };
    // In each row the update is refused with a status; write returns that status and never falls
    // back to add.
    for (const Row row : {Row{Status::locked, Status::locked}, Row{Status::noKeyring, Status::noKeyring}}) {
        int adds = 0;
        k.refuse = [&](const char* call, const KeychainQuery&) {
            if (std::string(call) == "add") ++adds;
            return std::string(call) == "update" ? row.refusal : Status::success;
        };
        EXPECT_EQ(store.write("other", "x"), row.written);
        EXPECT_EQ(adds, 0);
    }
    KeychainPrimitives empty = k.table();
    // A copy that reports success but carries no data reads as undecodable.
    empty.copy = [](const KeychainQuery&) { return qevkit::KeychainCopyResult{Status::success, std::nullopt}; };
    EXPECT_EQ((KeychainVaultStore{service, "l", empty}.read("acct").status), Status::undecodable);
}

TEST(KeychainVaultStore, KeyringStatusTable) {
    auto keychain = std::make_shared<qevkit::InMemoryKeychain>();
    auto calls = KeychainPrimitives::over(keychain);
    const KeychainQuery q{"test.status", "acct"};
    // Missing items give itemNotFound for copy, update and remove, and a second add gives
    // duplicateItem. While unavailable, every call gives noKeyring. A refused failure maps to
    // locked.
    EXPECT_EQ(calls.copy(q).status, Status::itemNotFound);
    EXPECT_EQ(calls.update(q, "x"), Status::itemNotFound);
    EXPECT_EQ(calls.remove(q), Status::itemNotFound);
    EXPECT_EQ(calls.add(q, "l", "x"), Status::success);
    EXPECT_EQ(calls.add(q, "l", "y"), Status::duplicateItem);
    EXPECT_EQ(calls.copy(q).data, "x");
    keychain->setUnavailable(true);
    EXPECT_EQ(calls.copy(q).status, Status::noKeyring);
    EXPECT_EQ(calls.add(q, "l", "x"), Status::noKeyring);
    EXPECT_EQ(Status::of({qevkit::KeychainFailure::Kind::refused, "dismissed"}), Status::locked);
    keychain->setUnavailable(false);
    EXPECT_EQ(calls.remove(q), Status::success);
    EXPECT_EQ(calls.copy(q).status, Status::itemNotFound);
}

}  // namespace
