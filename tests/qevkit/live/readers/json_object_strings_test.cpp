// The fast member reader must agree with nlohmann::json::parse on every
// document: what is valid, whether it is an object, and what each wanted
// member holds. Each case is checked against that reference.
#include "qevkit/live/readers/json_object_strings.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "support/test_env.h"

using qevkit::JsonObjectStrings;
using Shape = JsonObjectStrings::Shape;
using Strings = std::map<std::string, std::optional<std::string>>;

namespace {

// The wanted top-level keys include an empty one, so a member named "" must be looked up like any
// other.
constexpr std::array<std::string_view, 6> kKeys{"cwd", "directory", "workspacePath", "gitBranch", "", "workspace"};
constexpr std::array<std::string_view, 3> kNestedKeys{"path", "folder", "cwd"};
// The query names the top-level keys, the member whose object is searched one level down, and the
// keys wanted inside it; "cwd" is in both lists, so a top-level cwd and a nested one must stay
// apart.
const JsonObjectStrings::Query kQuery{kKeys, "workspace", kNestedKeys};

// The comparable result of either reader: the document shape plus, for every wanted key, its
// string value or none; it starts as malformed, so a reference that fails to parse reports
// malformed.
struct Outcome {
    Shape shape = Shape::malformed;
    Strings top;
    Strings nested;
    bool operator==(const Outcome&) const = default;
};

// Lets gtest print both sides of a failed comparison, one bracketed entry per key.
std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    os << "shape " << static_cast<int>(o.shape);
    for (const auto* table : {&o.top, &o.nested})
        for (const auto& [k, v] : *table) os << " [" << k << "]=" << (v ? "\"" + *v + "\"" : "none");
    return os;
}

