// The history binding over real history files in the test's home: what is
// shown, saved and deleted as "keep conversation history" and the settings
// file change.
#include <gtest/gtest.h>

#include <filesystem>

#include "ivukit/brain/keeping/ivu_history_binding.h"
#include "qevkit/foundation/core/scheduler.h"
#include "qevkit/foundation/l10n/english_floor.h"
#include "support/test_env.h"

namespace ivukit {
namespace {

using Binding = IvuHistoryBinding;
using BindingState = IvuHistoryBinding::State;
using SettingsOutcome = IvuSettingsStore::Outcome;

// The offset bindingAt adds to a since2001 count to reach system_clock's epoch.
constexpr double kBindingEpoch = 978'307'200.0;

// The double sum is cast down to system_clock's own duration, which truncates any fraction below
// its tick.
std::chrono::system_clock::time_point bindingAt(double since2001) {
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(since2001 + kBindingEpoch)));
}

// Like a stored turn, but with its time given explicitly, so tests can place kept turns before,
// between or after the session's own turns.
IvuStoredTurn keptTurn(int n, double at, std::string role = "you") {
    char key[37];
    std::snprintf(key, sizeof key, "00000000-0000-4000-8000-%012d", n);
    return {key, at, std::move(role), {"kept " + std::to_string(n)}, 0, {}, std::nullopt};
}

// Settings with only keepHistory set; every other field keeps its default.
IvuSettings keeping(bool on) {
    IvuSettings s;
    s.keepHistory = on;
    return s;
}

// A session whose every question is answered at once by a refusal, its clock
// moving one second a turn from 2001 + 2000 s.
struct BindingRig {
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>();
    qevkit::ManualScheduler gui{clock};
    // now post-increments this value, so each turn is stamped one second after the last: the first
    // ask gives 2000 and 2001.
    double seconds = 2000;
    std::unique_ptr<IvuAskSession> session;
    std::string folder = testsupport::TestEnv::current().home + "/.local/share/Vantorel/ivu";
    // Calls of the store's clear callback.
    int announced = 0;
    // Calls of the reload callback that bind passes.
    int reloads = 0;
    // Declared after folder and announced, so both exist when this initializer runs; it is built
    // on the default folder.
    std::shared_ptr<const IvuHistoryStore> store = std::make_shared<IvuHistoryStore>(folder, [this] { ++announced; });
    std::unique_ptr<Binding> binding;

    // A non-empty sub gives the rig its own folder. The store must then be rebuilt, because the
    // default one was made from the folder before the suffix was added.
    explicit BindingRig(const std::string& sub = "") {
        if (!sub.empty()) {
            folder += "/" + sub;
            store = std::make_shared<IvuHistoryStore>(folder, [this] { ++announced; });
        }
        IvuAskSession::Collaborators c;
        // Every question is refused, so each ask adds a question turn and an answer turn at once.
        c.engine = [] { return IvuEngineChoice{IvuEngineChoice::Refused{"No engine may answer."}}; };
        c.gui = &gui;
        // Work runs inline, so ask has finished, including any save, by the time it returns.
        c.worker = [](std::function<void()> task) { task(); };
        c.now = [this] { return bindingAt(seconds++); };
        c.language = [] { return AppLocale::en; };
        session = std::make_unique<IvuAskSession>(std::move(c));
        // The binding is made over the session, but nothing is kept or shown from disk until bind
        // is called.
        binding = std::make_unique<Binding>(*session);
    }
    // Binds with a reload counter and no clear listener; the outcome says how the settings file
    // was read.
    void bind(bool keep, SettingsOutcome outcome = SettingsOutcome::loaded) {
        binding->bind(
            store, keeping(keep), outcome, [this] { ++reloads; }, nullptr);
    }
    std::string bytes() const {
        // An absent file reads as an empty string, so states before and after binding compare as
        // strings.
        return std::filesystem::exists(store->path()) ? testsupport::readFile(store->path()) : std::string();
    }
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        // The session's turn keys, in the order the session holds them.
        for (const IvuTurn& t : session->turns()) out.push_back(t.key);
        return out;
    }
};

