/*
 * Resolves localisation keys to rendered texts and keeps the state that views watch. Each value
 * exists twice: the active copy under lock_, which lookups read, and an observed twin under
 * observedLock_, which setters compare and then notify listeners about. t and plural go from a
 * tone-specific key to the plain key, then to English, then to the missing sentence; every miss is
 * logged and kept in a bounded log. Non-English catalogs are read lazily, one file per locale, and
 * cached for the instance's life, which is why texts can be handed out by address. The
 * process-wide instance is published through an atomic pointer, and every instance ever installed
 * is kept alive.
 */
#include "qevkit/foundation/l10n/l10n.h"

#include <algorithm>
#include <atomic>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/app_paths.h"
#include "qevkit/foundation/core/ascii_trim.h"
#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/log.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/l10n/ivu_name.h"
#include "qevkit/foundation/l10n/l10n_format.h"

namespace qevkit {

namespace {

// Catalogs are a few hundred kilobytes; anything far larger is not one.
constexpr std::size_t kCatalogByteCap = 16u << 20;

// Built once on first use and shared by every instance.
const Log& l10nLog() {
    static const Log l = Log::application("l10n");
    return l;
}

// Reserving the total size first means the appends never reallocate.
std::string joined(std::string_view a, std::string_view b, std::string_view c = {}, std::string_view d = {}) {
    std::string out;
    out.reserve(a.size() + b.size() + c.size() + d.size());
    out.append(a).append(b).append(c).append(d);
    return out;
}

// The placeholder between braces: its name and, when qualified, the key of
// the more specific argument ("count, plural").
struct Placeholder {
    std::string name;
    std::optional<std::string> qualified;
};

// " count , plural " gives the name "count" and the qualified key "count, plural"; "count,plural"
// yields the same key, which is how "assistant, genitive" is matched. "count," keeps only the
// name.
Placeholder parsePlaceholder(std::string_view inner) {
    inner = trimmedOf(inner, kSpacesAndTabs);
    const auto comma = inner.find(',');
    if (comma == std::string_view::npos) return {std::string(inner), std::nullopt};
    Placeholder p{std::string(trimmedOf(inner.substr(0, comma), kSpacesAndTabs)), std::nullopt};
    const std::string_view qualifier = trimmedOf(inner.substr(comma + 1), kSpacesAndTabs);
    if (!qualifier.empty()) p.qualified = joined(p.name, ", ", qualifier);
    return p;
}

std::string languageCode(AppLocale locale) {
    const std::string_view id = rawValue(locale);
    // "zh-Hans" gives "zh"; an id without a hyphen is returned whole, because find returns npos.
    return std::string(id.substr(0, id.find('-')));
}

std::atomic<L10n*>& sharedSlot() {
    // Lets shared() return without locking once an instance is installed.
    static std::atomic<L10n*> slot{nullptr};
    return slot;
}

std::mutex& sharedInstallLock() {
    static std::mutex m;
    return m;
}

// Every instance that was ever shared stays alive: callers may hold a
// reference to it.
std::vector<std::unique_ptr<L10n>>& sharedKeepAlive() {
    // Never shrinks: instances are only added, so references returned by shared() stay valid.
    static std::vector<std::unique_ptr<L10n>> kept;
    return kept;
}

}  // namespace

// A null floor becomes an empty table, so floor_ is never null. The active and observed copies
// start equal, with the given locale and defaultName, and the reserved set starts as the built-in
// list alone.
L10n::L10n(std::optional<std::string> catalogFolder, std::shared_ptr<const Table> floor, AppLocale locale)
    : catalogFolder_(std::move(catalogFolder)),
      floor_(floor ? std::move(floor) : std::make_shared<const Table>()),
      active_(locale),
      activeAssistant_(IvuName::defaultName),
      reserved_(std::make_shared<const IvuName::ReservedNames>()),
      locale_(locale),
      assistantName_(IvuName::defaultName) {}

L10n::L10n(std::optional<std::string> catalogFolder, Table floor, AppLocale locale)
    : L10n(std::move(catalogFolder), std::make_shared<const Table>(std::move(floor)), locale) {}

L10n::~L10n() = default;

// Double-checked: the acquire load is the lock-free fast path, and the second check under the lock
// stops two first callers from each creating an instance.
L10n& L10n::shared() {
    if (L10n* current = sharedSlot().load(std::memory_order_acquire)) return *current;
    std::lock_guard guard(sharedInstallLock());
    if (L10n* current = sharedSlot().load(std::memory_order_acquire)) return *current;
    // Not owned: the floor lives for the whole process.
    std::shared_ptr<const Table> floor(std::shared_ptr<const Table>{}, &EnglishFloor::table());
    auto instance = std::make_unique<L10n>(bundledCatalogFolder(AppPaths::fromProcessEnvironment({})), std::move(floor),
                                           AppLocale::en);
    L10n* raw = instance.get();
    sharedKeepAlive().push_back(std::move(instance));
    // The store comes after the instance is fully built and kept, and release pairs with the
    // acquire loads, so a reader never sees a half-built instance.
    sharedSlot().store(raw, std::memory_order_release);
    return *raw;
}

// A null instance is ignored. Otherwise it replaces whatever is installed, including one that
// shared() created lazily.
void L10n::installShared(std::unique_ptr<L10n> instance) {
    if (!instance) return;
    std::lock_guard guard(sharedInstallLock());
    L10n* raw = instance.get();
    sharedKeepAlive().push_back(std::move(instance));
    sharedSlot().store(raw, std::memory_order_release);
}

std::optional<std::string> L10n::bundledCatalogFolder(const AppPaths& paths) {
    // An empty resource folder means no catalogs, so only English has texts.
    if (paths.resourceFolder.empty()) return std::nullopt;
    return paths.resourceFolder + "/i18n";
}

// --- Lookups ----------------------------------------------------------------

// Tables are never changed or dropped while the instance lives, so the
// text can be handed out by address.
const std::string* L10n::lookup(std::string_view key, AppLocale locale) const {
    // English reads only the floor. The pointer catalog() returns is a temporary, but cache_ keeps
    // the table alive, so the address stays valid.
    const Table& table = locale == AppLocale::en ? *floor_ : *catalog(locale);
    auto it = table.find(key);
    // An empty text counts as absent, so an empty catalog entry falls back like a missing one.
    if (it == table.end() || it->second.empty()) return nullptr;
    return &it->second;
}

std::string L10n::t(std::string_view key, const L10nArgs& args) const {
    AppLocale locale;
    Tone tone;
    {
        // The values are copied and the lock released before lookup, because catalog() takes the
        // same non-recursive mutex.
        std::lock_guard guard(lock_);
        locale = active_;
        tone = activeTone_;
    }
    if (tone == Tone::vibe) {
        // The tone variant is tried only in the active locale; if it is absent, the plain key
        // follows without a miss being recorded.
        if (auto text = lookup(joined(key, Tones::keySuffix(Tone::vibe)), locale)) {
            return render(*text, args, key, locale);
        }
    }
    if (auto text = lookup(key, locale)) return render(*text, args, key, locale);
    return missing(key, locale, args);
}

std::string L10n::t(std::string_view key, const L10nArgs& args, AppLocale locale) const {
    if (auto text = lookup(key, locale)) return render(*text, args, key, locale);
    return missing(key, locale, args);
}

std::string L10n::plural(std::string_view key, std::int64_t count, const L10nArgs& args) const {
    AppLocale locale;
    {
        std::lock_guard guard(lock_);
        locale = active_;
    }
    // The active locale is passed on, so the tone variant is tried as well.
    return pluralIn(key, count, args, locale, true);
}

std::string L10n::plural(std::string_view key, std::int64_t count, const L10nArgs& args, AppLocale locale) const {
    return pluralIn(key, count, args, locale, false);
}

std::string L10n::pluralIn(std::string_view key, std::int64_t count, const L10nArgs& args, AppLocale locale,
                           bool tryTone) const {
    L10nArgs withCount = args;
    if (!withCount.contains("count")) {
        // A "count" given by the caller wins; otherwise the number is formatted for the target
        // locale.
        withCount.emplace("count", L10nFormat::number(count, AppLocales::formatLocale(locale)));
    }
    const std::string_view other = rawValue(PluralCategory::other);

    if (tryTone && activeTone() == Tone::vibe) {
        // The tone variant tries the locale's category and then "other", in this locale only, with
        // no English fallback.
        const std::string_view category = rawValue(AppLocales::pluralCategory(locale, count));
        for (std::string_view c : {category, other}) {
            if (auto text = lookup(joined(key, Tones::keySuffix(Tone::vibe), "_", c), locale)) {
                return render(*text, withCount, key, locale);
            }
        }
    }

    const std::string* found = nullptr;
    bool fromEnglishFallback = false;
    // Each language uses its own plural category for count: with category "few", the loop tries
    // "key_few", then "key_other", then the same in English.
    for (AppLocale source : {locale, AppLocale::en}) {
        const std::string_view category = rawValue(AppLocales::pluralCategory(source, count));
        for (std::string_view c : {category, other}) {
            if ((found = lookup(joined(key, "_", c), source)) != nullptr) break;
        }
        if (found) {
            fromEnglishFallback = source != locale;
            break;
        }
        // For English, this stops a second pass over the same table.
        if (locale == AppLocale::en) break;
    }
    // No plural form exists in either language, so the base key goes to the missing path.
    if (!found) return missing(key, locale, withCount);
    if (fromEnglishFallback) {
        // The recorded key carries the English category, since that is the form that was shown.
        recordMiss(joined(key, "_", rawValue(AppLocales::pluralCategory(AppLocale::en, count))), locale);
    }
    return render(*found, withCount, key, locale);
}

std::string L10n::missing(std::string_view key, AppLocale locale, const L10nArgs& args) const {
    // A miss is recorded even for English, and even when the floor then supplies the text.
    recordMiss(key, locale);
    if (locale != AppLocale::en) {
        auto it = floor_->find(key);
        // Floor text for a non-English locale is rendered with that locale, so the genitive
        // follows the requested language.
        if (it != floor_->end() && !it->second.empty()) return render(it->second, args, key, locale);
    }
    const std::string* sentence = lookup(missingKey, locale);
    if (!sentence && locale != AppLocale::en) sentence = lookup(missingKey, AppLocale::en);
    // The last-resort sentence is returned as is: it has no placeholders, and it is not rendered.
    if (!sentence) return std::string(lastResortSentence);
    return render(*sentence, {}, missingKey, locale);
}

// Each unfilled placeholder is replaced by missingArgument, logged, and added to the miss log with
// its name.
std::string L10n::render(const std::string& text, const L10nArgs& args, std::string_view key, AppLocale locale) const {
    // Most texts have no placeholder: they need neither the assistant's
    // arguments nor a scan.
    if (text.find("{{") == std::string::npos) return text;
    Interpolation result = interpolate(text, withAssistant(args, locale));
    for (const auto& name : result.missing) {
        const std::string_view id = rawValue(locale);
        l10nLog().error(joined("l10n missing argument: ", key, " {{", name) + joined("}} in ", id));
        appendMiss(joined(id, " ", key) + joined(" {{", name, "}}"));
    }
    return std::move(result.text);
}

std::string L10n::fillingAssistant(std::string_view text) const {
    if (text.find("{{") == std::string_view::npos) return std::string(text);
    // Uses the active locale. Other placeholders become missingArgument, but unlike render they
    // are neither logged nor recorded.
    return interpolate(text, withAssistant({}, activeLocale())).text;
}

// args is taken by value so that the caller's map is untouched. The name is copied under the lock,
// and the genitive is computed after the lock is released. Values the caller supplied win.
L10nArgs L10n::withAssistant(L10nArgs args, AppLocale locale) const {
    std::string name;
    {
        std::lock_guard guard(lock_);
        name = activeAssistant_;
    }
    // std::map without a transparent comparator needs a std::string key for contains.
    if (!args.contains(std::string(assistantPlaceholder))) args.emplace(assistantPlaceholder, name);
    const std::string genitiveKey(assistantGenitivePlaceholder);
    if (!args.contains(genitiveKey)) args.emplace(genitiveKey, IvuName::genitive(name, languageCode(locale)));
    return args;
}

// --- Catalogs -----------------------------------------------------------------

std::shared_ptr<const L10n::Table> L10n::catalog(AppLocale locale) const {
    {
        std::lock_guard guard(lock_);
        // On a cache hit, the same table is returned every time for this locale.
        if (auto it = cache_.find(locale); it != cache_.end()) return it->second;
    }
    // Read and parsed without the lock; two threads may both read, and both
    // store the same contents.
    auto table = std::make_shared<Table>();
    // Without a folder, an empty table is cached, so every key in this locale misses and falls
    // back to the floor.
    if (catalogFolder_) {
        const std::string path = joined(*catalogFolder_, "/", rawValue(locale), ".json");
        // Reads are capped at kCatalogByteCap. When no data is read or parsing fails, the error is
        // logged and an empty table is cached; the file is not read again by this instance.
        const QevSafeRead::Outcome outcome = QevSafeRead::regularFileOutcome(path, kCatalogByteCap);
        nlohmann::json parsed =
            outcome.isData() ? BoundedJson::parse(outcome.bytes) : nlohmann::json(nlohmann::json::value_t::discarded);
        if (parsed.is_discarded()) {
            l10nLog().error("l10n catalog unreadable: " + path);
        } else {
            *table = flatten(parsed);
        }
    }
    // A table that another thread stored meanwhile has the same contents;
    // it stays, so texts already handed out by address stay valid.
    std::lock_guard guard(lock_);
    // try_emplace keeps whichever table was stored first, and the losing thread's copy is
    // discarded.
    return cache_.try_emplace(locale, std::move(table)).first->second;
}

// {"a":{"b":"x"},"c":"y"} gives "a.b"→"x" and "c"→"y". Numbers, arrays, booleans and nulls are
// skipped.
L10n::Table L10n::flatten(const nlohmann::json& value, std::string_view prefix) {
    Table out;
    if (!value.is_object()) return out;
    for (const auto& [name, member] : value.items()) {
        std::string fullKey = prefix.empty() ? name : joined(prefix, ".", name);
        if (member.is_string()) {
            out.insert_or_assign(std::move(fullKey), member.get<std::string>());
        } else if (member.is_object()) {
            // A dotted key written literally, such as "a.b", beats the same key reached through
            // nesting in either order: insert_or_assign overwrites it, and try_emplace does not.
            for (auto& [k, v] : flatten(member, fullKey)) out.try_emplace(k, std::move(v));
        }
    }
    return out;
}

// --- Misses -------------------------------------------------------------------

void L10n::recordMiss(std::string_view key, AppLocale locale) const {
    const std::string_view id = rawValue(locale);
    // Each miss goes both to the bounded in-memory log and to the application log.
    appendMiss(joined(id, " ", key));
    l10nLog().error(joined("l10n miss: ", id, " ", key));
}

void L10n::appendMiss(std::string entry) const {
    std::lock_guard guard(lock_);
    missLog_.push_back(std::move(entry));
    // Holds at most missLogLimit entries; the oldest is dropped first.
    if (missLog_.size() > missLogLimit) missLog_.pop_front();
}

std::vector<std::string> L10n::misses() const {
    std::lock_guard guard(lock_);
    // Returns a copy taken under the lock, so the caller can read it while misses keep arriving.
    return {missLog_.begin(), missLog_.end()};
}

// --- State --------------------------------------------------------------------

void L10n::setLocale(AppLocale locale) {
    {
        std::lock_guard guard(lock_);
        // The active value changes even when the observed one is already equal, so lookups always
        // follow the latest call.
        active_ = locale;
    }
    {
        std::lock_guard guard(observedLock_);
        if (locale_ == locale) return;
        locale_ = locale;
    }
    // Called only after both locks are released, so a listener may call back into this instance.
    notify(Property::locale);
}

void L10n::setTone(Tone tone) {
    {
        std::lock_guard guard(lock_);
        activeTone_ = tone;
    }
    {
        std::lock_guard guard(observedLock_);
        if (tone_ == tone) return;
        tone_ = tone;
    }
    // As with the locale, listeners hear only of a real change.
    notify(Property::tone);
}

void L10n::setReservedNames(std::shared_ptr<const IvuName::ReservedNames> reserved) {
    if (!reserved) return;
    std::lock_guard guard(lock_);
    // Null is ignored, so reserved_ is never null and setAssistantName can dereference it.
    reserved_ = std::move(reserved);
}

void L10n::setAssistantName(const std::optional<std::string>& name) {
    std::shared_ptr<const IvuName::ReservedNames> reserved;
    {
        std::lock_guard guard(lock_);
        reserved = reserved_;
    }
    // A snapshot of the reserved set is taken under the lock and resolved without it; a concurrent
    // setReservedNames applies only to later calls.
    const std::string value = IvuName::resolved(name, *reserved);
    {
        std::lock_guard guard(lock_);
        activeAssistant_ = value;
    }
    {
        std::lock_guard guard(observedLock_);
        if (assistantName_ == value) return;
        assistantName_ = value;
    }
    notify(Property::assistantName);
}

L10n::ListenerToken L10n::addListener(Listener listener) {
    std::lock_guard guard(observedLock_);
    // Tokens start at 1 and only increase, so 0 is never issued and a removed token is not reused.
    const ListenerToken token = nextToken_++;
    listeners_.emplace(token, std::move(listener));
    return token;
}

void L10n::removeListener(ListenerToken token) {
    std::lock_guard guard(observedLock_);
    listeners_.erase(token);
}

void L10n::notify(Property property) {
    std::vector<Listener> toCall;
    {
        std::lock_guard guard(observedLock_);
        // Listeners are copied under the lock and called outside it. A listener removed during a
        // notify may still be called in that round.
        for (const auto& [token, listener] : listeners_) toCall.push_back(listener);
    }
    for (const auto& listener : toCall) listener(property);
}

AppLocale L10n::locale() const {
    std::lock_guard guard(observedLock_);
    // The observed value, which can briefly differ from activeLocale() while a setter runs.
    return locale_;
}

Tone L10n::tone() const {
    std::lock_guard guard(observedLock_);
    return tone_;
}

std::string L10n::assistantName() const {
    std::lock_guard guard(observedLock_);
    return assistantName_;
}

AppLocale L10n::activeLocale() const {
    std::lock_guard guard(lock_);
    return active_;
}

Tone L10n::activeTone() const {
    std::lock_guard guard(lock_);
    return activeTone_;
}

// Follows the active locale, not the observed one.
std::string L10n::formatLocale() const { return AppLocales::formatLocale(activeLocale()); }

// --- Placeholders -------------------------------------------------------------

L10n::Interpolation L10n::interpolate(std::string_view text, const L10nArgs& args) {
    Interpolation out;
    if (text.find("{{") == std::string_view::npos) {
        out.text = std::string(text);
        return out;
    }
    out.text.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find("{{", pos);
        if (open == std::string_view::npos) break;
        const std::size_t close = text.find("}}", open + 2);
        // An unclosed "{{" ends the scan, and the rest is copied verbatim by the append after the
        // loop.
        if (close == std::string_view::npos) break;
        out.text.append(text.substr(pos, open - pos));
        const Placeholder p = parsePlaceholder(text.substr(open + 2, close - open - 2));
        auto value = args.end();
        // The qualified key is tried first, then the bare name; "{{count, plural}}" falls back to
        // "count".
        if (p.qualified) value = args.find(*p.qualified);
        if (value == args.end()) value = args.find(p.name);
        if (value != args.end()) {
            out.text.append(value->second);
        } else {
            out.text.append(missingArgument);
            out.missing.push_back(p.name);
        }
        pos = close + 2;
    }
    out.text.append(text.substr(pos));
    return out;
}

// The qualifier is dropped: "{{count, plural}} {{count}}" gives ["count"]. An unclosed "{{" ends
// the scan.
std::vector<std::string> L10n::placeholders(std::string_view text) {
    std::vector<std::string> names;
    std::size_t pos = 0;
    while (true) {
        const std::size_t open = text.find("{{", pos);
        if (open == std::string_view::npos) break;
        const std::size_t close = text.find("}}", open + 2);
        if (close == std::string_view::npos) break;
        std::string name = parsePlaceholder(text.substr(open + 2, close - open - 2)).name;
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
        pos = close + 2;
    }
    return names;
}

}  // namespace qevkit
