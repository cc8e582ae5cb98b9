/*
 * Drives IvuAskSession through SessionRig, which combines a manual GUI scheduler, a queue that
 * holds worker tasks until the test runs them, an engine choice read at each question, and a log
 * of every onAnswer call. Router commands and refusals answer inside ask. Outward engine calls and
 * facts built with factsOnWorker wait in the queue until runWorkers or runWorkersOnAThread runs
 * them, then drains what they posted to the GUI scheduler. The cases cover dropped questions while
 * thinking, engine failure, withheld sentences, the model gate, speech-profile learning, the
 * thread the fact sheet is built on, turn order, and a session destroyed before its facts arrive.
 */
#include <gtest/gtest.h>

#include <thread>

#include "ivukit/brain/session/ivu_ask_session.h"
#include "qevkit/foundation/core/scheduler.h"
#include "qevkit/review/seats/honest_state.h"
#include "support/test_env.h"

namespace ivukit {
namespace {

// Ignores the question and returns one watched harbor project, complete and clean with zero
// findings, logging the calling thread on every build.
class SessionSheet final : public IvuContextProviding {
public:
    // The threads each sheet was built on.
    std::vector<std::thread::id> builtOn;
    IvuFactSheet factSheet(const std::string&) override {
        builtOn.push_back(std::this_thread::get_id());
        IvuFactSheet sheet;
        sheet.projects.push_back(IvuFactSheet::Project::make({.name = "harbor",
                                                              .watched = true,
                                                              .hasReviewSetUp = true,
                                                              .stateWord = qevkit::word(HonestKind::completeClean),
                                                              .findingCount = 0,
                                                              .kind = HonestKind::completeClean}));
        return sheet;
    }
};

// The cloud stood in: an engine that answers with fixed chunks or fails.
class SessionOutwardStandIn final : public IvuOutwardEngine {
public:
    std::vector<std::string> chunks;
    bool fails = false;
    // Ignores every input except the callback. On success it passes each chunk to the callback in
    // order before returning, so the whole answer arrives within this one call.
    std::expected<void, std::string> deltas(const std::string&, const IvuFactSheet&, const IvuPersona&,
                                            IvuResponseLength, AppLocale,
                                            const std::function<void(std::string_view)>& chunk,
                                            std::stop_token) override {
        if (fails) return std::unexpected("no answer");
        for (const std::string& c : chunks) chunk(c);
        return {};
    }
};

struct SessionRig {
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>();
    qevkit::ManualScheduler gui{clock};
    qevkit::L10n l10n{std::nullopt, qevkit::EnglishFloor::table(), AppLocale::en};
    // The session's worker tasks land here instead of running, and stay here until a runWorkers
    // call.
    std::vector<std::function<void()>> workQueue;
    // Refused by default. Tests can replace it after construction because the engine lambda reads
    // choice each time it is called.
    IvuEngineChoice choice{IvuEngineChoice::Refused{"No engine may answer."}};
    std::unique_ptr<IvuAskSession> session;
    // Each delivered turn, paired with the spoken flag its question was asked with.
    std::vector<std::pair<IvuTurn, bool>> answered;

    std::shared_ptr<SessionSheet> sheet = std::make_shared<SessionSheet>();