// Each case asks once before binding and again after it. The table gives the resulting state, the
// turns shown and whether the second ask reaches the file.
TEST(IvuHistoryBinding, BindingShowsHidesOrKeepsByTheSettingsAndTheFile) {
    enum class KeptFile { none, three, garbage };
    struct Case {
        const char* name;
        bool keep;
        SettingsOutcome outcome;
        KeptFile file;
        BindingState expected;
        std::size_t turnsAfterBinding;
        bool answersSaved;
    };
    // Only a readable file with keeping on is written after binding. turnsAfterBinding adds any
    // restored turns to the two asked before binding, for example 3 + 2 = 5.
    const std::vector<Case> cases{
        {"keep, no file", true, SettingsOutcome::fresh, KeptFile::none, BindingState::kept(), 2, true},
        {"keep, three kept", true, SettingsOutcome::loaded, KeptFile::three, BindingState::restored(3), 5, true},
        {"keep, unreadable file", true, SettingsOutcome::loaded, KeptFile::garbage, BindingState::unreadable(), 2,
         false},
        {"off, a file", false, SettingsOutcome::loaded, KeptFile::three,
         BindingState::hidden(Binding::HiddenReason::switchedOff), 2, false},
        {"off, no file", false, SettingsOutcome::loaded, KeptFile::none, BindingState::notKept(), 2, false},
        {"settings unreadable, a file", true, SettingsOutcome::unreadable, KeptFile::three,
         BindingState::hidden(Binding::HiddenReason::settingsUnreadable), 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name is used as the subfolder, so cases never share a history file.
        BindingRig rig(c.name);
        rig.session->ask("what's up", false);  // before binding: nothing is saved
        ASSERT_EQ(rig.session->turns().size(), 2u);
        EXPECT_EQ(rig.bytes(), "");
        if (c.file == KeptFile::three) {
            // These kept turns at 10–12 s sort before the session's turns at 2000 s and later.
            ASSERT_TRUE(rig.store->save({keptTurn(1, 10), keptTurn(2, 11, "ivu"), keptTurn(3, 12)}));
        }
        if (c.file == KeptFile::garbage) testsupport::writeFile(rig.store->path(), "{not json");
        const std::string before = rig.bytes();
        rig.bind(c.keep, c.outcome);
        EXPECT_EQ(rig.binding->history(), c.expected);
        EXPECT_EQ(rig.session->turns().size(), c.turnsAfterBinding);

        rig.session->ask("and now?", false);
        // The reload callback has run at least once by this point.
        EXPECT_GE(rig.reloads, 1);
        const auto loaded = rig.store->load();
        // When saved, the file holds every shown turn plus the new pair. The last of them is the
        // refused answer, spelled modelUnreachable.
        if (c.answersSaved) {
            ASSERT_EQ(loaded.kind, IvuHistoryStore::Load::Kind::restored);
            EXPECT_EQ(loaded.turns.size(), c.turnsAfterBinding + 2);
            EXPECT_EQ(loaded.turns.back().role, "ivu");
            EXPECT_EQ(loaded.turns.back().unavailable, "modelUnreachable");
        } else {
            // Otherwise the file, or its absence, is left byte for byte.
            EXPECT_EQ(rig.bytes(), before);
        }
    }
}

TEST(IvuHistoryBinding, KeptTurnsMergeByTimeAndKeyWithFreshIds) {
    BindingRig rig;
    rig.session->ask("first", false);  // at 2000 and 2001
    const std::vector<std::string> present = rig.keys();
    // A kept turn with the key of the session's first turn, but far earlier in time.
    IvuStoredTurn same = keptTurn(9, 5);
    same.key = present[0];
    // Falls between the two present turns and carries a role the session does not know.
    IvuStoredTurn odd = keptTurn(2, 2000.5, "robot");
    odd.unavailable = IvuHistoryStore::spell(IvuUnavailable::sidecarExited(3));
    ASSERT_TRUE(rig.store->save({keptTurn(1, 1000), odd, same}));
    rig.bind(true);

    // Only two turns are restored, because the duplicate key counts once.
    EXPECT_EQ(rig.binding->history(), BindingState::restored(2));
    const auto& turns = rig.session->turns();
    ASSERT_EQ(turns.size(), 4u);
    // The turns merge by time: kept turn 1 at 1000, the question at 2000, the odd turn at 2000.5,
    // then the answer at 2001. The duplicate does not move to time 5.
    EXPECT_EQ(rig.keys(), (std::vector<std::string>{keptTurn(1, 0).key, present[0], keptTurn(2, 0).key, present[1]}));
    // Restored turns get fresh ids, 2 and 3 in time order, rather than anything taken from the
    // file.
    EXPECT_EQ(turns[0].id, 2);
    EXPECT_EQ(turns[2].id, 3);
    // An unrecognized role such as "robot" is shown as ivu.
    EXPECT_EQ(turns[2].role, IvuTurn::Role::ivu);
    EXPECT_EQ(turns[2].unavailable, IvuUnavailable::sidecarExited(3));
    EXPECT_EQ(turns[0].role, IvuTurn::Role::you);
    EXPECT_EQ(turns[1].lines, std::vector<std::string>{"first"});  // the present turn won over the kept one

    // Binding again shows nothing twice.
    rig.bind(true);
    EXPECT_EQ(rig.binding->history(), BindingState::kept());
    EXPECT_EQ(rig.session->turns().size(), 4u);
}

// Keeping is switched both by settingsChanged and by personTurnedItOff, and only the latter
// deletes the file.
TEST(IvuHistoryBinding, SwitchingOnSavesAtOnceAndOnlyThePersonsSwitchOffDeletes) {
    BindingRig rig;
    ASSERT_TRUE(rig.store->save({keptTurn(1, 10)}));
    // With keeping off, the kept file is hidden and new turns are not written to it.
    rig.bind(false);
    rig.session->ask("hello", false);
    ASSERT_EQ(rig.session->turns().size(), 2u);
    EXPECT_EQ(rig.store->load().turns.size(), 1u);

    // Switched on: the kept turn comes back and the whole conversation is written.
    rig.binding->settingsChanged(keeping(true), SettingsOutcome::loaded);
    EXPECT_EQ(rig.binding->policy(), Binding::Policy::keep);
    EXPECT_EQ(rig.binding->history(), BindingState::restored(1));
    EXPECT_EQ(rig.session->turns().size(), 3u);
    EXPECT_EQ(rig.store->load().turns.size(), 3u);

    // A repeat of the same policy changes nothing, a fresh outcome included.
    rig.binding->settingsChanged(keeping(true), SettingsOutcome::fresh);
    EXPECT_EQ(rig.binding->history(), BindingState::restored(1));

    // Switched off by an edit of the file elsewhere: hidden, never deleted.
    rig.binding->settingsChanged(keeping(false), SettingsOutcome::loaded);
    EXPECT_EQ(rig.binding->history(), BindingState::hidden(Binding::HiddenReason::switchedOff));
    EXPECT_EQ(rig.session->turns().size(), 2u);
    EXPECT_TRUE(rig.store->exists());

    // The settings become unreadable: still hidden, for that reason.
    rig.binding->settingsChanged(keeping(false), SettingsOutcome::unreadable);
    EXPECT_EQ(rig.binding->history(), BindingState::hidden(Binding::HiddenReason::settingsUnreadable));

    // The person switches it off in the settings: the file goes once, this
    // run's turns stay; a second signal has nothing left to delete.
    rig.binding->settingsChanged(keeping(true), SettingsOutcome::loaded);
    EXPECT_EQ(rig.session->turns().size(), 3u);
    rig.binding->personTurnedItOff();
    EXPECT_EQ(rig.binding->history(), BindingState::notKept());
    EXPECT_FALSE(rig.store->exists());
    // The restored turn leaves the view, while the two from this run stay.
    EXPECT_EQ(rig.session->turns().size(), 2u);
    EXPECT_EQ(rig.binding->policy(), Binding::Policy::off);
    rig.session->ask("still there?", false);
    // With the policy off, asking writes nothing.
    EXPECT_FALSE(rig.store->exists());
    rig.binding->personTurnedItOff();
    EXPECT_EQ(rig.binding->history(), BindingState::notKept());
}

TEST(IvuHistoryBinding, FailedSavesAndDeletionsAreShownAndMended) {
    BindingRig rig;
    // No file, and its folder leads where no file can be made: the save fails.
    std::filesystem::create_directories(std::filesystem::path(rig.folder).parent_path());
    // Nothing can be created under this target, so the save cannot create the history file.
    std::filesystem::create_directory_symlink("/proc/self/ivu-history", rig.folder);
    rig.bind(true);
    // No file loads as none, so binding reports kept; the failure shows only on the first save.
    EXPECT_EQ(rig.binding->history(), BindingState::kept());
    rig.session->ask("one", false);
    ASSERT_EQ(rig.binding->history().kind, BindingState::Kind::notSaved);
    // The state carries the save's error text for its line.
    EXPECT_FALSE(rig.binding->history().error.empty());

    // The next save that succeeds mends the line.
    std::filesystem::remove(rig.folder);
    rig.session->ask("two", false);
    EXPECT_EQ(rig.binding->history(), BindingState::kept());
    // The mended save writes all four turns, including the pair whose save failed.
    EXPECT_EQ(rig.store->load().turns.size(), 4u);

    // A deletion that fails is shown and keeps everything else as it was.
    const std::string blocked = testsupport::TestEnv::current().root + "/blocked";
    // A regular file stands where the store's parent folder would be.
    testsupport::writeFile(blocked, "a file where the folder should be");
    // Only the rig's store is swapped; the session keeps its turns.
    rig.store = std::make_shared<IvuHistoryStore>(blocked + "/ivu", nullptr);
    rig.binding->bind(rig.store, keeping(true), SettingsOutcome::loaded, nullptr, nullptr);
    // Loading under a path that runs through a file fails, and the binding reads this as
    // unreadable.
    ASSERT_EQ(rig.binding->history(), BindingState::unreadable());
    rig.binding->personTurnedItOff();
    // The deletion fails and is shown as notSaved, and the binding is no longer writable.
    EXPECT_EQ(rig.binding->history().kind, BindingState::Kind::notSaved);
    EXPECT_FALSE(rig.binding->writable());
    rig.binding->clearHistory();
    // Clearing still empties the turns, but leaves the failed-deletion state in place.
    EXPECT_EQ(rig.binding->history().kind, BindingState::Kind::notSaved);
    EXPECT_TRUE(rig.session->turns().empty());

    // A success while earlier turns were just restored leaves that line.
    BindingRig other("other");
    ASSERT_TRUE(other.store->save({keptTurn(1, 10)}));
    other.bind(true);
    other.session->ask("three", false);
    // The successful save does not replace restored(1) with kept; the file now holds the kept turn
    // and the new pair.
    EXPECT_EQ(other.binding->history(), BindingState::restored(1));
    EXPECT_EQ(other.store->load().turns.size(), 3u);
}

TEST(IvuHistoryBinding, ClearsEmptyTheTurnsAndDeleteTheFile) {
    BindingRig unbound;
    // Clearing without any bind empties the turns and leaves the state at notKept.
    unbound.session->ask("hello", false);
    unbound.binding->clearHistory();
    EXPECT_TRUE(unbound.session->turns().empty());
    EXPECT_EQ(unbound.binding->history(), BindingState::notKept());

    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        BindingRig rig(keep ? "keep" : "off");
        ASSERT_TRUE(rig.store->save({keptTurn(1, 10)}));
        std::function<void()> heard;
        int registered = 0;
        // The last argument registers a listener for clears made elsewhere. The rig keeps the
        // handler so it can call it by hand, and returns a token.
        rig.binding->bind(rig.store, keeping(keep), SettingsOutcome::loaded, nullptr, [&](std::function<void()> h) {
            heard = std::move(h);
            ++registered;
            return std::make_shared<int>(0);
        });
        ASSERT_EQ(registered, 1);
        rig.session->ask("hello", false);
        // clearHistory deletes the file whether or not keeping is on, and announces exactly once.
        rig.binding->clearHistory();
        EXPECT_TRUE(rig.session->turns().empty());
        EXPECT_FALSE(rig.store->exists());
        EXPECT_EQ(rig.announced, 1);
        const BindingState after = keep ? BindingState::kept() : BindingState::notKept();
        EXPECT_EQ(rig.binding->history(), after);

        // Another process's clear: the same, with nothing announced again.
        rig.session->ask("again", false);
        // Only with keeping on does the new ask write the file again.
        EXPECT_EQ(rig.store->exists(), keep);
        // Unreadable bytes are written and the binding is rebound, so the handler below starts
        // from an unreadable file.
        testsupport::writeFile(rig.store->path(), "{unreadable");
        rig.binding->bind(rig.store, keeping(keep), SettingsOutcome::loaded, nullptr, nullptr);
        // Calls the handler registered in the first bind, just as a clear from another process
        // would.
        heard();
        // The handler empties the turns and removes the file without announcing again, and the
        // binding becomes writable once more.
        EXPECT_TRUE(rig.session->turns().empty());
        EXPECT_FALSE(rig.store->exists());
        EXPECT_EQ(rig.announced, 1);
        EXPECT_TRUE(rig.binding->writable());
        EXPECT_EQ(rig.binding->history(), after);
    }
}

}  // namespace
}  // namespace ivukit

