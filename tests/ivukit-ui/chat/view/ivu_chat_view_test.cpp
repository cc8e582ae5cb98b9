// The chat offscreen over a real ask session whose engine is a stand-in
// that answers when the test runs its worker: sending, the thinking row,
// typed-out answers on the manual clock, cards, moments, the sound toggle,
// place chips, copy, the composer's microphone button, and renders in both
// appearances.
#include <gtest/gtest.h>

#include <set>

#include <QApplication>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QBackingStore>
#include <QTest>

#include "ivukit-ui/chat/parts/ivu_chat_chips.h"
#include "ivukit-ui/chat/parts/ivu_chat_entrance.h"
#include "ivukit-ui/chat/parts/ivu_chat_exit.h"
#include "ivukit-ui/chat/parts/ivu_chat_tween.h"
#include "ivukit-ui/chat/parts/ivu_live.h"
#include "ivukit-ui/chat/parts/ivu_moment_card.h"
#include "ivukit-ui/chat/parts/ivu_typing_dots.h"
#include "ivukit-ui/chat/view/ivu_chat_header.h"
#include "ivukit-ui/chat/view/ivu_chat_view.h"
#include "ivukit-ui/chat/view/ivu_conversation_view.h"
#include "ivukit-ui/orb/view/ivu_orb_view.h"
#include "ivukit/chat/model/ivu_reveal.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit/foundation/core/scheduler.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "support/widget_fit.h"
#include "support/widget_render.h"

namespace ivukitui {
namespace {

using ivukit::IvuTurn;

// deltas hands each entry of chunks to the callback synchronously, in order, and reports success.
// It ignores the question and the stop token.
class ChatEngineStandIn final : public ivukit::IvuOutwardEngine {
public:
    std::vector<std::string> chunks = {"Harbor is complete and clean."};
    std::expected<void, std::string> deltas(const std::string&, const ivukit::IvuFactSheet&, const ivukit::IvuPersona&,
                                            ivukit::IvuResponseLength, qevkit::AppLocale,
                                            const std::function<void(std::string_view)>& chunk,
                                            std::stop_token) override {
        for (const auto& c : chunks) chunk(c);
        return {};
    }
};

// Readiness, error and hosting can be set per test. toggles counts toggleMic calls, which the
// microphone button test compares against enabled.
class ChatHostStandIn final : public IvuPanelHosting {
public:
    bool hostingValue = true;
    ivukit::IvuMicReadiness readiness = ivukit::IvuMicReadiness::ready;
    std::optional<std::string> error;
    int toggles = 0;
    bool hosting() const override { return hostingValue; }
    std::optional<std::string> hostElsewhere() const override { return std::nullopt; }
    ivukit::IvuMicReadiness micReadiness() const override { return readiness; }
    std::optional<std::string> micError() const override { return error; }
    bool showingMicConsent() const override { return false; }
    void setShowingMicConsent(bool) override {}
    std::optional<std::string> setupScript() const override { return std::nullopt; }
    // Aborts instead of returning, since there is no posture to hand back; no test in this file
    // calls it.
    ivukit::IvuMicPosture& posture() const override { std::abort(); }
    void toggleMic() override { ++toggles; }
    void micOff() override {}
    void consentAndStart() override {}
};

// The voice at the sound device's edge: settings in memory, lines recorded.
class ChatVoiceStandIn final : public IvuChatVoice, public ivukit::IvuLiveSettings {
public:
    // Settings live in memory. update applies each change to this value at once, so a test can
    // read the effect right after a tap.
    ivukit::IvuSettings value;
    bool live = false;
    int stops = 0;
    std::vector<std::string> heard;
    std::optional<std::string> none;
    ivukit::IvuLiveSettings& liveSettings() override { return *this; }
    ivukit::IvuVoiceState voiceState() const override {
        // Always reports thinking. What the orbs show in these tests comes from relay, not from
        // this method.
        return ivukit::IvuVoiceState::of(ivukit::IvuVoiceState::Kind::thinking);
    }
    // A real IvuLiveVoice that tests publish states into. The orbs subscribe to it while they are
    // shown.
    ivukit::IvuLiveVoice relay;
    ivukit::IvuLiveVoice* liveVoice() override { return &relay; }
    bool micLive() const override { return live; }
    bool speaksThisLanguage() const override { return true; }
    bool voiceInstalled() const override { return true; }
    void stopSpeaking() override { ++stops; }
    // What the next line heard comes to: spoken, or shown with a reason.
    ivukit::IvuHearOutcome outcome = ivukit::IvuHearOutcome::spoken();
    // Records the text and calls done before returning, with whatever outcome is set. The listen
    // note has therefore changed by the time click() returns.
    void hear(const std::string& text, const std::string&,
              std::function<void(const ivukit::IvuHearOutcome&)> done) override {
        heard.push_back(text);
        done(outcome);
    }
    const ivukit::IvuSettings& settings() const override { return value; }
    // Never calls the listener, so a test that changes value must call refresh itself to have the
    // view redraw.
    std::uint64_t settingsChanges(std::function<void(const ivukit::IvuSettings&)>) override { return 0; }
    void stopSettingsChanges(std::uint64_t) override {}
    ivukit::IvuSettingsStore::Outcome settingsOutcome() const override {
        return ivukit::IvuSettingsStore::Outcome::fresh;
    }
    const std::optional<std::string>& settingsSaveFailure() const override { return none; }
    ivukit::IvuMicReadiness micReadiness() const override { return ivukit::IvuMicReadiness::ready; }
    bool chordTaken() const override { return false; }
    void update(const std::function<void(ivukit::IvuSettings&)>& change) override { change(value); }
};

// Records every write, so copy can be checked by its exact text.
class ChatPasteboardStandIn final : public qevkit::CopyPasteboard {
public:
    std::vector<std::string> written;
    void write(const std::string& text) override { written.push_back(text); }
};

// Wires a real ask session to a manual clock and scheduler. Engine work goes into work and runs
// only in answer(), so a sent question stays thinking until the test chooses.
struct ChatRig {
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>();
    // GUI timers on the manual clock fire only when the test calls advance or runDue.
    qevkit::ManualScheduler gui{clock};
    std::vector<std::function<void()>> work;
    std::shared_ptr<ChatEngineStandIn> engine = std::make_shared<ChatEngineStandIn>();
    std::unique_ptr<ivukit::IvuAskSession> session;
    ChatHostStandIn host;
    ChatVoiceStandIn voice;
    ChatPasteboardStandIn pasteboard;
    std::vector<ivukit::IvuPlaceRef> asked;
    std::unique_ptr<IvuChatView> view;

