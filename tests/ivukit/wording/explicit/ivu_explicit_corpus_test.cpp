/*
 * Tests the explicit-word corpus in four layers. First, payload parsing with its schema,
 * language-tag and size rules. Second, the in-memory corpus that lists words per app locale and
 * picks one from a seed. Third, the vault that seals a valid payload to disk under a keyring key.
 * Fourth, the sync that fetches, seals, adopts and forgets. `ExplicitStandInFetcher` holds
 * completion callbacks, so the test decides when and with what each fetch ends.
 * `ExplicitCountingKeyring` shows when the vault consults the key. One vault is shared by two sync
 * objects to show that a relaunch reads the sealed file instead of fetching.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ivukit/wording/explicit/ivu_explicit_corpus_sync.h"
#include "support/test_env.h"

namespace ivukit {
namespace {

// Neutral stand-in words: the tests need terms, not crude ones.
std::string explicitDocument(const std::string& files, const std::string& version = "7") {
    // Builds a schema-1 document around the given files object. An empty version gives a document
    // the parser refuses.
    return R"({"schema":"vl.ivu.explicit-corpus/1","version":")" + version + R"(","files":)" + files + "}";
}
// Five entries under two tags; only the first carries an id and a level.
const std::string kExplicitValid = explicitDocument(
    R"({"en":[{"term":"Alpha","id":"1","level":"mild"},{"term":"beta"},{"term":"gamma"}],"en-xa":[{"term":"delta"},{"term":"eps"}]})");

TEST(IvuExplicitCorpus, ParsesOnlyAWholeValidDocument) {
    const auto payload = IvuExplicitCorpusPayload::parse(kExplicitValid);
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->wordCount(), 5u);
    // Fields are id, term, level and a fourth that stays empty for payload entries.
    EXPECT_EQ(payload->files.at("en").front(), (IvuExplicitEntry{"1", "Alpha", "mild", ""}));
    // Each document breaks exactly one rule. The cases are: wrong schema, empty version, no files,
    // a tag that is a plain word, uses an underscore or ends in a hyphen, an empty list, an entry
    // without a term, a whitespace-only term, and a top-level array.
    const std::string refused[] = {
        R"({"schema":"vl.ivu.explicit-corpus/2","version":"7","files":{"en":[{"term":"a"}]}})",
        explicitDocument(R"({"en":[{"term":"a"}]})", ""),
        explicitDocument("{}"),
        explicitDocument(R"({"english":[{"term":"a"}]})"),
        explicitDocument(R"({"en_US":[{"term":"a"}]})"),
        explicitDocument(R"({"en-":[{"term":"a"}]})"),
        explicitDocument(R"({"en":[]})"),
        explicitDocument(R"({"en":[{"id":"1"}]})"),
        explicitDocument(R"({"en":[{"term":" \t "}]})"),
        "[]",
    };
    for (const std::string& doc : refused) EXPECT_FALSE(IvuExplicitCorpusPayload::parse(doc)) << doc;

    // Also shows that region tags such as pt-BR and script tags such as zh-Hans are accepted.
    const std::string small = explicitDocument(R"({"pt-BR":[{"term":"a"}],"zh-Hans":[{"term":"b"}]})");
    // Pads with spaces to exactly `maxBytes`. The cap counts every byte, whitespace included, so
    // one more byte is refused.
    std::string atCap = small + std::string(IvuExplicitCorpusPayload::maxBytes - small.size(), ' ');
    EXPECT_TRUE(IvuExplicitCorpusPayload::parse(atCap));
    EXPECT_FALSE(IvuExplicitCorpusPayload::parse(atCap + " "));
}

TEST(IvuExplicitCorpus, ListsWordsOncePerLanguageAndPicksDeterministically) {
    IvuExplicitCorpus corpus;
    EXPECT_TRUE(corpus.entries(AppLocale::en).empty());
    auto payload = IvuExplicitCorpusPayload::parse(explicitDocument(
        R"({"en":[{"term":"Alpha"},{"term":" alpha "},{"term":"Caf\u00e9"},{"term":"Cafe\u0301"}],"en-xa":[{"term":"x"}],"de-aa":[{"term":"b"}],"de-bb":[{"term":"c"}]})"));
    ASSERT_TRUE(payload);
    corpus.adopt(*payload);
    const std::vector<IvuExplicitEntry> english = corpus.entries(AppLocale::en);
    ASSERT_EQ(english.size(), 2u);
    EXPECT_EQ(english[0].term, "Alpha");
    // Both regional German tags are listed for German, in name order, while the en-xa word does
    // not appear in the English list above.
    EXPECT_EQ(IvuExplicitCorpus::tags(AppLocale::de, payload->files), (std::vector<std::string>{"de-aa", "de-bb"}));
    // The index depends only on the seed and the count, and stays below the count: 1 of 3, 3 of 5.
    EXPECT_EQ(IvuExplicitCorpus::choice(AppLocale::en, "abc", 3), 1u);
    EXPECT_EQ(IvuExplicitCorpus::choice(AppLocale::en, "abc", 5), 3u);
    EXPECT_EQ(corpus.pick(AppLocale::en, "abc", nullptr), corpus.pick(AppLocale::en, "abc", nullptr));
    // A locale with no words gives no pick rather than an error.
    EXPECT_EQ(corpus.pick(AppLocale::fr, "abc", nullptr), std::nullopt);

    // A list built from a payload that was replaced meanwhile does not serve
    // after the new one.
    IvuExplicitCorpus racing;
    racing.adopt(*payload);
    const auto newer = IvuExplicitCorpusPayload::parse(explicitDocument(R"({"en":[{"term":"newer"}]})"));
    // The hook clears itself so it fires once, then adopts the newer payload in the middle of a
    // build.
    racing.whileBuilding = [&] {
        racing.whileBuilding = nullptr;
        racing.adopt(*newer);
    };
    // The call already under way still returns the list of the payload it started from.
    EXPECT_EQ(racing.entries(AppLocale::en).size(), 2u);
    // That list is not kept: the next call rebuilds from the newer payload.
    EXPECT_EQ(racing.entries(AppLocale::en), (std::vector<IvuExplicitEntry>{{"", "newer", "", ""}}));
    // Adopting nullopt drops the words, so later lists are empty.
    racing.adopt(std::nullopt);
    EXPECT_TRUE(racing.entries(AppLocale::en).empty());
}

// Counts the keyring's reads to show when it is not consulted.
class ExplicitCountingKeyring final : public IvuExplicitCorpusKeyring {
public:
    std::shared_ptr<qevkit::InMemoryKeychain> keychain = std::make_shared<qevkit::InMemoryKeychain>();
    IvuExplicitCorpusKeychain inner{qevkit::KeychainPrimitives::over(keychain)};
    // Counts every `key()` call, whether or not it creates.
    int reads = 0;
    IvuExplicitKeyReading key(bool create) override {
        ++reads;
        return inner.key(create);
    }
    bool forget() override { return inner.forget(); }
};

std::string explicitVaultPath() {
    // Places the vault under the test's own home.
    return IvuExplicitCorpusVault::defaultPath("vantorel",
                                               testsupport::TestEnv::current().home + "/.local/share/Vantorel");
}

TEST(IvuExplicitCorpusVault, SealsAndOpensOnlyWithItsKey) {
    auto keyring = std::make_shared<ExplicitCountingKeyring>();
    const IvuExplicitCorpusVault vault(explicitVaultPath(), keyring);
    using Why = IvuExplicitCorpusVault::Why;
    using Unreadable = IvuExplicitCorpusVault::Unreadable;
    // No file yet reads as `Absent`. A document that is not a valid corpus is refused as
    // `notTheCorpus` and nothing is written.
    EXPECT_EQ(vault.open(), IvuExplicitCorpusVault::Reading(IvuExplicitCorpusVault::Absent{}));
    EXPECT_EQ(vault.seal("{}").error().failure, IvuExplicitCorpusVault::SealFailure::notTheCorpus);
    EXPECT_FALSE(vault.exists());
    ASSERT_TRUE(vault.seal(kExplicitValid));
    const std::string sealed = testsupport::readFile(vault.path());
    EXPECT_TRUE(sealed.starts_with("VLIX1\n"));
    // Layout: the 6-byte header "VLIX1\n", 12 nonce bytes, as many bytes as the plain text, then
    // 16 trailing bytes. For a text of n bytes the file is 34 + n bytes.
    EXPECT_EQ(sealed.size(), 6 + 12 + kExplicitValid.size() + 16);
    // No term of the plain text shows in the file.
    EXPECT_EQ(sealed.find("Alpha"), std::string::npos);
    EXPECT_EQ(vault.open(), IvuExplicitCorpusVault::Reading(*IvuExplicitCorpusPayload::parse(kExplicitValid)));

    // Resealing takes a fresh nonce.
    ASSERT_TRUE(vault.seal(kExplicitValid));
    // Bytes 6 to 17 hold the nonce; they differ after resealing the same text.
    EXPECT_NE(testsupport::readFile(vault.path()).substr(6, 12), sealed.substr(6, 12));

    auto other = std::make_shared<ExplicitCountingKeyring>();
    // A keyring holding its own fresh key cannot open the file, which reads as `doesNotOpen`.
    ASSERT_EQ(other->key(true).kind, IvuExplicitKeyReading::Kind::key);
    EXPECT_EQ(IvuExplicitCorpusVault(vault.path(), other).open(),
              IvuExplicitCorpusVault::Reading(Unreadable{Why::doesNotOpen}));

    std::string tampered = sealed;
    // Offset 30 lies past the 18-byte prefix, so one flipped bit in the sealed body makes opening
    // fail.
    tampered[30] ^= 1;
    testsupport::writeFile(vault.path(), tampered);
    EXPECT_EQ(vault.open(), IvuExplicitCorpusVault::Reading(Unreadable{Why::doesNotOpen}));

    const int readsBefore = keyring->reads;
    // A wrong header is reported as `notSealed` before the key is read, as the unchanged read
    // count shows.
    testsupport::writeFile(vault.path(), "VLIX2\n" + sealed.substr(6));
    EXPECT_EQ(vault.open(), IvuExplicitCorpusVault::Reading(Unreadable{Why::notSealed}));
    EXPECT_EQ(keyring->reads, readsBefore);

    // One byte over `maxSealedBytes` is `tooLarge`. Exactly `maxSealedBytes` passes the size check
    // and fails later as `notSealed`.
    testsupport::writeFile(vault.path(), std::string(IvuExplicitCorpusVault::maxSealedBytes + 1, 'V'));
    EXPECT_EQ(vault.open(), IvuExplicitCorpusVault::Reading(Unreadable{Why::tooLarge}));
    testsupport::writeFile(vault.path(), std::string(IvuExplicitCorpusVault::maxSealedBytes, 'V'));
    EXPECT_EQ(vault.open(), IvuExplicitCorpusVault::Reading(Unreadable{Why::notSealed}));

    // Forgetting removes both the file and the key.
    EXPECT_TRUE(vault.forget());
    EXPECT_FALSE(vault.exists());
    EXPECT_EQ(keyring->key(false).kind, IvuExplicitKeyReading::Kind::absent);
}

// The cloud stood in: results are handed back when the test says so.
class ExplicitStandInFetcher final : public IvuExplicitCorpusFetching {
public:
    // Completions in request order: `pending[n]` finishes the (n+1)th fetch.
    std::vector<std::function<void(IvuExplicitCorpusFetch)>> pending;
    void fetchCorpus(std::function<void(IvuExplicitCorpusFetch)> done) override { pending.push_back(std::move(done)); }
};

TEST(IvuExplicitCorpusSync, FetchesOnceSealsAndForgetsOnOff) {
    using K = IvuExplicitCorpusSync::State::Kind;
    IvuExplicitCorpus corpus;
    IvuExplicitCorpusSync sync(corpus);
    auto keyring = std::make_shared<ExplicitCountingKeyring>();
    auto fetcher = std::make_shared<ExplicitStandInFetcher>();
    const IvuExplicitCorpusVault vault(explicitVaultPath(), keyring);

    // Before `install` there is no channel, and that state still has a line to show.
    sync.reconcile(true, true);
    EXPECT_EQ(sync.state().kind, K::noChannel);
    EXPECT_TRUE(IvuExplicitCorpusSync::line(sync.state()));
    sync.install(fetcher, vault);

    sync.reconcile(true, true);
    // A second reconcile while fetching does not start another fetch.
    sync.reconcile(true, true);
    ASSERT_EQ(fetcher->pending.size(), 1u);
    EXPECT_EQ(sync.state().kind, K::fetching);
    EXPECT_FALSE(IvuExplicitCorpusSync::canRetry(sync.state()));
    // A valid answer gives `ready` with its 5 words, adopts them into the corpus and seals the
    // file.
    fetcher->pending[0]({IvuExplicitCorpusFetch::Kind::corpus, kExplicitValid, 0});
    EXPECT_EQ(sync.state(), (IvuExplicitCorpusSync::State{K::ready, 5}));
    EXPECT_TRUE(corpus.adopted());
    EXPECT_TRUE(vault.exists());

    // A new launch opens the sealed file without asking the cloud.
    IvuExplicitCorpus later;
    IvuExplicitCorpusSync relaunched(later);
    relaunched.install(fetcher, vault);
    // With a sealed file present, this reaches `ready` with the same count and asks the fetcher
    // for nothing.
    relaunched.reconcile(true, false);
    EXPECT_EQ(relaunched.state(), (IvuExplicitCorpusSync::State{K::ready, 5}));
    EXPECT_EQ(fetcher->pending.size(), 1u);

    // Off while a fetch is under way: off at once, the late result dropped,
    // the file and key removed.
    relaunched.reconcile(false, true);
    EXPECT_FALSE(vault.exists());
    relaunched.reconcile(true, true);
    ASSERT_EQ(fetcher->pending.size(), 2u);
    // Off again before the second fetch completes, so its result arrives late.
    relaunched.reconcile(false, true);
    fetcher->pending[1]({IvuExplicitCorpusFetch::Kind::corpus, kExplicitValid, 0});
    // The late corpus is dropped: the state stays `off`, nothing is adopted and no file or key is
    // left.
    EXPECT_EQ(relaunched.state().kind, K::off);
    EXPECT_FALSE(later.adopted());
    EXPECT_FALSE(vault.exists());
    EXPECT_EQ(keyring->key(false).kind, IvuExplicitKeyReading::Kind::absent);
    EXPECT_EQ(IvuExplicitCorpusSync::line(relaunched.state()), std::nullopt);

    // Malformed: nothing written or adopted; the lazy ask fetches once.
    relaunched.wantCorpus();
    relaunched.wantCorpus();
    ASSERT_EQ(fetcher->pending.size(), 3u);
    // A body that is not a valid document gives `malformed`, which may be retried, and nothing is
    // sealed or adopted.
    fetcher->pending[2]({IvuExplicitCorpusFetch::Kind::corpus, "not the list", 0});
    EXPECT_EQ(relaunched.state().kind, K::malformed);
    EXPECT_TRUE(IvuExplicitCorpusSync::canRetry(relaunched.state()));
    EXPECT_FALSE(vault.exists());
    EXPECT_FALSE(later.adopted());

    relaunched.retry();
    // A 401 from the retry's fetch ends in `refused`.
    fetcher->pending[3]({IvuExplicitCorpusFetch::Kind::refused, {}, 401});
    EXPECT_EQ(relaunched.state().kind, K::refused);
}

}  // namespace
}  // namespace ivukit
