/*
 * Streams pretty-printed JSON into a caller's string one token at a time, so large lists need no
 * value tree. A fixed stack of up to 32 open objects and lists records, for each, whether it is an
 * object, how many members it has so far and its last key. Every value first passes through
 * beforeValue, which either follows the pending key or writes the comma, line break and
 * indentation a list element needs. key does the same for object members and enforces ascending
 * byte order. An end call closes a level and puts its bracket on its own line unless the level
 * stayed empty, so empty containers come out as "{}" and "[]".
 */
#include "qevkit/export/rows/export_json_text.h"

#include <array>
#include <charconv>
#include <cstring>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/json_quote.h"
#include "qevkit/foundation/core/utf8_valid.h"

namespace qevkit {

ExportJsonText::ExportJsonText(std::string& out, int depth) : out_(&out), base_(depth) {}

// Valid UTF-8 goes to the quoting helper. Otherwise the library's dump with the replace handler
// turns bad bytes into U+FFFD, and a backslash is inserted before each "/", because the library
// leaves it bare.
void ExportJsonText::appendString(std::string& out, std::string_view text) {
    if (!isValidUtf8(text)) {
        // The JSON library's own replacement of what is not UTF-8, then "/".
        const std::string dumped =
            nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        for (char c : dumped) {
            if (c == '/') out += '\\';
            out += c;
        }
        return;
    }
    JsonQuote::append(out, text, JsonQuote::Solidus::escaped);
}

namespace {

// A comma, a line break and the deepest indentation most texts need: a
// separator and the indentation after it are appended as one piece of it.
constexpr std::size_t kIndentSpaces = 128;
// One table, ",\n" followed by 128 spaces: starting at offset 0 gives a comma-separated break,
// starting at 1 skips the comma, so any depth up to 64 is a single append.
constexpr auto kBreak = [] {
    std::array<char, 2 + kIndentSpaces> text{};
    text[0] = ',';
    text[1] = '\n';
    for (std::size_t i = 2; i < text.size(); ++i) text[i] = ' ';
    return text;
}();

// Whether a key is written as it stands between its quotation marks: ASCII
// that JSON leaves unescaped, "/" apart (the export escapes it).
constexpr auto kPlainKeyByte = [] {
    std::array<bool, 256> plain{};
    // Only printable ASCII other than quote, backslash and slash is plain; control bytes and bytes
    // from 0x80 stay false, so such keys take the full quoting path.
    for (int c = 0x20; c <= 0x7E; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\' && c != '/';
    return plain;
}();

bool plainKey(std::string_view name) {
    for (char c : name)
        if (!kPlainKeyByte[static_cast<unsigned char>(c)]) return false;
    return true;
}

}  // namespace

void ExportJsonText::indent(int depth) { out_->append(static_cast<std::size_t>(depth) * 2, ' '); }

void ExportJsonText::lineBreak(bool comma, int depth) {
    const auto spaces = static_cast<std::size_t>(depth) * 2;
    // Past 64 levels the table is too short, so the separator and the indentation are appended
    // separately.
    if (spaces > kIndentSpaces) {
        *out_ += comma ? ",\n" : "\n";
        indent(depth);
        return;
    }
    // Example: comma and depth 3 take 2 + 6 = 8 bytes from offset 0, giving ",\n" and six spaces.
    out_->append(kBreak.data() + (comma ? 0 : 1), (comma ? 2 : 1) + spaces);
}

void ExportJsonText::beforeValue() {
    // A key already wrote the separator and indentation, so its value follows ": " directly.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // With no open container the value is the top-level one and needs no separator.
    if (top_ < 0) return;
    Level& level = stack_[top_];
    if (level.object) throw std::logic_error("export JSON: a value without its key");
    // A list element sits one level deeper than its list; only the first gets no comma.
    lineBreak(level.count != 0, base_ + top_ + 1);
    ++level.count;
}

void ExportJsonText::key(std::string_view name) {
    if (top_ < 0 || !stack_[top_].object || afterKey_) throw std::logic_error("export JSON: a key outside an object");
    Level& level = stack_[top_];
    // "<=" rejects a repeated key as well as a reversed one.
    if (level.count && name <= level.lastKey) throw std::logic_error("export JSON: keys out of order");
    const auto spaces = static_cast<std::size_t>(base_ + top_ + 1) * 2;
    // The fast path needs the indentation to fit the table and the key to fit the 48 bytes the
    // buffer holds for it.
    if (spaces <= kIndentSpaces && name.size() <= 48 && plainKey(name)) {
        // The keys the rows write: the separator, the indentation and the
        // key quoted by hand, appended at once.
        char piece[2 + kIndentSpaces + 48 + 4];
        // Example: the first key "id" at depth 1 gives a lead of 1 + 2 = 3 bytes ("\n" and two
        // spaces), and then 2 + 4 more, for 9 bytes in all.
        const std::size_t lead = (level.count ? 2 : 1) + spaces;
        std::memcpy(piece, kBreak.data() + (level.count ? 0 : 1), lead);
        piece[lead] = '"';
        std::memcpy(piece + lead + 1, name.data(), name.size());
        std::memcpy(piece + lead + 1 + name.size(), "\": ", 3);
        out_->append(piece, lead + name.size() + 4);
    } else {
        lineBreak(level.count != 0, base_ + top_ + 1);
        appendString(*out_, name);
        *out_ += ": ";
    }
    ++level.count;
    level.lastKey = name;
    afterKey_ = true;
}

void ExportJsonText::beginObject() {
    beforeValue();
    // The stack holds 32 levels; opening a 33rd throws.
    if (top_ + 1 >= static_cast<int>(std::size(stack_))) throw std::logic_error("export JSON: nested too deep");
    stack_[++top_] = Level{true, 0, {}};
    *out_ += '{';
}

void ExportJsonText::beginArray() {
    beforeValue();
    if (top_ + 1 >= static_cast<int>(std::size(stack_))) throw std::logic_error("export JSON: nested too deep");
    stack_[++top_] = Level{false, 0, {}};
    *out_ += '[';
}

void ExportJsonText::endObject() {
    if (top_ < 0 || !stack_[top_].object || afterKey_) throw std::logic_error("export JSON: no object to end");
    // The closing bracket goes at the container's own depth, one less than its members'.
    if (stack_[top_].count) lineBreak(false, base_ + top_);
    *out_ += '}';
    --top_;
}

void ExportJsonText::endArray() {
    if (top_ < 0 || stack_[top_].object) throw std::logic_error("export JSON: no list to end");
    if (stack_[top_].count) lineBreak(false, base_ + top_);
    *out_ += ']';
    --top_;
}

// Only the separator and indentation come from here; the text itself must already be laid out and
// escaped.
void ExportJsonText::rawValue(std::string_view text) {
    beforeValue();
    *out_ += text;
}

void ExportJsonText::string(std::string_view text) {
    beforeValue();
    appendString(*out_, text);
}

void ExportJsonText::integer(std::int64_t value) {
    beforeValue();
    // Any int64 fits: at most 19 digits and a sign.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out_->append(digits, end);
}

void ExportJsonText::boolean(bool value) {
    beforeValue();
    *out_ += value ? "true" : "false";
}

void ExportJsonText::null() {
    beforeValue();
    *out_ += "null";
}

void ExportJsonText::value(const nlohmann::json& value) {
    using Type = nlohmann::json::value_t;
    switch (value.type()) {
        case Type::object:
            beginObject();
            // The default json type keeps object members sorted by key, so key's order check holds
            // for any parsed object.
            for (const auto& [name, member] : value.items()) {
                key(name);
                this->value(member);
            }
            endObject();
            return;
        case Type::array:
            beginArray();
            for (const auto& element : value) this->value(element);
            endArray();
            return;
        case Type::string: string(value.get_ref<const std::string&>()); return;
        case Type::boolean: boolean(value.get<bool>()); return;
        case Type::number_integer: integer(value.get<std::int64_t>()); return;
        case Type::null: null(); return;
        default: {
            // Unsigned and floating numbers as the JSON library writes them.
            beforeValue();
            *out_ += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            return;
        }
    }
}

}  // namespace qevkit
