#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qevkit {

// The string members a store reader wants of a JSON file that counts only
// when it is valid JSON as a whole (an agent's conversation or session
// record). The whole document is validated, but nothing is built except the
// wanted strings, so a conversation of megabytes costs little more than
// reading it.
//
// What counts as valid, and which value a member has (the last one of a
// repeated key), are exactly those of nlohmann::json::parse: a fast SIMD
// parser takes what it accepts, and whatever it refuses (nesting deeper than
// it goes, integers beyond 64 bits, a byte-order mark, a NUL after the value,
// as well as plain errors) is settled by nlohmann's own parser, run as a
// SAX pass that keeps no tree.
class JsonObjectStrings {
public:
    enum class Shape { malformed, notObject, object };

    // The members wanted: some of the top-level object's, and some of one
    // member's when that member is an object (`nestedObject` empty: none).
    struct Query {
        std::span<const std::string_view> keys;
        std::string_view nestedObject;
        std::span<const std::string_view> nestedKeys;
    };

    static JsonObjectStrings parse(const std::string& document, const Query& query);

    Shape shape() const { return shape_; }
    // A wanted member's value when it is a string (an empty one included);
    // nothing when it is absent, of another type, or was not asked for.
    std::optional<std::string_view> string(std::string_view key) const;
    std::optional<std::string_view> nestedString(std::string_view key) const;
    // The value of the first of `keys` that is a non-empty string.
    std::optional<std::string> firstNonEmpty(std::span<const std::string_view> keys) const;
    std::optional<std::string> firstNonEmptyNested(std::span<const std::string_view> keys) const;

private:
    // One wanted member and what its last occurrence held.
    struct Slot {
        std::string key;
        std::optional<std::string> value;  // set only when that occurrence is a string
    };
    friend class JsonObjectStringsCollector;

    explicit JsonObjectStrings(const Query& query);
    bool parseFast(const std::string& document);
    bool parseGeneral(const std::string& document);
    // A member of the top-level object (or of the nested one): its value
    // replaces whatever an earlier member of the same key held.
    void setTop(std::string_view key, std::optional<std::string_view> value);
    void setNested(std::string_view key, std::optional<std::string_view> value);
    // The nested member occurs again: what an earlier one held is gone.
    void resetNested();

    Shape shape_ = Shape::malformed;
    std::vector<Slot> top_;
    std::string nestedObject_;
    std::vector<Slot> nested_;
};

}  // namespace qevkit
