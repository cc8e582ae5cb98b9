#include "qevkit/findings/actions/finding_row_texts.h"

#include <gtest/gtest.h>

#include "qevkit/findings/copy/finding_copy.h"
#include "qevkit/review/records/qev_review.h"

using namespace qevkit;

TEST(FindingRowTexts, ComeFromTheFindingCopyTextsAndReadTheSidecarAtEachPress) {
    QevReview review;
    review.id = "r1";
    review.projectName = "shop";
    review.repoRoot = "/work/Shop Front";
    review.path = "/work/Shop Front/.qev/findings/r1.json";
    QevMemberResult zen;
    zen.name = "zen";
    zen.ran = true;
    QevFindingItem item;
    item.severity = "LOW";
    item.title = "Unused import";
    item.file = "src/app.ts";
    item.line = 4;
    zen.findings = {item};
    review.members = {zen};

    int reads = 0;
    const FindingRowTexts texts = findingRowTexts(item, review, [&reads] {
        ++reads;
        return FindingCopy::noSidecar();
    });
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(texts.fileLine, "src/app.ts:4");
    EXPECT_EQ(texts.lane, "repo-shop-front");
    const std::string text = texts.forYourAgent();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(text, FindingCopy::forYourAgent(item, review, FindingCopy::noSidecar(), nullptr));
    EXPECT_TRUE(text.starts_with("# QEV finding · LOW · shop\n")) << text;
    texts.forYourAgent();
    EXPECT_EQ(reads, 2);

    // Without a sidecar reader the row copies as if there were none.
    EXPECT_EQ(findingRowTexts(item, review, {}).forYourAgent(), text);
}
