/*
 * Runs a question-and-answer conversation. ask() records the user's turn, sets thinking_, and
 * builds the fact sheet, on a worker when the collaborators allow it. The answer then comes from
 * the router, or from an engine choice that ends in a refusal or a model run on a worker. Worker
 * results are posted to the GUI scheduler and applied to the answer turn found by id. alive_ drops
 * callbacks once the session is gone, and stop_ is the cancel token for a model stream. thinking_
 * blocks new questions until endThinking().
 */
#include "ivukit/brain/session/ivu_ask_session.h"

#include <random>

#include "ivukit/brain/local/ivu_installed_model.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {

namespace {

// What the worker hands back to the GUI thread for one model answer.
struct SessionOutcome {
    // A set failed flag routes to fail(); a failure line replaces the answer. Dropped and record
    // are filled only when neither is set.
    bool failed = false;
    std::optional<std::string> failureLine;  // a line decided before the model was asked
    std::vector<std::string> lines;
    int dropped = 0;
    std::vector<std::string> record;
};

}  // namespace

// Missing clock, language and persona collaborators get defaults, so later calls to them need no
// null checks.
IvuAskSession::IvuAskSession(Collaborators collaborators) : c_(std::move(collaborators)) {
    if (!c_.now) c_.now = [] { return std::chrono::system_clock::now(); };
    if (!c_.language) c_.language = [] { return qevkit::L10n::shared().activeLocale(); };
    if (!c_.persona) c_.persona = [] { return IvuPersona::withId("ivu"); };
}

// Requests a stop so a model stream still running can see the token.
IvuAskSession::~IvuAskSession() { stop_.request_stop(); }

std::string IvuAskSession::refusedLine() { return qevkit::L10n::shared().t("qev.ivu.ask.refusedLine"); }
std::string IvuAskSession::remoteLine() { return qevkit::L10n::shared().t("qev.ivu.ask.remoteLine"); }
std::string IvuAskSession::unreachableLine() { return qevkit::L10n::shared().t("qev.ivu.ask.unreachableLine"); }
std::string IvuAskSession::noServerLine() {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    return l10n.t("qev.ivu.ask.noServerLine", {{"port", std::to_string(IvuModelGate::port)},
                                               {"tab", l10n.t("vl.settings.tab.zephraai")}});
}

// Makes 32 random hex digits grouped 8-4-4-4-12. Digit 12 is forced to 4 and digit 16 to one of 8
// to B, the version 4 UUID layout, so each key is 36 characters.
std::string IvuAskSession::newKey() {
    thread_local std::mt19937_64 engine{std::random_device{}()};
    std::uniform_int_distribution<unsigned> nibble(0, 15);
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string key;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) key += '-';
        unsigned v = nibble(engine);
        if (i == 12) v = 4;            // version 4
        if (i == 16) v = 8 | (v & 3);  // the variant
        key += digits[v];
    }
    return key;
}

// New turns start finished, with no drops, a fresh key and the session clock's time.
IvuTurn IvuAskSession::make(IvuTurn::Role role, std::vector<std::string> lines, int id) {
    return IvuTurn{id, role, std::move(lines), 0, {}, std::nullopt, true, newKey(), c_.now()};
}

// Linear search by id; nullptr when no turn has that id.
IvuTurn* IvuAskSession::turnWithId(int id) {
    for (IvuTurn& t : turns_)
        if (t.id == id) return &t;
    return nullptr;
}

// Clears the flag before notifying, so listeners see the session ready for the next question.
void IvuAskSession::endThinking() {
    thinking_ = false;
    if (onThinking) onThinking(false);
    if (onSettled) onSettled();
}

void IvuAskSession::voice(IvuTurn& turn) const {
    // Only the first line is rewritten by the learned speech patterns, with all lines and the id
    // as context.
    if (c_.patterns && !turn.lines.empty())
        turn.lines.front() = c_.patterns->voiced(turn.lines.front(), turn.lines, std::to_string(turn.id));
}

void IvuAskSession::finishTurn(IvuTurn turn, bool spoken) {
    // Voiced before storing, so the stored turn and the one sent to onAnswer match.
    voice(turn);
    turns_.push_back(turn);
    if (onAnswer) onAnswer(turn, spoken);
    endThinking();
}

void IvuAskSession::fail(int answerId, bool spoken) {
    // Replaces any partial lines with the unreachable line; thinking ends even when the turn is
    // gone.
    if (IvuTurn* turn = turnWithId(answerId)) {
        turn->lines = {unreachableLine()};
        turn->unavailable = IvuUnavailable::of(IvuUnavailable::Kind::modelUnreachable);
        turn->finished = true;
        voice(*turn);
        if (onAnswer) onAnswer(*turn, spoken);
    }
    endThinking();
}

