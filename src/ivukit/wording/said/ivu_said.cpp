/*
 * Builds lines that carry two forms, the text shown in the user's language and its English floor,
 * and combines them. The constructor normalises every line: equal forms force the English locale,
 * and a plain part identical to the line is dropped. `catalogue` fills a key's localised template
 * and its English floor template from the same arguments, with each slot line lending the matching
 * form. It adds a plain part only when a vibe variant was chosen or some slot line has one.
 * `joined` concatenates both forms of several lines with one separator.
 */
#include "ivukit/wording/said/ivu_said.h"

namespace ivukit {

// `shown_` is declared before `english_`, so it copies `text` before `english_` moves from it; the
// locale keeps its English default.
IvuSaid::IvuSaid(std::string text) : shown_(text), english_(std::move(text)) {}

IvuSaid::IvuSaid(std::string shown, std::string english, AppLocale locale, std::optional<Plain> plain)
    : shown_(std::move(shown)), english_(std::move(english)), locale_(locale), plain_(std::move(plain)) {
    // Equal forms mean nothing was translated, so lines that read the same compare equal whatever
    // locale the caller passed.
    if (shown_ == english_) locale_ = AppLocale::en;
    if (plain_ && plain_->shown == shown_ && plain_->english == english_) plain_.reset();
}

std::optional<IvuSaid> IvuSaid::plainFallback() const {
    if (!plain_) return std::nullopt;
    // The fallback keeps this line's locale but has no plain part; the constructor resets the
    // locale to English if its two forms are equal.
    return IvuSaid(plain_->shown, plain_->english, locale_);
}

IvuSaid IvuSaid::catalogue(std::string_view key, const qevkit::L10nArgs& args,
                           const std::map<std::string, IvuSaid>& lines, const qevkit::L10n& l10n,
                           const qevkit::EnglishFloor::Table& floor) {
    // There is one argument map per form (shown, English, plain shown, plain English), and a slot
    // line overrides any argument of the same name.
    qevkit::L10nArgs shownArgs = args;
    qevkit::L10nArgs englishArgs = args;
    qevkit::L10nArgs plainShownArgs = args;
    qevkit::L10nArgs plainEnglishArgs = args;
    bool anyPlain = false;
    for (const auto& [name, line] : lines) {
        shownArgs[name] = line.shown();
        englishArgs[name] = line.english();
        // A slot without a plain part lends its ordinary form, so plain text differs from the line
        // only where some slot is plain.
        plainShownArgs[name] = line.plain() ? line.plain()->shown : line.shown();
        plainEnglishArgs[name] = line.plain() ? line.plain()->english : line.english();
        anyPlain = anyPlain || line.plain().has_value();
    }
    const std::string shown = l10n.t(key, shownArgs);
    const auto floorText = floor.find(key);
    // Without a non-empty floor entry the result is the shown text alone, treated as English, and
    // the slots' plain parts are lost.
    if (floorText == floor.end() || floorText->second.empty()) return IvuSaid(shown);

    const AppLocale language = l10n.locale();
    std::string englishTemplate = floorText->second;
    bool vibe = false;
    // The vibe variant is looked up under the key plus "~vibe", and only for English with the vibe
    // tone; an empty variant counts as absent.
    if (language == AppLocale::en && l10n.tone() == qevkit::Tone::vibe) {
        const auto vibeText = floor.find(std::string(key) + "~vibe");
        if (vibeText != floor.end() && !vibeText->second.empty()) {
            englishTemplate = vibeText->second;
            vibe = true;
        }
    }
    if (!vibe && !anyPlain) {
        std::string english = qevkit::L10n::interpolate(floorText->second, englishArgs).text;
        return IvuSaid(shown, std::move(english), language);
    }
    Plain plain;
    // Plain forms always use the base floor template, never the vibe one, so the plain part is the
    // ordinary wording of a vibe line.
    plain.english = qevkit::L10n::interpolate(floorText->second, plainEnglishArgs).text;
    plain.shown = language != AppLocale::en ? l10n.t(key, plainShownArgs)
                                            : qevkit::L10n::interpolate(floorText->second, plainShownArgs).text;
    std::string english = qevkit::L10n::interpolate(englishTemplate, englishArgs).text;
    return IvuSaid(shown, std::move(english), language, std::move(plain));
}

IvuSaid IvuSaid::joined(const std::vector<IvuSaid>& lines, std::string_view separator) {
    std::string shown;
    std::string english;
    std::optional<AppLocale> locale;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            shown += separator;
            english += separator;
        }
        shown += lines[i].shown();
        english += lines[i].english();
        // The first translated line sets the locale; if no line is translated, the joined line is
        // English.
        if (!locale && lines[i].isTranslated()) locale = lines[i].locale();
    }
    return IvuSaid(std::move(shown), std::move(english), locale.value_or(AppLocale::en));
}

}  // namespace ivukit
