/*
 * Extracts chosen string members from a JSON document, at the top level and in one named nested
 * object, without building a tree. `parse` first tries simdjson's DOM parser. When that fails, a
 * fresh instance retries with an nlohmann SAX collector, and if that fails too the result has
 * nothing set. Both paths write through `setTop` and `setNested`, which fill only the slots
 * prepared for the requested keys. A later duplicate member overwrites an earlier one, and a
 * member that is not a string clears its slot.
 */
#include "qevkit/live/readers/json_object_strings.h"

#include <simdjson.h>

#include <nlohmann/json.hpp>

namespace qevkit {

namespace {

// Documents up to this size reuse one parser per thread, so the scan of many
// small conversations allocates its parse buffers once; a larger document
// gets buffers of its own that are freed after it.
constexpr std::size_t kReusedParserBytes = 4u << 20;

// The order of the keys decides priority, not the order of the document; slots that are empty or
// hold an empty string are passed over.
std::optional<std::string> firstNonEmptyOf(const auto& slots, std::span<const std::string_view> keys) {
    for (auto key : keys)
        for (const auto& slot : slots)
            if (slot.key == key && slot.value && !slot.value->empty()) return *slot.value;
    return std::nullopt;
}

// Gives nullopt both for a key that was not requested and for a member that is absent or not a
// string.
std::optional<std::string_view> valueOf(const auto& slots, std::string_view key) {
    for (const auto& slot : slots)
        if (slot.key == key) return slot.value ? std::optional<std::string_view>(*slot.value) : std::nullopt;
    return std::nullopt;
}

}  // namespace

// nlohmann's parser as a SAX pass: the same grammar and lexer as
// nlohmann::json::parse, with the wanted strings kept and nothing else.
class JsonObjectStringsCollector final : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit JsonObjectStringsCollector(JsonObjectStrings& out) : out_(out) {}

    // Scalars other than strings clear the slot of their key.
    bool null() override { return scalar(std::nullopt); }
    bool boolean(bool) override { return scalar(std::nullopt); }
    bool number_integer(number_integer_t) override { return scalar(std::nullopt); }
    bool number_unsigned(number_unsigned_t) override { return scalar(std::nullopt); }
    bool number_float(number_float_t, const string_t&) override { return scalar(std::nullopt); }
    bool string(string_t& value) override { return scalar(std::string_view(value)); }
    bool binary(binary_t&) override { return scalar(std::nullopt); }

    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    // Keys are recorded at their depth even inside arrays; member() and inNested_ decide whether
    // they are used.
    bool key(string_t& name) override {
        if (depth_ == 1) topKey_ = name;
        if (depth_ == 2 && inNested_) nestedKey_ = name;
        return true;
    }

    // Returning false stops the parse, and sax_parse then reports failure.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool scalar(std::optional<std::string_view> value) {
        // A scalar at depth 0 means the whole document is a single scalar.
        if (depth_ == 0) out_.shape_ = JsonObjectStrings::Shape::notObject;
        if (member()) {
            out_.setTop(topKey_, value);
            // When the key of the nested object now holds a scalar, the nested values gathered
            // from an earlier member of that name are cleared.
            if (isNestedKey()) out_.resetNested();
        }
        if (depth_ == 2 && inNested_) out_.setNested(nestedKey_, value);
        return true;
    }

    bool open(bool isObject) {
        using Shape = JsonObjectStrings::Shape;
        // The first container seen decides the shape of the document.
        if (depth_ == 0) out_.shape_ = isObject ? Shape::object : Shape::notObject;
        if (member()) {
            out_.setTop(topKey_, std::nullopt);
            if (isNestedKey()) {
                out_.resetNested();
                // Only an object under the nested key counts; an array under that key leaves the
                // nested slots empty.
                inNested_ = isObject;
            }
        }
        // A container inside the nested object clears the slot of its key, just as a non-string
        // scalar does.
        if (depth_ == 2 && inNested_) out_.setNested(nestedKey_, std::nullopt);
        // The depth is raised only after the checks above, so those checks see the depth of the
        // container's parent.
        ++depth_;
        return true;
    }

    // A value directly in the top-level object (not an element of a
    // top-level array).
    bool member() const { return depth_ == 1 && out_.shape_ == JsonObjectStrings::Shape::object; }
    bool isNestedKey() const { return !out_.nestedObject_.empty() && topKey_ == out_.nestedObject_; }

    bool close() {
        // Closing the container at depth 2 ends the nested object, so deeper containers never
        // reset inNested_.
        if (--depth_ == 1) inNested_ = false;
        return true;
    }

    JsonObjectStrings& out_;
    std::size_t depth_ = 0;  // containers open
    std::string topKey_;
    std::string nestedKey_;
    bool inNested_ = false;  // the container open at depth 2 is the nested object
};