    explicit ChatRig(bool reduceMotion = false,
                     qevkit::HonestState::Kind kind = qevkit::HonestState::Kind::completeClean,
                     std::optional<ivukit::IvuHistoryBinding::State> history = std::nullopt) {
        ivukit::IvuAskSession::Collaborators c;
        c.model = "gemma4:latest";
        c.persona = [] { return ivukit::IvuPersona{}; };
        c.engine = [this] { return ivukit::IvuEngineChoice{ivukit::IvuEngineChoice::Outward{engine}}; };
        c.gui = &gui;
        // Queues the task instead of running it, so the session stays mid-request until answer().
        c.worker = [this](std::function<void()> task) { work.push_back(std::move(task)); };
        c.now = [this] { return clock->now(); };
        c.language = [] { return qevkit::AppLocale::en; };
        session = std::make_unique<ivukit::IvuAskSession>(std::move(c));
        IvuChatView::Parts parts;
        parts.kind = kind;
        parts.host = &host;
        parts.ask = session.get();
        parts.voice = &voice;
        parts.footnote = QStringLiteral("Answers come from this computer only.");
        // Records every place the view asks about. Only main.py gets an action, and running that
        // action sets opened.
        parts.opener = [this](const ivukit::IvuPlaceRef& place, auto done) {
            asked.push_back(place);
            if (place.file != "main.py") return done(std::nullopt);
            done(ivukit::IvuPlaceAction{"Open main.py at line 12", "Opens in the editor", true,
                                        [this] { opened = true; }});
        };
        parts.pasteboard = &pasteboard;
        parts.timing = {&gui, clock};
        parts.reduceMotion = reduceMotion;  // given: the kit's value is not read
        parts.calendar = {"UTC", "en"};
        // Without a history state, parts.history stays unset.
        if (history) parts.history = [history] { return *history; };
        view = std::make_unique<IvuChatView>(std::move(parts));
        view->resize(520, 640);
    }
    void answer() {
        // Moves the queue out first. A task queued while these run lands in the fresh work vector
        // and waits for the next answer().
        auto tasks = std::move(work);
        for (auto& t : tasks) t();
        // runDue delivers what the worker posted back to the GUI scheduler; refresh then rebuilds
        // the rows from the session.
        gui.runDue();
        view->refresh();
    }
    // A turn as the history brings it back: made a minute ago unless told.
    IvuTurn& kept(IvuTurn::Role role, std::vector<std::string> lines,
                  std::chrono::seconds ago = std::chrono::seconds(60)) {
        // The id comes from the session, and the key is built from it, e.g. id 4 gives KEY-4. The
        // time is the clock's now minus ago, so the default puts the turn a minute back.
        IvuTurn turn;
        turn.id = session->takeId();
        turn.role = role;
        turn.lines = std::move(lines);
        turn.key = "KEY-" + std::to_string(turn.id);
        turn.at = clock->now() - ago;
        session->editableTurns().push_back(turn);
        // The reference points into the session's vector and may dangle once another turn is
        // pushed, so tests finish editing a turn before adding the next.
        return session->editableTurns().back();
    }
    template <class T>
    T* find(const QString& name) const {
        return view->findChild<T*>(name);
    }
    bool opened = false;
};

// A change in the empty state is drawn over the chat's own background, not
// over what the window showed before: a line that gets shorter leaves none
// of its old letters behind, in the window's own backing store.
TEST(IvuChatViewTest, AChangedLineIsRepaintedOverTheBackgroundNotOverItsOldSelf) {
    QWidget window;  // outlives the rig, which owns the view inside it
    ChatRig rig(true);
    // Fills the window with a known dark colour. Any letter left behind in the band would show as
    // a pixel of another colour.
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(20, 16, 31));
    window.setPalette(palette);
    window.resize(520, 640);
    rig.view->setParent(&window);
    rig.view->setGeometry(0, 0, 520, 640);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* greeting = rig.view->findChild<QLabel*>(QStringLiteral("ivu-empty-greeting"));
    ASSERT_NE(greeting, nullptr);
    // A long line of wide letters, replaced by a single dot, so that the left part of the band
    // held glyphs before and must now be plain background.
    greeting->setText(QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWW"));
    QCoreApplication::processEvents();
    // Gives time for the repaint to reach the backing store before the pixels are read.
    QTest::qWait(50);
    const QRect wide = QRect(greeting->mapTo(&window, QPoint()), greeting->size());
    greeting->setText(QStringLiteral("."));
    QCoreApplication::processEvents();
    QTest::qWait(50);
    ASSERT_NE(window.backingStore(), nullptr);
    // Reading pixels needs the backing store to be an image; the ASSERT fails the test where it is
    // not.
    const auto* stored = dynamic_cast<const QImage*>(window.backingStore()->paintDevice());
    ASSERT_NE(stored, nullptr);
    // Where the long line was, left of the short one's middle: one colour,
    // the background's.
    const QRect band(wide.left(), wide.top(), wide.width() / 2 - 10, wide.height());
    // The band's top-left pixel stands for the background; every other pixel in the band must
    // match it.
    const QRgb ground = stored->pixel(band.topLeft());
    int unlike = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            if (stored->pixel(x, y) != ground) ++unlike;
    EXPECT_EQ(unlike, 0);
}

TEST(IvuChatViewTest, SendingAndTheThinkingRow) {
    ChatRig rig;
    EXPECT_FALSE(rig.view->showsTranscript());
    // A whitespace-only send adds no turn.
    rig.view->send("   \n ");
    EXPECT_TRUE(rig.session->turns().empty());

    rig.session->draft = "How is harbor?";
    // The draft is written straight into the session, so the composer has to refresh before its
    // send button reflects it.
    rig.view->composer()->refresh();
    EXPECT_TRUE(rig.view->composer()->sendButton()->isEnabled());
    rig.view->composer()->sendButton()->click();
    EXPECT_TRUE(rig.session->isThinking());
    EXPECT_TRUE(rig.view->showsTranscript());
    EXPECT_TRUE(rig.view->showsThinkingRow());
    EXPECT_FALSE(rig.view->composer()->sendButton()->isEnabled());

    rig.session->draft = "And another";
    // A second send while the first is thinking adds no turn and leaves the draft as it was.
    rig.view->send(rig.session->draft);
    EXPECT_EQ(rig.session->turns().size(), 2U);  // the question and the answer in flight
    EXPECT_EQ(rig.session->draft, "And another");

    // The thinking row turns to another phrase every 2.5 to 3.5 seconds.
    auto* phrase = rig.find<QWidget>(QStringLiteral("ivu-thinking-row"))->findChild<QLabel*>();
    const QString first = phrase->text();
    // 3.6 s passes the 3.5 s upper bound, so at least one phrase change must have happened.
    rig.gui.advance(std::chrono::milliseconds(3600));
    EXPECT_NE(phrase->text(), first);

    rig.answer();
    EXPECT_FALSE(rig.view->showsThinkingRow());
    auto* row = rig.view->row(rig.session->turns().back().id);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->answerText(), nullptr);
}

TEST(IvuChatViewTest, ContextLabelDraftAndSeeds) {
    ChatRig rig;
    auto* label = rig.view->composer()->contextLabel();
    const auto seedTexts = [&rig] {
        QStringList texts;
        auto* seeds = rig.find<QWidget>(QStringLiteral("ivu-seeds"));
        // isVisibleTo(seeds) counts only the seeds shown inside the container, whether or not the
        // view itself is on screen.
        for (auto* seed : seeds->findChildren<QPushButton*>())
            if (seed->isVisibleTo(seeds)) texts << seed->text();
        return texts;
    };
    EXPECT_TRUE(label->isHidden());
    EXPECT_EQ(seedTexts().size(), 3);

    // A project context shows its label, fills the field with its draft and enables send. It also
    // raises the seeds from 3 to 6.
    rig.view->openOn(ivukit::IvuAskContext::project("harbor", std::nullopt));
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(label->text().toStdString(), rig.session->context->label);
    EXPECT_EQ(rig.view->composer()->field()->toPlainText().toStdString(), rig.session->context->draft);
    EXPECT_FALSE(rig.session->draft.empty());
    EXPECT_TRUE(rig.view->composer()->sendButton()->isEnabled());
    EXPECT_EQ(seedTexts().size(), 6);
    EXPECT_TRUE(seedTexts().contains(QStringLiteral("What's the status of harbor?")));

    // A finding: the seeds stay about its project; the fleet has none of its own.
    rig.view->openOn(ivukit::IvuAskContext::finding("quay", "High", "Token written to the log"));
    EXPECT_TRUE(seedTexts().contains(QStringLiteral("What's the latest finding in quay?")));
    EXPECT_FALSE(seedTexts().contains(QStringLiteral("What's the status of harbor?")));
    rig.view->openOn(ivukit::IvuAskContext::fleet());
    EXPECT_EQ(seedTexts().size(), 3);

    // A context without a label shows none; the row keeps its place.
    auto unlabelled = ivukit::IvuAskContext::project("harbor", std::nullopt);
    // Clearing the label keeps a project context, but with nothing to show in the label.
    unlabelled.label.clear();
    rig.view->openOn(unlabelled);
    EXPECT_TRUE(label->isHidden());
    EXPECT_FALSE(rig.find<QWidget>(QStringLiteral("ivu-composer-context"))->isHidden());

    // The field grows with wrapped lines too, up to four.
    auto* field = rig.view->composer()->field();
    // The view is shown so the field really lays out and its height changes.
    rig.view->show();
    rig.session->draft = "short";
    rig.view->composer()->refresh();
    QCoreApplication::processEvents();
    // The one-line height is the baseline for the wrapped cases below.
    const int oneLine = field->height();
    const auto words = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += "word ";
        return text;
    };
    rig.session->draft = words(30);
    rig.view->composer()->refresh();
    QCoreApplication::processEvents();
    EXPECT_GT(field->height(), oneLine);
    rig.session->draft = words(400);
    rig.view->composer()->refresh();
    QCoreApplication::processEvents();
    const int fourLines = field->height();
    // Four lines must be more than one line plus two line spacings.
    EXPECT_GT(fourLines, oneLine + 2 * field->fontMetrics().lineSpacing());
    rig.session->draft = words(800);
    rig.view->composer()->refresh();
    QCoreApplication::processEvents();
    // 800 words gives the same height as 400, so the field stops growing at four lines.
    EXPECT_EQ(field->height(), fourLines);
    rig.view->hide();

