/*
 * Converts chord text to a keysym plus modifier bits, matches key events against them, and prints
 * them back. parse accepts modifiers in any order, but text always writes them as Ctrl, Alt,
 * Shift, Super, so parsing text() gives back any keys parse produced. The IvuChords functions fix
 * each chord's keys and the number its hot-key events carry.
 */
#include "ivukit/voice/hotkeys/ivu_chord.h"

#include <vector>

namespace ivukit {
namespace {

constexpr std::uint32_t kKeysymSpace = 0x20;

std::string chordLowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::optional<std::uint32_t> chordModifierNamed(const std::string& word) {
    if (word == "ctrl" || word == "control") return IvuModifier::control;
    if (word == "alt") return IvuModifier::alt;
    if (word == "shift") return IvuModifier::shift;
    if (word == "super") return IvuModifier::super;
    return std::nullopt;
}

std::optional<std::uint32_t> chordKeyNamed(const std::string& word) {
    if (word == "space") return kKeysymSpace;
    if (word.size() != 1) return std::nullopt;
    const char c = word[0];
    // Letters and digits use their ASCII code as the keysym, so "k" is 0x6B.
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return static_cast<std::uint32_t>(c);
    return std::nullopt;
}

}  // namespace

std::optional<IvuChordKeys> IvuChordKeys::parse(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : chordLowered(text)) {
        if (c == '+') {
            words.push_back(word);
            word.clear();
        } else if (c != ' ') {
            word.push_back(c);
        }
    }
    // The part after the last '+' is the key word. Empty text or a trailing '+' leaves an empty
    // word, which no key matches.
    words.push_back(word);
    IvuChordKeys keys;
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        const std::optional<std::uint32_t> bit = chordModifierNamed(words[i]);
        // A repeated modifier is refused, Ctrl+Control included, since both set the same bit.
        // "Ctrl + Alt + K" gives the words ctrl, alt and k, modifiers 4|8 = 12 and keysym 0x6B.
        if (!bit || (keys.modifiers & *bit) != 0) return std::nullopt;
        keys.modifiers |= *bit;
    }
    const std::optional<std::uint32_t> key = chordKeyNamed(words.back());
    if (!key) return std::nullopt;
    keys.keysym = *key;
    return keys;
}

bool IvuChordKeys::matches(std::uint32_t eventKeysym, std::uint32_t state) const {
    // A letter arrives lower-case unless Shift or Caps Lock is on.
    std::uint32_t key = eventKeysym;
    if (key >= 'A' && key <= 'Z') key = key - 'A' + 'a';
    const std::uint32_t relevant = IvuModifier::shift | IvuModifier::control | IvuModifier::alt | IvuModifier::super;
    // Lock bits are masked away, but the other modifiers must match exactly. With Num Lock on,
    // Alt+Space arrives as 8|16 = 24, which masks to 8 and matches alt; Ctrl+Alt+Space does not
    // match Alt+Space.
    return key == keysym && (state & relevant) == modifiers;
}

std::string IvuChordKeys::text() const {
    std::string out;
    if (modifiers & IvuModifier::control) out += "Ctrl+";
    if (modifiers & IvuModifier::alt) out += "Alt+";
    if (modifiers & IvuModifier::shift) out += "Shift+";
    if (modifiers & IvuModifier::super) out += "Super+";
    if (keysym == kKeysymSpace) return out + "Space";
    char c = static_cast<char>(keysym);
    // Digits are written as they are; only letters are upper-cased.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out + c;
}

namespace IvuChords {

IvuChordKeys keys(IvuChord chord) {
    switch (chord) {
        case IvuChord::orb: return {'k', IvuModifier::control | IvuModifier::alt};
        case IvuChord::pushToTalk: return {kKeysymSpace, IvuModifier::alt};
    }
    // Reached only for a value outside the enum, giving keysym 0 with no modifiers.
    return {};
}

// Any chord other than the orb gives 2; ofNumber reverses this and rejects every other number.
std::uint32_t number(IvuChord chord) { return chord == IvuChord::orb ? 1 : 2; }

std::optional<IvuChord> ofNumber(std::uint32_t n) {
    if (n == 1) return IvuChord::orb;
    if (n == 2) return IvuChord::pushToTalk;
    return std::nullopt;
}

}  // namespace IvuChords
}  // namespace ivukit