// Adds an ivu turn without a question; blank text is ignored and thinking_ is untouched.
void IvuAskSession::offer(const std::string& text) {
    const std::string line(qevkit::UnicodeText::trimmed(text));
    if (line.empty()) return;
    turns_.push_back(make(IvuTurn::Role::ivu, {line}, nextId_++));
    if (onSettled) onSettled();
}

void IvuAskSession::ask(const std::string& asked, bool spokenReply) {
    const std::string question(qevkit::UnicodeText::trimmed(asked));
    // Blank questions and questions asked while an answer is pending are dropped.
    if (question.empty() || thinking_) return;
    turns_.push_back(make(IvuTurn::Role::you, {question}, nextId_++));
    if (c_.patterns)
        c_.patterns->learn(question, spokenReply ? IvuSpeechPatternLearner::Source::saidToIvu
                                                 : IvuSpeechPatternLearner::Source::typedToIvu);
    // Clears the composer draft only when it is the question just asked.
    if (std::string(qevkit::UnicodeText::trimmed(draft)) == question) draft.clear();
    thinking_ = true;
    if (onThinking) onThinking(true);
    const IvuPersona persona = c_.persona();
    // The answer's id is reserved now, so it directly follows the question's turn.
    const int answerId = nextId_++;
    const IvuResponseLength length = c_.length ? c_.length->current() : IvuResponseLength::medium;
    const AppLocale language = c_.language();
    // The worker path needs all four collaborators. The fact sheet is built off the GUI thread and
    // the answer starts back on it, only if the session is still alive.
    if (c_.context && c_.factsOnWorker && c_.worker && c_.gui) {
        // One question at a time (thinking_ holds the next back), so the
        // answers keep the questions' order.
        std::weak_ptr<bool> alive = alive_;
        qevkit::Scheduler* gui = c_.gui;
        c_.worker([=, this, context = c_.context] {
            IvuFactSheet facts = context->factSheet(question);
            gui->post([=, this, facts = std::move(facts)] {
                if (!alive.expired()) answerQuestion(question, spokenReply, persona, facts, answerId, length, language);
            });
        });
        return;
    }
    // Synchronous path; without a context the fact sheet is empty.
    const IvuFactSheet facts = c_.context ? c_.context->factSheet(question) : IvuFactSheet{};
    answerQuestion(question, spokenReply, persona, facts, answerId, length, language);
}

void IvuAskSession::answerQuestion(const std::string& question, bool spokenReply, const IvuPersona& persona,
                                   const IvuFactSheet& facts, int answerId, IvuResponseLength length,
                                   AppLocale language) {
    if (c_.router) {
        // A routed answer finishes at once without any model. Its destination is opened after
        // onAnswer has run.
        if (auto answer = c_.router->route(question, facts, length)) {
            finishTurn(make(IvuTurn::Role::ivu, answer->lines, answerId), spokenReply);
            if (answer->destination && onOpen) onOpen(*answer->destination);
            return;
        }
    }
    // Choosing the engine can run on the worker, with the answer again started on the GUI thread.
    if (c_.engine && c_.chooseOnWorker && c_.worker) {
        std::weak_ptr<bool> alive = alive_;
        qevkit::Scheduler* gui = c_.gui;
        c_.worker([=, this, source = c_.engine] {
            IvuEngineChoice choice = source();
            gui->post([=, this, choice = std::move(choice)] {
                if (!alive.expired())
                    answerWith(choice, question, facts, persona, length, language, answerId, spokenReply);
            });
        });
        return;
    }
    // Without an engine source the configured local model is used.
    const IvuEngineChoice choice = c_.engine ? c_.engine() : IvuEngineChoice{IvuEngineChoice::Local{c_.model}};
    answerWith(choice, question, facts, persona, length, language, answerId, spokenReply);
}

void IvuAskSession::answerWith(const IvuEngineChoice& choice, const std::string& question, const IvuFactSheet& facts,
                               const IvuPersona& persona, IvuResponseLength length, AppLocale language, int answerId,
                               bool spoken) {
    // A refused choice finishes immediately with its own line, marked as model unreachable.
    if (const auto* refused = std::get_if<IvuEngineChoice::Refused>(&choice.choice)) {
        IvuTurn turn = make(IvuTurn::Role::ivu, {refused->line}, answerId);
        turn.unavailable = IvuUnavailable::of(IvuUnavailable::Kind::modelUnreachable);
        finishTurn(std::move(turn), spoken);
        return;
    }
    answerWithModel(question, facts, persona, length, language, answerId, spoken, choice);
}