JsonObjectStrings::JsonObjectStrings(const Query& query) : nestedObject_(query.nestedObject) {
    // One empty slot is prepared per requested key, in query order.
    for (auto key : query.keys) top_.push_back({std::string(key), std::nullopt});
    // Nested slots are prepared only when a nested object is named.
    if (!nestedObject_.empty())
        for (auto key : query.nestedKeys) nested_.push_back({std::string(key), std::nullopt});
}

JsonObjectStrings JsonObjectStrings::parse(const std::string& document, const Query& query) {
    JsonObjectStrings out(query);
    if (out.parseFast(document)) return out;
    // What the fast parser refused is settled by the general one, afresh.
    JsonObjectStrings general(query);
    // A failed general parse returns a new result, so values set before the error are dropped.
    if (!general.parseGeneral(document)) return JsonObjectStrings(query);
    return general;
}

bool JsonObjectStrings::parseFast(const std::string& document) {
    // One parser is kept per thread for small documents; a larger one parses with the local
    // parser, whose buffers are freed on return.
    thread_local simdjson::dom::parser reused;
    simdjson::dom::parser own;
    simdjson::dom::parser& parser = document.size() <= kReusedParserBytes ? reused : own;
    simdjson::dom::element root;
    // The string's spare capacity serves as the parser's padding when there
    // is enough of it; otherwise the parser works on a padded copy.
    if (parser.parse(document).get(root) != simdjson::SUCCESS) return false;
    simdjson::dom::object object;
    // Valid JSON that is not an object counts as settled, with no retry by the general parser.
    if (root.get_object().get(object) != simdjson::SUCCESS) {
        shape_ = Shape::notObject;
        return true;
    }
    shape_ = Shape::object;
    for (auto field : object) {
        std::string_view text;
        bool isString = field.value.get_string().get(text) == simdjson::SUCCESS;
        setTop(field.key, isString ? std::optional(text) : std::nullopt);
        if (nestedObject_.empty() || field.key != nestedObject_) continue;
        resetNested();
        simdjson::dom::object inner;
        // When the nested key's value is not an object, its slots stay reset.
        if (field.value.get_object().get(inner) != simdjson::SUCCESS) continue;
        for (auto member : inner) {
            bool memberIsString = member.value.get_string().get(text) == simdjson::SUCCESS;
            setNested(member.key, memberIsString ? std::optional(text) : std::nullopt);
        }
    }
    return true;
}

bool JsonObjectStrings::parseGeneral(const std::string& document) {
    JsonObjectStringsCollector collector(*this);
    return nlohmann::json::sax_parse(document, &collector);
}

void JsonObjectStrings::setTop(std::string_view key, std::optional<std::string_view> value) {
    for (auto& slot : top_)
        if (slot.key == key) slot.value = value ? std::optional<std::string>(*value) : std::nullopt;
}

void JsonObjectStrings::setNested(std::string_view key, std::optional<std::string_view> value) {
    for (auto& slot : nested_)
        if (slot.key == key) slot.value = value ? std::optional<std::string>(*value) : std::nullopt;
}

void JsonObjectStrings::resetNested() {
    for (auto& slot : nested_) slot.value.reset();
}

std::optional<std::string_view> JsonObjectStrings::string(std::string_view key) const { return valueOf(top_, key); }

std::optional<std::string_view> JsonObjectStrings::nestedString(std::string_view key) const {
    return valueOf(nested_, key);
}

std::optional<std::string> JsonObjectStrings::firstNonEmpty(std::span<const std::string_view> keys) const {
    return firstNonEmptyOf(top_, keys);
}

std::optional<std::string> JsonObjectStrings::firstNonEmptyNested(std::span<const std::string_view> keys) const {
    return firstNonEmptyOf(nested_, keys);
}

}  // namespace qevkit