    // Pressing a seed asks it as shown.
    rig.view->openOn(ivukit::IvuAskContext::project("harbor", std::nullopt));
    auto* seeds = rig.find<QWidget>(QStringLiteral("ivu-seeds"));
    for (auto* seed : seeds->findChildren<QPushButton*>())
        if (seed->isVisibleTo(seeds) && seed->text() == QStringLiteral("What's the status of harbor?")) seed->click();
    ASSERT_FALSE(rig.session->turns().empty());
    EXPECT_EQ(rig.session->turns().front().text(), "What's the status of harbor?");
}

TEST(IvuChatViewTest, TypingDotsWaveOnlyWhileShownAndNeverUnderReduceMotion) {
    auto clock = std::make_shared<qevkit::ManualClock>();
    qevkit::ManualScheduler gui{clock};
    // The second argument is reduce motion, as the still case further down shows.
    IvuTypingDots dots({&gui, clock}, false);
    EXPECT_FALSE(dots.pulse().running());  // not shown yet
    dots.show();
    EXPECT_TRUE(dots.pulse().running());
    gui.advance(std::chrono::seconds(1));
    const int perSecond = dots.frames();
    // One second of frames must land between 25 and 60, a frame rate in that range.
    EXPECT_GE(perSecond, 25);
    EXPECT_LE(perSecond, 60);
    // The three dots are a wave: not all at one height.
    EXPECT_FALSE(dots.lift(0) == dots.lift(1) && dots.lift(1) == dots.lift(2));
    dots.hide();
    gui.advance(std::chrono::seconds(1));
    // While hidden, no frames are counted and the pulse stops.
    EXPECT_EQ(dots.frames(), perSecond);
    EXPECT_FALSE(dots.pulse().running());
    dots.show();
    gui.advance(std::chrono::milliseconds(100));
    EXPECT_GT(dots.frames(), perSecond);

    IvuTypingDots still({&gui, clock}, true);
    still.show();
    gui.advance(std::chrono::seconds(1));
    EXPECT_EQ(still.frames(), 0);
    EXPECT_FALSE(still.pulse().running());
    // Under reduce motion every dot holds a lift of 0.5 and no frames run.
    for (int dot = 0; dot < 3; ++dot) EXPECT_EQ(still.lift(dot), 0.5);
}

TEST(IvuChatViewTest, TheThinkingPhraseBreathesWhileShown) {
    for (const bool reduce : {false, true}) {
        ChatRig rig(reduce);
        rig.view->show();
        rig.view->send("How is harbor?");
        QCoreApplication::processEvents();
        auto* phrase = rig.find<QLabel>(QStringLiteral("ivu-thinking-phrase"));
        ASSERT_NE(phrase, nullptr);
        auto* breath = qobject_cast<QGraphicsOpacityEffect*>(phrase->graphicsEffect());
        ASSERT_NE(breath, nullptr);
        EXPECT_EQ(rig.view->thinkingBreath()->running(), !reduce) << reduce;
        std::set<int> strengths;
        for (int i = 0; i < 40; ++i) {
            rig.gui.advance(std::chrono::milliseconds(50));
            // Samples the opacity every 50 ms over 2 s, stored as whole percent.
            strengths.insert(static_cast<int>(breath->opacity() * 100));
        }
        if (reduce) {
            // Under reduce motion the phrase holds full opacity throughout.
            EXPECT_EQ(strengths, std::set<int>{100});
        } else {
            EXPECT_GT(strengths.size(), 5U);
            // The breathing never dims the phrase below 0.54.
            EXPECT_GE(*strengths.begin(), 54);
        }
        rig.answer();
        // 320 ms covers the fade out of the row, after which the breath must stop.
        rig.gui.advance(std::chrono::milliseconds(320));  // the row fades as it goes
        QCoreApplication::processEvents();
        EXPECT_FALSE(rig.view->thinkingBreath()->running());  // the row went away
    }
}

