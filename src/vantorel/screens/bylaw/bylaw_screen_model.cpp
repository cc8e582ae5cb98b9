/*
 * Holds the bylaw screen's state and carries out its actions without any widget. It keeps the
 * edited document beside the last stored one and the last measured reach, and the view reads these
 * after each change. Reach measurement, cloud pulls and diagnostics run through the hooks in
 * BylawScreenParts, either in place or on the pool. Answers from the pool are dropped once the
 * shared alive_ flag is false. A newer reach request supersedes an older one through the
 * reachAsked_ and reachTaken_ counters. Each mutation ends in changed(), which calls the view's
 * onChange_ so it can redraw.
 */
#include "vantorel/screens/bylaw/bylaw_screen_model.h"

#include <algorithm>

#include "qevkit/foundation/core/scheduler.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"

namespace vantorel {

namespace {

using qevkit::BylawFeedback;
using qevkit::BylawInstallTarget;
using qevkit::L10n;

// Joins ranks with " › ", so {"enterprise", "group"} gives "enterprise › group"; an empty list
// gives the translation of emptyKey instead.
std::string screenJoinedRanks(const std::vector<std::string>& ranks, std::string_view emptyKey) {
    if (ranks.empty()) return L10n::shared().t(emptyKey);
    std::string out;
    for (const std::string& rank : ranks) out += (out.empty() ? "" : " \u203A ") + rank;
    return out;
}

std::string screenOnOff(bool on) { return L10n::shared().t(on ? "vl.bylaw.surface.on" : "vl.bylaw.surface.off"); }

}  // namespace

// Gives the pane's stable string name; a value outside the enum falls back to "reach", the model's
// starting pane.
std::string_view rawValue(BylawScreenModel::Pane pane) {
    switch (pane) {
        case BylawScreenModel::Pane::effective: return "effective";
        case BylawScreenModel::Pane::reach: return "reach";
        case BylawScreenModel::Pane::doctor: return "doctor";
    }
    return "reach";
}

// Starts from the default document stamped with the store's clock, and copies it into savedDoc_ so
// nothing counts as dirty before appear() loads the stored one.
BylawScreenModel::BylawScreenModel(BylawScreenParts parts)
    : parts_(std::move(parts)),
      doc_(qevkit::BylawDocument::defaultDocument(parts_.store.clock->now())),
      savedDoc_(doc_) {}

// Clearing the flag makes every pending pool, diagnostics and timer callback drop its answer; the
// pending feedback timer is also cancelled.
BylawScreenModel::~BylawScreenModel() {
    *alive_ = false;
    if (feedbackTimer_ != 0) parts_.scheduler.cancel(feedbackTimer_);
}

void BylawScreenModel::appear() {
    // Runs only on the first showing, so returning to the destination keeps unsaved edits.
    if (loaded_) return;
    loaded_ = true;
    doc_ = qevkit::BylawService::loadDocument(parts_.store);
    savedDoc_ = doc_;
    if (parts_.refreshVaultSummary) parts_.refreshVaultSummary();
    refreshReach();
}

void BylawScreenModel::refreshReach() { refreshReachThen({}); }

void BylawScreenModel::refreshReachThen(std::function<void()> then) {
    // Callbacks pile up until some reach is adopted, so callbacks from superseded requests also
    // run when the newest answer lands.
    if (then) afterReach_.push_back(std::move(then));
    // The reach is of the stored document, never of unsaved edits. The
    // document and the crew are read here; the files are read and hashed by
    // the work, which holds copies only.
    auto work = [stored = qevkit::BylawService::loadDocument(parts_.store), places = parts_.store.places,
                 now = parts_.store.clock->now(), crew = parts_.crew ? parts_.crew() : qevkit::BylawCrew{}] {
        return qevkit::BylawReachSnapshot::capture(stored, places, now, &crew);
    };
    // Each request takes a new number; reachInFlight() is true until adoptReach copies it into
    // reachTaken_.
    const std::uint64_t asked = ++reachAsked_;
    // With no pool the work runs in place, and the snapshot is adopted before this returns.
    if (!parts_.runReach) return adoptReach(work());
    parts_.runReach(std::move(work), [this, alive = alive_, asked](qevkit::BylawReachSnapshot reach) {
        // An older request answering late is dropped: a newer one is under way.
        if (*alive && asked == reachAsked_) adoptReach(std::move(reach));
    });
}

void BylawScreenModel::adoptReach(qevkit::BylawReachSnapshot reach) {
    // Marks every request up to the newest as answered, since only the newest answer gets here by
    // way of the pool.
    reachTaken_ = reachAsked_;
    reach_ = std::move(reach);
    if (parts_.publish) parts_.publish(reach_);
    // Moved out before the callbacks run, because a callback such as the install report can call
    // show() or ask for another reach.
    std::vector<std::function<void()>> after = std::move(afterReach_);
    afterReach_.clear();
    for (const auto& then : after) then();
    changed();
}

// After a commit the edited and saved documents are equal, so isDeviceDirty() turns false.
void BylawScreenModel::adoptCommitted(qevkit::BylawDocument doc) {
    doc_ = std::move(doc);
    savedDoc_ = doc_;
}

void BylawScreenModel::commitEdits() {
    adoptCommitted(qevkit::BylawService::commitEdits(doc_, savedDoc_, parts_.store));
}

void BylawScreenModel::persist() {
    // Commits first, because the reach is always measured from the stored document.
    commitEdits();
    refreshReach();
}

void BylawScreenModel::save() {
    persist();
    show(BylawFeedback::Kind::success, L10n::shared().t("vl.bylaw.surface.saved"));
}

bool BylawScreenModel::isDeviceDirty() const {
    // Only these six fields count; enabledTargets is left out because toggling a target persists
    // at once.
    return doc_.title != savedDoc_.title || doc_.version != savedDoc_.version ||
           doc_.bodyMarkdown != savedDoc_.bodyMarkdown || doc_.enforced != savedDoc_.enforced ||
           doc_.enterprise != savedDoc_.enterprise || doc_.group != savedDoc_.group;
}

void BylawScreenModel::requestPane(Pane pane) {
    if (pane == pane_) return;
    // Leaving the effective pane with unsaved edits only records the wanted pane; answerUnsaved
    // then decides whether to switch.
    if (pane_ == Pane::effective && isDeviceDirty()) return set(pendingPane_, std::optional(pane));
    set(pane_, pane);
}

BylawInstallTarget BylawScreenModel::previewCandidate() const {
    // Prefers the first vendor row that is not reached or has drifted, then the first vendor row
    // of any state, then the mirror when there are no vendor rows.
    const std::vector<qevkit::BylawReachRow> vendors = reach_.vendorRows();
    for (const auto& row : vendors)
        if (row.reach == qevkit::BylawReachRow::Reach::notReached || row.match == qevkit::BylawReachRow::Match::drifted)
            return row.target;
    if (!vendors.empty()) return vendors.front().target;
    return BylawInstallTarget::vlMirror;
}

qevkit::BylawPrimaryAction BylawScreenModel::primaryAction() const {
    return qevkit::BylawPrimaryAction::resolve(reach_);
}

void BylawScreenModel::runPrimary() {
    switch (primaryAction().kind) {
        case qevkit::BylawPrimaryAction::Kind::install: return installAll();
        case qevkit::BylawPrimaryAction::Kind::repair: return repair();
        case qevkit::BylawPrimaryAction::Kind::verify: return refreshReach();
        case qevkit::BylawPrimaryAction::Kind::edit:
            // Set directly: the unsaved-edits guard applies only to leaving the effective pane,
            // never to entering it.
            pane_ = Pane::effective;
            editorExpanded_ = true;
            return changed();
    }
}

void BylawScreenModel::show(BylawFeedback::Kind kind, std::string text) {
    // Ids start at 1 and only grow, so each line can be recognised by its timer.
    const std::uint64_t id = nextFeedbackId_++;
    feedback_ = Feedback{id, kind, std::move(text)};
    if (kind == BylawFeedback::Kind::success) {
        // Only this line is cleared: a later one has another id.
        std::weak_ptr<bool> alive = alive_;
        // Only the newest timer's handle is kept, which is the one the destructor cancels; each
        // older timer still checks the flag and the id.
        feedbackTimer_ = parts_.scheduler.postAfter(kSuccessLineLife, [this, alive, id] {
            if (alive.expired() || !*alive.lock()) return;
            if (feedback_ && feedback_->id == id) {
                feedback_.reset();
                changed();
            }
        });
    }
    changed();
}

// Clears the line at once; any running timer then finds no line, or another id, and does nothing.
void BylawScreenModel::dismissFeedback() { set(feedback_, std::optional<Feedback>{}); }

std::string BylawScreenModel::badgeText() const {
    // A need of zero shows "not measured" rather than "0/0 current".
    if (reach_.need() == 0) return L10n::shared().t("qev.honest.notMeasured");
    // The sidebar badge's "ok/need", then the fixed word.
    return std::to_string(reach_.ok()) + "/" + std::to_string(reach_.need()) + " current";
}

qevkit::ColorToken BylawScreenModel::badgeTone() const {
    // The signal tone appears only when every needed target is current, so 4/4 gets it, while 3/4
    // and an unmeasured 0/0 get the beacon tone.
    return reach_.need() > 0 && reach_.ok() == reach_.need() ? qevkit::Theme::signal : qevkit::Theme::beacon;
}

std::optional<BylawScreenModel::Advisory> BylawScreenModel::advisory() const {
    // The repull banner takes priority; the multi-team note shows only when there are two or more
    // vault teams and no repull is pending.
    if (parts_.needsRepull && parts_.needsRepull())
        return Advisory{L10n::shared().t("vl.bylaw.yourTeamChangedPullThe"), qevkit::Theme::beacon,
                        "bylaw-needs-repull-banner"};
    const std::int64_t teams = parts_.vaultTeamCount ? parts_.vaultTeamCount() : 0;
    if (teams >= 2)
        return Advisory{
            L10n::shared().t("vl.bylaw.surface.multiTeam",
                             {{"count", qevkit::L10nFormat::number(teams, qevkit::L10nFormat::currentLocale())},
                              {"team", L10n::shared().t("vl.bylaw.teamNameNotSyncedTo")}}),
            qevkit::Theme::vantorMuted, "bylaw-multi-team-advisory"};
    return std::nullopt;
}

void BylawScreenModel::answerReset(bool replace) {
    confirmReset_ = false;
    if (replace) {
        // Replaces only the edited document; savedDoc_ is untouched, so the default remains an
        // unsaved edit until saved.
        doc_ = qevkit::BylawDocument::defaultDocument(parts_.store.clock->now());
        return show(BylawFeedback::Kind::success, L10n::shared().t("vl.bylaw.surface.defaultLoaded"));
    }
    changed();
}

void BylawScreenModel::answerDisable(bool turnOff) {
    // The pending target is read and cleared first, so a "no" answer or a missing target leaves
    // the document as it was.
    const std::optional<BylawInstallTarget> target = pendingDisable_;
    pendingDisable_.reset();
    if (turnOff && target) {
        std::erase(doc_.enabledTargets, *target);
        // Persisted at once, which remeasures the reach without the disabled target.
        return persist();
    }
    changed();
}

void BylawScreenModel::answerUnsaved(UnsavedAnswer answer) {
    const std::optional<Pane> wanted = pendingPane_;
    pendingPane_.reset();
    switch (answer) {
        case UnsavedAnswer::save:
            // save() commits and remeasures before the switch, so the new pane opens on the stored
            // document.
            save();
            if (wanted) pane_ = *wanted;
            break;
        case UnsavedAnswer::discard:
            doc_ = savedDoc_;
            if (wanted) pane_ = *wanted;
            break;
        case UnsavedAnswer::keepEditing: break;
    }
    changed();
}

// Commits the edits, then installs the document as reloaded from the store, so the written file
// matches what the reach later measures.
void BylawScreenModel::installOne(BylawInstallTarget target) {
    commitEdits();
    const qevkit::BylawCrew crew = parts_.crew ? parts_.crew() : qevkit::BylawCrew{};
    const qevkit::BylawDocument stored = qevkit::BylawService::loadDocument(parts_.store);
    const auto written = qevkit::BylawService::install(stored, target, parts_.store.places, crew);
    refreshReach();
    const L10n& l = L10n::shared();
    if (written)
        show(BylawFeedback::Kind::success,
             l.t("vl.bylaw.surface.wroteTool", {{"tool", qevkit::BylawReachCopy::toolLabel(target)}}) + " " +
                 l.t("vl.bylaw.startANewAgentSession"));
    else
        show(BylawFeedback::Kind::failure,
             l.t("vl.bylaw.surface.installFailure",
                 {{"path", parts_.store.places.resolvedPath(target)}, {"reason", written.error()}}));
}

void BylawScreenModel::setTargetEnabled(BylawInstallTarget target, bool on) {
    // Turning a target off only asks for confirmation through pendingDisable_; turning one on that
    // is already enabled does nothing.
    if (!on) return set(pendingDisable_, std::optional(target));
    if (doc_.isEnabled(target)) return;
    doc_.enabledTargets.push_back(target);
    persist();
}

void BylawScreenModel::openPreview(std::optional<BylawInstallTarget> target) {
    set(previewTarget_, std::optional(target.value_or(previewCandidate())));
}

void BylawScreenModel::closePreview() { set(previewTarget_, std::optional<BylawInstallTarget>{}); }

void BylawScreenModel::copyPath(BylawInstallTarget target) {
    if (parts_.copy) parts_.copy(parts_.store.places.resolvedPath(target));
    show(BylawFeedback::Kind::success, L10n::shared().t("vl.bylaw.pathCopied"));
}

void BylawScreenModel::reveal(BylawInstallTarget target) {
    if (parts_.reveal) parts_.reveal(parts_.store.places.resolvedPath(target));
}

std::string BylawScreenModel::previewBlock() const {
    const auto c = compose();
    // Built from the edited document rather than the stored one, so the preview shows the edits
    // before they are saved.
    return qevkit::BylawService::markerBlock(c.body, doc_.version, c.effectiveHash);
}

void BylawScreenModel::copyPreviewBlock() {
    if (parts_.copy) parts_.copy(previewBlock());
    show(BylawFeedback::Kind::success, L10n::shared().t("vl.bylaw.blockCopied"));
}

void BylawScreenModel::installFromPreview() {
    // The preview is closed before the install, whose feedback then redraws the view.
    const std::optional<BylawInstallTarget> target = previewTarget_;
    previewTarget_.reset();
    if (target) return installOne(*target);
    changed();
}

void BylawScreenModel::reportInstall(
    const std::expected<std::vector<std::string>, qevkit::BylawService::InstallFailure>& outcome, bool repairing) {
    // The line counts against the reach measured after the writes.
    refreshReachThen([this, outcome, repairing] { showInstallOutcome(outcome, repairing); });
}

void BylawScreenModel::showInstallOutcome(
    const std::expected<std::vector<std::string>, qevkit::BylawService::InstallFailure>& outcome, bool repairing) {
    const L10n& l = L10n::shared();
    // On failure the line counts the files written against the new need and names the failed
    // tools.
    if (!outcome) {
        std::vector<std::string> failed;
        for (const auto& f : outcome.error().failed) failed.push_back(qevkit::BylawReachCopy::toolLabel(f.target));
        return show(BylawFeedback::Kind::failure,
                    qevkit::BylawReachCopy::partialInstall(static_cast<int>(outcome.error().written.size()),
                                                           reach_.need(), failed));
    }
    if (!repairing)
        return show(BylawFeedback::Kind::success,
                    qevkit::BylawReachCopy::partialInstall(static_cast<int>(outcome->size()), reach_.need(), {}));
    // A repair that wrote nothing gets its own line rather than "repaired 0".
    if (outcome->empty()) return show(BylawFeedback::Kind::success, l.t("vl.bylaw.nothingNeededRepairing"));
    show(BylawFeedback::Kind::success,
         l.plural("vl.bylaw.surface.repaired", static_cast<std::int64_t>(outcome->size())) + " " +
             l.t("vl.bylaw.startANewAgentSession"));
}

void BylawScreenModel::installAll() {
    commitEdits();
    const qevkit::BylawCrew crew = parts_.crew ? parts_.crew() : qevkit::BylawCrew{};
    const qevkit::BylawDocument stored = qevkit::BylawService::loadDocument(parts_.store);
    // Install and repair both commit first, so pending edits go out with the write.
    reportInstall(qevkit::BylawService::installAll(stored, crew, parts_.store), false);
}

void BylawScreenModel::repair() {
    commitEdits();
    const qevkit::BylawCrew crew = parts_.crew ? parts_.crew() : qevkit::BylawCrew{};
    // Repair works from the store alone, so the stored document is not reloaded here.
    reportInstall(qevkit::BylawService::repairDrift(crew, parts_.store), true);
}

void BylawScreenModel::pullCloudLayers() {
    // A second click while a pull runs is ignored; pullInFlight_ is cleared only in adoptPull.
    if (pullInFlight_) return;
    set(pullInFlight_, true);
    qevkit::BylawCloudPull::Inputs in{parts_.endpoint ? parts_.endpoint() : std::string(), {}, {}, nullptr,
                                      parts_.credentials, parts_.client.get()};
    if (!parts_.runPull) return takeFetched(qevkit::BylawCloudPull::fetch(in));
    // The fetch keeps its own client. A screen closed before the answer
    // still has the layers committed and acknowledged, away from the GUI
    // thread, over the document as stored then.
    auto work = [in, client = parts_.client]() mutable {
        // The work's copy of `in` points at the client it holds itself, so the raw pointer stays
        // valid on the pool however long the fetch takes.
        in.client = client.get();
        return qevkit::BylawCloudPull::fetch(in);
    };
    parts_.runPull(std::move(work), [this, alive = alive_, runPull = parts_.runPull, store = parts_.store,
                                     client = parts_.client](qevkit::BylawCloudPull::Result result) {
        // While the screen lives, the answer goes through takeFetched; after it closes, only a
        // fetch that produced layers is carried on.
        if (*alive) return takeFetched(std::move(result));
        if (!result.fetched) return;
        // The copied runPull, store and client let this job run without the model: it merges the
        // layers into the stored document, commits them and acknowledges, and its result is
        // ignored.
        runPull(
            [fetched = *result.fetched, store, client] {
                const qevkit::BylawDocument stored = qevkit::BylawService::loadDocument(store);
                const qevkit::BylawDocument committed = qevkit::BylawService::commitEdits(
                    qevkit::BylawCloudPull::withLayers(stored, fetched.response), stored, store);
                return qevkit::BylawCloudPull::acknowledge(fetched, committed, *client);
            },
            [](qevkit::BylawCloudPull::Result) {});
    });
}

void BylawScreenModel::takeFetched(qevkit::BylawCloudPull::Result result) {
    // A pull that produced no layers, such as a failure or a stop before fetching, goes straight
    // to adoptPull.
    if (!result.fetched) return adoptPull(result);
    // The layers go into the document as it stands now: what was typed while
    // the team cloud answered is committed with them, not replaced.
    doc_ = qevkit::BylawCloudPull::withLayers(std::move(doc_), result.fetched->response);
    // Commits the merged document at once, including any edits typed during the fetch, before the
    // acknowledgement.
    commitEdits();
    changed();
    if (!parts_.runPull) return adoptPull(qevkit::BylawCloudPull::acknowledge(*result.fetched, doc_, *parts_.client));
    // The acknowledgement gets a copy of the committed document, so later edits on the GUI thread
    // do not reach it.
    parts_.runPull([fetched = std::move(*result.fetched), committed = doc_,
                    client = parts_.client] { return qevkit::BylawCloudPull::acknowledge(fetched, committed, *client); },
                   [this, alive = alive_](qevkit::BylawCloudPull::Result acknowledged) {
                       if (*alive) adoptPull(acknowledged);
                   });
}

void BylawScreenModel::adoptPull(const qevkit::BylawCloudPull::Result& result) {
    // The committed document was taken in when the answer came; edits made
    // since are the screen's and stay.
    if (result.completed) {
        ackFailed_ = result.ackFailed;
        refreshReach();
        lastPullTeamShort_ = result.lastPullTeamShort;
        if (parts_.clearRepull) parts_.clearRepull();
        lastPullDetail_ = result.lastPullDetail;
    }
    if (result.refreshVaultSummary && parts_.refreshVaultSummary) parts_.refreshVaultSummary();
    // Cleared for every result, completed or not, so the pull button works again.
    pullInFlight_ = false;
    show(result.feedback.kind, result.feedback.text);
}

void BylawScreenModel::openTeamSettings() {
    if (parts_.openTeamSettings) parts_.openTeamSettings();
}

qevkit::BylawService::EffectiveCompose BylawScreenModel::compose() const {
    return qevkit::BylawService::composeEffective(doc_);
}

std::string BylawScreenModel::effectiveLine() const {
    const auto c = compose();
    return L10n::shared().t("vl.bylaw.surface.effectiveLine",
                            {{"hash", c.effectiveHash.substr(0, 12)},
                             {"ranks", screenJoinedRanks(c.ranks, "vl.bylaw.surface.rankDevice")},
                             {"state", screenOnOff(c.enforced)}});
}

void BylawScreenModel::copyEffectiveHash() {
    if (parts_.copy) parts_.copy(compose().effectiveHash);
    show(BylawFeedback::Kind::success, L10n::shared().t("vl.bylaw.effectiveHashCopied"));
}

void BylawScreenModel::copyEffectiveBody() {
    if (parts_.copy) parts_.copy(compose().body);
    show(BylawFeedback::Kind::success, L10n::shared().t("vl.bylaw.effectiveLawCopied"));
}

void BylawScreenModel::applyBlueprint(const qevkit::BylawBlueprint& blueprint, BlueprintTarget target) {
    const L10n& l = L10n::shared();
    // A device blueprint replaces only the title and body, resets the version to "1.0.0" and opens
    // the editor; nothing is stored until it is saved.
    if (target == BlueprintTarget::device) {
        doc_.title = blueprint.title;
        doc_.bodyMarkdown = blueprint.body;
        doc_.version = "1.0.0";
        editorExpanded_ = true;
        return show(BylawFeedback::Kind::success,
                    l.t("vl.bylaw.surface.loadedBlueprint", {{"title", blueprint.title}}));
    }
    // Enterprise and group blueprints become a local layer stamped with the store's clock; because
    // isDeviceDirty compares both layers, they too wait for a save.
    qevkit::BylawLayerSnapshot layer{"1.0.0", blueprint.title, blueprint.body,
                                     true,    "blueprint",     parts_.store.clock->now()};
    const std::string draft = l.t("vl.bylaw.localDraftNotPublished");
    if (target == BlueprintTarget::enterprise) {
        doc_.enterprise = std::move(layer);
        return show(BylawFeedback::Kind::success, l.t("vl.bylaw.surface.enterpriseDraft", {{"draft", draft}}));
    }
    doc_.group = std::move(layer);
    show(BylawFeedback::Kind::success, l.t("vl.bylaw.surface.groupDraft", {{"draft", draft}}));
}

void BylawScreenModel::setEditorExpanded(bool expanded) { set(editorExpanded_, expanded); }
void BylawScreenModel::editTitle(std::string title) { set(doc_.title, std::move(title)); }
void BylawScreenModel::editVersion(std::string version) { set(doc_.version, std::move(version)); }
void BylawScreenModel::editBody(std::string body) { set(doc_.bodyMarkdown, std::move(body)); }
void BylawScreenModel::editEnforced(bool enforced) { set(doc_.enforced, enforced); }

void BylawScreenModel::startFromTemplate() { set(doc_.bodyMarkdown, qevkit::embeddedBylawMarkdown()); }

std::string BylawScreenModel::vaultLine() const {
    const L10n& l = L10n::shared();
    const qevkit::TeamEnrolmentReading reading = parts_.enrolment ? parts_.enrolment() : qevkit::TeamEnrolmentReading{};
    // A missing enrolment hook gives a default reading, which ends at the not-enrolled line unless
    // that reading's kind is set otherwise.
    switch (reading.kind) {
        case qevkit::TeamEnrolmentReading::Kind::enrolled: {
            const std::string role = reading.role.empty() ? l.t("vl.bylaw.roleUnknown")
                                                          : l.t("vl.bylaw.surface.roleNamed", {{"role", reading.role}});
            return l.plural("vl.bylaw.surface.enrolled", reading.teams,
                            {{"role", role}, {"team", l.t("vl.bylaw.teamNameNotSyncedTo")}});
        }
        case qevkit::TeamEnrolmentReading::Kind::unreadable:
            return l.t("vl.team.enrolmentUnreadable", {{"status", std::to_string(reading.status)}});
        case qevkit::TeamEnrolmentReading::Kind::notEnrolled: break;
    }
    return l.t("vl.bylaw.thisMacIsNotEnrolled");
}

void BylawScreenModel::recheck() {
    if (parts_.refreshVaultSummary) parts_.refreshVaultSummary();
    refreshReach();
}

void BylawScreenModel::copyHash(const std::string& label, const std::string& hash) {
    if (parts_.copy) parts_.copy(hash);
    show(BylawFeedback::Kind::success, L10n::shared().t("vl.bylaw.hashCopied", {{"label", label}}));
}

void BylawScreenModel::copyDiagnostics() {
    // The threaded report is preferred; its answer is dropped if the screen has gone by then.
    if (parts_.startDiagnostics) {
        parts_.startDiagnostics([this, alive = alive_](std::string report) {
            if (*alive) copyReport(report);
        });
        return;
    }
    copyReport(parts_.diagnostics ? parts_.diagnostics() : std::string());
}

void BylawScreenModel::copyReport(const std::string& report) {
    if (parts_.copy) parts_.copy(report);
    std::int64_t lines = 0;
    std::size_t start = 0;
    // Counts only non-empty segments between newlines: "a\n\nb" gives 2, "a\n" gives 1, and an
    // empty report gives 0. The loop ends once start passes the size.
    while (start <= report.size()) {
        const std::size_t end = std::min(report.find('\n', start), report.size());
        if (end > start) ++lines;
        start = end + 1;
    }
    show(BylawFeedback::Kind::success, L10n::shared().plural("vl.bylaw.surface.copiedLines", lines));
}

}  // namespace vantorel
