/*
 * Builds the cast picker's rows and cards as plain values from the voice catalogue, the shipped
 * personas and the casting, with all wording taken from `L10n`. Voices are grouped as pinned,
 * female and male, and `groups` trims that set for the collapsed first-run step. Each row and card
 * carries an audition key such as "pinned:af_jessica", "persona:noir" or "stage:noir". The picker
 * compares that key with the audition's playing key to show Stop on exactly one button. Group
 * kinds round-trip through their raw names.
 */
#include "ivukit/cast/rows/ivu_cast_rows.h"

#include <algorithm>
#include <array>
#include <utility>

#include "ivukit/cast/copy/ivu_onboarding_port.h"
#include "ivukit/cast/copy/ivu_panel_copy.h"
#include "ivukit/personas/cast/ivu_voice_copy.h"

namespace ivukit::IvuCastRows {
namespace {

// Both `raw` and `groupKindFromRaw` read this table, so a `GroupKind` missing from it maps to
// "pinned" and cannot be parsed back.
constexpr std::array<std::pair<GroupKind, std::string_view>, 4> castGroupKindNames{{
    {GroupKind::pinned, "pinned"},
    {GroupKind::inUse, "inUse"},
    {GroupKind::female, "female"},
    {GroupKind::male, "male"},
}};

// Only these persona ids have a tagline key. Any other id gets no tagline.
constexpr std::string_view castTaglineIds[] = {"ivu",          "sentinel", "counsel", "vantor",     "oncall",
                                               "mentor",       "deadpan",  "kaos",    "bigbrother", "indie",
                                               "sportscaster", "verse",    "noir",    "fresh"};

// The label reads Stop while this part's key is the one playing, and Hear otherwise.
Part castHearPart(bool playing, bool enabled, const qevkit::L10n& l10n) {
    return Part{Part::Kind::hear, l10n.t(playing ? "qev.onboard.ivu.stop" : "qev.onboard.ivu.hear"), enabled};
}

// Titles the pinned group with the localized name of the persona with id "fresh". The fixed name
// is used only if that persona is absent.
std::string pinnedPersonaName(const qevkit::L10n& l10n) {
    for (const IvuPersona& persona : IvuPanelCopy::personas())
        if (persona.id == "fresh") return IvuPanelCopy::name(persona, l10n);
    return "Ruvov";
}

}  // namespace

// An unlisted kind falls back to "pinned".
std::string_view raw(GroupKind kind) {
    for (const auto& [k, name] : castGroupKindNames)
        if (k == kind) return name;
    return "pinned";
}

// Matching is exact and case-sensitive, and an unknown name gives none.
std::optional<GroupKind> groupKindFromRaw(std::string_view raw) {
    for (const auto& [k, name] : castGroupKindNames)
        if (name == raw) return k;
    return std::nullopt;
}

// Filtering keeps the catalogue's order and asks the catalogue whether each voice can speak the
// "en" locale.
std::vector<IvuVoiceCatalogue::Voice> englishVoices() {
    std::vector<IvuVoiceCatalogue::Voice> out;
    for (const auto& voice : IvuVoiceCatalogue::all())
        if (IvuVoiceCatalogue::canSpeak(voice.id, locale)) out.push_back(voice);
    return out;
}

// The group is part of the key, so af_jessica gets "pinned:af_jessica" in the pinned group and
// "female:af_jessica" in the female group. Only the row actually tapped shows Stop.
std::string auditionKey(GroupKind kind, std::string_view voiceId) {
    return std::string(raw(kind)) + ":" + std::string(voiceId);
}

std::string genderWord(IvuVoiceCatalogue::Gender gender, const qevkit::L10n& l10n) {
    return l10n.t(gender == IvuVoiceCatalogue::Gender::female ? "qev.onboard.voice.female" : "qev.onboard.voice.male");
}

std::optional<VoiceRow> row(GroupKind kind, const IvuVoiceCatalogue::Voice& voice, const Context& context,
                            const qevkit::L10n& l10n) {
    // A voice with no onboarding line gets no row, so it drops out of every group.
    const auto line = IvuOnboardingPort::line(voice.id, l10n);
    if (!line) return std::nullopt;
    VoiceRow out;
    out.id = auditionKey(kind, voice.id);
    out.voiceId = voice.id;
    out.gender = voice.gender;
    // The parts run in this order: gender, label, an optional In use badge, then Hear.
    out.parts.push_back({Part::Kind::gender, line->genderWord, true});
    out.parts.push_back({Part::Kind::label, line->label, true});
    if (context.inUseVoice == voice.id) out.parts.push_back({Part::Kind::badge, l10n.t("qev.ivu.cast.inUse"), true});
    out.playing = context.playing == out.id;
    out.parts.push_back(castHearPart(out.playing, !context.hearOff.has_value(), l10n));
    // Selection compares the bare voice id, so a voice shown in two groups is selected in both.
    // Playing compares the keyed id, so only one of them plays.
    out.selected = context.selected == voice.id;
    return out;
}

std::vector<VoiceGroup> voiceGroups(const Context& context, const qevkit::L10n& l10n) {
    const auto english = englishVoices();
    std::vector<VoiceRow> pinned;
    std::vector<VoiceRow> female;
    std::vector<VoiceRow> male;
    // Pinned rows follow the order of `pinnedVoiceIds` and skip any id that is not an English
    // catalogue voice.
    for (std::string_view id : pinnedVoiceIds) {
        const auto found = std::ranges::find(english, id, &IvuVoiceCatalogue::Voice::id);
        if (found == english.end()) continue;
        if (auto r = row(GroupKind::pinned, *found, context, l10n)) pinned.push_back(std::move(*r));
    }
    // Every English voice also lands in its gender group, so a pinned voice is listed twice. A
    // voice that is not female goes to the male group.
    for (const auto& voice : english) {
        const bool isFemale = voice.gender == IvuVoiceCatalogue::Gender::female;
        if (auto r = row(isFemale ? GroupKind::female : GroupKind::male, voice, context, l10n))
            (isFemale ? female : male).push_back(std::move(*r));
    }
    std::vector<VoiceGroup> out;
    out.push_back({GroupKind::pinned, l10n.t("qev.ivu.cast.pinnedTitle", {{"name", pinnedPersonaName(l10n)}}),
                   l10n.t("qev.ivu.cast.pinnedFirst"), context.hearOff, std::move(pinned)});
    // The counts are widened to `std::int64_t` for `L10n::plural`, after the rows the catalogue
    // cannot name were dropped.
    const auto femaleCount = static_cast<std::int64_t>(female.size());
    const auto maleCount = static_cast<std::int64_t>(male.size());
    out.push_back({GroupKind::female, genderWord(IvuVoiceCatalogue::Gender::female, l10n),
                   l10n.plural("qev.ivu.cast.voices", femaleCount), context.hearOff, std::move(female)});
    out.push_back({GroupKind::male, genderWord(IvuVoiceCatalogue::Gender::male, l10n),
                   l10n.plural("qev.ivu.cast.voices", maleCount), context.hearOff, std::move(male)});
    return out;
}

std::vector<VoiceGroup> groups(const Context& context, IvuCastPlacement placement, bool expanded,
                               const qevkit::L10n& l10n) {
    std::vector<VoiceGroup> all = voiceGroups(context, l10n);
    // Settings, or an expanded first-run step, shows all three groups unchanged.
    if (placement != IvuCastPlacement::onboardingVoice || expanded) return all;
    std::vector<VoiceGroup> out;
    for (auto& group : all)
        if (group.kind == GroupKind::pinned) out.push_back(std::move(group));
    // The in-use group is added only for an in-use voice that is not pinned. An in-use am_liam
    // adds nothing, while another known voice adds one row keyed "inUse:<voice>". The lookup uses
    // the whole catalogue, not only the English voices.
    if (context.inUseVoice && std::ranges::find(pinnedVoiceIds, *context.inUseVoice) == std::end(pinnedVoiceIds)) {
        if (const auto voice = IvuVoiceCatalogue::voice(*context.inUseVoice)) {
            if (auto r = row(GroupKind::inUse, *voice, context, l10n))
                out.push_back({GroupKind::inUse, l10n.t("qev.ivu.cast.inUse"), "", context.hearOff, {std::move(*r)}});
        }
    }
    return out;
}

std::optional<std::string> allVoicesDisclosure(IvuCastPlacement placement, const qevkit::L10n& l10n) {
    // The "all voices" disclosure appears only in the first-run step.
    if (placement != IvuCastPlacement::onboardingVoice) return std::nullopt;
    return l10n.t("qev.ivu.cast.allVoices");
}

std::vector<PersonaCard> personaCards(const std::vector<IvuPersona>& personas, const IvuCasting& casting,
                                      std::string_view inUse, std::string_view defaultId,
                                      const std::optional<std::string>& picked,
                                      const std::optional<std::string>& playing,
                                      const std::optional<std::string>& hearOff, const qevkit::L10n& l10n) {
    std::vector<PersonaCard> out;
    out.reserve(personas.size());
    for (const IvuPersona& persona : personas) {
        const std::string& id = persona.id;
        // A persona with no English cast shows the refused text and no voice parts.
        const std::optional<IvuCast> cast = casting.cast(id, std::string(locale));
        PersonaCard card;
        card.id = id;
        card.name = IvuPanelCopy::name(persona, l10n);
        card.tagline = tagline(id, l10n);
        card.greeting = hearText(id, l10n);
        if (cast) {
            card.voiceId = cast->voice;
            // A cast voice without an onboarding line keeps its `voiceId` but has empty
            // `voiceParts`.
            if (const auto line = IvuOnboardingPort::line(cast->voice, l10n)) {
                card.voiceParts = {{Part::Kind::gender, line->genderWord, true},
                                   {Part::Kind::label, line->label, true}};
            }
        } else {
            card.refused = l10n.t("qev.ivu.cast.rowRefused");
        }
        // Badges are checked in this order: default in use, then in use, then picked. The persona
        // in use therefore never shows Picked, though its `picked` flag can still be set.
        if (id == inUse && id == defaultId)
            card.badge = l10n.t("qev.ivu.cast.defaultInUse");
        else if (id == inUse)
            card.badge = l10n.t("qev.ivu.cast.inUse");
        else if (picked == id)
            card.badge = l10n.t("qev.ivu.cast.picked");
        card.picked = picked == id;
        // Hear works only while the audition is not off and the persona has both a cast and a
        // greeting to speak.
        const bool enabled = !hearOff && cast.has_value() && card.greeting.has_value();
        card.hear = castHearPart(playing == personaKey(id), enabled, l10n);
        out.push_back(std::move(card));
    }
    return out;
}

std::optional<std::string> tagline(std::string_view id, const qevkit::L10n& l10n) {
    // Ids outside the list get no tagline and so never look up a missing key.
    if (std::ranges::find(castTaglineIds, id) == std::end(castTaglineIds)) return std::nullopt;
    return l10n.t("qev.ivu.cast.tagline." + std::string(id));
}

std::optional<std::string> castingNotice(const IvuCasting::OverrideRead& read, const qevkit::L10n& l10n) {
    // The notice is given for an unreadable override file only.
    if (read.kind != IvuCasting::OverrideRead::Kind::unreadable) return std::nullopt;
    return l10n.t("qev.ivu.cast.castingUnreadable");
}

// The sample comes from the persona's "qev.voice.persona.<id>.sample" key through
// `VoiceCopy::text`.
std::optional<std::string> hearText(std::string_view id, const qevkit::L10n& l10n) {
    return VoiceCopy::text("qev.voice.persona." + std::string(id) + ".sample", l10n);
}

std::string personaKey(std::string_view id) { return "persona:" + std::string(id); }
std::string stageKey(std::string_view id) { return "stage:" + std::string(id); }

}  // namespace ivukit::IvuCastRows
