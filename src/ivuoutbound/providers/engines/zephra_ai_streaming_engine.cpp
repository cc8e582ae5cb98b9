/*
 * Bridges the assistant's `deltas` call to an engine's `send`. It bundles the arguments into an
 * `Asked`, forwards each streamed piece to `chunk`, and turns a send failure into text through
 * `describe`.
 */
#include "ivuoutbound/providers/engines/zephra_ai_streaming_engine.h"

namespace ivuoutbound::ZephraAIIvuEngines {

std::expected<void, std::string> StreamingEngine::deltas(const std::string& question, const ivukit::IvuFactSheet& facts,
                                                         const ivukit::IvuPersona& persona,
                                                         qevkit::IvuResponseLength length, qevkit::AppLocale language,
                                                         const std::function<void(std::string_view)>& chunk,
                                                         std::stop_token stop) {
    // `Asked` only refers to the caller's arguments, so it is valid only for this call. That is
    // why it is built inline here.
    const auto sent = send(
        Asked{question, facts, persona, length, language},
        [&](std::string_view piece) {
            // The piece is forwarded even if a stop was just requested. The callback then answers
            // false, which tells the stream to stop after this piece.
            chunk(piece);
            return !stop.stop_requested();
        },
        stop);
    if (!sent) return std::unexpected(describe(sent.error()));
    return {};
}

}  // namespace ivuoutbound::ZephraAIIvuEngines
