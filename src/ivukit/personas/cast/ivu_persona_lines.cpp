/*
 * Builds localisation keys from a persona's id plus a template kind or a name, and fetches that
 * persona's lines through `VoiceCopy`. `templateOf` pairs the main line with an optional ".wit"
 * companion. `spokenTemplate` drops the wit when `IvuWitGate` does not allow a joke for the kind
 * and severity. `render` fills both parts with the slots and joins them with a space, and
 * `checkLine` follows the same path but returns the gate's verdict.
 */
#include "ivukit/personas/cast/ivu_persona_lines.h"

#include "ivukit/personas/cast/ivu_voice_copy.h"

namespace ivukit::IvuPersonaLines {

std::string key(const IvuPersona& persona, IvuTemplateKind kind) {
    return "qev.voice.persona." + persona.id + "." + std::string(IvuTemplateKinds::rawValue(kind));
}

std::string key(const IvuPersona& persona, std::string_view name) {
    // For example, a persona "ivu" and the name "name" give "qev.voice.persona.ivu.name".
    return "qev.voice.persona." + persona.id + "." + std::string(name);
}

std::optional<std::string> displayName(const IvuPersona& persona, const qevkit::L10n& l10n) {
    return VoiceCopy::text(key(persona, "name"), l10n);
}

std::optional<std::string> sample(const IvuPersona& persona, const qevkit::L10n& l10n) {
    return VoiceCopy::text(key(persona, "sample"), l10n);
}

std::optional<IvuTemplate> templateOf(const IvuPersona& persona, IvuTemplateKind kind, const qevkit::L10n& l10n) {
    const std::string k = key(persona, kind);
    std::optional<std::string> thread = VoiceCopy::text(k, l10n);
    if (!thread) return std::nullopt;
    // The wit lives under the same key plus ".wit"; when it is missing the template has no wit.
    return IvuTemplate{std::move(*thread), VoiceCopy::text(k + ".wit", l10n)};
}

std::optional<IvuTemplate> spokenTemplate(const IvuPersona& persona, IvuTemplateKind kind, const IvuSlots& slots,
                                          const qevkit::L10n& l10n) {
    std::optional<IvuTemplate> pair = templateOf(persona, kind, l10n);
    // The wit is dropped before any filling, so a disallowed wit can never fail the render.
    if (pair && !IvuWitGate::jokeMayRide(kind, slots.severity)) pair->wit.reset();
    return pair;
}

std::optional<std::string> render(const IvuPersona& persona, IvuTemplateKind kind, const IvuSlots& slots,
                                  const qevkit::L10n& l10n) {
    const std::optional<IvuTemplate> pair = spokenTemplate(persona, kind, slots, l10n);
    if (!pair) return std::nullopt;
    // If either part fails to fill, the whole line is nullopt rather than the main line alone.
    std::optional<std::string> thread = IvuTemplate::fill(pair->thread, slots);
    if (!thread) return std::nullopt;
    if (!pair->wit) return thread;
    const std::optional<std::string> wit = IvuTemplate::fill(*pair->wit, slots);
    if (!wit) return std::nullopt;
    return *thread + " " + *wit;
}

IvuWitGate::Verdict checkLine(const IvuPersona& persona, IvuTemplateKind kind, const IvuSlots& slots,
                              const qevkit::L10n& l10n) {
    const std::string what = persona.id + " " + std::string(IvuTemplateKinds::rawValue(kind));
    const std::optional<IvuTemplate> pair = spokenTemplate(persona, kind, slots, l10n);
    const std::optional<std::string> thread = pair ? IvuTemplate::fill(pair->thread, slots) : std::nullopt;
    // A main line that is missing or does not fill becomes a single finding under G1, instead of
    // being passed to the clause check.
    if (!thread) return {{{"K-UNRENDERABLE", {"G1"}, what + " did not render"}}};
    // With no wit, only the main line's clauses are checked.
    if (!pair->wit) return IvuWitGate::checkClauses(*thread, std::nullopt, persona);
    const std::optional<std::string> wit = IvuTemplate::fill(*pair->wit, slots);
    if (!wit) return {{{"K-UNRENDERABLE", {"G1"}, what + " wit did not render"}}};
    return IvuWitGate::checkClauses(*thread, wit, persona);
}

}  // namespace ivukit::IvuPersonaLines
