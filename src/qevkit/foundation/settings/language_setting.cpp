/*
 * Backs the language picker over a SharedLanguage store and a callback that gives the computer's
 * preferred language ids. current() turns the store's reading into a Selection and keeps the
 * file's reason when the file is unreadable. choose() saves first, then reads the stored choice
 * back to set the L10n locale; when no language is stored it negotiates over the preferred list
 * and falls back to English. offered() is static and works from files: it gathers the floor keys
 * under the listed prefixes, then keeps each non-English locale whose catalog JSON, flattened into
 * dotted key paths, holds every one of them.
 */
#include "qevkit/foundation/settings/language_setting.h"

#include <algorithm>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/settings/shared_json.h"

namespace qevkit {

namespace {
// Catalogs are the application's own resources; the cap on reading one to
// list its languages only guards against a file that is plainly not one.
constexpr std::size_t kListedCatalogByteCap = 16u << 20;
}  // namespace

std::string LanguageSetting::Selection::id() const {
    // Following the computer maps to the fixed id "system"; any other kind uses the locale's raw
    // value, so an English selection yields the raw value of AppLocale::en.
    return kind == Kind::matchThisMac ? "system" : std::string(rawValue(locale));
}

const std::vector<std::string>& LanguageSetting::p0Prefixes() {
    // offered() takes begin() and end() from two separate calls; returning the same function-local
    // static by reference is what makes them one range.
    static const std::vector<std::string> prefixes{"vl.common.",   "vl.findings.", "vl.ledger.", "vl.menubar.",
                                                   "vl.overview.", "vl.project.",  "vl.rail.",   "vl.route.",
                                                   "vl.seat.",     "vl.settings.", "vl.window."};
    return prefixes;
}

LanguageSetting::LanguageSetting(SharedLanguage store, PreferredLanguages preferredLanguages)
    : store_(std::move(store)), preferredLanguages_(std::move(preferredLanguages)) {}

LanguageSetting::Current LanguageSetting::current() const {
    const SharedLanguage::Reading reading = store_.read();
    // An absent file and an explicit "system" both come out as following the computer with no
    // reason. Only an unreadable file carries its reason, while its selection still shows
    // following the computer.
    switch (reading.kind) {
        case SharedLanguage::Reading::Kind::language: return {Selection::language(reading.locale), std::nullopt};
        case SharedLanguage::Reading::Kind::unreadable: return {Selection::matchThisMac(), reading.reason};
        case SharedLanguage::Reading::Kind::absent:
        case SharedLanguage::Reading::Kind::matchesThisMac: break;
    }
    return {Selection::matchThisMac(), std::nullopt};
}

AppLocale LanguageSetting::preferredOrEnglish() const {
    // An empty callback counts as no preferences; when negotiate finds no match, the result is
    // English.
    const std::vector<std::string> preferred = preferredLanguages_ ? preferredLanguages_() : std::vector<std::string>{};
    return AppLocales::negotiate(preferred).value_or(AppLocale::en);
}

std::expected<void, SharedLanguage::WriteError> LanguageSetting::choose(const Selection& selection, L10n* l10n) const {
    const std::optional<AppLocale> stored =
        selection.kind == Selection::Kind::language ? std::optional(selection.locale) : std::nullopt;
    if (auto saved = store_.save(stored); !saved) return saved;
    // When following the computer is stored, explicitChoice() is empty and the locale comes from
    // preferredOrEnglish().
    if (l10n) {
        // Read back, so what runs is what every other program will see.
        l10n->setLocale(store_.explicitChoice().value_or(preferredOrEnglish()));
    }
    return {};
}

std::string LanguageSetting::label(const Selection& selection) const {
    if (selection.kind == Selection::Kind::language) return AppLocales::pickerLabel(selection.locale);
    // The follow-the-computer label names, by its endonym, the language that choice would resolve
    // to right now.
    return L10n::shared().t("qev.settings.language.matchThisMac",
                            {{"language", std::string(AppLocales::endonym(preferredOrEnglish()))}});
}

std::vector<LanguageSetting::Selection> LanguageSetting::offered(const std::optional<std::string>& catalogDirectory,
                                                                 const EnglishFloor::Table& floor) {
    std::vector<std::string> required;
    // A key is required when it starts with any listed prefix; each prefix ends in a dot, so
    // "vl.seat.title" qualifies and "vl.seatbelt" does not.
    for (const auto& [key, text] : floor) {
        const bool isRequired = std::any_of(p0Prefixes().begin(), p0Prefixes().end(),
                                            [&](const std::string& prefix) { return key.starts_with(prefix); });
        if (isRequired) required.push_back(key);
    }

    std::vector<Selection> out{Selection::matchThisMac(), Selection::language(AppLocale::en)};
    // With no catalog folder, or no required keys at all, only the two fixed entries are offered;
    // an empty required set does not admit every catalog.
    if (!catalogDirectory || required.empty()) return out;
    for (AppLocale locale : AppLocales::allCases) {
        if (locale == AppLocale::en) continue;
        // Each catalog is looked up as <directory>/<raw id>.json, for example "de.json" for the id
        // "de".
        const std::string path = *catalogDirectory + "/" + std::string(rawValue(locale)) + ".json";
        const QevSafeRead::Outcome outcome = QevSafeRead::regularFileOutcome(path, kListedCatalogByteCap);
        // A missing, oversized, non-regular or unreadable catalog drops that language quietly
        // instead of failing the whole list.
        if (!outcome.isData()) continue;
        const std::optional<nlohmann::json> catalog = SharedJson::parse(outcome.bytes);
        if (!catalog || !catalog->is_object()) continue;
        const std::vector<std::string> flat = flatten(*catalog, "");
        // A hash set turns each required-key check into a lookup instead of a scan of the flat
        // list.
        const std::unordered_set<std::string> keys(flat.begin(), flat.end());
        const bool covers =
            std::all_of(required.begin(), required.end(), [&](const std::string& key) { return keys.contains(key); });
        // Languages that pass are appended in AppLocales::allCases order, after the two fixed
        // entries.
        if (covers) out.push_back(Selection::language(locale));
    }
    return out;
}

// Recurses depth first and joins names with dots: {"a":{"b":"x","c":1},"d":"y"} yields "a.b" and
// "d". Numbers, arrays, booleans and null add nothing, and a non-object input yields an empty
// list.
std::vector<std::string> LanguageSetting::flatten(const nlohmann::json& object, const std::string& prefix) {
    std::vector<std::string> out;
    if (!object.is_object()) return out;
    for (const auto& [name, value] : object.items()) {
        // An empty prefix marks the top level, so top-level keys get no leading dot.
        const std::string path = prefix.empty() ? name : prefix + "." + name;
        if (value.is_object()) {
            std::vector<std::string> inner = flatten(value, path);
            out.insert(out.end(), inner.begin(), inner.end());
        } else if (value.is_string()) {
            out.push_back(path);
        }
    }
    return out;
}

}  // namespace qevkit
