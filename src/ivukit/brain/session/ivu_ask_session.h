#pragma once
#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ivukit/brain/local/ivu_local_brain.h"
#include "ivukit/brain/patterns/ivu_speech_patterns.h"
#include "ivukit/brain/router/ivu_intent_router.h"
#include "ivukit/brain/session/ivu_ask_context.h"
#include "ivukit/wording/spoken/ivu_unavailable.h"
#include "qevkit/foundation/core/scheduler.h"

namespace ivukit {

// One entry of the conversation.
struct IvuTurn {
    enum class Role { you, ivu };
    int id = 0;
    Role role = Role::you;
    std::vector<std::string> lines;
    int droppedCount = 0;
    std::vector<std::string> record;
    std::optional<IvuUnavailable> unavailable;
    bool finished = true;
    std::string key;  // a random UUID, upper case
    std::chrono::system_clock::time_point at;
    bool operator==(const IvuTurn&) const = default;

    // The lines joined with single spaces.
    std::string text() const;
    // The dropped notice when the gates withheld lines, else none.
    std::optional<std::string> notice() const;
};

// An engine that is not the local brain: a provider or another server. The
// providers fill it. Blocking; `chunk` receives the raw text as it comes.
class IvuOutwardEngine {
public:
    virtual ~IvuOutwardEngine() = default;
    // An error (a text for the log) means no answer came.
    virtual std::expected<void, std::string> deltas(const std::string& question, const IvuFactSheet& facts,
                                                    const IvuPersona& persona, IvuResponseLength length,
                                                    AppLocale language,
                                                    const std::function<void(std::string_view)>& chunk,
                                                    std::stop_token stop) = 0;
};

struct IvuEngineChoice {
    struct Local {
        std::string model;
    };
    struct Outward {
        std::shared_ptr<IvuOutwardEngine> engine;
    };
    struct Refused {
        std::string line;
    };
    std::variant<Local, Outward, Refused> choice;
};

// The object every question reaches the assistant through: one question at
// a time (one that arrives while another is answered is dropped), the router
// first, then the host's engine choice. GUI-thread code on the scheduler: a
// model answer is read on a worker and gated on a second one, and the lines
// hop back to the GUI thread; cancellation is a stop token.
class IvuAskSession {
public:
    struct Collaborators {
        std::string model;
        std::vector<std::string> allowlist;
        std::shared_ptr<IvuContextProviding> context;
        std::function<IvuPersona()> persona;
        std::shared_ptr<const IvuIntentRouter> router;  // none: every question goes to the engine
        std::shared_ptr<const IvuResponseLengthSource> length;
        std::shared_ptr<IvuModelTransport> transport;  // the local model server
        std::function<IvuEngineChoice()> engine;       // none: the local model `model`
        // The engine source may block (it reads the keyring, which can ask to
        // be unlocked): it is then asked on `worker` and answered on the GUI thread.
        bool chooseOnWorker = false;
        // The fact sheet may take long (it finds the projects and reads
        // their sidecars): it is then built on `worker` and the question
        // answered on the GUI thread once it is there.
        bool factsOnWorker = false;
        qevkit::Scheduler* gui = nullptr;
        std::function<void(std::function<void()>)> worker;  // runs a task off the GUI thread
        std::function<std::chrono::system_clock::time_point()> now;
        std::function<AppLocale()> language;
        // The user's questions teach the speech profile; each finished
        // answer's first line is voiced in the user's register. None: off.
        std::shared_ptr<const IvuSpeechPatterns::Hooks> patterns;
    };

    explicit IvuAskSession(Collaborators collaborators);
    ~IvuAskSession();

    const std::vector<IvuTurn>& turns() const { return turns_; }
    // What the conversation is about; the record leans on it.
    std::optional<IvuAskContext> context;
    bool isThinking() const { return thinking_; }
    std::string draft;

    std::function<void(bool)> onThinking;
    std::function<void(const IvuTurn&, bool spoken)> onAnswer;
    std::function<void(const std::string&)> onOpen;
    // After every answer and every offered line: the history binding saves.
    std::function<void()> onSettled;

    // For the history binding: the conversation as it brings kept turns back
    // or hides them, and the next turn id.
    std::vector<IvuTurn>& editableTurns() { return turns_; }
    int takeId() { return nextId_++; }

    void ask(const std::string& question, bool spokenReply);
    void offer(const std::string& text);
    void clear() { turns_.clear(); }
    // Stops an answer being read; its turn finishes with what arrived.
    void cancel() { stop_.request_stop(); }

    static std::string refusedLine();
    static std::string remoteLine();
    static std::string unreachableLine();
    // No local model server runs, and where another engine can be chosen.
    static std::string noServerLine();
    static std::string newKey();

    // "{{assistant}} couldn't say that honestly — here is the record".
    static std::string droppedNotice();
    // How many sentences of a finished raw answer the answer check refuses.
    static int droppedCount(std::string_view raw, const IvuFactSheet& facts, const IvuPersona& persona,
                            AppLocale language);
    // What the fact sheet says about the projects in question, in place of
    // withheld lines: at least one line.
    static std::vector<std::string> record(const IvuFactSheet& facts, std::string_view question,
                                           const std::optional<IvuAskContext>& context);

private:
    IvuTurn make(IvuTurn::Role role, std::vector<std::string> lines, int id);
    void finishTurn(IvuTurn turn, bool spoken);
    void fail(int answerId, bool spoken);
    void endThinking();
    // The rest of a question once its fact sheet is there.
    void answerQuestion(const std::string& question, bool spoken, const IvuPersona& persona, const IvuFactSheet& facts,
                        int answerId, IvuResponseLength length, AppLocale language);
    void answerWith(const IvuEngineChoice& choice, const std::string& question, const IvuFactSheet& facts,
                    const IvuPersona& persona, IvuResponseLength length, AppLocale language, int answerId, bool spoken);
    void voice(IvuTurn& turn) const;
    void answerWithModel(const std::string& question, const IvuFactSheet& facts, const IvuPersona& persona,
                         IvuResponseLength length, AppLocale language, int answerId, bool spoken,
                         const IvuEngineChoice& choice);
    IvuTurn* turnWithId(int id);

    Collaborators c_;
    std::vector<IvuTurn> turns_;
    bool thinking_ = false;
    int nextId_ = 0;
    std::stop_source stop_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ivukit