TEST(IvuChatViewTest, NewRowsFadeInOverTheEntranceCurve) {
    for (const bool reduce : {false, true}) {
        ChatRig rig(reduce);
        rig.kept(IvuTurn::Role::you, {"Earlier question"});
        rig.view->refresh();
        rig.view->show();
        rig.view->send("How is harbor?");
        QCoreApplication::processEvents();
        // The sent question is turns()[1] because one kept turn sits before it.
        auto* asked = rig.view->row(rig.session->turns()[1].id);
        ASSERT_NE(asked, nullptr);
        auto* entrance = asked->findChild<IvuChatEntrance*>();
        if (reduce) {
            EXPECT_EQ(entrance, nullptr);
            EXPECT_EQ(asked->graphicsEffect(), nullptr);
            continue;
        }
        ASSERT_NE(entrance, nullptr);
        EXPECT_EQ(entrance->opacity(), 0);
        // The user's turn starts a full slide distance to the right; the thinking row starts the
        // same distance to the left.
        EXPECT_EQ(entrance->offset(), IvuChatEntrance::slidePoints);  // the user's turn comes from the right
        // The thinking row comes in from the left.
        auto* thinking = rig.find<QWidget>(QStringLiteral("ivu-thinking-row"));
        auto* thinkingEntrance = thinking->findChild<IvuChatEntrance*>();
        ASSERT_NE(thinkingEntrance, nullptr);
        EXPECT_EQ(thinkingEntrance->offset(), -IvuChatEntrance::slidePoints);
        rig.gui.advance(std::chrono::milliseconds(60));
        const double early = entrance->opacity();
        EXPECT_GT(early, 0);
        EXPECT_LT(early, 1);
        EXPECT_GT(entrance->offset(), 0);
        EXPECT_LT(entrance->offset(), IvuChatEntrance::slidePoints);
        // The offset falls as the opacity rises, e.g. opacity 0.4 leaves 0.6 of the slide.
        EXPECT_NEAR(entrance->offset(), IvuChatEntrance::slidePoints * (1 - early), 1e-9);
        rig.gui.advance(std::chrono::milliseconds(300));
        QCoreApplication::processEvents();
        // The entrance is removed through a deferred delete, so that has to run before checking it
        // is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(asked->findChild<IvuChatEntrance*>(), nullptr);
        EXPECT_EQ(asked->graphicsEffect(), nullptr);
    }
}

TEST(IvuChatViewTest, AnswersTypeOutOnTheClockOrShowWhole) {
    ChatRig rig;
    rig.view->show();
    rig.view->send("How is harbor?");
    rig.answer();
    auto* text = rig.view->row(rig.session->turns().back().id)->answerText();
    const std::string line = rig.session->turns().back().lines.front();
    EXPECT_TRUE(text->typing());
    EXPECT_TRUE(text->caret());
    // The caret pulses between a quarter and full strength as the line types.
    QCoreApplication::processEvents();  // the new row is shown, and draws its frames
    std::set<int> caretStrengths;
    // Five samples 20 ms apart, stored in thousandths.
    for (int i = 0; i < 5; ++i) {
        rig.gui.advance(std::chrono::milliseconds(20));
        caretStrengths.insert(static_cast<int>(text->caretOpacity() * 1000));
    }
    EXPECT_GT(caretStrengths.size(), 1U);
    // The caret's strength stays between 0.25 and 1.
    EXPECT_GE(*caretStrengths.begin(), 250);
    EXPECT_LE(*caretStrengths.rbegin(), 1000);
    EXPECT_TRUE(text->text().contains(QStringLiteral("▍")));
    EXPECT_LT(text->shownText().size(), static_cast<qsizetype>(line.size()));
    // Advances by the reveal's own duration plus 20 ms, after which the whole line shows and the
    // caret is gone.
    rig.gui.advance(std::chrono::milliseconds(static_cast<int>(ivukit::IvuReveal::timing(line).seconds * 1000) + 20));
    EXPECT_FALSE(text->typing());
    EXPECT_EQ(text->shownText().toStdString(), line);
    EXPECT_FALSE(text->caret());
    const int built = rig.view->builtRows();

    // Later turns never rebuild a finished one.
    rig.view->send("And harbor again?");
    rig.answer();
    EXPECT_EQ(rig.view->row(rig.session->turns()[1].id)->answerText(), text);
    // A second exchange builds exactly two new rows, the question and its answer, and keeps the
    // finished row as the same object.
    EXPECT_EQ(rig.view->builtRows(), built + 2);

    // With reduce motion on, an answer shows whole at once.
    ChatRig still(true);
    still.view->send("How is harbor?");
    still.answer();
    auto* whole = still.view->row(still.session->turns().back().id)->answerText();
    EXPECT_FALSE(whole->typing());
    EXPECT_EQ(whole->shownText().toStdString(), still.session->turns().back().lines.front());

    // The design kit's reduce-motion value stands when the host gives none.
    qevkitui::ActiveAppearance::shared().setReduceMotion(true);
    ChatRig kit(false);
    // Drops the rig's own view, so follows is the only view over the session. Its parts leave
    // reduceMotion unset.
    kit.view.reset();
    IvuChatView::Parts parts;
    parts.ask = kit.session.get();
    parts.timing = {&kit.gui, kit.clock};
    IvuChatView follows(std::move(parts));
    follows.send("How is harbor?");
    // std::exchange empties the queue while its tasks run, as answer() does.
    for (auto& task : std::exchange(kit.work, {})) task();
    kit.gui.runDue();
    follows.refresh();
    EXPECT_FALSE(follows.row(kit.session->turns().back().id)->answerText()->typing());
    qevkitui::ActiveAppearance::shared().setReduceMotion(false);

    ChatRig restored;
    restored.kept(IvuTurn::Role::you, {"Earlier?"});
    // An answer kept from three seconds ago is restored whole and does not type again.
    restored.kept(IvuTurn::Role::ivu, {"An old answer."}, std::chrono::seconds(3));
    restored.view->refresh();
    EXPECT_FALSE(restored.view->row(1)->answerText()->typing());
}

TEST(IvuChatViewTest, CardsChipsFeetAndMoments) {
    ChatRig rig;
    rig.kept(IvuTurn::Role::you, {"What's the worst?"});
    rig.kept(IvuTurn::Role::ivu, {"HIGH in src/main.py:12.", "Also see util.rs:4."});
    auto& refused = rig.kept(IvuTurn::Role::ivu, {});
    refused.droppedCount = 2;
    refused.record = {"harbor: complete with findings"};
    auto& notice = rig.kept(IvuTurn::Role::ivu, {"The model is away."});
    notice.unavailable = ivukit::IvuUnavailable::of(ivukit::IvuUnavailable::Kind::modelUnreachable);
    rig.view->refresh();

    auto* answer = rig.view->row(1);
    EXPECT_EQ(answer->findChild<QLabel*>(QStringLiteral("ivu-severity-chip"))->text(), "HIGH");
    EXPECT_EQ(answer->findChildren<QLabel*>(QStringLiteral("ivu-file-chip")).size(), 2);
    // The opener is asked once per place in the answer, in order. The file is given without its
    // folder, so src/main.py:12 becomes main.py at 12.
    EXPECT_EQ(rig.asked, (std::vector<ivukit::IvuPlaceRef>{{"main.py", 12}, {"util.rs", 4}}));
    auto chips = answer->findChildren<IvuActionChip*>();
    // Only main.py has an action, so only one action chip is made.
    ASSERT_EQ(chips.size(), 1);
    chips.front()->click();
    EXPECT_TRUE(rig.opened);
    answer->findChild<QPushButton*>(QStringLiteral("ivu-copy"))->click();
    // Copy joins the answer's lines with one space.
    EXPECT_EQ(rig.pasteboard.written, (std::vector<std::string>{"HIGH in src/main.py:12. Also see util.rs:4."}));
    answer->findChild<QPushButton*>(QStringLiteral("ivu-listen"))->click();
    EXPECT_EQ(rig.voice.heard.size(), 1U);

    auto* refusedRow = rig.view->row(2);
    // A refused turn shows only its refused card, without the answer plate, notice card or foot.
    EXPECT_NE(refusedRow->findChild<QWidget*>(QStringLiteral("ivu-refused-card")), nullptr);
    EXPECT_EQ(refusedRow->findChild<QWidget*>(QStringLiteral("ivu-answer-plate")), nullptr);
    EXPECT_EQ(refusedRow->findChild<QWidget*>(QStringLiteral("ivu-notice-card")), nullptr);
    EXPECT_EQ(refusedRow->findChild<QWidget*>(QStringLiteral("ivu-reply-foot")), nullptr);
    // An unavailable turn shows the notice card and no foot.
    EXPECT_NE(rig.view->row(3)->findChild<QWidget*>(QStringLiteral("ivu-notice-card")), nullptr);
    EXPECT_EQ(rig.view->row(3)->findChild<QWidget*>(QStringLiteral("ivu-reply-foot")), nullptr);
    // The answer names HIGH: no moment under a clean fleet.
    EXPECT_EQ(rig.view->findChild<IvuMomentCard*>(), nullptr);
}

