// The export's memo of short texts already scrubbed.
#include "qevkit/export/rows/export_scrub_memo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qevkit::ExportRows::ExportScrubMemo;

TEST(ExportScrubMemo, FindsWhatItRemembersAcrossGrowth) {
    ExportScrubMemo memo(10'000);
    EXPECT_EQ(memo.find(""), nullptr);
    EXPECT_EQ(memo.remember("", "empty"), "empty");
    std::vector<const std::string*> answers;
    // Texts of every length around the hash's eight-byte words, many more
    // than the first table holds.
    for (int i = 0; i < 5000; ++i) {
        const std::string text = std::string(static_cast<std::size_t>(i % 23), 'x') + std::to_string(i);
        answers.push_back(&memo.remember(text, "scrubbed " + text));
    }
    EXPECT_EQ(*memo.find(""), "empty");
    for (int i = 0; i < 5000; ++i) {
        const std::string text = std::string(static_cast<std::size_t>(i % 23), 'x') + std::to_string(i);
        const std::string* found = memo.find(text);
        ASSERT_NE(found, nullptr) << text;
        EXPECT_EQ(*found, "scrubbed " + text);
        EXPECT_EQ(found, answers[static_cast<std::size_t>(i)]);  // never moved
    }
    EXPECT_EQ(memo.find("x5000"), nullptr);
    EXPECT_EQ(memo.find(std::string("\0", 1)), nullptr);  // not the empty text
}

TEST(ExportScrubMemo, StartsAfreshWhenFull) {
    ExportScrubMemo memo(3);
    memo.remember("a", "1");
    memo.remember("b", "2");
    memo.remember("c", "3");
    EXPECT_EQ(*memo.find("c"), "3");
    memo.remember("d", "4");
    EXPECT_EQ(memo.find("a"), nullptr);
    EXPECT_EQ(memo.find("c"), nullptr);
    EXPECT_EQ(*memo.find("d"), "4");
}

}  // namespace
