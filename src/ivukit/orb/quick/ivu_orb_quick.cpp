/*
 * Gives each quick-settings group a raw string and a title key, applies one quick choice to a
 * settings value, and picks the localisation keys for the announce and microphone rows. `rawValue`
 * and `fromRawValue` are inverses over `allCases`. `apply` dispatches on the type the variant
 * holds and sets only the one settings field that type belongs to. Each switch ends with a return
 * after it, covering enum values outside the named cases.
 */
#include "ivukit/orb/quick/ivu_orb_quick.h"

namespace ivukit {

namespace IvuOrbQuickGroups {

std::string_view rawValue(IvuOrbQuickGroup group) {
    switch (group) {
        case IvuOrbQuickGroup::appearance: return "appearance";
        case IvuOrbQuickGroup::placement: return "placement";
        case IvuOrbQuickGroup::announces: return "announces";
        case IvuOrbQuickGroup::speaking: return "speaking";
        case IvuOrbQuickGroup::microphone: return "microphone";
    }
    // Reached only for a value that matches no enumerator, such as an integer cast to the enum; it
    // falls back to the first group.
    return "appearance";
}

std::optional<IvuOrbQuickGroup> fromRawValue(std::string_view raw) {
    // A linear search over `allCases` with an exact comparison, so an unknown or differently cased
    // string gives nullopt.
    for (const IvuOrbQuickGroup group : allCases)
        if (rawValue(group) == raw) return group;
    return std::nullopt;
}

std::string_view titleKey(IvuOrbQuickGroup group) {
    switch (group) {
        case IvuOrbQuickGroup::appearance: return "qev.ivu.orbQuick.group.appearance";
        case IvuOrbQuickGroup::placement: return "qev.ivu.orbQuick.group.placement";
        case IvuOrbQuickGroup::announces: return "qev.ivu.orbQuick.group.announces";
        case IvuOrbQuickGroup::speaking: return "qev.ivu.orbQuick.group.speaking";
        case IvuOrbQuickGroup::microphone: return "qev.ivu.orbQuick.group.microphone";
    }
    return "qev.ivu.orbQuick.group.appearance";
}

}  // namespace IvuOrbQuickGroups

namespace {

// There is one overload per alternative of `Change`. `std::visit` needs every alternative covered,
// so adding a type to the variant without an overload here fails to compile. Visibility goes
// through `setOrbVisible`, while the other fields are assigned directly.
struct QuickChoiceWriter {
    IvuSettings& settings;
    void operator()(const IvuOrbQuickChoice::Visible& visible) const { settings.setOrbVisible(visible.value); }
    void operator()(IvuOrbSize size) const { settings.orbSize = size; }
    void operator()(IvuSettings::Speak speak) const { settings.speak = speak; }
    void operator()(IvuSettings::Scope scope) const { settings.scope = scope; }
    void operator()(IvuMicMode mode) const { settings.micMode = mode; }
};

}  // namespace

// Only the field named by the held alternative changes; the rest of `settings` is left as it was.
void IvuOrbQuickChoice::apply(IvuSettings& settings) const { std::visit(QuickChoiceWriter{settings}, change); }

namespace IvuOrbQuickWords {

std::string_view announceHelpKey(IvuSettings::Speak speak, bool speaks) {
    // When the language is not spoken, that help key wins whatever `speak` is set to.
    if (!speaks) return "qev.voice.englishOnlyVoice";
    switch (speak) {
        case IvuSettings::Speak::silent: return "qev.ivu.orbQuick.announceSilentHelp";
        case IvuSettings::Speak::headlineOnly: return "qev.ivu.orbQuick.announceHeadlineHelp";
        case IvuSettings::Speak::fullFinding: return "qev.ivu.orbQuick.announceFullHelp";
    }
    return "qev.ivu.orbQuick.announceSilentHelp";
}

std::string_view announceKey(IvuSettings::Speak speak) {
    switch (speak) {
        case IvuSettings::Speak::silent: return "qev.ivu.orbQuick.announceSilent";
        case IvuSettings::Speak::headlineOnly: return "qev.ivu.orbQuick.announceHeadline";
        case IvuSettings::Speak::fullFinding: return "qev.ivu.orbQuick.announceFull";
    }
    return "qev.ivu.orbQuick.announceSilent";
}

std::string_view micModeKey(IvuMicMode mode) {
    switch (mode) {
        case IvuMicMode::off: return "qev.settings.ivu.mic.off";
        // The keys do not follow the enum names, so this table cannot be derived from
        // `rawValue`-style names.
        case IvuMicMode::pushToTalk: return "qev.settings.ivu.mic.hold";
        case IvuMicMode::liveSession: return "qev.settings.ivu.mic.live";
    }
    return "qev.settings.ivu.mic.off";
}

}  // namespace IvuOrbQuickWords

}  // namespace ivukit
