#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qevkit::crew {

// The canonical JSON the seat digests are taken over: no white space, the
// keys of every object in UTF-16 code-unit order, fixed escapes (only the
// quotation mark, the backslash and controls below U+0020; lower-case hex).
// The same value gives the same bytes on every run and machine.
namespace CrewStableJSON {

struct Value;
using Array = std::vector<Value>;
using Object = std::map<std::string, Value>;
struct Null {
    bool operator==(const Null&) const = default;
};

struct Value {
    std::variant<Null, std::string, std::int64_t, Array, Object> v;
    Value() = default;
    Value(std::string s) : v(std::move(s)) {}
    Value(const char* s) : v(std::string(s)) {}
    Value(std::int64_t i) : v(i) {}
    Value(int i) : v(std::int64_t{i}) {}
    Value(Array a) : v(std::move(a)) {}
    Value(Object o) : v(std::move(o)) {}
    bool operator==(const Value&) const = default;
};

std::string serialize(const Value& value);
std::string quote(std::string_view text);
// 64 lower-case hex digits of the SHA-256 of the text's UTF-8 bytes.
std::string sha256Hex(std::string_view text);

}  // namespace CrewStableJSON
}  // namespace qevkit::crew
