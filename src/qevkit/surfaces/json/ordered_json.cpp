/*
 * OrderedJSON holds a JSON value in a variant that keeps object members in their written order and
 * numbers as their source text. The accessors return a pointer only when the value is of that
 * kind, and null otherwise. Keys and strings are compared by canonical Unicode equivalence, both
 * in member lookup and in equality. write renders two-space indented text, and document adds the
 * final newline.
 */
#include "qevkit/surfaces/json/ordered_json.h"

#include "qevkit/foundation/core/json_quote.h"
#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit {

namespace {

// Byte-equal texts match at once. Two differing ASCII texts cannot normalise to each other, so
// they are rejected without normalisation. Anything else goes through canonicalCompare.
bool sameText(std::string_view a, std::string_view b) {
    if (a == b) return true;
    // Only non-ASCII texts can be canonically equal yet differ in bytes.
    if (UnicodeText::isAscii(a) && UnicodeText::isAscii(b)) return false;
    return UnicodeText::canonicalCompare(a, b) == 0;
}

}  // namespace

OrderedJSON OrderedJSON::object(std::vector<Member> members) { return OrderedJSON(Value(std::move(members))); }
OrderedJSON OrderedJSON::array(std::vector<OrderedJSON> elements) { return OrderedJSON(Value(std::move(elements))); }
OrderedJSON OrderedJSON::string(std::string text) { return OrderedJSON(Value(Text{std::move(text)})); }
// The number is kept as written, so "1.0" stays "1.0" on output and is unequal to "1".
OrderedJSON OrderedJSON::number(std::string sourceText) { return OrderedJSON(Value(Number{std::move(sourceText)})); }
OrderedJSON OrderedJSON::boolean(bool value) { return OrderedJSON(Value(value)); }

const std::vector<OrderedJSON::Member>* OrderedJSON::members() const {
    return std::get_if<std::vector<Member>>(&value_);
}
const std::vector<OrderedJSON>* OrderedJSON::elements() const { return std::get_if<std::vector<OrderedJSON>>(&value_); }
const std::string* OrderedJSON::text() const {
    const auto* t = std::get_if<Text>(&value_);
    return t ? &t->text : nullptr;
}
const std::string* OrderedJSON::numberText() const {
    const auto* n = std::get_if<Number>(&value_);
    return n ? &n->text : nullptr;
}
const bool* OrderedJSON::boolValue() const { return std::get_if<bool>(&value_); }

// Searches from the back, so with duplicate keys the last one wins. For example, {"a":1,"a":2}
// yields 2 for "a".
const OrderedJSON* OrderedJSON::member(std::string_view key) const {
    const auto* ms = members();
    if (!ms) return nullptr;
    for (auto it = ms->rbegin(); it != ms->rend(); ++it)
        if (sameText(it->key, key)) return &it->value;
    return nullptr;
}

// Keys compare canonically; values use OrderedJSON equality.
bool OrderedJSON::Member::operator==(const Member& other) const {
    return sameText(key, other.key) && value == other.value;
}

bool OrderedJSON::operator==(const OrderedJSON& other) const {
    // A different variant index means a different kind, so there is no further comparison.
    if (value_.index() != other.value_.index()) return false;
    switch (kind()) {
        // Member order matters: {"a":1,"b":2} differs from {"b":2,"a":1}.
        case Kind::object: return *members() == *other.members();
        case Kind::array: return *elements() == *other.elements();
        case Kind::string: return sameText(*text(), *other.text());
        case Kind::number: return *numberText() == *other.numberText();
        case Kind::boolean: return *boolValue() == *other.boolValue();
        case Kind::null: return true;
    }
    return false;
}

void OrderedJSON::quote(std::string_view text, std::string& out) { JsonQuote::append(out, text); }

// `indent` is the column of the current value, and children sit two spaces deeper. Empty objects
// and arrays are written inline. For example, {"a":[1]} at 0 becomes "{\n  \"a\": [\n    1\n
// ]\n}".
void OrderedJSON::write(std::string& out, int indent) const {
    const std::string inner(static_cast<std::size_t>(indent) + 2, ' ');
    switch (kind()) {
        case Kind::null: out += "null"; return;
        case Kind::boolean: out += *boolValue() ? "true" : "false"; return;
        case Kind::number: out += *numberText(); return;
        case Kind::string: quote(*text(), out); return;
        case Kind::object: {
            const auto& ms = *members();
            if (ms.empty()) {
                out += "{}";
                return;
            }
            out += "{\n";
            for (std::size_t i = 0; i < ms.size(); ++i) {
                out += inner;
                quote(ms[i].key, out);
                out += ": ";
                ms[i].value.write(out, indent + 2);
                out += i + 1 < ms.size() ? ",\n" : "\n";
            }
            out.append(static_cast<std::size_t>(indent), ' ');
            out += '}';
            return;
        }
        case Kind::array: {
            const auto& es = *elements();
            if (es.empty()) {
                out += "[]";
                return;
            }
            out += "[\n";
            for (std::size_t i = 0; i < es.size(); ++i) {
                out += inner;
                es[i].write(out, indent + 2);
                out += i + 1 < es.size() ? ",\n" : "\n";
            }
            out.append(static_cast<std::size_t>(indent), ' ');
            out += ']';
            return;
        }
    }
}

std::string OrderedJSON::document() const {
    std::string out;
    write(out, 0);
    out += '\n';
    return out;
}

}  // namespace qevkit
