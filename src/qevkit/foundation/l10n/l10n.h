#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "qevkit/foundation/l10n/app_locale.h"
#include "qevkit/foundation/l10n/english_floor.h"
#include "qevkit/foundation/l10n/tone.h"

namespace qevkit {

struct AppPaths;
namespace IvuName {
class ReservedNames;
}

// Named arguments of a localised text: placeholder name -> text.
using L10nArgs = std::map<std::string, std::string>;

// Turns a localisation key into the text the user reads, in the active
// language and tone. English comes from the English floor alone; every other
// language from its catalog `<language id>.json`, falling back to the floor
// key by key. A lookup never fails. Safe from any thread: one lock guards
// the active language, tone, assistant name, catalog cache and miss log, and
// is held only for single reads and writes.
class L10n {
public:
    using Table = EnglishFloor::Table;

    static constexpr std::string_view lastResortSentence = "This text is missing in this language.";
    static constexpr std::string_view missingKey = "qev.i18n.missing";
    static constexpr std::string_view missingArgument = "—";
    static constexpr std::string_view assistantPlaceholder = "assistant";
    // The genitive argument every text gets beside `assistant`.
    static constexpr std::string_view assistantGenitivePlaceholder = "assistant, genitive";
    // Entries kept in the miss log; older ones are dropped first.
    static constexpr std::size_t missLogLimit = 10'000;

    // `catalogFolder` holds the catalogs; none means only English has texts.
    // The floor is shared, not copied.
    L10n(std::optional<std::string> catalogFolder, std::shared_ptr<const Table> floor, AppLocale locale);
    L10n(std::optional<std::string> catalogFolder, Table floor, AppLocale locale);
    ~L10n();
    L10n(const L10n&) = delete;
    L10n& operator=(const L10n&) = delete;

    // The process-wide instance. Until the application installs its own, it
    // is created on first use with the bundled catalogs, the English floor
    // and English.
    static L10n& shared();
    // Replaces the process-wide instance (the application at start-up, tests).
    // The previous one stays alive, so references already handed out remain valid.
    static void installShared(std::unique_ptr<L10n> instance);
    // The bundled catalog folder: `<resource folder>/i18n`; none without a
    // resource folder.
    static std::optional<std::string> bundledCatalogFolder(const AppPaths& paths);

    // --- Lookups -----------------------------------------------------------
    // The text of `key` in the active language and tone.
    std::string t(std::string_view key, const L10nArgs& args = {}) const;
    // The text of `key` in `locale`, ignoring the tone.
    std::string t(std::string_view key, const L10nArgs& args, AppLocale locale) const;
    // The plural form of `key` for `count` in the active language and tone;
    // `count` is supplied (grouped per language) unless the caller gave one.
    std::string plural(std::string_view key, std::int64_t count, const L10nArgs& args = {}) const;
    // The plural form in `locale`, ignoring the tone.
    std::string plural(std::string_view key, std::int64_t count, const L10nArgs& args, AppLocale locale) const;
    // Fills only the assistant placeholders of a text that did not come from
    // a catalog; any other placeholder becomes "—".
    std::string fillingAssistant(std::string_view text) const;
    // `args` with `assistant` (unless given) and `assistant, genitive` (the
    // active assistant's, unless given) added.
    L10nArgs withAssistant(L10nArgs args, AppLocale locale) const;

    // --- State -------------------------------------------------------------
    void setLocale(AppLocale locale);
    void setTone(Tone tone);
    // An absent or refused name gives "Ivu"; an accepted one is stored cleaned.
    void setAssistantName(const std::optional<std::string>& name);
    // The names the assistant may not take; the built-in list until the
    // application hands in the full one (with the provider brand names).
    void setReservedNames(std::shared_ptr<const IvuName::ReservedNames> reserved);

    // Observed values for views; listeners run on the setter's thread after
    // the value changed, never under a lock of this instance.
    enum class Property { locale, tone, assistantName };
    using Listener = std::function<void(Property)>;
    using ListenerToken = std::uint64_t;
    ListenerToken addListener(Listener listener);
    void removeListener(ListenerToken token);
    AppLocale locale() const;
    Tone tone() const;
    std::string assistantName() const;

    // What lookups use, for callers on any thread.
    AppLocale activeLocale() const;
    Tone activeTone() const;
    // ICU locale identifier of the active language ("en", "zh-Hans").
    std::string formatLocale() const;
    // Misses so far, oldest first: "<language id> <key>" and
    // "<language id> <key> {{<name>}}" for an argument not supplied.
    std::vector<std::string> misses() const;

    // --- Pure helpers ------------------------------------------------------
    struct Interpolation {
        std::string text;
        std::vector<std::string> missing;  // once per occurrence
    };
    // Fills `{{name}}` and `{{name, qualifier}}` placeholders.
    static Interpolation interpolate(std::string_view text, const L10nArgs& args);
    // Each placeholder name once, in order of first appearance.
    static std::vector<std::string> placeholders(std::string_view text);
    // A parsed catalog as dotted keys -> texts; non-text values are skipped.
    static Table flatten(const nlohmann::json& value, std::string_view prefix = "");

private:
    const std::string* lookup(std::string_view key, AppLocale locale) const;
    std::shared_ptr<const Table> catalog(AppLocale locale) const;
    std::string missing(std::string_view key, AppLocale locale, const L10nArgs& args) const;
    std::string render(const std::string& text, const L10nArgs& args, std::string_view key, AppLocale locale) const;
    std::string pluralIn(std::string_view key, std::int64_t count, const L10nArgs& args, AppLocale locale,
                         bool tryTone) const;
    void recordMiss(std::string_view key, AppLocale locale) const;
    void appendMiss(std::string entry) const;
    void notify(Property property);

    const std::optional<std::string> catalogFolder_;
    const std::shared_ptr<const Table> floor_;

    mutable std::mutex lock_;
    AppLocale active_;
    Tone activeTone_ = Tone::plain;
    std::string activeAssistant_;
    std::shared_ptr<const IvuName::ReservedNames> reserved_;
    mutable std::unordered_map<AppLocale, std::shared_ptr<const Table>> cache_;
    mutable std::deque<std::string> missLog_;

    // Observed twins and their listeners, under a lock of their own that is
    // never held together with `lock_`.
    mutable std::mutex observedLock_;
    AppLocale locale_;
    Tone tone_ = Tone::plain;
    std::string assistantName_;
    std::map<ListenerToken, Listener> listeners_;
    ListenerToken nextToken_ = 1;
};

}  // namespace qevkit