// Only a string member counts; a missing key, a number, null or an object all give none.
std::optional<std::string> stringMember(const nlohmann::json& object, std::string_view key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// What the general parser makes of the document.
Outcome reference(const std::string& document) {
    Outcome out;
    // Every key is entered as none first, so the two outcomes always have the same map keys and
    // can differ only in values.
    for (auto k : kKeys) out.top[std::string(k)] = std::nullopt;
    for (auto k : kNestedKeys) out.nested[std::string(k)] = std::nullopt;
    // With no callback and exceptions off, a parse error yields a discarded value instead of
    // throwing, which is read as malformed.
    auto value = nlohmann::json::parse(document, nullptr, false);
    if (value.is_discarded()) return out;
    out.shape = value.is_object() ? Shape::object : Shape::notObject;
    if (!value.is_object()) return out;
    for (auto k : kKeys) out.top[std::string(k)] = stringMember(value, k);
    // Nested keys are read only when the workspace member is an object; an array or a string there
    // leaves them all none.
    auto nested = value.find("workspace");
    if (nested != value.end() && nested->is_object())
        for (auto k : kNestedKeys) out.nested[std::string(k)] = stringMember(*nested, k);
    return out;
}

Outcome fast(const std::string& document) {
    auto parsed = JsonObjectStrings::parse(document, kQuery);
    Outcome out;
    out.shape = parsed.shape();
    // The reader hands out views; copying them into owned strings lets the outcome outlive parsed
    // and compare with the reference.
    auto own = [](std::optional<std::string_view> v) { return v ? std::optional<std::string>(*v) : std::nullopt; };
    for (auto k : kKeys) out.top[std::string(k)] = own(parsed.string(k));
    for (auto k : kNestedKeys) out.nested[std::string(k)] = own(parsed.nestedString(k));
    return out;
}

// Wraps inner in depth opening and depth closing brackets; depth 2 around "1" gives "[[1]]".
std::string nested(std::size_t depth, const std::string& inner) {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

// Takes an explicit size so embedded NUL bytes stay in the string; the const char* constructor
// would stop at the first one.
std::string bytes(const char* text, std::size_t size) { return std::string(text, size); }

}  // namespace

TEST(JsonObjectStrings, AgreesWithTheGeneralParserOnEveryKindOfDocument) {
    struct Case {
        const char* what;
        std::string document;
        Shape shape;  // as the reference must see it too
    };
    // The cases cover duplicate keys, escapes and surrogates, UTF-8 validity, number range,
    // nesting depth, embedded NULs and trailing input; the reference's own verdict on each is what
    // the fast reader must match.
    const Case cases[] = {
        {"members and the nested object",
         R"({"cwd":"/p","gitBranch":"main","workspace":{"path":"/w","folder":7},"n":[1,{"cwd":"/inner"}]})",
         Shape::object},
        {"empty object", "{}", Shape::object},
        {"empty key", R"({"":"blank","cwd":""})", Shape::object},
        {"whitespace around", " \t\r\n{\"cwd\" : \"/ws\" }\n ", Shape::object},
        {"array of objects", R"([{"cwd":"/arr"}])", Shape::notObject},
        {"string", R"("/just/a/string")", Shape::notObject},
        {"number", "42", Shape::notObject},
        {"null", "null", Shape::notObject},
        {"repeated key: the last wins", R"({"cwd":"/first","cwd":"/second"})", Shape::object},
        {"repeated key: a later non-string wins", R"({"cwd":"/first","cwd":1})", Shape::object},
        {"repeated nested object: the last wins", R"({"workspace":{"path":"/a"},"workspace":{"folder":"/b"}})",
         Shape::object},
        {"nested object replaced by a string", R"({"workspace":{"path":"/a"},"workspace":"/s"})", Shape::object},
        {"nested key repeated inside", R"({"workspace":{"path":"/a","path":"/b"}})", Shape::object},
        {"nested array is no object", R"({"workspace":[{"path":"/arr"}]})", Shape::object},
        {"deeper objects are not the nested one", R"({"workspace":{"inner":{"path":"/no"},"folder":"/yes"}})",
         Shape::object},
        {"escaped key", R"({"\u0063wd":"/esc","gitBranch":"caf\u00e9 \ud83d\ude00"})", Shape::object},
        {"escaped NUL in a value", R"({"cwd":"a\u0000b"})", Shape::object},
        {"escaped slash and quote", R"({"cwd":"\/x\"y\\z"})", Shape::object},
        {"raw UTF-8", "{\"cwd\":\"/caf\xc3\xa9/\xf0\x9f\x98\x80\"}", Shape::object},
        {"highest code point", "{\"cwd\":\"\xf4\x8f\xbf\xbf\"}", Shape::object},
        {"DEL is no control character", "{\"cwd\":\"\x7f\"}", Shape::object},
        {"byte-order mark", "\xEF\xBB\xBF{\"cwd\":\"/bom\"}", Shape::object},
        {"NUL after the value ends the input", bytes("{\"cwd\":\"/nul\"}\0trailing junk", 29), Shape::object},
        {"integer beyond 64 bits", R"({"cwd":"/big","n":123456789012345678901234567890})", Shape::object},
        {"integer just beyond 64 bits", R"({"cwd":"/big","n":18446744073709551616})", Shape::object},
        {"negative beyond 64 bits", R"({"cwd":"/big","n":-9223372036854775809})", Shape::object},
        {"underflow to zero", R"({"cwd":"/tiny","n":1e-400})", Shape::object},
        {"largest double", R"({"cwd":"/max","n":1.7976931348623157e308})", Shape::object},
        {"negative zero and exponents", R"({"cwd":"/num","n":[-0,0e0,1E+2,-1.5e-3]})", Shape::object},
        {"nesting deeper than the fast parser goes", "{\"cwd\":\"/deep\",\"x\":" + nested(5000, "1") + "}",
         Shape::object},
        {"nested object after deep nesting", "{\"x\":" + nested(3000, "{}") + ",\"workspace\":{\"path\":\"/after\"}}",
         Shape::object},
        {"a deep array", nested(100000, ""), Shape::notObject},

        {"empty document", "", Shape::malformed},
        {"only whitespace", "  \n", Shape::malformed},
        {"unclosed object", R"({"cwd":"/open")", Shape::malformed},
        {"unclosed string", R"({"cwd":"/open)", Shape::malformed},
        {"missing colon", R"({"cwd" "/x"})", Shape::malformed},
        {"trailing comma", R"({"cwd":"/x",})", Shape::malformed},
        {"unquoted key", R"({cwd:"/x"})", Shape::malformed},
        {"single quotes", R"({'cwd':'/x'})", Shape::malformed},
        {"second value", R"({"cwd":"/x"} {})", Shape::malformed},
        {"trailing text", R"({"cwd":"/x"}x)", Shape::malformed},
        {"comment", R"({"cwd":"/x"/* note */})", Shape::malformed},
        {"overflowing number", R"({"cwd":"/x","n":1e400})", Shape::malformed},
        {"overflowing negative", R"({"cwd":"/x","n":-1e400})", Shape::malformed},
        {"rounds to infinity", R"({"cwd":"/x","n":1.7976931348623159e308})", Shape::malformed},
        {"leading zero", R"({"n":01})", Shape::malformed},
        {"bare fraction", R"({"n":.5})", Shape::malformed},
        {"dangling point", R"({"n":1.})", Shape::malformed},
        {"dangling exponent", R"({"n":1e})", Shape::malformed},
        {"plus sign", R"({"n":+1})", Shape::malformed},
        {"NaN", R"({"n":NaN})", Shape::malformed},
        {"misspelt literal", R"({"n":tru})", Shape::malformed},
        {"capital literal", R"({"n":True})", Shape::malformed},
        {"unknown escape", R"({"cwd":"\x41"})", Shape::malformed},
        {"short unicode escape", R"({"cwd":"\u12"})", Shape::malformed},
        {"lone high surrogate", R"({"cwd":"\ud800"})", Shape::malformed},
        {"lone low surrogate", R"({"cwd":"\udc00"})", Shape::malformed},
        {"high surrogate then a letter", R"({"cwd":"\ud800\u0041"})", Shape::malformed},
        {"raw tab in a string", "{\"cwd\":\"a\tb\"}", Shape::malformed},
        {"raw newline in a string", "{\"cwd\":\"a\nb\"}", Shape::malformed},
        {"form feed between tokens", "{\"cwd\":\f\"/x\"}", Shape::malformed},
        {"NUL inside the value", bytes("{\"cwd\":\"/x\"\0}", 13), Shape::malformed},
        {"invalid byte in a string", "{\"cwd\":\"\xff\"}", Shape::malformed},
        {"overlong slash", "{\"cwd\":\"\xc0\xaf\"}", Shape::malformed},
        {"surrogate written in UTF-8", "{\"cwd\":\"\xed\xa0\x80\"}", Shape::malformed},
        {"code point beyond U+10FFFF", "{\"cwd\":\"\xf4\x90\x80\x80\"}", Shape::malformed},
        {"cut multi-byte character", "{\"cwd\":\"\xe2\x82\"}", Shape::malformed},
        {"stray continuation byte", "{\"cwd\":\"\x80\"}", Shape::malformed},
        {"invalid byte between tokens", "{\"cwd\":\"/x\"\xff}", Shape::malformed},
        {"unbalanced deep nesting", "{\"cwd\":\"/deep\",\"x\":" + std::string(5000, '[') + "}", Shape::malformed},
        {"deep nesting cut short", "{\"x\":" + nested(4000, "1").substr(0, 7000), Shape::malformed},
    };
    for (const auto& c : cases) {
        auto expected = reference(c.document);
        // Checking the reference against the stated shape first makes a case that is not what its
        // name claims fail here, instead of passing on both sides alike.
        ASSERT_EQ(expected.shape, c.shape) << c.what;  // the case says what it is meant to be
        EXPECT_EQ(fast(c.document), expected) << c.what;
    }

    // A document larger than what one thread's parser keeps.
    std::string big = R"({"cwd":"/big","pad":")" + std::string(5 << 20, 'x') + R"(","workspace":{"cwd":"/w"}})";
    EXPECT_EQ(fast(big), reference(big));
    EXPECT_EQ(fast(big).top["cwd"], "/big");
    // Dropping the final closing brace leaves the outer object unclosed, which must make it
    // malformed even though every member was seen.
    big.erase(big.size() - 1);
    EXPECT_EQ(fast(big).shape, Shape::malformed);
}

