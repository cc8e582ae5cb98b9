#pragma once
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace ivukit {

// What the assistant has learned of how the user talks: message length,
// casualness, emoji, slang and swearing shares and opening greetings. Kept
// on this computer only.
struct IvuSpeechProfile {
    static constexpr int minSamples = 6;
    static constexpr int minCharacters = 8;
    static constexpr int window = 40;

    int version = 1;
    int samples = 0;
    double words = 0;
    double casual = 0;
    double emoji = 0;
    double slang = 0;
    double swears = 0;
    std::map<std::string, int> openings;
    std::optional<std::chrono::system_clock::time_point> updatedAt;

    bool operator==(const IvuSpeechProfile&) const = default;
    bool isUsable() const { return samples >= minSamples; }
    // The most frequent opening; the first in text order among equals.
    std::optional<std::string> topOpening() const;
};

// `speech-pattern.json` beside the history file. A file it cannot read is
// never written over by learning; only forgetting removes it.
class IvuSpeechPatternStore {
public:
    static constexpr std::size_t byteCap = 65'536;
    struct Absent {
        bool operator==(const Absent&) const = default;
    };
    struct Unreadable {
        bool operator==(const Unreadable&) const = default;
    };
    using Reading = std::variant<IvuSpeechProfile, Absent, Unreadable>;

    explicit IvuSpeechPatternStore(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }

    Reading read() const;
    std::optional<IvuSpeechProfile> load() const;
    // False when encoding or writing failed; the old file then stays.
    bool save(const IvuSpeechProfile& profile) const;
    // True when no file is left.
    bool forget() const;

    static std::string encode(const IvuSpeechProfile& profile);
    static std::optional<IvuSpeechProfile> decode(std::string_view bytes);

private:
    std::string path_;
};

}  // namespace ivukit
