#pragma once
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ivukit/brain/session/ivu_ask_session.h"
#include "ivukit/chat/model/ivu_place_ref.h"

namespace ivukit {

// What the chat draws for one turn: the user's question, an answer with its
// severity, places and refusal, or a notice that no answer could be made.
struct IvuTurnFace {
    struct You {
        std::string text;
        bool operator==(const You&) const = default;
    };
    // Lines the honesty gate dropped: the notice and the record shown instead.
    struct Refusal {
        std::string notice;
        std::vector<std::string> record;
        bool operator==(const Refusal&) const = default;
    };
    struct Answer {
        std::vector<std::string> lines;
        bool inFlight = false;
        std::optional<std::string> severity;  // none while in flight
        std::vector<IvuPlaceRef> places;      // empty while in flight
        std::optional<Refusal> refusal;
        bool operator==(const Answer&) const = default;
    };
    struct Notice {
        std::string text;
        bool operator==(const Notice&) const = default;
    };

    std::variant<You, Answer, Notice> face;

    // Severity and places are read from the finished text only, so an answer
    // still arriving never shows a half-found place.
    static IvuTurnFace of(const IvuTurn& turn);
    // The same with the where-sentence given (benchmarks and tests).
    static IvuTurnFace of(const IvuTurn& turn, const std::string& whereTemplate);

    const Answer* answer() const { return std::get_if<Answer>(&face); }
    bool operator==(const IvuTurnFace&) const = default;
};

// The lines joined with one space.
std::string ivuJoinedLines(const std::vector<std::string>& lines);

}  // namespace ivukit
