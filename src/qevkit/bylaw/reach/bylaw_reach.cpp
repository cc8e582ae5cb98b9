/*
 * Builds the reach snapshot shown in the bylaw pane: one row per install target, classed as
 * disabled, tool absent, not reached or reached. Reached rows are marked current or drifted from
 * BylawService::status. The snapshot's counters feed the first-run card and the primary action,
 * vendorRows orders the non-mirror rows by attentionOrder, and the row and copy helpers turn each
 * state into localized text through L10n::shared().
 */
#include "qevkit/bylaw/reach/bylaw_reach.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "qevkit/bylaw/compose/bylaw_compose.h"
#include "qevkit/bylaw/install/bylaw_install.h"
#include "qevkit/foundation/core/file_time.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/core/utf8_valid.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/live/rulefiles/person_agent_file.h"

namespace qevkit {

namespace {

// Lower ranks sort first: a drifted row leads whatever its reach, followed by unreached, reached,
// absent and disabled rows; the trailing return covers a reach value outside the switch.
int reachAttentionRank(const BylawReachRow& row) {
    if (row.match == BylawReachRow::Match::drifted) return 0;
    switch (row.reach) {
        case BylawReachRow::Reach::notReached: return 1;
        case BylawReachRow::Reach::reached: return 2;
        case BylawReachRow::Reach::vendorAbsent: return 3;
        case BylawReachRow::Reach::disabledByOperator: return 4;
    }
    return 4;
}

bool reachFileHoldsBlock(const std::string& path) {
    // This reads the resolved path as given, without the home-link resolution that status uses; a
    // file that yields no data, or bytes that are not valid UTF-8, counts as holding no block.
    const QevSafeRead::Outcome read = QevSafeRead::regularFileOutcome(path, PersonAgentFile::kReadCap);
    if (!read.isData() || !isValidUtf8(read.bytes)) return false;
    // The order of the two markers is not judged here: a block written
    // backwards counts as a block, and the status says it is not current.
    return read.bytes.find(BylawService::kBeginMarkerPrefix) != std::string::npos &&
           read.bytes.find(BylawService::kEndMarker) != std::string::npos;
}

std::optional<TimePoint> reachModifiedAt(const std::string& path) {
    struct stat st {};
    // stat follows links, so a linked file reports its target's time; a failed stat leaves the row
    // with no time, and attentionOrder then skips the time comparison.
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return timePointOf(st.st_mtim);
}

}  // namespace

std::optional<std::string> BylawReachRow::explanation() const {
    const L10n& l = L10n::shared();
    switch (reach) {
        case Reach::notReached: return l.t("vl.bylaw.surface.notReachedLine");
        // A reached, current row gets no explanation line; only drift on a reached row gets one.
        case Reach::reached:
            if (match == Match::drifted) return l.t("vl.bylaw.surface.driftedLine");
            return std::nullopt;
        case Reach::vendorAbsent:
            return l.t("vl.bylaw.surface.vendorAbsent", {{"tool", BylawReachCopy::toolLabel(target)}});
        case Reach::disabledByOperator:
            return l.t("vl.bylaw.surface.disabledByOperator", {{"tool", BylawReachCopy::toolLabel(target)}});
    }
    return std::nullopt;
}

std::optional<std::string> BylawReachRow::actionTitle() const {
    // The button follows the row state: Install for an unreached row, Repair for a drifted reached
    // one, and none otherwise.
    if (reach == Reach::notReached) return L10n::shared().t("vl.bylaw.install");
    if (reach == Reach::reached && match == Match::drifted) return L10n::shared().t("vl.bylaw.repair");
    return std::nullopt;
}

std::optional<std::string> BylawReachRow::attentionGlyph() const {
    if (needsAttention()) return std::string("!");
    return std::nullopt;
}

std::string BylawReachRow::stateWord() const {
    switch (reach) {
        case Reach::reached: return match == Match::drifted ? "drifted" : "current";
        case Reach::notReached: return L10n::shared().t("vl.bylaw.notReached");
        case Reach::vendorAbsent: return L10n::shared().t("vl.bylaw.notOnThisMac");
        case Reach::disabledByOperator: return L10n::shared().t("vl.bylaw.turnedOffByYou");
    }
    return {};
}

std::string BylawReachRow::accessibilityLabel(const std::string& verified) const {
    // Reaches other than reached or notReached get the dash for "reached", and a row that is
    // neither current nor drifted gets it for "matches".
    const char* reachedWord = reach == Reach::reached ? "yes" : reach == Reach::notReached ? "no" : "\u2014";
    const char* matchWord = match == Match::current ? "current" : match == Match::drifted ? "drifted" : "\u2014";
    return L10n::shared().t("vl.bylaw.surface.rowA11y", {{"tool", BylawReachCopy::toolLabel(target)},
                                                         {"reached", reachedWord},
                                                         {"matches", matchWord},
                                                         {"verified", verified}});
}

BylawReachSnapshot BylawReachSnapshot::capture(const BylawDocument& doc, const BylawPlaces& places, TimePoint now,
                                               const BylawCrew* crew) {
    // Status is taken once for all targets and looked up by target. Once the file holds a block,
    // any status without matchesHash (hash drift, crew drift, unbalanced crew markers or an
    // unreadable file) makes the row drifted.
    std::map<BylawInstallTarget, bool> matches;
    for (const BylawInstallStatus& s : BylawService::status(doc, places, crew)) matches[s.target] = s.matchesHash;
    BylawReachSnapshot snapshot;
    for (BylawInstallTarget target : kAllBylawInstallTargets) {
        BylawReachRow row;
        row.target = target;
        row.path = places.resolvedPath(target);
        const bool toolAbsent = !BylawService::agentPresent(target, places);
        const bool holdsBlock = reachFileHoldsBlock(row.path);
        row.fileChangedAt = reachModifiedAt(row.path);
        // The operator's disable outranks an absent tool, which outranks the file's content, so a
        // disabled target whose tool is also absent shows as disabled.
        if (!doc.isEnabled(target)) {
            row.reach = BylawReachRow::Reach::disabledByOperator;
        } else if (toolAbsent) {
            row.reach = BylawReachRow::Reach::vendorAbsent;
        } else if (!holdsBlock) {
            row.reach = BylawReachRow::Reach::notReached;
        } else {
            row.reach = BylawReachRow::Reach::reached;
            auto it = matches.find(target);
            // The match state is set only on reached rows; the other branches leave it as the row
            // was built.
            row.match =
                it != matches.end() && it->second ? BylawReachRow::Match::current : BylawReachRow::Match::drifted;
        }
        // Set on every row, disabled ones included, so vendorCount counts tools that are present
        // whether they are enabled or not.
        row.vendorPresent = !toolAbsent;
        snapshot.rows.push_back(std::move(row));
    }
    // Stamped with the caller's `now` rather than read from a clock, so lastVerifiedText measures
    // from the time the caller passes.
    snapshot.capturedAt = now;
    return snapshot;
}

int BylawReachSnapshot::driftedCount() const {
    return static_cast<int>(
        std::ranges::count_if(rows, [](const auto& r) { return r.match == BylawReachRow::Match::drifted; }));
}
int BylawReachSnapshot::notReachedCount() const {
    return static_cast<int>(
        std::ranges::count_if(rows, [](const auto& r) { return r.reach == BylawReachRow::Reach::notReached; }));
}
// Counts the targets that can be installed, meaning those enabled and present, whether reached yet
// or not. Example: five targets with one disabled and one absent give 3.
int BylawReachSnapshot::need() const {
    return static_cast<int>(std::ranges::count_if(rows, [](const auto& r) {
        return r.reach == BylawReachRow::Reach::reached || r.reach == BylawReachRow::Reach::notReached;
    }));
}
int BylawReachSnapshot::ok() const {
    return static_cast<int>(std::ranges::count_if(rows, [](const auto& r) {
        return r.reach == BylawReachRow::Reach::reached && r.match == BylawReachRow::Match::current;
    }));
}
// The mirror is left out, so a computer where only the mirror applies has a vendorCount of zero.
int BylawReachSnapshot::vendorCount() const {
    return static_cast<int>(std::ranges::count_if(
        rows, [](const auto& r) { return r.target != BylawInstallTarget::vlMirror && r.vendorPresent; }));
}

std::string BylawReachSnapshot::summaryLine() const {
    // Pluralized on need(), with ok() formatted in the current locale: for need 3 and ok 2 the
    // "ok" argument is "2".
    return L10n::shared().plural("vl.bylaw.surface.summary", need(),
                                 {{"ok", L10nFormat::number(ok(), L10nFormat::currentLocale())}});
}

std::vector<BylawReachRow> BylawReachSnapshot::vendorRows() const {
    std::vector<BylawReachRow> out;
    for (const BylawReachRow& row : rows)
        if (row.target != BylawInstallTarget::vlMirror) out.push_back(row);
    // stable_sort keeps the targets' own order among rows that compare equal.
    std::ranges::stable_sort(out, attentionOrder);
    return out;
}

std::optional<BylawReachRow> BylawReachSnapshot::vantorelRow() const {
    for (const BylawReachRow& row : rows)
        if (row.target == BylawInstallTarget::vlMirror) return row;
    return std::nullopt;
}

std::string BylawReachSnapshot::lastVerifiedText(TimePoint now) const {
    if (!measured()) return L10n::shared().t("vl.bylaw.surface.never");
    // Example: a snapshot captured 3 seconds ago reads as just now, while one from 90 seconds ago
    // goes to the abbreviated relative formatter.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - capturedAt).count();
    if (seconds < 5) return L10n::shared().t("vl.bylaw.justNow");
    return L10nFormat::relative(capturedAt, now, L10nFormat::RelativeUnitsStyle::abbreviated,
                                L10nFormat::currentLocale());
}

bool BylawReachSnapshot::attentionOrder(const BylawReachRow& a, const BylawReachRow& b) {
    const int ra = reachAttentionRank(a);
    const int rb = reachAttentionRank(b);
    if (ra != rb) return ra < rb;
    // The file time decides only when both rows have one and they differ, and then the older file
    // sorts first. Otherwise the lowercased tool labels decide, so the order follows the current
    // language.
    if (a.fileChangedAt && b.fileChangedAt && *a.fileChangedAt != *b.fileChangedAt)
        return *a.fileChangedAt < *b.fileChangedAt;
    return UnicodeText::lowercased(BylawReachCopy::toolLabel(a.target)) <
           UnicodeText::lowercased(BylawReachCopy::toolLabel(b.target));
}

namespace BylawReachCopy {

// These labels also serve as the final sort key in attentionOrder.
std::string toolLabel(BylawInstallTarget target) {
    const L10n& l = L10n::shared();
    switch (target) {
        case BylawInstallTarget::vlMirror: return l.t("vl.bylaw.vantorelSOwnCopy");
        case BylawInstallTarget::claudeGlobal: return l.t("vl.bylaw.claudeCode");
        case BylawInstallTarget::agentsMdHome: return l.t("vl.bylaw.agentsMdShared");
        case BylawInstallTarget::cursorRulesHome: return l.t("vl.bylaw.cursor");
        case BylawInstallTarget::grokInstructionsHome: return l.t("vl.bylaw.grok");
    }
    return {};
}

std::string toolDescription(BylawInstallTarget target) {
    const L10n& l = L10n::shared();
    switch (target) {
        case BylawInstallTarget::vlMirror: return l.t("vl.bylaw.vantorelKeepsItsOwn");
        case BylawInstallTarget::claudeGlobal: return l.t("vl.bylaw.writtenIntoTheGlobalInstructions");
        case BylawInstallTarget::agentsMdHome: return l.t("vl.bylaw.theFileSeveralToolsRead");
        case BylawInstallTarget::cursorRulesHome: return l.t("vl.bylaw.writtenAsAUserRule");
        case BylawInstallTarget::grokInstructionsHome: return l.t("vl.bylaw.writtenIntoGrokSInstruction");
    }
    return {};
}

// Example: ok 3, total 5 and failed {"A", "B"} fill tools with "A, B" and count with 2. With no
// failures, the new-session line is joined straight onto the success line.
std::string partialInstall(int ok, int total, const std::vector<std::string>& failed) {
    const L10n& l = L10n::shared();
    if (failed.empty())
        return l.t("vl.bylaw.wroteToOfTools", {{"ok", std::to_string(ok)}, {"total", std::to_string(total)}}) +
               l.t("vl.bylaw.startANewAgentSession");
    std::string tools;
    for (const std::string& label : failed) tools += (tools.empty() ? "" : ", ") + label;
    return l.t("vl.bylaw.wroteToOfToolsFailed", {{"ok", std::to_string(ok)},
                                                 {"total", std::to_string(total)},
                                                 {"count", std::to_string(failed.size())},
                                                 {"tools", tools}});
}

}  // namespace BylawReachCopy

}  // namespace qevkit
