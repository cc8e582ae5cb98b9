/*
 * Tests ScratchpadDriver through ScratchpadRig, which builds the state and the driver over
 * in-memory defaults, an in-memory keychain, a recording clipboard, a manual clock and an envelope
 * file in the test support folder. Calling make() again acts as a new run: it rebuilds the state
 * and the driver but keeps the same defaults, keychain, clipboard and file. The tests cover
 * copying blank text, saving the config, how save normalises text and auto-copies, an envelope
 * that holds no plaintext, reading back on activate, a clipboard that refuses, clearing, and a
 * keyring that is unavailable or has no key.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "vantorel/services/history/history_rig.h"

namespace {

using historytest::RecordingClipboard;
using Tone = vantorel::ScratchpadStatusTone;

struct ScratchpadRig {
    qevkit::InMemoryDefaults defaults;
    std::shared_ptr<qevkit::InMemoryKeychain> keychain = std::make_shared<qevkit::InMemoryKeychain>();
    std::shared_ptr<RecordingClipboard> clipboard = std::make_shared<RecordingClipboard>();
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>();
    // The envelope path is derived from the test environment's support folder, so every make()
    // reads and writes the same file.
    std::string path = qevkit::history::KestruneScratchpadStore::defaultEnvelopePath(
        testsupport::TestEnv::current().paths.supportFolder);
    vantorel::WorkerPool pool{2};
    std::unique_ptr<vantorel::ScratchpadState> state;
    std::unique_ptr<vantorel::ScratchpadDriver> driver;

    ScratchpadRig() { make(); }
    // Replaces only the state and the driver; defaults, keychain, clipboard, clock and pool carry
    // over between calls.
    void make() {
        state = std::make_unique<vantorel::ScratchpadState>(vantorel::ScratchpadDriver::loadConfig(defaults));
        driver = std::make_unique<vantorel::ScratchpadDriver>(vantorel::ScratchpadDriver::Parts{
            *state, pool, defaults, std::make_shared<qevkit::history::KestruneScratchpadStore>(path, keychain, clock),
            clipboard, clock});
    }
    template <class Start>
    void run(Start start) {
        bool finished = false;
        start([&finished] { finished = true; });
        ASSERT_TRUE(hubtest::waitUntil([&] { return finished; }));
    }
    // stat succeeding is taken to mean the envelope file exists.
    bool envelopeExists() const {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0;
    }
};

TEST(ScratchpadDriver, SaveCopyClearAndReadBack) {
    ScratchpadRig rig;
    rig.state->setText("   ");
    // Text that is only whitespace counts as nothing to copy: with true the refusal leaves the
    // status unset, with false it reports it.
    EXPECT_FALSE(rig.driver->copyNow(true));
    EXPECT_EQ(rig.state->status(), std::nullopt);
    EXPECT_FALSE(rig.driver->copyNow(false));
    EXPECT_EQ(rig.state->status(), std::optional<std::string>("Nothing to copy yet."));

    rig.driver->setAutoCopyEnabled(true);
    // Turning auto-copy on writes the version-1 config to defaults straight away.
    EXPECT_EQ(rig.defaults.value("kestruneScratchpad.config.v1")->dump(), R"({"auto_copy_enabled":true,"version":1})");
    rig.state->setText(" note\r\nfor the agent ");
    rig.run([&](auto done) { rig.driver->save(done); });
    // Save trims the surrounding whitespace and turns CRLF into LF before storing.
    EXPECT_EQ(rig.state->text(), "note\nfor the agent");
    EXPECT_EQ(rig.state->status(), std::optional<std::string>("Scratchpad copied to the system clipboard."));
    ASSERT_EQ(rig.clipboard->writes.size(), 1u);
    // The copied text is a header line, an Updated line with the manual clock's time, a blank
    // line, then the note.
    EXPECT_EQ(rig.clipboard->writes[0],
              "Vantorel · Kestrune scratchpad\nUpdated: 2027-01-15T08:00:00.000Z\n\nnote\nfor the agent");
    EXPECT_TRUE(rig.envelopeExists());
    // The file on disk must not contain the note's plaintext.
    EXPECT_EQ(testsupport::readFile(rig.path).find("for the agent"), std::string::npos);

    // A new run reads it back once, and copies on every opening.
    rig.make();
    EXPECT_TRUE(rig.state->config().autoCopyEnabled);
    rig.run([&](auto done) { rig.driver->activate(done); });
    EXPECT_EQ(rig.state->text(), "note\nfor the agent");
    EXPECT_TRUE(rig.state->loaded());
    rig.state->setText("edited");
    rig.run([&](auto done) { rig.driver->activate(done); });
    // The second activation keeps the edited text: the envelope is read only once per state.
    EXPECT_EQ(rig.state->text(), "edited");
    // Three writes: one from the save and one from each of the two activations.
    EXPECT_EQ(rig.clipboard->writes.size(), 3u);

    rig.clipboard->refuse = true;
    EXPECT_FALSE(rig.driver->copyNow(false));
    EXPECT_EQ(rig.state->status(),
              std::optional<std::string>("Clipboard copy failed: The system clipboard rejected the write."));
    EXPECT_EQ(rig.state->statusTone(), Tone::error);

    // Clear deletes the envelope but leaves whatever is on the system clipboard.
    rig.run([&](auto done) { rig.driver->clear(done); });
    EXPECT_EQ(rig.state->text(), "");
    EXPECT_FALSE(rig.envelopeExists());
    EXPECT_EQ(rig.state->status(),
              std::optional<std::string>("Scratchpad cleared. The existing clipboard was left unchanged."));
}

TEST(ScratchpadDriver, AKeyringThatIsNotThere) {
    ScratchpadRig rig;
    // With the keyring unavailable, save fails, the text stays in the state and no envelope is
    // written.
    rig.keychain->setUnavailable(true);
    rig.state->setText("secret words");
    rig.run([&](auto done) { rig.driver->save(done); });
    EXPECT_EQ(rig.state->status(),
              std::optional<std::string>("Scratchpad could not be saved: The scratchpad keyring operation failed."));
    EXPECT_EQ(rig.state->text(), "secret words");
    EXPECT_FALSE(rig.envelopeExists());

    // An envelope with no key to open it: unavailable now, read again next time.
    testsupport::writeFile(rig.path,
                           qevkit::history::KestruneScratchpadStore::envelopeJson(1, "AES-GCM", std::string(40, 'x')));
    rig.keychain->setUnavailable(false);
    rig.run([&](auto done) { rig.driver->activate(done); });
    EXPECT_EQ(rig.state->status(),
              std::optional<std::string>("Scratchpad unavailable: The scratchpad encryption key is unavailable."));
    // loaded stays false, so a later activation tries the file again.
    EXPECT_FALSE(rig.state->loaded());
    EXPECT_TRUE(rig.envelopeExists());

    rig.defaults.set("kestruneScratchpad.config.v1", nlohmann::json{{"version", 2}, {"auto_copy_enabled", true}});
    // A config whose version is not 1 is ignored, and auto-copy falls back to off.
    EXPECT_FALSE(vantorel::ScratchpadDriver::loadConfig(rig.defaults).autoCopyEnabled);
}

}  // namespace
