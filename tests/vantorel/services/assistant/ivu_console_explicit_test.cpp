// The console's explicit word list: installed at attachment, settled again
// only when the explicit choice changes.
#include <gtest/gtest.h>

#include "ivukit/wording/explicit/ivu_explicit_corpus_sync.h"
#include "support/assistant/ivu_console_test_parts.h"
#include "vantorel/services/assistant/ivu_console.h"

namespace {

// The team cloud at the machine's edge: counts the fetches and never answers.
class ExplicitCountingFetcher final : public ivukit::IvuExplicitCorpusFetching {
public:
    int asked = 0;
    void fetchCorpus(std::function<void(ivukit::IvuExplicitCorpusFetch)>) override { ++asked; }
};

// A keyring that holds nothing.
class ExplicitEmptyKeyring final : public ivukit::IvuExplicitCorpusKeyring {
public:
    ivukit::IvuExplicitKeyReading key(bool) override { return {}; }
    bool forget() override { return true; }
};

struct ExplicitRig {
    testsupport::IvuOrbRuntimeFixture fixture;
    ivukit::IvuSwitchboard board{fixture.scheduler};
    std::unique_ptr<vantorel::IvuConsole> console;

    ExplicitRig() {
        vantorel::IvuConsole::Parts parts = testsupport::ivuConsoleTestParts(fixture, board);
        console = std::make_unique<vantorel::IvuConsole>(std::move(parts));
    }
    void choose(std::optional<bool> chosen) {
        fixture.runtime->update([chosen](ivukit::IvuSettings& s) { s.explicitLanguage = chosen; });
    }
};

TEST(IvuConsoleExplicit, InstalledAtAttachmentThenOnlyAChangedChoiceReconciles) {
    using K = ivukit::IvuExplicitCorpusSync::State::Kind;
    ExplicitRig rig;
    rig.choose(true);  // chosen in an earlier run
    auto fetcher = std::make_shared<ExplicitCountingFetcher>();
    std::vector<std::optional<bool>> installed;
    vantorel::IvuConsoleAttachment attachment;
    attachment.installExplicitCorpus = [&](ivukit::IvuExplicitCorpusSync& sync, std::optional<bool> chosen) {
        installed.push_back(chosen);
        sync.install(fetcher, ivukit::IvuExplicitCorpusVault(rig.fixture.folder + "/explicit.sealed",
                                                             std::make_shared<ExplicitEmptyKeyring>()));
        sync.reconcile(chosen, false);
    };
    std::vector<K> told;
    rig.console->explicitSync().onChange([&](const auto& state) { told.push_back(state.kind); });
    rig.console->attach(attachment);
    EXPECT_EQ(installed, (std::vector<std::optional<bool>>{true}));
    EXPECT_EQ(fetcher->asked, 1);
    EXPECT_EQ(rig.console->explicitSync().state().kind, K::fetching);

    // Other settings, and the same choice again, do not reach the synchroniser.
    rig.fixture.runtime->update([](ivukit::IvuSettings& s) { s.keepHistory = !s.keepHistory; });
    rig.choose(true);
    EXPECT_EQ(fetcher->asked, 1);
    // Off, then on again: each change reconciles once.
    rig.choose(false);
    EXPECT_EQ(rig.console->explicitSync().state().kind, K::off);
    rig.choose(true);
    EXPECT_EQ(fetcher->asked, 2);
    EXPECT_EQ(told, (std::vector<K>{K::fetching, K::off, K::fetching}));
    // A second attachment changes nothing.
    rig.console->attach(attachment);
    EXPECT_EQ(installed.size(), 1u);
}

TEST(IvuConsoleExplicit, WithoutAnAttachmentTheWordsHaveNoChannel) {
    using K = ivukit::IvuExplicitCorpusSync::State::Kind;
    ExplicitRig rig;
    rig.console->attach({});
    rig.choose(true);
    EXPECT_EQ(rig.console->explicitSync().state().kind, K::noChannel);
    EXPECT_FALSE(rig.console->explicitWords().adopted());
}

}  // namespace
