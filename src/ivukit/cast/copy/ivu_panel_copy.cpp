/*
 * Supplies the panel's persona list, loaded once, and each persona's display name, which is taken
 * from the default title, then the voice catalogue, then ICU title casing of the id.
 */
#include "ivukit/cast/copy/ivu_panel_copy.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "ivukit/personas/cast/ivu_persona_defaults.h"
#include "ivukit/personas/cast/ivu_voice_copy.h"

namespace ivukit::IvuPanelCopy {

const std::vector<IvuPersona>& personas() {
    // The function-local static is built on the first call and shared by every later call.
    static const std::vector<IvuPersona> list = IvuPersonaDefaults::panelPersonas();
    return list;
}

std::string name(const IvuPersona& persona, const qevkit::L10n& l10n) {
    if (persona.id == IvuPersonaDefaults::defaultId) return l10n.t("qev.ivu.panel.chiefOfStaff");
    if (auto named = VoiceCopy::text("qev.voice.persona." + persona.id + ".name", l10n)) return *named;
    return titleCased(persona.id);
}

std::string titleCased(std::string_view text) {
    icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // A null iterator makes ICU use its default word breaks, and the root locale keeps
    // language-specific casing rules out.
    unicode.toTitle(nullptr, icu::Locale::getRoot());
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

}  // namespace ivukit::IvuPanelCopy
