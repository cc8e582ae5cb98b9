// The accounts card's rows: state chips, help lines and buttons for every
// connection state, one sign-in at a time, and the outcome notes.
#include <gtest/gtest.h>

#include "ivukit/engineform/model/zephra_ai_connect_card_model.h"
#include "support/engineform_recording_services.h"

namespace {

using ivukit::ZephraAIConnectCardModel;
using ivukit::ZephraAIConnectOutcome;
using ivukit::ZephraAISignInReadiness;
using qevkit::ZephraAIConnection;
using qevkit::ZephraAIProvider;
using Action = ZephraAIConnectCardModel::Action;
using Tone = ZephraAIConnectCardModel::Tone;

// Flattens a row's buttons into their actions, in order, so a whole button row can be compared
// with one vector.
std::vector<Action> cardActions(const ZephraAIConnectCardModel::Row& row) {
    std::vector<Action> actions;
    for (const auto& button : row.buttons) actions.push_back(button.action);
    return actions;
}

// Returns the first button with the given action. It throws when there is none, so a missing
// button fails the test instead of yielding a bad reference.
const ZephraAIConnectCardModel::Button& cardButton(const ZephraAIConnectCardModel::Row& row, Action action) {
    for (const auto& button : row.buttons)
        if (button.action == action) return button;
    throw std::runtime_error("no such button");
}

// recorder supplies the services with recorded answers, and changes counts how often the card
// calls its change callback.
class ConnectCardModelTest : public ::testing::Test {
protected:
    testsupport::RecordingFormServices recorder;
    int changes = 0;
    // The card is declared after recorder and changes, so both exist before the card is built from
    // recorder.make(); the lambda captures this and increments changes.
    std::unique_ptr<ZephraAIConnectCardModel> card =
        std::make_unique<ZephraAIConnectCardModel>(recorder.make(), [this] { ++changes; });
};

// A table over connection state and sign-in readiness. Each case names the chip text, its tone,
// the optional help line, the ordered button actions and whether the key field is open.
TEST_F(ConnectCardModelTest, EachStateHasItsChipHelpAndButtons) {
    // A fixed instant, in seconds since the epoch, is used both to build expired states and to
    // compute the expected chip.
    const auto expiry = qevkit::ZephraAIDate{std::chrono::seconds{1'790'000'000}};
    const struct {
        std::optional<ZephraAIConnection> state;
        ZephraAISignInReadiness ready;
        std::string chip;
        Tone tone;
        std::optional<std::string> help;
        std::vector<Action> actions;
        bool keyField;
    } cases[] = {
        {std::nullopt, ZephraAISignInReadiness::ready, "checking the keyring…", Tone::muted, std::nullopt, {}, false},
        {ZephraAIConnection::connected(ZephraAIConnection::Via::browser, expiry),
         ZephraAISignInReadiness::ready,
         "connected · signed in with your browser",
         Tone::accent,
         std::nullopt,
         {Action::disconnect},
         false},
        {ZephraAIConnection::connected(ZephraAIConnection::Via::key, std::nullopt),
         ZephraAISignInReadiness::keyOnly,
         "connected · key",
         Tone::accent,
         std::nullopt,
         {Action::disconnect},
         false},
        {ZephraAIConnection::expired(expiry),
         ZephraAISignInReadiness::ready,
         ivukit::ZephraAIConnectCopy::expired(expiry),
         Tone::warning,
         "The sign-in ran out and could not be renewed. Ivu does not fall back to another provider — nothing is "
         "sent until you sign in again.",
         {Action::signInAgain, Action::disconnect},
         false},
        {ZephraAIConnection::unreadable("keychain-status-2"),
         ZephraAISignInReadiness::ready,
         "can’t be read",
         Tone::warning,
         "The keyring didn’t answer. That is not the same as not connected — nothing is sent until it does.",
         {Action::retry},
         false},
        {ZephraAIConnection::notConnected(),
         ZephraAISignInReadiness::ready,
         "not connected",
         Tone::muted,
         "Sign in with your browser — nothing to copy.",
         {Action::connect, Action::pasteKey},
         false},
        {ZephraAIConnection::notConnected(),
         ZephraAISignInReadiness::keyOnly,
         "not connected",
         Tone::muted,
         std::nullopt,
         {Action::getKey},
         false},
        {ZephraAIConnection::notConnected(),
         ZephraAISignInReadiness::notRegistered,
         "sign-in not set up yet",
         Tone::muted,
         "Browser sign-in isn’t set up in this build yet — paste a token instead.",
         {},
         true},
    };
    // Each case uses its own services and model, so one case's connection or readiness never
    // reaches the next.
    for (const auto& c : cases) {
        testsupport::RecordingFormServices local;
        // A missing state records no connection; together with the skipped reload below, the row
        // stays at "checking the keyring…" with no buttons.
        if (c.state) local.connections[ZephraAIProvider::huggingface] = *c.state;
        local.readiness[ZephraAIProvider::huggingface] = c.ready;
        ZephraAIConnectCardModel model(local.make(), [] {});
        // Only a reload reads the recorded connection, so the nullopt case never leaves its
        // checking state.
        if (c.state) model.reload();
        const auto row = model.row(ZephraAIProvider::huggingface);
        EXPECT_EQ(row.chip, c.chip);
        EXPECT_EQ(row.chipTone, c.tone) << c.chip;
        EXPECT_EQ(row.help, c.help) << c.chip;
        EXPECT_EQ(cardActions(row), c.actions) << c.chip;
        EXPECT_EQ(row.keyField, c.keyField) << c.chip;
    }
    // Only the "expired " prefix is checked, because the rest of the text is derived from the
    // expiry date.
    EXPECT_EQ(ivukit::ZephraAIConnectCopy::expired(expiry).rfind("expired ", 0), 0U);
}

// Starting a browser sign-in blocks other sign-ins, saves and disconnects on every row until it
// ends, and cancelling it frees them again.
TEST_F(ConnectCardModelTest, OneSignInAtATimeAndCancelFreesIt) {
    recorder.readiness[ZephraAIProvider::openrouter] = ZephraAISignInReadiness::ready;
    recorder.readiness[ZephraAIProvider::huggingface] = ZephraAISignInReadiness::ready;
    // openai is connected by key so that its disconnect button can be checked while openrouter's
    // sign-in waits.
    recorder.connections[ZephraAIProvider::openai] =
        ZephraAIConnection::connected(ZephraAIConnection::Via::key, std::nullopt);
    card->reload();
    // Connect starts a browser sign-in, and busy() then names the provider being signed in.
    card->trigger(ZephraAIProvider::openrouter, Action::connect);
    EXPECT_EQ(card->busy(), ZephraAIProvider::openrouter);

    const auto waiting = card->row(ZephraAIProvider::openrouter);
    // The waiting row trades connect for cancelSignIn and keeps pasteKey. The cancel button's
    // object name is "zephraai-connect-cancel-" followed by the provider id.
    EXPECT_EQ(cardActions(waiting), (std::vector<Action>{Action::cancelSignIn, Action::pasteKey}));
    EXPECT_EQ(cardButton(waiting, Action::cancelSignIn).title, "Cancel sign-in");
    EXPECT_TRUE(cardButton(waiting, Action::cancelSignIn).enabled);
    EXPECT_EQ(cardButton(waiting, Action::cancelSignIn).objectName, "zephraai-connect-cancel-openrouter");
    // On other rows connect and disconnect are disabled while pasteKey stays enabled. A draft
    // typed there cannot be saved until the sign-in ends.
    const auto other = card->row(ZephraAIProvider::huggingface);
    EXPECT_FALSE(cardButton(other, Action::connect).enabled);
    EXPECT_TRUE(cardButton(other, Action::pasteKey).enabled);
    EXPECT_FALSE(cardButton(card->row(ZephraAIProvider::openai), Action::disconnect).enabled);
    card->setDraft(ZephraAIProvider::huggingface, "hf_1");
    EXPECT_FALSE(card->row(ZephraAIProvider::huggingface).canSave);

    // A second connect while one waits does not reach the services, so connectCalls stays at one.
    card->trigger(ZephraAIProvider::huggingface, Action::connect);  // refused while one waits
    EXPECT_EQ(recorder.connectCalls.size(), 1U);

    // Cancel sends exactly one cancel for openrouter, clears busy, leaves a note on that row and
    // fires the change callback once, which also makes huggingface's draft saveable again.
    card->trigger(ZephraAIProvider::openrouter, Action::cancelSignIn);
    EXPECT_EQ(recorder.cancels, std::vector{ZephraAIProvider::openrouter});
    EXPECT_FALSE(card->busy());
    EXPECT_EQ(card->row(ZephraAIProvider::openrouter).note, "The browser sign-in did not finish — nothing was saved.");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(card->row(ZephraAIProvider::huggingface).canSave);

    // The next attempt clears the note as it starts.
    card->trigger(ZephraAIProvider::openrouter, Action::connect);
    // Starting the next attempt clears the earlier cancel note.
    EXPECT_FALSE(card->row(ZephraAIProvider::openrouter).note);
    // finishConnect completes the pending connect with the given outcome; stateMismatch produces
    // its own note on the row.
    recorder.finishConnect(ZephraAIConnectOutcome::stateMismatch);
    EXPECT_EQ(card->row(ZephraAIProvider::openrouter).note,
              "The browser returned a sign-in this app did not start — refused, nothing was saved.");
}

// After a browser sign-in is removed locally, the row offers to cancel it at the provider until a
// key is saved there; a key disconnect gives no such offer.
TEST_F(ConnectCardModelTest, DisconnectingABrowserSignInOffersToCancelItThere) {
    recorder.readiness[ZephraAIProvider::openrouter] = ZephraAISignInReadiness::ready;
    recorder.connections[ZephraAIProvider::openrouter] =
        ZephraAIConnection::connected(ZephraAIConnection::Via::browser, std::nullopt);
    recorder.connections[ZephraAIProvider::openai] =
        ZephraAIConnection::connected(ZephraAIConnection::Via::key, std::nullopt);
    card->reload();
    // Disconnecting a browser sign-in puts cancelThere ahead of connect and pasteKey and sets a
    // help line about the provider.
    card->trigger(ZephraAIProvider::openrouter, Action::disconnect);
    auto row = card->row(ZephraAIProvider::openrouter);
    EXPECT_EQ(cardActions(row), (std::vector<Action>{Action::cancelThere, Action::connect, Action::pasteKey}));
    EXPECT_EQ(row.help, "Removed from this computer. The provider may still hold it — cancel it there too.");
    // cancelThere opens the provider's revoke page, recorded once in revokePages.
    card->trigger(ZephraAIProvider::openrouter, Action::cancelThere);
    EXPECT_EQ(recorder.revokePages, std::vector{ZephraAIProvider::openrouter});

    // Disconnecting a key leaves only getKey on the row, with no cancelThere.
    card->trigger(ZephraAIProvider::openai, Action::disconnect);  // a key leaves no hint
    EXPECT_EQ(cardActions(card->row(ZephraAIProvider::openai)), std::vector{Action::getKey});

    // A saved key ends the hint.
    card->trigger(ZephraAIProvider::openrouter, Action::pasteKey);
    card->setDraft(ZephraAIProvider::openrouter, " sk-or ");
    card->save(ZephraAIProvider::openrouter);
    EXPECT_EQ(recorder.savedKeys.back().first, " sk-or ");
    // Once the key is saved, the row shows a key connection with the key field closed and no help,
    // so the cancel-there hint is gone.
    row = card->row(ZephraAIProvider::openrouter);
    EXPECT_EQ(row.chip, "connected · key");
    EXPECT_FALSE(row.keyField);
    EXPECT_FALSE(row.help);
}

TEST_F(ConnectCardModelTest, FailuresLeaveTheirNotes) {
    recorder.connections[ZephraAIProvider::openai] =
        ZephraAIConnection::connected(ZephraAIConnection::Via::key, std::nullopt);
    // With disconnectFails the recorder reports that nothing was removed. The row then gets the
    // keyring note and keeps its "connected · key" chip.
    recorder.disconnectFails = true;
    card->reload();
    card->trigger(ZephraAIProvider::openai, Action::disconnect);
    EXPECT_EQ(card->row(ZephraAIProvider::openai).note,
              "The keyring didn’t let this computer remove it — it is still saved here.");
    EXPECT_EQ(card->row(ZephraAIProvider::openai).chip, "connected · key");

    // saveError makes the next key save fail, and that text becomes the reason in the note.
    recorder.saveError = "no keyring";
    // getKey opens the provider's key page, recorded in keyPages.
    card->trigger(ZephraAIProvider::groq, Action::getKey);
    EXPECT_EQ(recorder.keyPages, std::vector{ZephraAIProvider::groq});
    card->setDraft(ZephraAIProvider::groq, "gsk");
    card->save(ZephraAIProvider::groq);
    const auto row = card->row(ZephraAIProvider::groq);
    EXPECT_EQ(row.note, "The key was not saved: no keyring");
    // After the failed save the key field stays open, but the draft is emptied, so the typed key
    // is not shown again.
    EXPECT_TRUE(row.keyField);
    EXPECT_EQ(row.draft, "");
    // The change callback has run twice over these steps.
    EXPECT_EQ(changes, 2);
}

// With answerAtOnce off, the recorder keeps each save's callback in pendingKeys instead of
// answering.
TEST_F(ConnectCardModelTest, AWaitingKeyringShowsTheRowAsNotReadYet) {
    recorder.answerAtOnce = false;
    card->reload();
    card->trigger(ZephraAIProvider::groq, Action::pasteKey);
    card->setDraft(ZephraAIProvider::groq, "gsk");
    card->save(ZephraAIProvider::groq);
    // While the keyring has not answered, the row shows the checking chip and has no buttons at
    // all.
    EXPECT_EQ(card->row(ZephraAIProvider::groq).chip, "checking the keyring…");
    EXPECT_TRUE(card->row(ZephraAIProvider::groq).buttons.empty());
    // Calling the first held callback with an empty argument completes the save, and the row turns
    // to a key connection.
    recorder.pendingKeys.front()({});
    EXPECT_EQ(card->row(ZephraAIProvider::groq).chip, "connected · key");
}

// canSave takes the draft and a flag. A draft of only spaces and tabs is refused, a draft with
// surrounding spaces is accepted, and a true flag refuses even a plain key.
TEST_F(ConnectCardModelTest, BlankKeysCannotBeSaved) {
    EXPECT_FALSE(ZephraAIConnectCardModel::canSave(" \t ", false));
    EXPECT_TRUE(ZephraAIConnectCardModel::canSave(" k ", false));
    EXPECT_FALSE(ZephraAIConnectCardModel::canSave("k", true));
}

// withDefaults fills connections only from key statuses. A saved key becomes a key connection with
// no expiry, an unreadable status keeps its reason, and a provider with no status is not
// connected.
TEST_F(ConnectCardModelTest, DefaultsKnowOnlyKeys) {
    testsupport::RecordingFormServices plain;
    plain.keys[ZephraAIProvider::openai] = qevkit::ZephraAIKeyStatus::saved();
    plain.keys[ZephraAIProvider::groq] = qevkit::ZephraAIKeyStatus::unreadable("r");
    plain.removeError = "x";
    // make(false, false) builds services without their own connection handling, so withDefaults
    // has to supply it from the keys.
    const auto services = plain.make(false, false).withDefaults(std::make_shared<qevkit::ManualClock>());
    EXPECT_EQ(services.connection(ZephraAIProvider::openai),
              ZephraAIConnection::connected(ZephraAIConnection::Via::key, std::nullopt));
    EXPECT_EQ(services.connection(ZephraAIProvider::groq), ZephraAIConnection::unreadable("r"));
    EXPECT_EQ(services.connection(ZephraAIProvider::google), ZephraAIConnection::notConnected());
    bool answer = true;
    // With removeError set, the default disconnect answers false, meaning nothing was removed, and
    // there is no revoke page to open.
    services.disconnect(ZephraAIProvider::openai, [&](bool removed) { answer = removed; });
    EXPECT_FALSE(answer);
    EXPECT_FALSE(services.openRevokePage);
}

}  // namespace
