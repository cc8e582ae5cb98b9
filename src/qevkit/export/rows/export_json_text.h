#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace qevkit {

// Writes export JSON straight into a text, byte for byte as the export's
// pretty printer lays out a parsed value (two-space indent, keys sorted,
// "/" written "\/", bytes that are not UTF-8 replaced by U+FFFD), so large
// lists need no value tree in between. The caller gives each object's keys
// in ascending byte order; a key out of order throws std::logic_error. A
// key's text must stay alive until the next key of its object.
class ExportJsonText {
public:
    // Appends to `out`; the first value written is at `depth` levels of
    // indentation (a list element of the top-level object is at 2).
    explicit ExportJsonText(std::string& out, int depth = 0);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(std::string_view name);

    void string(std::string_view text);
    void integer(std::int64_t value);
    void boolean(bool value);
    void null();
    // Any parsed value, laid out the same way.
    void value(const nlohmann::json& value);
    // A value already laid out at this place (or its opening, when the
    // caller appends the rest to the text itself).
    void rawValue(std::string_view text);

    // Goes on writing at the end of `out` instead, as if it followed what
    // was written so far: a large text can be made in consecutive pieces.
    void continueIn(std::string& out) { out_ = &out; }

    // A JSON string of `text` as the export writes it, quotes included.
    static void appendString(std::string& out, std::string_view text);

private:
    struct Level {
        bool object = false;
        std::size_t count = 0;
        std::string_view lastKey;  // alive until the object's next key
    };
    void beforeValue();
    void indent(int depth);
    // A line break (after a comma when `comma`) and the indentation of `depth`.
    void lineBreak(bool comma, int depth);

    std::string* out_;
    int base_;
    Level stack_[32];
    int top_ = -1;
    bool afterKey_ = false;
};

}  // namespace qevkit
