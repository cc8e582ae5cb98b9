#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ivukit/personas/cast/ivu_voice_catalogue.h"
#include "ivukit/voice/casting/ivu_casting.h"
#include "ivukit/wording/spoken/ivu_persona.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {

// Where the cast picker sits: the assistant's settings, or the first-run
// flow's voice step. In settings the picker owns the primary action around
// it; in the first-run flow the flow does.
enum class IvuCastPlacement { settings, onboardingVoice };
inline bool ownsPrimary(IvuCastPlacement placement) { return placement == IvuCastPlacement::settings; }

// The rows of the cast picker as values: a persona's card, the voices
// grouped for the voice screen, and the small words around them. Every cast
// read or written here is English: the assistant speaks English only.
namespace IvuCastRows {

inline constexpr std::string_view locale = "en";
inline constexpr std::string_view pinnedVoiceIds[] = {"af_jessica", "am_liam"};

// One display part of a row or card; `enabled` matters for `hear` only.
struct Part {
    enum class Kind { gender, label, badge, hear };
    Kind kind = Kind::label;
    std::string text;
    bool enabled = true;
    bool operator==(const Part&) const = default;
};

struct PersonaCard {
    std::string id;
    std::string name;
    std::optional<std::string> tagline;
    std::optional<std::string> greeting;
    std::optional<std::string> voiceId;
    std::vector<Part> voiceParts;  // gender, then label; empty for a voice the catalogue lacks
    std::optional<std::string> refused;
    std::optional<std::string> badge;
    bool picked = false;
    Part hear;
    bool operator==(const PersonaCard&) const = default;
};

enum class GroupKind { pinned, inUse, female, male };
std::string_view raw(GroupKind kind);
std::optional<GroupKind> groupKindFromRaw(std::string_view raw);

struct VoiceRow {
    std::string id;  // the row's audition key: "<group>:<voice>"
    std::string voiceId;
    IvuVoiceCatalogue::Gender gender = IvuVoiceCatalogue::Gender::female;
    std::vector<Part> parts;
    bool selected = false;
    bool playing = false;
    bool operator==(const VoiceRow&) const = default;
};

struct VoiceGroup {
    GroupKind kind = GroupKind::pinned;
    std::string title;
    std::string trailing;
    std::optional<std::string> hearOff;
    std::vector<VoiceRow> rows;
    bool operator==(const VoiceGroup&) const = default;
};

// What the voice rows depend on in the picker.
struct Context {
    std::optional<std::string> inUseVoice;
    std::optional<std::string> selected;
    std::optional<std::string> playing;
    std::optional<std::string> hearOff;
    bool operator==(const Context&) const = default;
};

// The catalogue's voices that speak English, in catalogue order.
std::vector<IvuVoiceCatalogue::Voice> englishVoices();

std::string auditionKey(GroupKind kind, std::string_view voiceId);
std::string genderWord(IvuVoiceCatalogue::Gender gender, const qevkit::L10n& l10n = qevkit::L10n::shared());
// None for a voice the catalogue cannot name.
std::optional<VoiceRow> row(GroupKind kind, const IvuVoiceCatalogue::Voice& voice, const Context& context,
                            const qevkit::L10n& l10n = qevkit::L10n::shared());
// Pinned, female, male: always the three, even empty.
std::vector<VoiceGroup> voiceGroups(const Context& context, const qevkit::L10n& l10n = qevkit::L10n::shared());
// What the voice screen shows: the first-run step, collapsed, keeps the
// pinned voices and an "In use" group for an in-use voice not pinned.
std::vector<VoiceGroup> groups(const Context& context, IvuCastPlacement placement, bool expanded,
                               const qevkit::L10n& l10n = qevkit::L10n::shared());
std::optional<std::string> allVoicesDisclosure(IvuCastPlacement placement,
                                               const qevkit::L10n& l10n = qevkit::L10n::shared());

// One card per persona, in order.
std::vector<PersonaCard> personaCards(const std::vector<IvuPersona>& personas, const IvuCasting& casting,
                                      std::string_view inUse, std::string_view defaultId,
                                      const std::optional<std::string>& picked,
                                      const std::optional<std::string>& playing,
                                      const std::optional<std::string>& hearOff,
                                      const qevkit::L10n& l10n = qevkit::L10n::shared());
std::optional<std::string> tagline(std::string_view id, const qevkit::L10n& l10n = qevkit::L10n::shared());
std::optional<std::string> castingNotice(const IvuCasting::OverrideRead& read,
                                         const qevkit::L10n& l10n = qevkit::L10n::shared());
// The persona's sample line with the assistant's name filled in.
std::optional<std::string> hearText(std::string_view id, const qevkit::L10n& l10n = qevkit::L10n::shared());
// "persona:<id>": a card's audition key; the stage uses "stage:<id>".
std::string personaKey(std::string_view id);
std::string stageKey(std::string_view id);

// The identifiers of the rows a screen drew, in drawing order.
struct DrawnRows {
    std::vector<std::string> ids;
    void append(const DrawnRows& next) { ids.insert(ids.end(), next.ids.begin(), next.ids.end()); }
    bool operator==(const DrawnRows&) const = default;
};

}  // namespace IvuCastRows

}  // namespace ivukit
