#include <gtest/gtest.h>

#include "qevkit/bylaw/crew/crew_bylaw_block.h"
#include "qevkit/crew/brief/zizive_revor.h"

namespace {

using CrewLinksKind = qevkit::CrewBylawBlock::Refusal::Kind;

// One text as the crew block and a seat brief each take it: the block
// refuses a line with a link (an address or path first, when the line holds
// one); the brief withholds links but keeps bare domain names.
struct CrewLinksRow {
    std::string text;
    std::optional<CrewLinksKind> blockRefusal;
    std::string briefText;
};

TEST(CrewLinksAgree, TheBlockAndTheBriefFindTheSameLinks) {
    const std::vector<CrewLinksRow> rows = {
        {"see https://example.com/docs.", CrewLinksKind::pathOrAddress, "see [REDACTED:link]."},
        {"docs at example.org/guide.", CrewLinksKind::link, "docs at [REDACTED:link]."},
        {"go to www.intranet today", CrewLinksKind::link, "go to www.intranet today"},
        {"Orbit of acme.ca", CrewLinksKind::link, "Orbit of acme.ca"},
        {"Orbit of acme.museum/", CrewLinksKind::link, "Orbit of [REDACTED:path]"},
        {"Orbit of EXAMPLE.COM!", CrewLinksKind::link, "Orbit of EXAMPLE.COM!"},
        {"mail ada@example.com", CrewLinksKind::pathOrAddress, "mail [REDACTED:email]"},
        {"keeps notes.txt and config.json", std::nullopt, "keeps notes.txt and config.json"},
        {"plans, e.g. Node.js v1.2", std::nullopt, "plans, e.g. Node.js v1.2"},
        {"notes.txt/draft", std::nullopt, "notes.txt/draft"},
        {"Builds, deploys and the pipeline.", std::nullopt, "Builds, deploys and the pipeline."},
    };
    for (const auto& [text, blockRefusal, briefText] : rows) {
        const auto refused = qevkit::CrewBylawBlock::refusal(text);
        EXPECT_EQ(refused ? std::optional(refused->kind) : std::nullopt, blockRefusal) << text;
        EXPECT_EQ(qevkit::crew::ZiziveRevor::withheld(text), briefText) << text;
    }
}

}  // namespace
