#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ivukit {

// The three kinds of moment: a clean sweep, a nod at minor findings, the
// day's first hello.
enum class IvuMomentKind { cleanSweep, nod, hello };

std::string_view ivuMomentKindRaw(IvuMomentKind kind);
std::optional<IvuMomentKind> ivuMomentKindFromRaw(std::string_view raw);

// One animated image a moment can play: `<mediaId>.gif` and its still frame
// `<mediaId>.still.gif`, shown only once its licence is cleared.
struct IvuGifEntry {
    struct Licence {
        enum class Kind { cleared, pending };
        Kind kind = Kind::pending;
        std::string note;
        static Licence cleared(std::string note) { return {Kind::cleared, std::move(note)}; }
        static Licence pending(std::string note) { return {Kind::pending, std::move(note)}; }
        bool operator==(const Licence&) const = default;
    };

    std::string id;
    std::string mediaId;
    std::vector<IvuMomentKind> kinds;
    int width = 0;
    int height = 0;
    std::string source;
    Licence licence;
    std::optional<std::string> altKey;

    std::string file() const { return mediaId + ".gif"; }
    std::string still() const { return mediaId + ".still.gif"; }
    bool isCleared() const { return licence.kind == Licence::Kind::cleared; }
    bool suits(IvuMomentKind kind) const;
    bool operator==(const IvuGifEntry&) const = default;
};

// A moment planned under one answer.
struct IvuMoment {
    static constexpr int variants = 3;

    IvuMomentKind kind = IvuMomentKind::hello;
    std::string turnKey;
    std::optional<IvuGifEntry> gif;
    int variant = 0;  // 0, 1 or 2: the line and the drawn art

    std::string line() const;
    std::string why() const;
    bool operator==(const IvuMoment&) const = default;
};

}  // namespace ivukit
