#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ivuvoiced {

// One catalogue id as espeak-ng speaks it: the language voice and a variant
// chosen by the id's gender and its place among that language's voices.
struct MappedVoice {
    std::string language;  // "en-US"
    std::string espeak;    // "en-us"
    std::string variant;   // "f1"
    std::string espeakName() const { return espeak + "+" + variant; }
    // "en" speaks "en-US" and "en-GB"; the language's own tag speaks it.
    bool speaks(std::string_view locale) const;
};

struct VoiceMap {
    std::map<std::string, MappedVoice> voices;
    std::string error;  // not empty when the file could not be read
};

// Reads voices.json: {"voices": {"<id>": {"language", "espeak", "variant"}}}.
// An entry missing a string member is left out.
VoiceMap readVoiceMap(const std::string& path);

}  // namespace ivuvoiced
