/*
 * Checks the static content and counts of the export and trust settings tab. The diagnostics note
 * counts only non-empty report lines and picks singular or plural. The export buttons come as two
 * rows of three with fixed object ids in order, and the trust section has five lines.
 */
#include "qevkit/settings/trust/export_trust_tab.h"

#include <gtest/gtest.h>

namespace {

TEST(ExportTrustTab, DiagnosticsCountsNonEmptyLines) {
    const std::pair<std::string_view, std::size_t> cases[] = {
        {"", 0}, {"one", 1}, {"one\n", 1}, {"\n\none\n\n", 1}, {"a\nb\n\nc", 3}};
    for (const auto& [report, count] : cases)
        EXPECT_EQ(qevkit::ExportTrustTab::reportLineCount(report), count) << report;
    EXPECT_EQ(qevkit::ExportTrustTab::diagnosticsNote("only\n"), "Copied 1 line · secrets never included");
    EXPECT_EQ(qevkit::ExportTrustTab::diagnosticsNote("a\nb\n"), "Copied 2 lines · secrets never included");
}

TEST(ExportTrustTab, ExportButtonsAndPromises) {
    const auto rows = qevkit::ExportTrustTab::exportRows();
    ASSERT_EQ(rows.size(), 2u);
    std::vector<std::string> ids;
    for (const auto& row : rows) {
        EXPECT_EQ(row.size(), 3u);
        for (const auto& button : row) {
            // Ids are collected row by row to pin the exact button order across both rows.
            ids.push_back(button.objectId);
            EXPECT_FALSE(button.title.empty());
            EXPECT_FALSE(button.help.empty());
        }
    }
    EXPECT_EQ(
        ids, (std::vector<std::string>{"settings-export-live", "settings-export-qev", "settings-export-audit",
                                       "settings-export-kestrune", "settings-export-alerts", "settings-export-fleet"}));
    const auto lines = qevkit::ExportTrustTab::trustLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].title, "Local first");
    EXPECT_EQ(lines[4].body, "Vantorel reads agent session files and your repos, which a sandbox would block.");
}

}  // namespace
