/*
 * Reads and writes the console filters' kept values in the user defaults, converts the seat choice
 * to and from its raw name, and gives the standard and short forms of project keys.
 */
#include "qevkit/review/console/console_filters.h"

#include "qevkit/foundation/core/defaults.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

ConsoleFilters ConsoleFilters::load(const Defaults& defaults) {
    ConsoleFilters filters;
    // Missing values read as "" and false; the search and the severity are not read and stay
    // empty.
    filters.projectFilter = defaults.string(kProjectKey).value_or("");
    filters.seatSelectionRaw = defaults.string(kSeatKey).value_or("");
    filters.showRead = defaults.boolean(kShowReadKey).value_or(false);
    return filters;
}

void ConsoleFilters::store(Defaults& defaults) const {
    defaults.set(kProjectKey, projectFilter);
    defaults.set(kSeatKey, seatSelectionRaw);
    defaults.set(kShowReadKey, showRead);
}

std::optional<ReviewSeat> ConsoleFilters::selectedSeat() const { return fromRawValue<ReviewSeat>(seatSelectionRaw); }

void ConsoleFilters::selectSeat(std::optional<ReviewSeat> seat) {
    seatSelectionRaw = seat ? std::string(rawValue(*seat)) : std::string();
}

void ConsoleFilters::clear() {
    projectFilter.clear();
    projectSearch.clear();
    severityFilter.clear();
    seatSelectionRaw.clear();
    // Unlike load's default of false, clearing shows read reviews.
    showRead = true;
}

std::string standardizedProjectKey(const std::string& key, const std::string& home) {
    // "name:" keys are returned untouched; only path keys are standardised against the home
    // folder.
    if (key.starts_with("name:")) return key;
    return LexicalPath::standardize(key, {.home = home, .nothingLeft = LexicalPath::NothingLeft::empty});
}

std::string shortProjectTitle(const std::string& key) {
    std::string_view view = key;
    while (view.size() > 1 && view.back() == '/') view.remove_suffix(1);
    const auto slash = view.rfind('/');
    std::string last(slash == std::string_view::npos ? view : view.substr(slash + 1));
    // Both "" and "/" fall back to the localised project word.
    if (last.empty() || last == "/") return L10n::shared().t("vl.findingsReview.projectFallback");
    return last;
}

}  // namespace qevkit
