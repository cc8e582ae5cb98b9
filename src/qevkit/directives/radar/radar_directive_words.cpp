/*
 * Builds the fixed English that agents read for radar conditions: a title from a title key, and a
 * done sentence from a done key. Counts such as quiet seconds or repeats come from evidence lines
 * through `integer`. Each other key gives nullopt, so the caller keeps its own text.
 */
#include "qevkit/directives/radar/radar_directive_words.h"

#include <algorithm>

#include "qevkit/foundation/l10n/l10n_format.h"

namespace qevkit::RadarDirectiveWords {

std::optional<std::int64_t> integer(std::string_view name, const std::vector<std::string>& evidence) {
    for (const std::string& line : evidence) {
        // The name must be followed directly by "=": "repeats=3" matches "repeats", but
        // "repeats_max=3" does not.
        if (line.size() <= name.size() || !line.starts_with(name) || line[name.size()] != '=') continue;
        const std::string_view rest = std::string_view(line).substr(name.size() + 1);
        // Counts only the leading digits, so "repeats=12x" reads 12.
        const std::size_t digits =
            std::find_if(rest.begin(), rest.end(), [](char c) { return c < '0' || c > '9'; }) - rest.begin();
        // Eight digits and more are at least 10,000,000: no usable value.
        if (digits == 0 || digits > 7) continue;
        // At most 7 digits, so `stoll` cannot overflow.
        return std::stoll(std::string(rest.substr(0, digits)));
    }
    return std::nullopt;
}

std::optional<std::string> agentTitle(std::string_view key, const std::vector<std::string>& evidence) {
    if (key == "radar.title.stuck") {
        const auto quiet = integer("quiet_seconds", evidence);
        if (quiet && *quiet >= 60)
            return "Radar: no progress for " +
                   L10nFormat::duration(static_cast<double>(*quiet / 60 * 60), "en_US_POSIX");
        return "Radar: no progress for a while";
    }
    if (key == "radar.title.looping.same_failure") {
        if (const auto repeats = integer("repeats", evidence))
            return "Radar: the same call failed " + std::to_string(*repeats) + " times the same way";
        return "Radar: the same call keeps failing the same way";
    }
    if (key == "radar.title.looping.same_edit") {
        if (const auto repeats = integer("repeats", evidence))
            return "Radar: the same edit was applied " + std::to_string(*repeats) + " times";
        return "Radar: the same edit keeps being applied";
    }
    return std::nullopt;
}

std::optional<std::string> agentDoneMeans(std::string_view key, const std::vector<std::string>& evidence) {
    if (key == "radar.done.stuck") {
        constexpr std::string_view act =
            "Act again (a new tool call), or hand back with a written reason. Your orchestrator decides whether to "
            "end the work.";
        constexpr std::string_view open =
            " That call has not returned — it may be waiting on a permission prompt or a hung process.";
        std::string sentence;
        sentence.reserve(act.size() + open.size());
        sentence.append(act);
        // Only an evidence line exactly "call_open=true" adds the sentence about the open call.
        if (std::find(evidence.begin(), evidence.end(), "call_open=true") != evidence.end()) sentence.append(open);
        return sentence;
    }
    if (key == "radar.done.looping")
        return "The repeat stops: the call succeeds, or you change approach and say why in one line. Never edit a "
               "test, ruler or threshold to make it pass.";
    return std::nullopt;
}

}  // namespace qevkit::RadarDirectiveWords
