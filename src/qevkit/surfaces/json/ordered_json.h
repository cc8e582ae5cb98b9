#pragma once
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qevkit {

// The agents' settings files as their authors wrote them: members stay in
// document order (a repeated key keeps both members), numbers keep their
// exact source text, and writing back uses one fixed two-space layout, so a
// file read and written changes only where something was added.
class OrderedJSON {
public:
    struct Member;
    enum class Kind { object, array, string, number, boolean, null };

    struct ParseError {
        std::int64_t offset = 0;  // byte index where the problem was seen
        std::string reason;       // one of the parser's fixed texts
        // "JSON parse error at byte 12: expected ':'"
        std::string description() const;
        bool operator==(const ParseError&) const = default;
    };

    struct Parsed;
    // At most 256 objects and arrays may be open at once.
    static constexpr int kMaxDepth = 256;
    static std::expected<Parsed, ParseError> parse(std::string_view bytes);

    // Defined below `Member`: building the value destroys vectors of it.
    OrderedJSON();
    static OrderedJSON object(std::vector<Member> members);
    static OrderedJSON array(std::vector<OrderedJSON> elements);
    static OrderedJSON string(std::string text);
    static OrderedJSON number(std::string sourceText);
    static OrderedJSON boolean(bool value);
    static OrderedJSON null();

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool isObject() const { return kind() == Kind::object; }
    // Null when the value is of another kind.
    const std::vector<Member>* members() const;
    const std::vector<OrderedJSON>* elements() const;
    const std::string* text() const;        // a string's text
    const std::string* numberText() const;  // a number's source text
    const bool* boolValue() const;

    // The value of the last member bearing `key` (canonically equivalent
    // keys match), null when there is none or this is no object.
    const OrderedJSON* member(std::string_view key) const;

    // Structural; strings and keys compare by canonical equivalence,
    // numbers by their text (1.0 is not 1).
    bool operator==(const OrderedJSON& other) const;

    // Appends the value; `indent` is the number of spaces of its own level.
    void write(std::string& out, int indent = 0) const;
    // The whole-file form: the value at indent 0 and one line feed.
    std::string document() const;
    // Appends `text` as a JSON string literal; "/" and non-ASCII stay as is.
    static void quote(std::string_view text, std::string& out);

private:
    struct Null {
        bool operator==(const Null&) const = default;
    };
    struct Number {
        std::string text;
    };
    struct Text {
        std::string text;
    };
    using Value = std::variant<std::vector<Member>, std::vector<OrderedJSON>, Text, Number, bool, Null>;
    explicit OrderedJSON(Value v);
    Value value_;
};

struct OrderedJSON::Member {
    std::string key;
    OrderedJSON value;
    bool operator==(const Member& other) const;
};

inline OrderedJSON::OrderedJSON() : value_(Null{}) {}
inline OrderedJSON::OrderedJSON(Value v) : value_(std::move(v)) {}
inline OrderedJSON OrderedJSON::null() { return {}; }

struct OrderedJSON::Parsed {
    OrderedJSON value;
    bool sawDuplicateKey = false;  // some object anywhere held a key twice
};

}  // namespace qevkit