    explicit SessionRig(std::shared_ptr<const IvuSpeechPatterns::Hooks> patterns = nullptr,
                        bool factsOnWorker = false) {
        IvuAskSession::Collaborators c;
        c.factsOnWorker = factsOnWorker;
        c.patterns = std::move(patterns);
        c.model = "gemma4:latest";
        c.allowlist = IvuModelGate::defaultAllowlist();
        c.context = sheet;
        c.router = std::make_shared<IvuIntentRouter>(IvuIntentRouter::standardDestinations(l10n), nullptr, l10n,
                                                     qevkit::EnglishFloor::table());
        c.length = std::make_shared<IvuConstantLength>(IvuResponseLength::medium);
        c.engine = [this] { return choice; };
        c.gui = &gui;
        c.worker = [this](std::function<void()> task) { workQueue.push_back(std::move(task)); };
        c.language = [] { return AppLocale::en; };
        session = std::make_unique<IvuAskSession>(std::move(c));
        session->onAnswer = [this](const IvuTurn& t, bool spoken) { answered.emplace_back(t, spoken); };
    }
    // The queued tasks on a thread of their own, then what they posted.
    void runWorkersOnAThread() {
        // Moving the queue out first means tasks that post new work add to a fresh queue, not to
        // the vector being walked. The clear leaves the moved-from vector known to be empty.
        auto tasks = std::move(workQueue);
        workQueue.clear();
        std::thread pool([&] {
            for (auto& t : tasks) t();
        });
        pool.join();
        // Runs only after join, so whatever the tasks posted to the GUI scheduler is delivered on
        // the test thread.
        gui.runDue();
    }
    void runWorkers() {
        auto tasks = std::move(workQueue);
        // The same as above, but inline on the test thread.
        for (auto& t : tasks) t();
        gui.runDue();
    }
};

TEST(IvuAskSession, RouterAndRefusalAnswerAtOnce) {
    SessionRig rig;
    rig.session->draft = "  Open the Findings page ";
    std::string opened;
    rig.session->onOpen = [&](const std::string& d) { opened = d; };
    // No runWorkers call follows: with facts built inline and a refused engine, both answers
    // arrive inside ask. The routed command opens "findings" and clears the padded draft. Each
    // question adds a you turn and an ivu turn, so two questions give four turns, numbered 0 to 3.
    rig.session->ask("Open the Findings page", false);
    EXPECT_EQ(opened, "findings");
    EXPECT_EQ(rig.session->draft, "");
    rig.session->ask("write me a poem", true);
    ASSERT_EQ(rig.session->turns().size(), 4u);
    const IvuTurn& refused = rig.session->turns().back();
    EXPECT_EQ(refused.lines, std::vector<std::string>{"No engine may answer."});
    EXPECT_EQ(refused.unavailable, IvuUnavailable::of(IvuUnavailable::Kind::modelUnreachable));
    EXPECT_EQ(refused.id, 3);
    EXPECT_EQ(refused.key.size(), 36u);
    EXPECT_TRUE(rig.answered.back().second);
    EXPECT_FALSE(rig.session->isThinking());
}

TEST(IvuAskSession, AQuestionWhileThinkingIsDroppedAndAnEngineFailureIsTheUnreachableLine) {
    SessionRig rig;
    auto engine = std::make_shared<SessionOutwardStandIn>();
    engine->fails = true;
    rig.choice = {IvuEngineChoice::Outward{engine}};
    // The engine call is queued, so the session stays thinking with its ivu turn unfinished, and
    // the second question adds no turn.
    rig.session->ask("write me a poem", false);
    EXPECT_TRUE(rig.session->isThinking());
    rig.session->ask("and another", false);
    EXPECT_EQ(rig.session->turns().size(), 2u);
    EXPECT_FALSE(rig.session->turns().back().finished);
    rig.runWorkers();
    EXPECT_FALSE(rig.session->isThinking());
    const IvuTurn& failed = rig.session->turns().back();
    EXPECT_EQ(failed.lines, std::vector<std::string>{IvuAskSession::unreachableLine()});
    EXPECT_TRUE(failed.finished);

    engine->fails = false;
    // The chunks join into three sentences. The last one is withheld and the trailing space
    // trimmed, leaving one line and droppedCount 1.
    engine->chunks = {"Harbor is ", "complete and clean. ", "GPT agrees."};
    rig.session->ask("how is harbor doing", false);
    rig.runWorkers();
    const IvuTurn& answer = rig.session->turns().back();
    EXPECT_EQ(answer.lines, std::vector<std::string>{"Harbor is complete and clean."});
    EXPECT_EQ(answer.droppedCount, 1);
    EXPECT_EQ(answer.unavailable, std::nullopt);
    // The question names harbor: its record stands in for the withheld line.
    EXPECT_EQ(answer.record, std::vector<std::string>{"harbor: " + qevkit::word(HonestKind::completeClean) +
                                                      " \u00B7 0 findings in the newest review"});
    EXPECT_EQ(answer.notice(), "Ivu couldn't say that honestly \u2014 here is the record");
}

TEST(IvuAskSession, ACloudModelIsRefusedBeforeAnyRequest) {
    SessionRig rig;
    // The gate refuses this local model name before any task is queued and answers with
    // refusedLine, not the engine's refusal text.
    rig.choice = {IvuEngineChoice::Local{"gemma4:cloud"}};
    rig.session->ask("write me a poem", false);
    EXPECT_TRUE(rig.workQueue.empty());
    EXPECT_EQ(rig.session->turns().back().lines, std::vector<std::string>{IvuAskSession::refusedLine()});
}

TEST(IvuAskSession, TheQuestionTeachesTheProfileAndTheAnswerIsVoiced) {
    // The profile is saved under the test home before the rig exists, so the session starts from
    // six samples with "yo" seen six times.
    auto hooks = std::make_shared<IvuSpeechPatterns::Hooks>(testsupport::TestEnv::current().home + "/ivu");
    IvuSpeechProfile casual;
    casual.samples = 6;
    casual.casual = 0.9;
    casual.openings = {{"yo", 6}};
    ASSERT_TRUE(hooks->store.save(casual));
    SessionRig rig(hooks);
    // Asking adds one sample and one "yo" opening, and the refusal is voiced with a capitalised
    // "Yo —" in front.
    rig.session->ask("yo write me a poem", false);
    EXPECT_EQ(hooks->store.load()->samples, 7);
    EXPECT_EQ(hooks->store.load()->openings.at("yo"), 7);
    EXPECT_EQ(rig.session->turns().back().lines, std::vector<std::string>{"Yo \u2014 No engine may answer."});
    EXPECT_EQ(rig.answered.back().first.lines, rig.session->turns().back().lines);
}

}  // namespace
}  // namespace ivukit

