#include "qevkit/export/rows/export_json_text.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "qevkit/export/rows/export_review_text.h"
#include "qevkit/export/rows/export_rows.h"
#include "qevkit/review/records/qev_review.h"

using namespace qevkit;
using nlohmann::json;

namespace {

// What the export wrote before it had its own writer: the JSON library's
// pretty printing with every "/" escaped afterwards.
std::string printed(const json& value) {
    std::string out;
    for (char c : value.dump(2, ' ', false, json::error_handler_t::replace)) {
        if (c == '/') out += '\\';
        out += c;
    }
    return out;
}

std::string written(const json& value) {
    std::string out;
    ExportJsonText(out).value(value);
    return out;
}

TEST(ExportJsonText, LaysValuesOutAsTheJsonLibraryPrintsThem) {
    const std::pair<const char*, json> cases[] = {
        {"empty object", json::object()},
        {"empty list", json::array()},
        {"nested", json{{"b", json::array({1, json::object(), json::array(), "x"})}, {"a", {{"z", nullptr}}}}},
        {"numbers", json{{"int", -42}, {"big", std::uint64_t{18'446'744'073'709'551'615ULL}}, {"float", 0.1}}},
        {"flags", json::array({true, false, nullptr})},
        {"slashes in keys and texts", json{{"a/b", "/home/alice/src"}, {"k", "http://x/y"}}},
        {"escapes",
         json::array({"quote \" back \\ tab \t nl \n cr \r ff \f bs \b", std::string("nul \0 x", 7), "\x01\x1f\x7f"})},
        {"unicode", json::array({"héllo — 日本 🦀", "\xed\x9f\xbf"})},
        {"keys long and odd",
         json{{std::string(60, 'k'), 1}, {std::string(48, 'j'), {{"é", 2}}}, {"tab\tkey", 3}, {"del\x7f", 4}}},
        {"not UTF-8", json::array({"bad \xff byte", "cut \xe2\x82", "surrogate \xed\xa0\x80 x", "overlong \xc0\xaf",
                                   "past the end \xf4\x90\x80\x80", "\xe2\x82\x28 mixed /"})},
    };
    for (const auto& [name, value] : cases) EXPECT_EQ(written(value), printed(value)) << name;
}

// A text written deeper than most (a value inside a list inside the
// top-level object, or deeper still) is the same text indented further.
TEST(ExportJsonText, DeeperTextsAreTheSameTextIndentedFurther) {
    const json value = {{"a", json::array({1, {{"b", "/x"}}})}, {"c", json::object()}, {std::string(50, 'd'), true}};
    const std::string flat = written(value);
    for (int depth : {1, 2, 63, 64, 65, 90}) {
        std::string out;
        ExportJsonText(out, depth).value(value);
        std::string expected;
        for (char c : flat) {
            expected += c;
            if (c == '\n') expected.append(static_cast<std::size_t>(depth) * 2, ' ');
        }
        EXPECT_EQ(out, expected) << depth;
    }
}

TEST(ExportJsonText, RandomBytesInTextsComeOutAsTheLibrarysDo) {
    std::mt19937 random(57);
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 12, ' ');
        for (char& c : text) c = static_cast<char>(random() % 5 == 0 ? random() % 256 : 0x20 + random() % 96);
        EXPECT_EQ(written(json::array({text})), printed(json::array({text})));
    }
}

TEST(ExportJsonText, RefusesKeysOutOfOrderOrOutsideAnObject) {
    std::string out;
    ExportJsonText writer(out);
    writer.beginObject();
    writer.key("b");
    writer.integer(1);
    EXPECT_THROW(writer.key("a"), std::logic_error);
    EXPECT_THROW(writer.key("b"), std::logic_error);
    std::string other;
    ExportJsonText list(other);
    list.beginArray();
    EXPECT_THROW(list.key("a"), std::logic_error);
    EXPECT_THROW(list.endObject(), std::logic_error);
}

QevReview sample(int n) {
    QevReview r;
    r.id = n % 3 ? "qev_review_" + std::to_string(n) : "0fa3-9c";
    r.createdAt = TimePoint{std::chrono::seconds{1'773'479'702 + n}};
    r.projectName = "web/" + std::to_string(n % 4);
    r.repoRoot = "/home/alice/web";
    r.scope = "last-commit";
    r.headline = "2 HIGH · \"quoted\"\ttab";
    r.triggerSource = n % 5 ? "hook" : "seed";
    r.status = n % 2 ? "unread" : "read";
    r.path = "/home/alice/web/.qev/findings/r.json";
    r.panelComplete = n % 4 != 0;
    if (n % 3 == 1) {
        r.target = QevReviewTarget{};
        r.target->fileCount = 12;
        r.target->filesTruncated = n % 2;
    }
    for (const char* name : {"zizev", "echo"}) {
        QevMemberResult m;
        m.name = name;
        m.ran = n % 6 != 0;
        m.verdict = "issues";
        m.summary = "Authorization: Bearer abcdef0123456789 and a key ghp_16C7e42F292c6912E7710c838347Ae178B4a";
        if (n % 7 == 0) m.error = "timed out";
        for (int f = 0; f < n % 3; ++f) {
            QevFindingItem item;
            item.severity = f ? "LOW" : "HIGH";
            item.title = "Unchecked index " + std::to_string(f);
            item.detail.assign(300, 'x');
            item.detail.append(" sk_live_4eC39HqLyjWDarjtT1zdp7dc \xff");
            if (f) item.file = "src/a.c";
            if (f) item.line = 7;
            m.findings.push_back(item);
        }
        r.members.push_back(m);
    }
    return r;
}

TEST(ExportReviewText, EachRowIsWhatTheRowBuilderGivesPrinted) {
    ExportRows::ReviewRowText rows;
    for (int n = 0; n < 24; ++n) {
        const QevReview r = sample(n);
        std::string out;
        ExportJsonText writer(out);
        rows.write(writer, r);
        EXPECT_EQ(out, printed(ExportRows::qevRow(r))) << n;
    }
}

}  // namespace
