/*
 * Tests the VantorIcon enum. allVantorIcons lists every case in a fixed order. rawValue,
 * symbolName and fromRawValue convert each case to and from strings. The raw values must be
 * unique, and parsing accepts only exact raw values. VantorIconMetrics::secondaryOpacity is
 * checked against its constant.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "qevkit/foundation/design/vantor_icon.h"

using namespace qevkit;

// Each row pairs a case's raw value with its symbol name, in allVantorIcons order.
TEST(VantorIcon, CasesInOrderWithTheirSymbols) {
    const std::pair<const char*, const char*> rows[] = {
        {"crew", "person.3.fill"},
        {"oracle", "sparkles"},
        {"ivu", "waveform.circle.fill"},
        {"hear", "play.circle.fill"},
        {"stop", "stop.circle.fill"},
        {"owner", "person.crop.circle.badge.checkmark"},
        {"team", "person.2.fill"},
        {"org", "point.3.connected.trianglepath.dotted"},
        {"findings", "doc.text.magnifyingglass"},
        {"bylaw", "building.columns.fill"},
        {"decisions", "arrow.triangle.branch"},
        {"projects", "folder.fill"},
        {"settings", "gearshape.fill"},
        {"refresh", "arrow.clockwise"},
        {"open", "arrow.up.forward.square"},
        {"copy", "doc.on.doc.fill"},
        {"reveal", "eye.fill"},
        {"add", "plus.circle.fill"},
        {"remove", "minus.circle.fill"},
        {"export", "square.and.arrow.up"},
        {"reroll", "dice.fill"},
        {"continue", "arrow.right.circle.fill"},
        {"back", "chevron.left"},
        {"voice", "speaker.wave.2.fill"},
        {"voiceMissing", "speaker.slash.fill"},
        {"selected", "checkmark.circle.fill"},
        {"company", "building.2.fill"},
        {"dismiss", "xmark"},
        {"rename", "pencil"},
        {"info", "info.circle.fill"},
        {"profile", "person.crop.circle.fill"},
        {"ides", "chevron.left.forwardslash.chevron.right"},
        {"trust", "lock.shield.fill"},
        {"review", "text.magnifyingglass"},
        {"overview", "square.grid.2x2.fill"},
        {"clock", "clock.fill"},
        {"mic", "mic.fill"},
    };
    const auto all = allVantorIcons();
    ASSERT_EQ(all.size(), std::size(rows));
    std::set<std::string> raws;
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(rows[i].first);
        EXPECT_EQ(rawValue(all[i]), rows[i].first);
        EXPECT_EQ(symbolName(all[i]), rows[i].second);
        EXPECT_EQ(fromRawValue<VantorIcon>(rows[i].first), all[i]);
        raws.insert(std::string(rawValue(all[i])));
    }
    // The set being as large as the list shows that no two cases share a raw value.
    EXPECT_EQ(raws.size(), all.size());
    // Enumerators named after C++ keywords carry a trailing underscore, but their raw values do
    // not.
    EXPECT_EQ(fromRawValue<VantorIcon>("continue"), VantorIcon::continue_);
    EXPECT_EQ(fromRawValue<VantorIcon>("export"), VantorIcon::export_);
}

TEST(VantorIcon, OnlyExactRawValuesMakeAnIcon) {
    EXPECT_EQ(fromRawValue<VantorIcon>("ivu"), VantorIcon::ivu);
    // Each rejected string misses in its own way: wrong case, a symbol name instead of a raw
    // value, empty, the enumerator spelling with its underscore, and a case change inside the
    // name.
    for (const char* text : {"Ivu", "sparkles", "", "continue_", "voicemissing"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(fromRawValue<VantorIcon>(text), std::nullopt);
    }
    EXPECT_DOUBLE_EQ(VantorIconMetrics::secondaryOpacity, 0.35);
}
