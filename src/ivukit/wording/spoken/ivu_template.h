#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "ivukit/wording/spoken/ivu_unavailable.h"
#include "qevkit/review/seats/honest_state.h"

namespace ivukit {

// The eight kinds of spoken template, in their fixed order.
enum class IvuTemplateKind {
    neverOpened,
    partiallyReviewed,
    completeClean,
    findingsCounted,
    findingsUncounted,
    unavailable,
    headline,
    plainFrame
};

namespace IvuTemplateKinds {
inline constexpr std::array<IvuTemplateKind, 8> required{
    IvuTemplateKind::neverOpened,     IvuTemplateKind::partiallyReviewed, IvuTemplateKind::completeClean,
    IvuTemplateKind::findingsCounted, IvuTemplateKind::findingsUncounted, IvuTemplateKind::unavailable,
    IvuTemplateKind::headline,        IvuTemplateKind::plainFrame};
// "review.neverOpened", ..., "finding.plain".
std::string_view rawValue(IvuTemplateKind kind);
std::optional<IvuTemplateKind> fromRawValue(std::string_view raw);
IvuTemplateKind forReview(qevkit::HonestState::Kind state, bool counted);
}  // namespace IvuTemplateKinds

// The facts of one line; every slot optional.
struct IvuSlots {
    std::optional<std::string> project;
    std::optional<int> count;
    std::optional<std::string> severity;
    std::optional<IvuUnavailable> reason;
    std::optional<std::string> headline;
    std::optional<std::string> lane;
    std::optional<std::string> what;
    std::optional<std::string> why;
    std::optional<std::string> next;

    bool operator==(const IvuSlots&) const = default;
};

// A persona's template pair: the line itself and the joke that may follow.
struct IvuTemplate {
    std::string thread;
    std::optional<std::string> wit;

    bool operator==(const IvuTemplate&) const = default;

    // Every {name} replaced by its slot value, or none: an unknown name, an
    // absent or empty value or an unclosed "{" fails the whole text.
    static std::optional<std::string> fill(std::string_view text, const IvuSlots& slots);
    std::optional<std::string> renderThread(const IvuSlots& slots) const { return fill(thread, slots); }
};

// The spoken forms slots are filled with.
namespace IvuSpoken {
// "zero" to "twelve"; digits otherwise.
std::string count(int n);
// "critical", "high", "medium", "low", "informational"; else lower case.
std::string severity(std::string_view s);
std::string capitalizedFirst(std::string_view s);
// Trimmed, and one closing full stop removed.
std::string withoutTerminalStop(std::string_view s);
}  // namespace IvuSpoken

}  // namespace ivukit
