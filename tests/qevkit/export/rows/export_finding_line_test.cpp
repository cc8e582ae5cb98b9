#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "qevkit/export/rows/export_json_text.h"
#include "qevkit/export/rows/export_review_text.h"
#include "qevkit/export/rows/export_rows.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/review/records/qev_record_reader.h"

namespace {

struct FindingLineCase {
    const char* written;  // the finding's "line" as the record has it; nullptr: no key
    nlohmann::json exported;
};

std::string recordWithLine(const char* line) {
    std::string finding = R"({"severity": "HIGH", "title": "t", "file": "a.c")";
    if (line) finding += std::string(R"(, "line": )") + line;
    return R"({"id": "qev_line", "members": {"zen": {"ran": true, "findings": [)" + finding + "}]}}}";
}

}  // namespace

// A finding holds its line in one word: every line a record can carry reads
// and exports as the record has it, past 32 bits up to the 64-bit limits.
// The one value the word keeps for "no line", the smallest 64-bit integer,
// reads as no line.
TEST(ExportFindingLine, LinesPastThirtyTwoBitsReadAndExportAsTheRecordHasThem) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    const std::vector<FindingLineCase> cases = {
        {"42", 42},
        {"0", 0},
        {"-7", -7},
        {"2147483647", std::int64_t{2147483647}},
        {"2147483648", std::int64_t{2147483648}},
        {"4294967296", std::int64_t{4294967296}},
        {"1099511627776", std::int64_t{1} << 40},
        {"-1099511627776", -(std::int64_t{1} << 40)},
        {"9223372036854775807", most},
        {"-9223372036854775807", -most},
        {"-9223372036854775808", nullptr},
        {"12.0", 12},
        {"12.5", nullptr},
        {"null", nullptr},
        {R"("9")", nullptr},
        {nullptr, nullptr},
    };
    qevkit::ManualClock clock;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written ? c.written : "no key");
        auto review =
            qevkit::QevService::parseReview(recordWithLine(c.written), "/r/.qev/findings/qev_line.json", {}, clock);
        ASSERT_TRUE(review);
        const auto& item = review->members.at(0).findings.at(0);
        EXPECT_EQ(item.line.has_value(), !c.exported.is_null());
        if (!c.exported.is_null()) {
            EXPECT_EQ(*item.line, c.exported.get<std::int64_t>());
        }

        EXPECT_EQ(qevkit::ExportRows::qevRow(*review)["members"][0]["findings"][0]["line"], c.exported);
        std::string text;
        qevkit::ExportJsonText writer(text);
        qevkit::ExportRows::ReviewRowText rows;
        rows.write(writer, *review);
        EXPECT_EQ(nlohmann::json::parse(text)["members"][0]["findings"][0]["line"], c.exported);
    }
}
