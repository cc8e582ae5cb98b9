#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

#include "ivukit/brain/local/ivu_answer_gates.h"
#include "ivukit/brain/local/ivu_model_transport.h"
#include "ivukit/facts/model/ivu_model_gate.h"

namespace ivukit::IvuLocalBrain {

// The system prompt every model engine gets: the persona's register, the
// answer's length, the language to answer in, the honesty rules, the crew
// rule and the facts JSON (`factsJson` in its place when given: the
// providers pass a redacted copy). Always English.
std::string systemPrompt(const IvuFactSheet& facts, const IvuPersona& persona, IvuResponseLength length,
                         const std::optional<std::string>& factsJson, AppLocale language);
std::string registerBrief(const IvuPersona& persona);
std::string languageRule(AppLocale language);
std::string crewRule(const IvuFactSheet& facts);

// The raw text of one answer, kept aside for counting what the gates
// dropped; written by the reading worker, read once the stream has ended.
class IvuRawCopy {
public:
    void append(std::string_view chunk);
    std::string text() const;

private:
    mutable std::mutex mutex_;
    std::string text_;
};

struct BrainError {
    struct ModelRefused {
        IvuModelGate::Refusal refusal;
        bool operator==(const ModelRefused&) const = default;
    };
    struct Unreachable {
        bool operator==(const Unreachable&) const = default;
    };
    struct Connection {
        std::string detail;
        bool operator==(const Connection&) const = default;
    };
    std::variant<ModelRefused, Unreachable, Connection> kind;
    bool operator==(const BrainError&) const = default;
};

// Answers a free question through the local model server: the model and the
// endpoint pass the model gate, one streamed chat request goes out, the
// stream is read on the calling worker and gated on a second one, and only
// lines that passed the gates come back.
class Brain {
public:
    Brain(std::string model, std::vector<std::string> allowlist, std::shared_ptr<IvuModelTransport> transport,
          std::shared_ptr<const IvuResponseLengthSource> length, AppLocale language);

    IvuModelRequest request(const std::string& question, const IvuFactSheet& facts, const IvuPersona& persona,
                            IvuResponseLength length) const;
    // Blocking. `raw` (optional) receives the raw text as it arrives.
    std::expected<std::vector<std::string>, BrainError> answer(const std::string& question, const IvuFactSheet& facts,
                                                               const IvuPersona& persona, std::stop_token stop,
                                                               IvuRawCopy* raw = nullptr) const;

private:
    std::string model_;
    std::vector<std::string> allowlist_;
    std::shared_ptr<IvuModelTransport> transport_;
    std::shared_ptr<const IvuResponseLengthSource> length_;
    AppLocale language_;
};

// The settled lines of a raw text stream fed by `produce` on this thread and
// gated on a second one; what `produce` returns is passed through.
template <class Result>
struct GatedRun {
    Result result;
    std::vector<std::string> lines;
};
GatedRun<std::expected<long, IvuModelTransportError>> runGated(
    IvuAnswerGate& gate, const std::function<std::expected<long, IvuModelTransportError>(
                             const std::function<void(std::string_view)>& piece)>& produce);

}  // namespace ivukit::IvuLocalBrain