// A line that could not be heard says why beside the Listen that was
// pressed; one heard says nothing, and the next press clears the note.
TEST(IvuChatViewTest, ListenSaysWhyItWasNotHeardBesideThePill) {
    ChatRig rig;
    rig.kept(IvuTurn::Role::you, {"Anything?"});
    rig.kept(IvuTurn::Role::ivu, {"All quiet on harbor."});
    rig.view->refresh();
    auto* answer = rig.view->row(1);
    auto* listen = answer->findChild<QPushButton*>(QStringLiteral("ivu-listen"));
    auto* note = answer->findChild<QLabel*>(QStringLiteral("ivu-listen-note"));
    ASSERT_NE(listen, nullptr);
    ASSERT_NE(note, nullptr);
    // The note sits in the same parent as the Listen pill, right beside it.
    EXPECT_EQ(note->parentWidget(), listen->parentWidget());
    EXPECT_FALSE(note->isVisibleTo(answer));
    for (const std::string& why : {qevkit::L10n::shared().t("qev.ivu.voice.notInstalled"),
                                  qevkit::L10n::shared().t("qev.ivu.voice.noAudioOutput")}) {
        rig.voice.outcome = ivukit::IvuHearOutcome::showing(why);
        listen->click();
        // Each reason shows in the note.
        EXPECT_TRUE(note->isVisibleTo(answer)) << why;
        EXPECT_EQ(note->text().toStdString(), why);
    }
    rig.voice.outcome = ivukit::IvuHearOutcome::spoken();
    listen->click();
    // A spoken line hides the note again.
    EXPECT_FALSE(note->isVisibleTo(answer));
    // Three hears reached the voice: two unheard, then one spoken.
    EXPECT_EQ(rig.voice.heard.size(), 3U);
}

TEST(IvuChatViewTest, MomentsFollowTheSetting) {
    for (const auto& [setting, shows] :
         std::vector<std::pair<std::optional<bool>, bool>>{{std::nullopt, true}, {true, true}, {false, false}}) {
        ChatRig rig;
        rig.voice.value.showMoments = setting;
        rig.kept(IvuTurn::Role::you, {"Anything?"});
        rig.kept(IvuTurn::Role::ivu, {"All quiet on harbor."});
        rig.view->refresh();
        auto* card = rig.view->findChild<IvuMomentCard*>();
        EXPECT_EQ(card != nullptr, shows);
        if (card) {
            // Art is expected even with the images folder empty.
            EXPECT_TRUE(card->drawsArt());  // the images folder ships empty
        }
    }
}

TEST(IvuChatViewTest, SoundToggleCyclesAndSilences) {
    ChatRig rig;
    rig.voice.value.speak = ivukit::IvuSettings::Speak::fullFinding;
    IvuChatSound::tap(rig.voice);
    EXPECT_EQ(rig.voice.value.speak, ivukit::IvuSettings::Speak::silent);
    // Leaving a speaking mode for silent stops the voice once; silent to headlineOnly stops
    // nothing more.
    EXPECT_EQ(rig.voice.stops, 1);
    IvuChatSound::tap(rig.voice);
    EXPECT_EQ(rig.voice.value.speak, ivukit::IvuSettings::Speak::headlineOnly);
    EXPECT_EQ(rig.voice.stops, 1);
}

TEST(IvuChatViewTest, HistoryLineAndDays) {
    // An unreadable history shows a line about it.
    ChatRig rig(false, qevkit::HonestState::Kind::completeClean, ivukit::IvuHistoryBinding::State::unreadable());
    auto lines = rig.view->findChildren<QLabel*>(QStringLiteral("ivu-history-line"));
    ASSERT_FALSE(lines.empty());
    EXPECT_FALSE(lines.front()->text().isEmpty());
    // 30 hours back on the UTC calendar is always an earlier day than 60 seconds back, so there
    // are two headers.
    rig.kept(IvuTurn::Role::you, {"Yesterday?"}, std::chrono::hours(30));
    rig.kept(IvuTurn::Role::you, {"Today?"}, std::chrono::seconds(60));
    rig.view->refresh();
    const auto headers = rig.view->findChildren<QLabel*>(QStringLiteral("ivu-day-header"));
    ASSERT_EQ(headers.size(), 2);
    EXPECT_EQ(headers.back()->text(), "TODAY");
    EXPECT_NE(headers.front()->text(), "TODAY");
    // The older header is another day, written in capitals.
    EXPECT_EQ(headers.front()->text(), headers.front()->text().toUpper());

    ChatRig kept(false, qevkit::HonestState::Kind::completeClean, ivukit::IvuHistoryBinding::State::kept());
    // A kept history hides every history line.
    for (auto* label : kept.view->findChildren<QLabel*>(QStringLiteral("ivu-history-line")))
        EXPECT_TRUE(label->isHidden());
}

