/*
 * Lists the localized thinking phrases and picks the next one at random from those not currently
 * shown.
 */
#include "ivukit/chat/flow/ivu_thinking_phrases.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit::IvuThinkingPhrases {

std::vector<std::string> all() {
    static constexpr std::array<std::string_view, 8> keys = {
        "qev.ivu.chat.thinking.reading", "qev.ivu.chat.thinking.checking", "qev.ivu.chat.thinking.plain",
        "qev.ivu.chat.thinking.holding", "qev.ivu.chat.thinking.finding",  "qev.ivu.chat.thinking.weighing",
        "qev.ivu.chat.thinking.unread",  "qev.ivu.chat.thinking.lining"};
    std::vector<std::string> out;
    // Keys are looked up on each call, so the list follows the active language.
    for (const auto key : keys) out.push_back(qevkit::L10n::shared().t(key));
    return out;
}

std::string next(const std::optional<std::string>& current, double random) {
    std::vector<std::string> candidates;
    for (auto& phrase : all())
        if (!current || phrase != *current) candidates.push_back(std::move(phrase));
    // With nothing left, `current` is kept, or an empty string when there was none.
    if (candidates.empty()) return current.value_or(std::string());
    const auto count = static_cast<double>(candidates.size());
    const auto index = static_cast<std::size_t>(
        std::clamp(static_cast<long>(random * count), 0L, static_cast<long>(candidates.size()) - 1));
    return candidates[index];
}

}  // namespace ivukit::IvuThinkingPhrases