namespace ivukit {
namespace {

TEST(IvuHistoryBinding, EachStateHasItsLine) {
    // Uses the English floor table only, with the English locale and an empty first argument.
    const qevkit::L10n l10n{std::nullopt, qevkit::EnglishFloor::table(), qevkit::AppLocale::en};
    // notKept and kept show no line. restored counts the turns, using the singular for 1, and
    // notSaved appends the error text.
    const std::vector<std::pair<BindingState, std::optional<std::string>>> cases{
        {BindingState::notKept(), std::nullopt},
        {BindingState::kept(), std::nullopt},
        {BindingState::restored(1), "1 earlier turn came back from this computer."},
        {BindingState::restored(3), "3 earlier turns came back from this computer."},
        {BindingState::notSaved("No space left on device"), "The conversation was not saved: No space left on device"},
        {BindingState::unreadable(),
         "The saved conversation could not be read — not measured. It is left as it is, and nothing is saved "
         "over it until you clear it."},
    };
    for (const auto& [state, expected] : cases) EXPECT_EQ(Binding::line(state, l10n), expected);
    const auto off = Binding::line(BindingState::hidden(Binding::HiddenReason::switchedOff), l10n);
    ASSERT_TRUE(off);
    EXPECT_TRUE(off->starts_with("A kept conversation is on this computer, hidden while"));
    const auto unmeasured = Binding::line(BindingState::hidden(Binding::HiddenReason::settingsUnreadable), l10n);
    ASSERT_TRUE(unmeasured);
    EXPECT_TRUE(unmeasured->ends_with("not measured. Nothing was deleted.")) << *unmeasured;
    // No placeholder is left unfilled in the settings-unreadable line.
    EXPECT_EQ(unmeasured->find("{{"), std::string::npos) << *unmeasured;
}

}  // namespace
}  // namespace ivukit
