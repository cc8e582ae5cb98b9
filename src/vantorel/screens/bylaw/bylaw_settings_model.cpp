/*
 * Backs the bylaw settings tab with a document, a crew snapshot, a reach snapshot and a crew-file
 * report, all held as members. appear() fills them first; until then doc_ is empty and every
 * commit, capture and line builder returns early. Each switch that touches the document goes
 * through commitOne, which edits a copy, commits it through the store and recaptures reach so the
 * chips follow the new document. applyCrew and repair re-read the crew from the supplier, rebuild
 * the crew report and leave a one-line note. CrewBylawStatusLine turns a crew block outcome and a
 * report into the sentence under the crew switch.
 */
#include "vantorel/screens/bylaw/bylaw_settings_model.h"

#include "qevkit/bylaw/crew/crew_roster_reading.h"
#include "qevkit/crew/store/crew_store.h"

#include <unicode/listformatter.h>

#include <algorithm>

#include "qevkit/bylaw/drift/bylaw_drift_alerts.h"
#include "qevkit/foundation/core/defaults.h"
#include "qevkit/foundation/core/icu_utf8.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"

namespace vantorel {

// The store is built once from the support folder and copied into the returned function. Each call
// reads the roster again, so a change to the crew file shows at the next call. The assistant name
// comes from the shared localisation, not from the crew file.
std::function<qevkit::BylawCrew()> crewOnDutyFrom(const std::string& supportFolder) {
    const qevkit::crew::CrewStore store(qevkit::crew::CrewStore::defaultPath(supportFolder));
    return [store] {
        qevkit::BylawCrew crew;
        crew.seats = qevkit::readCrewRoster(store, qevkit::L10n::shared()).seatsOnDuty();
        crew.assistant = qevkit::L10n::shared().assistantName();
        return crew;
    };
}

namespace {

using Outcome = qevkit::BylawService::CrewFileReport::Outcome;
using Entry = qevkit::BylawService::CrewFileReport::Entry;

// Keeps the report's entries whose outcome passes keep, in report order. A missing report gives an
// empty list, so callers treat "no report" the same as "nothing matched".
std::vector<Entry> settingsEntriesWhere(const std::optional<qevkit::BylawService::CrewFileReport>& report,
                                        const std::function<bool(Outcome)>& keep) {
    std::vector<Entry> out;
    if (!report) return out;
    for (const Entry& entry : report->entries)
        if (keep(entry.outcome)) out.push_back(entry);
    return out;
}

}  // namespace

bool BylawSettingsModel::driftAlertsOn() const {
    // Drift alerts count as on until the key has been written once.
    return parts_.defaults.boolean(qevkit::BylawDriftAlerts::kEnabledKey).value_or(true);
}

// Example: with home "/Users/a", "/Users/a/.tool/law.md" shows as "~/.tool/law.md" and "/Users/a"
// alone as "~". "/Users/ab/x" stays whole because the character after the prefix is not '/'. An
// empty home or "/" is skipped, since either would match nearly every path.
std::string BylawSettingsModel::shownPath(const std::string& path) const {
    const std::string& home = parts_.store.places.home;
    if (!home.empty() && home != "/" && path.starts_with(home) &&
        (path.size() == home.size() || path[home.size()] == '/'))
        return "~" + path.substr(home.size());
    return path;
}

void BylawSettingsModel::capture() {
    if (!doc_) return;
    // Reach is taken against the clock's current time and the crew snapshot held in crew_, so
    // crew_ must be up to date before this runs.
    reach_ = qevkit::BylawReachSnapshot::capture(*doc_, parts_.store.places, parts_.store.clock->now(), &crew_);
}

// Reloads everything from the store. The crew report is asked for with false here, where applyCrew
// passes true.
void BylawSettingsModel::appear() {
    doc_ = qevkit::BylawService::loadDocument(parts_.store);
    // Without a crew supplier the crew is empty rather than left as before.
    crew_ = parts_.crew ? parts_.crew() : qevkit::BylawCrew{};
    capture();
    crewReport_ = qevkit::BylawService::crewReport(*doc_, crew_, false, parts_.store.places);
}

// The change runs on a copy, and commitEdits receives both the edited and the current document.
// Its result replaces doc_, and reach is captured again so the rows match what was written. With
// no document loaded, nothing happens.
void BylawSettingsModel::commitOne(const std::function<void(qevkit::BylawDocument&)>& change) {
    if (!doc_) return;
    qevkit::BylawDocument edited = *doc_;
    change(edited);
    doc_ = qevkit::BylawService::commitEdits(edited, *doc_, parts_.store);
    capture();
}

void BylawSettingsModel::setAutoRepair(bool on) {
    commitOne([on](qevkit::BylawDocument& d) { d.enforced = on; });
}

// Turning a target off erases every occurrence of it. Turning it on appends only when it is not
// already enabled, so the list holds no duplicates.
void BylawSettingsModel::setTargetEnabled(qevkit::BylawInstallTarget target, bool on) {
    commitOne([target, on](qevkit::BylawDocument& d) {
        if (!on)
            std::erase(d.enabledTargets, target);
        else if (!d.isEnabled(target))
            d.enabledTargets.push_back(target);
    });
}

// Drift alerts live in defaults, not in the document, so no commit and no reach capture follow.
void BylawSettingsModel::setDriftAlerts(bool on) { parts_.defaults.set(qevkit::BylawDriftAlerts::kEnabledKey, on); }

// The commit comes first, so applyCrew builds its report from the document that already has the
// new includeCrew value.
void BylawSettingsModel::setIncludeCrew(bool on) {
    commitOne([on](qevkit::BylawDocument& d) { d.includeCrew = on; });
    applyCrew();
}

void BylawSettingsModel::applyCrew() {
    if (!doc_) return;
    crew_ = parts_.crew ? parts_.crew() : qevkit::BylawCrew{};
    // The crew is read again here, so an edit to the crew file since appear() is picked up.
    crewReport_ = qevkit::BylawService::crewReport(*doc_, crew_, true, parts_.store.places);
    // Refused entries are joined as "path — refusal" with "; " between them. Two refusals give "a
    // — r1; b — r2". With none, the note is cleared, which also drops an earlier repair note.
    std::string refused;
    for (const Entry& entry : crewReport_->entries)
        if (entry.outcome == Outcome::refused)
            refused += (refused.empty() ? "" : "; ") + entry.path + " \u2014 " + entry.refusal;
    note_ = refused.empty() ? std::nullopt : std::optional(refused);
    capture();
}

void BylawSettingsModel::repair() {
    crew_ = parts_.crew ? parts_.crew() : qevkit::BylawCrew{};
    // On success the note is the plural repaired count, for example 3 entries giving the
    // "repaired" text for 3. On failure the note is the error's description. Either way the
    // document, report and reach are reloaded below.
    const auto repaired = qevkit::BylawService::repairDrift(crew_, parts_.store);
    if (repaired)
        note_ = qevkit::L10n::shared().plural("vl.prefs.bylaw.repaired", static_cast<std::int64_t>(repaired->size()));
    else
        note_ = repaired.error().description();
    doc_ = qevkit::BylawService::loadDocument(parts_.store);
    crewReport_ = qevkit::BylawService::crewReport(*doc_, crew_, false, parts_.store.places);
    // Capture runs before publish, so listeners receive the snapshot taken after the repair.
    capture();
    if (parts_.publish) parts_.publish(reach_);
}

std::string BylawSettingsModel::deviceLine() const {
    if (!doc_) return {};
    // The hash shown is the first 12 characters of the effective hash. substr clamps, so a shorter
    // hash is shown whole.
    const auto compose = qevkit::BylawService::composeEffective(*doc_);
    return qevkit::L10n::shared().t(
        "vl.prefs.bylaw.deviceLine",
        {{"title", doc_->title}, {"version", doc_->version}, {"hash", compose.effectiveHash.substr(0, 12)}});
}

std::optional<std::string> BylawSettingsModel::crewLine() const {
    if (!doc_) return std::nullopt;
    std::optional<qevkit::CrewBylawBlock::Outcome> outcome;
    // The block is built only when the document includes the crew. Otherwise outcome stays empty
    // and the status line is absent.
    if (doc_->includeCrew) outcome = qevkit::CrewBylawBlock::build(crew_.seats, crew_.wording, crew_.assistant);
    // The seats are copied into the lookup, which searches them by id. An unknown id reads as an
    // em dash.
    const std::vector<qevkit::CrewSeat> seats = crew_.seats;
    return CrewBylawStatusLine::text(outcome, crewReport_, [seats](const std::string& id) {
        for (const qevkit::CrewSeat& seat : seats)
            if (seat.seatId == id) return seat.displayName;
        return std::string("\u2014");
    });
}

qevkit::ColorToken BylawSettingsModel::chipColor(const qevkit::BylawReachRow& row) {
    using R = qevkit::BylawReachRow::Reach;
    using M = qevkit::BylawReachRow::Match;
    // Not reached is blocked. A missing vendor or a target the operator turned off is unverified.
    // A reached row is observed when current, attention when drifted, and unverified for any other
    // match.
    switch (row.reach) {
        case R::notReached: return qevkit::StateColor::blocked;
        case R::vendorAbsent:
        case R::disabledByOperator: return qevkit::StateColor::unverified;
        case R::reached:
            if (row.match == M::current) return qevkit::StateColor::observed;
            if (row.match == M::drifted) return qevkit::StateColor::attention;
            return qevkit::StateColor::unverified;
    }
    // Reached only by a reach value outside the listed cases.
    return qevkit::StateColor::unverified;
}

namespace CrewBylawStatusLine {

// Joins the tool labels with ICU's list formatter for the current locale. In English, three labels
// read "A, B, and C". If the formatter cannot be made or formatting fails, the labels are joined
// with ", " instead.
std::string tools(const std::vector<Entry>& entries) {
    std::vector<icu::UnicodeString> names;
    for (const Entry& entry : entries)
        names.push_back(qevkit::IcuUtf8::unicode(qevkit::BylawReachCopy::toolLabel(entry.target)));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::ListFormatter> formatter(
        icu::ListFormatter::createInstance(icu::Locale(qevkit::L10nFormat::currentLocale().c_str()), status));
    icu::UnicodeString joined;
    if (U_SUCCESS(status) && formatter) {
        formatter->format(names.data(), static_cast<int32_t>(names.size()), joined, status);
        if (U_SUCCESS(status)) return qevkit::IcuUtf8::utf8(joined);
    }
    std::string plain;
    for (const Entry& entry : entries)
        plain += (plain.empty() ? "" : ", ") + qevkit::BylawReachCopy::toolLabel(entry.target);
    return plain;
}

std::string withStaleBlock(std::string line, const std::optional<qevkit::BylawService::CrewFileReport>& report) {
    // Appends the "still carried" sentence naming every tool whose outcome is notYet. With none,
    // the line comes back unchanged.
    const std::vector<Entry> stale = settingsEntriesWhere(report, [](Outcome o) { return o == Outcome::notYet; });
    if (stale.empty()) return line;
    return line + " " + qevkit::L10n::shared().t("vl.prefs.bylaw.crew.stillCarried", {{"tools", tools(stale)}});
}

// The cases run in order. No outcome gives no line. A refused block names the seat, and nobody on
// duty has its own sentence; both also get the stale tools. Otherwise a report is needed. Example:
// outcomes carried, notYet and withoutLaw leave two law files, one of them carried, so "1 of 2" is
// followed by the not-there-yet tools. With no law files at all, only the no-law-file sentence is
// returned.
std::optional<std::string> text(const std::optional<qevkit::CrewBylawBlock::Outcome>& outcome,
                                const std::optional<qevkit::BylawService::CrewFileReport>& report,
                                const std::function<std::string(const std::string& seatId)>& seatName) {
    if (!outcome) return std::nullopt;
    const qevkit::L10n& l = qevkit::L10n::shared();
    if (const auto* refused = std::get_if<qevkit::CrewBylawBlock::Outcome::Refused>(&outcome->value))
        return withStaleBlock(l.t("vl.prefs.bylaw.crew.refused", {{"seat", seatName(refused->seatId)}}), report);
    if (std::holds_alternative<qevkit::CrewBylawBlock::Outcome::NobodyOnDuty>(outcome->value))
        return withStaleBlock(l.t("vl.prefs.bylaw.crew.nobodyOnDuty"), report);
    if (!report) return std::nullopt;
    const std::vector<Entry> law = settingsEntriesWhere(report, [](Outcome o) { return o != Outcome::withoutLaw; });
    if (law.empty()) return l.t("vl.prefs.bylaw.crew.noLawFile");
    const auto count = std::ranges::count_if(law, [](const Entry& e) { return e.outcome == Outcome::carried; });
    std::string line =
        l.t("vl.prefs.bylaw.crew.count", {{"done", std::to_string(count)}, {"total", std::to_string(law.size())}});
    // Unbalanced and refused files are both reported as left unchanged, in one sentence naming
    // their tools.
    const std::vector<Entry> unchanged =
        settingsEntriesWhere(report, [](Outcome o) { return o == Outcome::unbalanced || o == Outcome::refused; });
    if (!unchanged.empty()) line += " " + l.t("vl.prefs.bylaw.crew.leftUnchanged", {{"tools", tools(unchanged)}});
    const std::vector<Entry> notYet = settingsEntriesWhere(report, [](Outcome o) { return o == Outcome::notYet; });
    if (!notYet.empty()) line += " " + l.t("vl.prefs.bylaw.crew.notThereYet", {{"tools", tools(notYet)}});
    return line;
}

}  // namespace CrewBylawStatusLine

}  // namespace vantorel