void IvuAskSession::answerWithModel(const std::string& question, const IvuFactSheet& facts, const IvuPersona& persona,
                                    IvuResponseLength length, AppLocale language, int answerId, bool spoken,
                                    const IvuEngineChoice& choice) {
    std::vector<std::string> allowlist = c_.allowlist;
    std::string model;
    if (const auto* local = std::get_if<IvuEngineChoice::Local>(&choice.choice)) {
        model = local->model;
        if (model != c_.model && !IvuModelGate::check(model, {model})) allowlist.push_back(model);
        // When the gate check against the allowlist is truthy, the turn finishes with the refused
        // line and no model is called.
        if (IvuModelGate::check(model, allowlist)) {
            IvuTurn turn = make(IvuTurn::Role::ivu, {refusedLine()}, answerId);
            turn.unavailable = IvuUnavailable::of(IvuUnavailable::Kind::modelUnreachable);
            finishTurn(std::move(turn), spoken);
            return;
        }
    }
    // An unfinished placeholder turn is stored first, so the later post can fill it by id.
    IvuTurn pending = make(IvuTurn::Role::ivu, {}, answerId);
    pending.finished = false;
    turns_.push_back(pending);
    // Each answer gets a fresh stop source; the destructor's request reaches only the latest
    // answer.
    stop_ = std::stop_source();
    const std::stop_token stop = stop_.get_token();
    std::weak_ptr<bool> alive = alive_;
    auto outward = std::get_if<IvuEngineChoice::Outward>(&choice.choice)
                       ? std::get<IvuEngineChoice::Outward>(choice.choice).engine
                       : nullptr;
    auto transport = c_.transport;
    // The context is copied so the worker never reads the member while it runs.
    const std::optional<IvuAskContext> askedAbout = context;
    const auto work = [=, this] {
        SessionOutcome outcome;
        auto raw = std::make_shared<IvuLocalBrain::IvuRawCopy>();
        // An outward engine streams chunks through the answer gate. Each chunk is also kept in the
        // raw copy. A transport error marks the outcome failed, and the gated lines are kept
        // either way.
        if (outward) {
            IvuLocalBrain::IvuAnswerGate gate(question, facts, persona, length, language, IvuLocaleLexicon::byLocale());
            std::optional<std::string> error;
            auto run = IvuLocalBrain::runGated(gate, [&](const std::function<void(std::string_view)>& piece) {
                auto sent = outward->deltas(
                    question, facts, persona, length, language,
                    [&](std::string_view chunk) {
                        raw->append(chunk);
                        piece(chunk);
                    },
                    stop);
                if (!sent) error = sent.error();
                return std::expected<long, IvuModelTransportError>(200);
            });
            if (error) outcome.failed = true;
            outcome.lines = std::move(run.lines);
        } else if (!transport) {
            outcome.failureLine = unreachableLine();
        } else {
            // The installed-model check maps each location to its failure line. Only a local model
            // is asked through the brain.
            switch (IvuInstalledModel::check(model, *transport)) {
                case IvuInstalledModel::Where::remote: outcome.failureLine = remoteLine(); break;
                case IvuInstalledModel::Where::notInstalled: outcome.failureLine = refusedLine(); break;
                case IvuInstalledModel::Where::unreachable: outcome.failureLine = unreachableLine(); break;
                case IvuInstalledModel::Where::noServer: outcome.failureLine = noServerLine(); break;
                case IvuInstalledModel::Where::local: {
                    const IvuLocalBrain::Brain brain(model, allowlist, transport,
                                                     std::make_shared<IvuConstantLength>(length), language);
                    auto lines = brain.answer(question, facts, persona, stop, raw.get());
                    // A brain answer without lines marks the outcome failed.
                    if (lines)
                        outcome.lines = std::move(*lines);
                    else
                        outcome.failed = true;
                    break;
                }
            }
        }
        // Drops are counted from the raw model text only after success; the record is built only
        // when something was dropped.
        if (!outcome.failed && !outcome.failureLine) {
            outcome.dropped = droppedCount(raw->text(), facts, persona, language);
            if (outcome.dropped > 0) outcome.record = record(facts, question, askedAbout);
        }
        // The outcome is applied on the GUI thread and skipped once the session is destroyed.
        c_.gui->post([this, alive, outcome = std::move(outcome), answerId, spoken] {
            if (alive.expired()) return;
            if (outcome.failed) {
                fail(answerId, spoken);
                return;
            }
            IvuTurn* turn = turnWithId(answerId);
            if (turn && outcome.failureLine) {
                turn->lines = {*outcome.failureLine};
                turn->unavailable = IvuUnavailable::of(IvuUnavailable::Kind::modelUnreachable);
            } else if (turn) {
                turn->lines = outcome.lines;
                turn->droppedCount = outcome.dropped;
                turn->record = outcome.record;
            }
            // A missing turn still ends thinking, so the session never stays blocked.
            if (turn) {
                turn->finished = true;
                voice(*turn);
                if (onAnswer) onAnswer(*turn, spoken);
            }
            endThinking();
        });
    };
    // Without a worker the whole model run happens inline on the calling thread.
    if (c_.worker)
        c_.worker(work);
    else
        work();
}

}  // namespace ivukit