// Feeds the reader truncated and randomly edited versions of real store files and checks each
// against the reference.
TEST(JsonObjectStrings, AgreesOnEveryCutAndOnMutatedStoreFiles) {
    std::vector<std::string> seeds;
    // The seeds are every .json file in the live fixture home, at least six of them, plus two
    // hand-written documents with escapes and raw UTF-8.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(testsupport::fixturePath("live/home")))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            seeds.push_back(testsupport::readFile(entry.path().string()));
    ASSERT_GE(seeds.size(), 6u);
    seeds.push_back(
        R"({"workspace":{"path":"/w","folder":"/f"},"cwd":"\u00e9\ud83d\ude00","gitBranch":"x","n":[1.5e3,-0,true,null]})");
    seeds.push_back("{\"cwd\":\"/caf\xc3\xa9\",\"directory\":\"\",\"workspacePath\":\"/wp\"}");

    // Every prefix of every seed: a file caught while being written.
    for (const auto& seed : seeds)
        for (std::size_t n = 0; n <= seed.size(); ++n) {
            // n runs from 0 to the full length, so both the empty document and the complete seed
            // are checked.
            std::string cut = seed.substr(0, n);
            ASSERT_EQ(fast(cut), reference(cut)) << "cut at " << n << " of " << seed;
        }

    // Bytes replaced, inserted and removed, from a fixed sequence.
    const std::string alphabet = std::string("{}[]\":,\\/u0123456789abcdefeE.-+ tfnrl\t\n") +
                                 bytes("\0\x7f\x80\xbf\xc0\xc3\xed\xef\xf4\xff", 10);
    // A fixed starting state makes the mutation sequence the same on every run, so a failure
    // reproduces.
    std::uint64_t state = 0x9e3779b97f4a7c15ULL;
    // A linear congruential step; the bits left after shifting by 33 are reduced into [0, bound).
    auto next = [&](std::size_t bound) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::size_t>((state >> 33) % bound);
    };
    std::size_t objects = 0, rejected = 0;
    for (int i = 0; i < 4000; ++i) {
        std::string doc = seeds[next(seeds.size())];
        // One to three edits per document; the loop stops early if removals empty it, since
        // next(0) would take a remainder by zero.
        for (std::size_t edits = 1 + next(3); edits > 0 && !doc.empty(); --edits) {
            std::size_t at = next(doc.size());
            char c = alphabet[next(alphabet.size())];
            // next(3) chooses whether the byte at `at` is replaced, has c inserted before it, or
            // is deleted.
            switch (next(3)) {
                case 0: doc[at] = c; break;
                case 1: doc.insert(doc.begin() + static_cast<std::ptrdiff_t>(at), c); break;
                default: doc.erase(at, 1); break;
            }
        }
        auto expected = reference(doc);
        ASSERT_EQ(fast(doc), expected) << "mutation " << i << ": " << doc;
        // Each bool adds 0 or 1, counting how many mutants the reference accepted as objects and
        // how many it rejected.
        objects += expected.shape == Shape::object;
        rejected += expected.shape == Shape::malformed;
    }
    // Both sides of the line were exercised.
    EXPECT_GT(objects, 200u);
    EXPECT_GT(rejected, 200u);
}

// firstNonEmpty walks the keys in the order given and returns the first member that is a non-empty
// string: cwd is empty and directory is a number, so workspacePath's "/wp" is returned.
TEST(JsonObjectStrings, LooksUpTheFirstNonEmptyString) {
    constexpr std::array<std::string_view, 3> keys{"cwd", "directory", "workspacePath"};
    auto parsed = JsonObjectStrings::parse(
        R"({"cwd":"","directory":3,"workspacePath":"/wp","workspace":{"path":"","cwd":"/c"}})", kQuery);
    EXPECT_EQ(parsed.firstNonEmpty(keys), "/wp");
    EXPECT_EQ(parsed.string("cwd"), "");                  // an empty string is still a string
    EXPECT_EQ(parsed.string("directory"), std::nullopt);  // a number is not
    EXPECT_EQ(parsed.string("unasked"), std::nullopt);
    // In the nested object, path is empty and folder absent, so cwd's "/c" is the answer.
    EXPECT_EQ(parsed.firstNonEmptyNested(kNestedKeys), "/c");
    // When every listed key is empty or missing, the result is none rather than an empty string.
    EXPECT_EQ(JsonObjectStrings::parse(R"({"cwd":""})", kQuery).firstNonEmpty(keys), std::nullopt);
}
