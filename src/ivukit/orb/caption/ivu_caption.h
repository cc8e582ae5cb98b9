#pragma once
#include <optional>
#include <string>
#include <variant>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/seats/honest_state.h"

namespace ivukit {

// One caption: a line, how it reaches the user, and the project it is
// about when it is about one.
struct IvuCaption {
    struct Speaking {
        bool operator==(const Speaking&) const = default;
    };
    struct Shown {
        std::string why;  // why the line is not spoken
        bool operator==(const Shown&) const = default;
    };
    using Voice = std::variant<Shown, Speaking>;

    std::string line;
    Voice voice = Speaking{};
    std::optional<std::string> project;
    std::optional<qevkit::HonestState::Kind> state;

    bool operator==(const IvuCaption&) const = default;
    // What the caption panel shows for a spoken line.
    static IvuCaption spoken(const std::string& line) { return {line, Speaking{}, std::nullopt, std::nullopt}; }
};

// Every word and flag the caption card shows, settled in the active
// language when it is made.
struct IvuCaptionFace {
    std::optional<std::string> eyebrow;
    std::optional<qevkit::HonestState::Kind> state;
    std::optional<std::string> notMeasured;
    std::string voiceWord;
    bool spoken = false;
    std::string line;
    std::string footnote;
    bool showsMute = false;

    bool operator==(const IvuCaptionFace&) const = default;
    static IvuCaptionFace of(const IvuCaption& caption, const qevkit::L10n& l10n = qevkit::L10n::shared());
};

}  // namespace ivukit