TEST(IvuChatViewTest, MicrophoneButtonFollowsTheHost) {
    using R = ivukit::IvuMicReadiness;
    struct Case {
        R readiness;
        bool live;
        bool shown;
        bool enabled;
        std::string help;
    };
    const auto& l10n = qevkit::L10n::shared();
    // Each case gives readiness, mic live, shown, enabled and tooltip; an unsupported language
    // hides the button entirely.
    const std::vector<Case> cases = {
        {R::unsupportedLanguage, true, false, false, ""},
        {R::needsSignedBuild, true, true, false, l10n.t("qev.ivu.mic.needsSignedBuild")},
        {R::ready, true, true, true, l10n.t("qev.ivu.panel.stopListening")},
        {R::ready, false, true, true, l10n.t("qev.ivu.panel.turnOnMic")},
    };
    for (const auto& c : cases) {
        ChatRig rig;
        rig.host.readiness = c.readiness;
        rig.voice.live = c.live;
        rig.view->composer()->refresh();
        auto* mic = rig.view->composer()->micButton();
        EXPECT_EQ(!mic->isHidden(), c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(mic->isEnabled(), c.enabled);
        EXPECT_EQ(mic->toolTip().toStdString(), c.help);
        mic->click();
        // click() does nothing on a disabled button, so the host is toggled only in the enabled
        // cases.
        EXPECT_EQ(rig.host.toggles, c.enabled ? 1 : 0);
    }
    ChatRig noted;
    noted.host.readiness = R::needsSignedBuild;
    noted.host.error = "The microphone stopped.";
    noted.view->composer()->refresh();
    // With needsSignedBuild and a host error, the composer shows a readiness line and the error
    // text.
    EXPECT_FALSE(noted.find<QLabel>(QStringLiteral("ivu-composer-readiness"))->isHidden());
    EXPECT_EQ(noted.find<QLabel>(QStringLiteral("ivu-composer-mic-error"))->text(), "The microphone stopped.");
}

TEST(IvuChatViewTest, TheHeroComesInStaggeredFromTheLeft) {
    for (const bool reduce : {false, true}) {
        ChatRig rig(reduce);
        rig.view->show();
        QCoreApplication::processEvents();
        auto* greeting = rig.find<QWidget>(QStringLiteral("ivu-empty-greeting"));
        auto* seeds = rig.find<QWidget>(QStringLiteral("ivu-seeds"));
        ASSERT_NE(greeting, nullptr);
        auto* first = greeting->findChild<IvuChatEntrance*>();
        std::vector<IvuChatEntrance*> groups;
        // Collects the entrance of each direct child of seeds, one per seed group.
        for (auto* child : seeds->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (auto* entrance = child->findChild<IvuChatEntrance*>(QString(), Qt::FindDirectChildrenOnly))
                groups.push_back(entrance);
        if (reduce) {
            EXPECT_EQ(first, nullptr);
            EXPECT_TRUE(groups.empty());
            continue;
        }
        ASSERT_NE(first, nullptr);
        ASSERT_FALSE(groups.empty());
        EXPECT_EQ(first->offset(), -IvuChatEntrance::slidePoints);
        rig.gui.advance(std::chrono::milliseconds(100));
        EXPECT_GT(first->opacity(), 0);
        // At 100 ms the greeting has started, but the seeds are still held back by their delay.
        EXPECT_EQ(groups.front()->opacity(), 0);  // the seeds wait 0.32 s
        EXPECT_EQ(groups.front()->offset(), -IvuChatEntrance::slidePoints);
        // At 400 ms the seeds' 0.32 s delay has passed, so they have begun.
        rig.gui.advance(std::chrono::milliseconds(300));
        EXPECT_GT(groups.front()->opacity(), 0);
        rig.gui.advance(std::chrono::milliseconds(600));
        QCoreApplication::processEvents();
        // By 1 s every entrance has ended; their deferred deletes run before checking that none is
        // left.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(greeting->graphicsEffect(), nullptr);
        EXPECT_EQ(rig.view->findChildren<IvuChatEntrance*>().size(), 0U);
    }
}

TEST(IvuChatViewTest, PressFocusAndHoverEaseOnTheClock) {
    for (const bool reduce : {false, true}) {
        ChatRig rig(reduce);
        rig.view->show();
        QCoreApplication::processEvents();
        auto* composer = rig.view->composer();
        rig.session->draft = "How is harbor?";
        composer->refresh();
        // The pressed signal is emitted directly, so the press ease is tested without a real
        // mouse.
        emit composer->sendButton()->pressed();
        // 51 ms into the press ease, the scale is between 1 and the press scale.
        rig.gui.advance(std::chrono::milliseconds(51));
        if (reduce) {
            EXPECT_EQ(composer->sendScale(), 1);  // no press scale under reduce motion
        } else {
            EXPECT_LT(composer->sendScale(), 1);
            EXPECT_GT(composer->sendScale(), ivukit::IvuChatMotion::sendPressScale);
            // At 251 ms the ease has reached the press scale exactly.
            rig.gui.advance(std::chrono::milliseconds(200));
            EXPECT_DOUBLE_EQ(composer->sendScale(), ivukit::IvuChatMotion::sendPressScale);
        }
        emit composer->sendButton()->released();
        rig.gui.advance(std::chrono::milliseconds(300));
        // Release eases back to full size in both motion modes.
        EXPECT_DOUBLE_EQ(composer->sendScale(), 1);

        QFocusEvent in(QEvent::FocusIn);
        // Sends the focus events directly, so no window needs to be active.
        QCoreApplication::sendEvent(composer->field(), &in);
        if (reduce) {
            EXPECT_EQ(composer->fieldFocus(), 1);  // at once
        } else {
            EXPECT_EQ(composer->fieldFocus(), 0);
            rig.gui.advance(std::chrono::milliseconds(51));
            EXPECT_GT(composer->fieldFocus(), 0);
            EXPECT_LT(composer->fieldFocus(), 1);
            rig.gui.advance(std::chrono::milliseconds(200));
            EXPECT_EQ(composer->fieldFocus(), 1);
        }
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(composer->field(), &out);
        rig.gui.advance(std::chrono::milliseconds(300));
        EXPECT_EQ(composer->fieldFocus(), 0);

        auto* pill = rig.find<QPushButton>(QStringLiteral("ivu-seed"));
        ASSERT_NE(pill, nullptr);
        auto* hover = pill->findChild<IvuChatTween*>();
        ASSERT_NE(hover, nullptr);
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(pill, &enter);
        // Under reduce motion the hover jumps to 1 at once; otherwise it starts from 0.
        EXPECT_EQ(hover->value(), reduce ? 1 : 0);
        rig.gui.advance(std::chrono::milliseconds(102));
        if (!reduce) {
            // 102 of 200 ms on a linear ease gives about half.
            EXPECT_NEAR(hover->value(), 0.5, 0.1);  // linear over 0.2 s
        }
        rig.gui.advance(std::chrono::milliseconds(200));
        EXPECT_EQ(hover->value(), 1);
        // At full hover the pill's style equals the style for 1.
        EXPECT_EQ(pill->styleSheet(), IvuChatView::seedPillStyle(1));
    }
}

TEST(IvuChatViewTest, ActionChipsGlowAndLiftOnTheHoverEase) {
    for (const bool reduce : {false, true}) {
        // The rig is used only for its scheduler and clock.
        ChatRig rig;
        QWidget holder;
        auto* chip = new IvuActionChip(QStringLiteral("Open"), QStringLiteral("Opens it"), true, &holder);
        auto* dim = new IvuActionChip(QStringLiteral("Open"), QStringLiteral("Cannot open"), false, &holder);
        chip->setMotion({&rig.gui, rig.clock}, reduce);
        dim->setMotion({&rig.gui, rig.clock}, reduce);
        holder.show();
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(chip, &enter);
        QCoreApplication::sendEvent(dim, &enter);
        if (!reduce) {
            EXPECT_EQ(chip->glow(), 0);
            rig.gui.advance(std::chrono::milliseconds(51));
            EXPECT_GT(chip->glow(), 0);
            EXPECT_LT(chip->glow(), 1);
        }
        rig.gui.advance(std::chrono::milliseconds(200));
        EXPECT_EQ(chip->glow(), 1);
        // The chip lifts only with motion on; under reduce motion it still glows but stays level.
        EXPECT_EQ(chip->lift(), reduce ? 0 : ivukit::IvuChatMotion::chipLiftPx);
        // The disabled chip stays at 0 glow and 0 lift.
        EXPECT_EQ(dim->glow(), 0);  // a disabled chip never glows or lifts
        EXPECT_EQ(dim->lift(), 0);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(chip, &leave);
        rig.gui.advance(std::chrono::milliseconds(200));
        EXPECT_EQ(chip->glow(), 0);
        EXPECT_EQ(chip->lift(), 0);
    }
}

TEST(IvuChatViewTest, LiveOrbsFollowTheRelayOnlyWhileShown) {
    ChatRig rig;
    rig.view->show();
    rig.view->send("How is harbor?");
    QCoreApplication::processEvents();
    auto* thinking = rig.find<QWidget>(QStringLiteral("ivu-thinking-row"));
    auto* orb = thinking->findChild<IvuOrbView*>();
    ASSERT_NE(orb, nullptr);
    auto* live = orb->findChild<IvuLive*>();
    ASSERT_NE(live, nullptr);
    EXPECT_TRUE(live->following());
    // Every level reaches the orb, as it comes.
    for (const float level : {0.2f, 0.5f, 0.9f}) {
        rig.voice.relay.publish(ivukit::IvuVoiceState::speaking(level));
        EXPECT_EQ(orb->voice(), ivukit::IvuVoiceState::speaking(level));
    }
    rig.view->hide();
    EXPECT_FALSE(live->following());
    // Hiding the view drops every subscription on the relay.
    EXPECT_EQ(rig.voice.relay.subscribers(), 0U);
    rig.voice.relay.publish(ivukit::IvuVoiceState::listening(0.4f));
    // A level published while hidden does not reach the orb, which keeps the last one it saw.
    EXPECT_EQ(orb->voice(), ivukit::IvuVoiceState::speaking(0.9f));
    rig.view->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(live->following());
    // On showing again, the orb takes the relay's latest state.
    EXPECT_EQ(orb->voice(), ivukit::IvuVoiceState::listening(0.4f));  // caught up on showing

    // The answer arriving in the last turn wears the live avatar meanwhile.
    rig.session->editableTurns().back().lines = {"Harbor is"};
    rig.view->refresh();
    QCoreApplication::processEvents();
    auto* arriving = rig.view->row(rig.session->turns().back().id);
    ASSERT_NE(arriving, nullptr);
    auto* avatar = arriving->findChild<IvuOrbView*>(QStringLiteral("ivu-chat-avatar"));
    ASSERT_NE(avatar, nullptr);
    rig.voice.relay.publish(ivukit::IvuVoiceState::speaking(0.6f));
    EXPECT_EQ(avatar->voice(), ivukit::IvuVoiceState::speaking(0.6f));

    IvuChatHeader header({qevkit::HonestState::Kind::completeClean, &rig.host, &rig.voice, QStringLiteral("Ivu"),
                          std::nullopt, 40, false, nullptr, nullptr});
    auto* headerOrb = header.findChild<IvuOrbView*>();
    ASSERT_NE(headerOrb, nullptr);
    header.show();
    rig.voice.relay.publish(ivukit::IvuVoiceState::speaking(0.3f));
    EXPECT_EQ(headerOrb->voice(), ivukit::IvuVoiceState::speaking(0.3f));
    // Refreshing the header leaves the orb at the level the relay last gave it.
    header.refresh();  // the surroundings leave the level alone
    EXPECT_EQ(headerOrb->voice(), ivukit::IvuVoiceState::speaking(0.3f));
}

// Same three-round settle as in the picker tests, for chains of posted events and deferred
// deletes.
void chatSettle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(IvuChatViewTest, TheThinkingRowAndAMomentFadeAsTheyGo) {
    for (const bool reduce : {false, true}) {
        ChatRig rig(reduce);
        rig.kept(IvuTurn::Role::you, {"Anything?"});
        rig.kept(IvuTurn::Role::ivu, {"All quiet on harbor."});
        rig.view->refresh();
        rig.view->show();
        chatSettle();
        rig.view->send("How is harbor?");
        chatSettle();
        // 400 ms lets the row entrances finish before the exit is checked.
        rig.gui.advance(std::chrono::milliseconds(400));  // the entrances end
        auto* thinking = rig.find<QWidget>(QStringLiteral("ivu-thinking-row"));
        ASSERT_TRUE(thinking->isVisible());

        rig.answer();
        EXPECT_FALSE(rig.view->showsThinkingRow());
        if (reduce) {
            // Under reduce motion the thinking row is hidden at once, with no exit.
            EXPECT_TRUE(thinking->isHidden());  // gone at once
            EXPECT_EQ(IvuChatExit::of(thinking), nullptr);
        } else {
            auto* exit = IvuChatExit::of(thinking);
            ASSERT_NE(exit, nullptr);
            EXPECT_FALSE(thinking->isHidden());
            EXPECT_EQ(exit->opacity(), 1);
            rig.gui.advance(std::chrono::milliseconds(60));
            EXPECT_GT(exit->opacity(), 0);
            EXPECT_LT(exit->opacity(), 1);
            // Asked again while it fades: it stays, whole.
            rig.view->send("And again?");
            EXPECT_EQ(IvuChatExit::of(thinking), nullptr);
            EXPECT_EQ(thinking->graphicsEffect(), nullptr);
            EXPECT_FALSE(thinking->isHidden());
            rig.answer();
            ASSERT_NE(IvuChatExit::of(thinking), nullptr);
            // The second exit runs its full 320 ms and then hides the row.
            rig.gui.advance(std::chrono::milliseconds(320));
            EXPECT_TRUE(thinking->isHidden());
            EXPECT_EQ(thinking->graphicsEffect(), nullptr);
        }

        // The moment goes with the setting, fading first.
        auto* card = rig.view->findChild<IvuMomentCard*>();
        ASSERT_NE(card, nullptr);
        // QPointer turns null when the moment's holder is deleted, which the last checks rely on.
        QPointer<QWidget> holder = card->parentWidget();
        rig.voice.value.showMoments = false;
        rig.view->refresh();
        chatSettle();
        if (!reduce) {
            ASSERT_FALSE(holder.isNull());
            ASSERT_NE(IvuChatExit::of(holder), nullptr);
            rig.gui.advance(std::chrono::milliseconds(150));
            EXPECT_LT(IvuChatExit::of(holder)->opacity(), 1);
            rig.gui.advance(std::chrono::milliseconds(200));
            chatSettle();
        }
        // The holder is deleted in both modes; without reduce motion it fades first.
        EXPECT_TRUE(holder.isNull());
        EXPECT_EQ(rig.view->findChild<IvuMomentCard*>(), nullptr);
    }
}

TEST(IvuChatViewTest, TheSendButtonBrightensWhileHovered) {
    for (const bool reduce : {false, true}) {
        ChatRig rig(reduce);
        rig.view->show();
        chatSettle();
        auto* composer = rig.view->composer();
        rig.session->draft = "How is harbor?";
        composer->refresh();
        auto* send = composer->sendButton();
        const QImage before = composer->grab().toImage();
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(send, &enter);
        // Brightness jumps to the hover value in both modes, with no ease.
        EXPECT_DOUBLE_EQ(composer->sendBrightness(), ivukit::IvuChatMotion::sendHoverBrightness);  // not eased
        const QImage lit = composer->grab().toImage();
        // The button's centre is in composer coordinates; scaling it by the device pixel ratio
        // gives the pixel in the grabbed image.
        const QPoint middle = send->geometry().center() * before.devicePixelRatio();
        EXPECT_GT(QColor(lit.pixel(middle)).lightness(), QColor(before.pixel(middle)).lightness());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(send, &leave);
        EXPECT_EQ(composer->sendBrightness(), 0);
    }
}

TEST(IvuChatViewTest, ANewTurnGlidesToTheBottom) {
    for (const bool reduce : {false, true}) {
        ChatRig rig(reduce);
        for (int i = 0; i < 12; ++i) {
            rig.kept(IvuTurn::Role::you, {"Question " + std::to_string(i) + "?"});
            rig.kept(IvuTurn::Role::ivu,
                     {"A rather long answer that takes a line or two of the chat, number " + std::to_string(i) + "."});
        }
        rig.view->refresh();
        rig.view->show();
        chatSettle();
        QScrollBar* bar = rig.view->transcript()->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        // Twelve exchanges overflow the transcript, which opens already at the bottom.
        EXPECT_EQ(bar->value(), bar->maximum());  // opened at the bottom, at once
        const int top = bar->maximum();

        rig.view->send("How is harbor?");
        chatSettle();
        ASSERT_GT(bar->maximum(), top);
        if (reduce) {
            EXPECT_EQ(bar->value(), bar->maximum());
            continue;
        }
        // Without reduce motion the bar starts at the old bottom, then glides toward the new one.
        EXPECT_EQ(bar->value(), top);
        rig.gui.advance(std::chrono::milliseconds(51));
        EXPECT_GT(bar->value(), top);
        EXPECT_LT(bar->value(), bar->maximum());
        rig.gui.advance(std::chrono::milliseconds(300));
        EXPECT_EQ(bar->value(), bar->maximum());
    }
}

TEST(IvuChatHeaderTest, SpeechToggleAndSettings) {
    ChatRig rig;
    rig.voice.value.speak = ivukit::IvuSettings::Speak::fullFinding;
    int settingsOpened = 0;
    IvuChatHeader header({qevkit::HonestState::Kind::completeClean, &rig.host, &rig.voice, QStringLiteral("Ivu"),
                          QStringLiteral("Chief of Staff"), 40, false, [&settingsOpened] { ++settingsOpened; },
                          nullptr});
    EXPECT_TRUE(header.face().speak.on);
    header.speakButton()->click();
    // Turning speech off stops the voice once; turning it back on chooses headlineOnly.
    EXPECT_EQ(rig.voice.value.speak, ivukit::IvuSettings::Speak::silent);
    EXPECT_EQ(rig.voice.stops, 1);
    EXPECT_FALSE(header.face().speak.on);
    header.speakButton()->click();
    EXPECT_EQ(rig.voice.value.speak, ivukit::IvuSettings::Speak::headlineOnly);
    header.settingsButton()->click();
    EXPECT_EQ(settingsOpened, 1);
}

TEST(IvuConversationViewTest, HoldsOnlyTheChat) {
    ChatRig rig;
    IvuChatView::Parts parts;
    parts.kind = qevkit::HonestState::Kind::completeClean;
    parts.host = &rig.host;
    parts.ask = rig.session.get();
    parts.voice = &rig.voice;
    IvuConversationView view(std::move(parts));
    // The conversation view adds no margins and holds exactly one chat view.
    EXPECT_EQ(view.layout()->contentsMargins(), QMargins());
    EXPECT_EQ(view.findChildren<IvuChatView*>().size(), 1);
}

class IvuChatRender : public ::testing::TestWithParam<qevkit::Appearance> {};

TEST_P(IvuChatRender, EmptyConversationCardsAndMoment) {
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    const std::string suffix = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    {
        ChatRig empty;
        testsupport::renderAtOwnSize(*empty.view, "ivu_chat_empty_" + suffix);
        empty.view->openOn(ivukit::IvuAskContext::project("harbor", std::string("Complete")));
        testsupport::renderAtOwnSize(*empty.view, "ivu_chat_empty_project_" + suffix);
    }
    {
        ChatRig thinking;
        thinking.view->send("How is harbor?");
        thinking.view->resize(520, 300);
        testsupport::renderUncut(*thinking.view, "ivu_chat_thinking_" + suffix);
        EXPECT_TRUE(testsupport::showsText(*thinking.view, "How is harbor?"));
    }
    ChatRig rig;
    rig.kept(IvuTurn::Role::you, {"What's the worst finding?"});
    rig.kept(IvuTurn::Role::ivu, {"HIGH in src/main.py:12: the lock is never released.", "Also see util.rs:4."});
    rig.kept(IvuTurn::Role::you, {"And harbor?"});
    auto& refused = rig.kept(IvuTurn::Role::ivu, {});
    refused.droppedCount = 1;
    refused.record = {"harbor: complete with findings", "2 findings: 1 high, 1 low"};
    auto& notice = rig.kept(IvuTurn::Role::ivu, {"The local model did not answer."});
    notice.unavailable = ivukit::IvuUnavailable::of(ivukit::IvuUnavailable::Kind::modelUnreachable);
    rig.kept(IvuTurn::Role::you, {"Anything else?"});
    rig.kept(IvuTurn::Role::ivu, {"Nothing else is open right now."});
    rig.view->resize(560, 1100);
    rig.view->refresh();
    // 400 ms moves the clock past the rows' entrances, so the render shows them fully in.
    rig.gui.advance(std::chrono::milliseconds(400));  // past the rows' entrance
    testsupport::renderUncut(*rig.view, "ivu_chat_conversation_" + suffix);
    for (const char* said : {"What's the worst finding?", "And harbor?", "Nothing else is open right now."})
        EXPECT_TRUE(testsupport::showsText(*rig.view, said)) << said;
    IvuChatHeader header({qevkit::HonestState::Kind::completeClean,
                          &rig.host,
                          &rig.voice,
                          QStringLiteral("Ivu"),
                          QStringLiteral("Chief of Staff"),
                          44,
                          false,
                          {},
                          nullptr});
    header.resize(520, 60);
    testsupport::renderUncut(header, "ivu_chat_header_" + suffix);
    EXPECT_TRUE(testsupport::showsText(header, "Ivu"));
    // Clears the forced appearance, so later tests draw in the default look.
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(BothAppearances, IvuChatRender,
                         ::testing::Values(qevkit::Appearance::light, qevkit::Appearance::dark));

}  // namespace
}  // namespace ivukitui