namespace ivukit {
namespace {

TEST(IvuAskSession, TheFactSheetIsBuiltOffTheGuiThreadAndTheAnswersKeepTheQuestionsOrder) {
    // With factsOnWorker set, even a router command waits for its fact sheet on the worker.
    SessionRig rig(nullptr, true);
    std::vector<std::string> opened;
    rig.session->onOpen = [&](const std::string& d) { opened.push_back(d); };
    rig.session->ask("Open the Findings page", false);
    // Nothing is built or answered on the asking thread.
    EXPECT_TRUE(rig.sheet->builtOn.empty());
    EXPECT_TRUE(rig.session->isThinking());
    // Only the question's turn exists until its facts arrive.
    ASSERT_EQ(rig.session->turns().size(), 1u);
    // A question while the first waits for its facts is dropped.
    rig.session->ask("write me a poem", false);
    EXPECT_EQ(rig.session->turns().size(), 1u);
    // The sheet is built on another thread, and only then do the routed open and its answer reach
    // the test thread.
    rig.runWorkersOnAThread();
    ASSERT_EQ(rig.sheet->builtOn.size(), 1u);
    EXPECT_NE(rig.sheet->builtOn[0], std::this_thread::get_id());
    EXPECT_EQ(opened, std::vector<std::string>{"findings"});
    EXPECT_FALSE(rig.session->isThinking());

    // The question's turn appears at once, making three, while its answer waits for a second sheet
    // build.
    rig.session->ask("write me a poem", true);
    EXPECT_EQ(rig.session->turns().size(), 3u);
    rig.runWorkersOnAThread();
    ASSERT_EQ(rig.sheet->builtOn.size(), 2u);
    EXPECT_NE(rig.sheet->builtOn[1], std::this_thread::get_id());
    // Each answer lands right after its question, and ids count up across both pairs.
    std::vector<std::pair<int, IvuTurn::Role>> order;
    for (const IvuTurn& t : rig.session->turns()) order.emplace_back(t.id, t.role);
    EXPECT_EQ(order,
              (std::vector<std::pair<int, IvuTurn::Role>>{
                  {0, IvuTurn::Role::you}, {1, IvuTurn::Role::ivu}, {2, IvuTurn::Role::you}, {3, IvuTurn::Role::ivu}}));
    EXPECT_EQ(rig.session->turns().back().lines, std::vector<std::string>{"No engine may answer."});
    EXPECT_TRUE(rig.answered.back().second);
}

TEST(IvuAskSession, ASessionGoneBeforeItsFactsArriveIsLeftAlone) {
    SessionRig rig(nullptr, true);
    rig.session->ask("write me a poem", false);
    // The session is destroyed while its fact task still waits. The task still builds a sheet, but
    // no answer reaches onAnswer.
    rig.session.reset();
    rig.runWorkersOnAThread();
    EXPECT_EQ(rig.sheet->builtOn.size(), 1u);
    EXPECT_TRUE(rig.answered.empty());
}

}  // namespace
}  // namespace ivukit
