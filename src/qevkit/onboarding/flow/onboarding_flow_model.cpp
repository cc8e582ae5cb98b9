/*
 * Drives the onboarding scenes. It loads the company profile, crew, language, engine and assistant
 * values into editable answers, keeps a copy of what is stored, and moves a step index through the
 * host's script. Continuing from a scene writes only the answers that scene asks for and that
 * differ from the stored copy, then records progress through the gate; a failed write becomes a
 * localized notice rather than an error. Each state change ends in `changed`, which calls
 * `onChange` when it is set. `reopen` and `presentIfNeeded` call `load` first, so the stored copy
 * and the crew reading exist before any scene is persisted.
 */
#include "qevkit/onboarding/flow/onboarding_flow_model.h"

#include <algorithm>

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit::onboarding {
namespace {

// The notice shown whenever a store, the gate, the language or the engine refuses a write.
constexpr std::string_view kFlowNotSaved = "qev.onboard.notice.notSaved";

bool flowAsks(const std::set<OnboardingAnswer>& asked, OnboardingAnswer a) { return asked.contains(a); }

}  // namespace

OnboardingFlowModel::OnboardingFlowModel(OnboardingHost host) : host_(std::move(host)) {}

// A host without a clock falls back to the system clock.
TimePoint OnboardingFlowModel::now() const { return host_.clock ? host_.clock->now() : SystemClock().now(); }

void OnboardingFlowModel::changed() {
    if (onChange) onChange();
}

void OnboardingFlowModel::setAnswers(OnboardingAnswers answers) {
    answers_ = std::move(answers);
    changed();
}

// Notices pile up until `reopen` clears them; the host's L10n is used when given, otherwise the
// shared one.
void OnboardingFlowModel::notice(std::string_view key, const L10nArgs& args) {
    const L10n& l10n = host_.l10n ? *host_.l10n : L10n::shared();
    notices_.push_back(l10n.t(key, args));
}

void OnboardingFlowModel::presentIfNeeded() {
    if (!host_.gate.shouldShowAtLaunch()) return;
    reopen(host_.gate.resumeScene());
}

// A scene that is absent from the script, or no scene at all, starts at the first step.
void OnboardingFlowModel::reopen(std::optional<OnboardingScene> scene) {
    load();
    stepIndex_ = 0;
    if (scene)
        if (auto i = host_.script.index(*scene)) stepIndex_ = *i;
    notices_.clear();
    phase_ = Phase::scene;
    changed();
}

void OnboardingFlowModel::refreshProjects() {
    projects_ = host_.projects ? host_.projects() : std::nullopt;
    changed();
}

// A profile that cannot be read leaves the answers' defaults in place; a crew that cannot be read
// takes the profile's requested size, or 10 when none is stored.
void OnboardingFlowModel::load() {
    OnboardingAnswers a;
    std::optional<long long> requested;
    const auto profile = host_.profile.read();
    if (profile.kind == crew::CompanyProfileStore::Reading::Kind::read) {
        const auto& p = profile.profile;
        a.ownerName = p.ownerName.value_or("");
        a.ownerRole = p.ownerRole;
        a.shape = p.shape;
        a.companyName = p.companyName.value_or("");
        a.whatYouBuild = p.whatYouBuild.value_or("");
        a.stack = p.stack.value_or(std::vector<std::string>{});
        requested = p.requestedCrewSize;
    }
    crewReading_ = host_.crew().read();
    crewSetAside_ = {};
    if (crewReading_.kind == crew::CrewStore::Reading::Kind::read)
        a.crewSize = crew::seatCount(crewReading_.crew.size);
    else
        a.crewSize = static_cast<int>(requested.value_or(10));
    const auto language = host_.language.current();
    // An unreadable language setting is shown as matchThisMac.
    a.language = language.unreadable ? LanguageSetting::Selection::matchThisMac() : language.selection;
    if (host_.ivu) a.ivu = host_.ivu->values();
    a.length = host_.shared.ivuResponseLength();
    a.engine = host_.engine ? host_.engine->current() : OnboardingEngine::local;
    answers_ = a;
    loaded_ = a;
    // The stored copy keeps the profile's requested size (0 when none) instead of the seat count,
    // so a read crew with a seat count of 10 and no stored request makes the first save write 10
    // as the requested size.
    loaded_.crewSize = static_cast<int>(requested.value_or(0));
    languages_ = host_.languagesOffered
                     ? host_.languagesOffered()
                     : std::vector<LanguageSetting::Selection>{LanguageSetting::Selection::matchThisMac()};
    projects_ = host_.projects ? host_.projects() : std::nullopt;
}

OnboardingScene OnboardingFlowModel::scene() const {
    const auto& scenes = host_.script.scenes;
    if (scenes.empty()) return OnboardingScene::welcome;
    // An index past the end shows the last scene, and an empty script shows welcome.
    return scenes[std::min(stepIndex_, scenes.size() - 1)];
}

void OnboardingFlowModel::recordProgress(const OnboardingProgress& progress) {
    if (!host_.gate.record(progress, now())) notice(kFlowNotSaved);
}

void OnboardingFlowModel::goContinue() {
    // The current scene's answers are written before the step moves; a failed write leaves a
    // notice but does not stop the step.
    if (phase_ != Phase::scene || !canContinue()) return;
    persist(scene());
    if (isFinal()) {
        recordProgress(OnboardingProgress::finished());
        if (host_.ivu) host_.ivu->stopHearing();
        phase_ = Phase::finishing;
    } else {
        // Advancing is clamped to the last scene, and progress is recorded with the scene just
        // reached.
        stepIndex_ = std::min(stepIndex_ + 1, host_.script.scenes.size() - 1);
        recordProgress(OnboardingProgress::inProgress(scene()));
    }
    changed();
}

// Going back writes nothing; the answers stay in memory for the next continue.
void OnboardingFlowModel::back() {
    if (phase_ != Phase::scene) return;
    if (host_.ivu) host_.ivu->stopHearing();
    if (stepIndex_ > 0) --stepIndex_;
    changed();
}

void OnboardingFlowModel::skip() {
    if (phase_ != Phase::scene) return;
    if (host_.ivu) host_.ivu->stopHearing();
    recordProgress(OnboardingProgress::skipped(scene()));
    phase_ = Phase::hidden;
    changed();
}

// Hides the flow from any phase without recording progress, unlike `skip`.
void OnboardingFlowModel::finishNow() {
    phase_ = Phase::hidden;
    changed();
}

void OnboardingFlowModel::toggleWatch(const std::string& folder) {
    // erase returns 0 when the folder was absent, and the folder is then added.
    if (!answers_.toWatch.erase(folder)) answers_.toWatch.insert(folder);
    changed();
}

void OnboardingFlowModel::rerollCrew() {
    ++answers_.crewRerolls;  // unsigned: wraps at 2^32
    changed();
}

void OnboardingFlowModel::persist(OnboardingScene s) {
    const auto askedSpan = asks(s);
    const std::set<OnboardingAnswer> asked(askedSpan.begin(), askedSpan.end());
    // 1. Company profile: only the fields that changed, trimmed.
    const std::string name(UnicodeText::trimmed(answers_.companyName));
    const std::string line(UnicodeText::trimmed(answers_.whatYouBuild));
    crew::CompanyProfile patch;
    if (flowAsks(asked, OnboardingAnswer::companyName) && name != loaded_.companyName) patch.companyName = name;
    if (flowAsks(asked, OnboardingAnswer::whatYouBuild) && line != loaded_.whatYouBuild) patch.whatYouBuild = line;
    if (flowAsks(asked, OnboardingAnswer::crewSize) && answers_.crewSize != loaded_.crewSize)
        patch.requestedCrewSize = answers_.crewSize;
    if (!patch.isEmpty()) {
        // The stored copy follows only a successful merge, so a refused write is tried again on
        // the next continue.
        if (host_.profile.merge(patch, host_.writtenBy, now())) {
            if (flowAsks(asked, OnboardingAnswer::companyName)) loaded_.companyName = name;
            if (flowAsks(asked, OnboardingAnswer::whatYouBuild)) loaded_.whatYouBuild = line;
            if (flowAsks(asked, OnboardingAnswer::crewSize)) loaded_.crewSize = answers_.crewSize;
        } else {
            notice(kFlowNotSaved);
        }
    }
    // 2. Crew.
    if (flowAsks(asked, OnboardingAnswer::crewSize)) saveCrew();
    // 3. Language.
    if (flowAsks(asked, OnboardingAnswer::language) && answers_.language != loaded_.language) {
        if (host_.language.choose(answers_.language, host_.l10n))
            loaded_.language = answers_.language;
        else
            notice(kFlowNotSaved);
    }
    // 4. Engine.
    if (flowAsks(asked, OnboardingAnswer::engine) && answers_.engine != loaded_.engine && host_.engine) {
        if (host_.engine->choose(answers_.engine))
            loaded_.engine = answers_.engine;
        else
            notice(kFlowNotSaved);
    }
    // 5. The assistant's values.
    saveIvu(asked);
    // 6. Watch roots: each folder handed over once per opening.
    if (flowAsks(asked, OnboardingAnswer::watch)) {
        std::set<std::string> watched;
        if (projects_)
            for (const auto& p : *projects_)
                if (p.watched) watched.insert(p.root);
        // Folders already watched in the project list, or handed over since the last `load`, are
        // skipped; each new one joins the stored copy even when the host has no `watch`.
        for (const std::string& path : answers_.toWatch) {  // a std::set: ascending
            if (watched.contains(path) || loaded_.toWatch.contains(path)) continue;
            if (host_.watch) host_.watch(path);
            loaded_.toWatch.insert(path);
        }
    }
}

void OnboardingFlowModel::saveIvu(const std::set<OnboardingAnswer>& asked) {
    using A = OnboardingAnswer;
    const bool any = asked.contains(A::persona) || asked.contains(A::speak) || asked.contains(A::quietHours) ||
                     asked.contains(A::callAwareness) || asked.contains(A::microphone);
    // Nothing happens unless the scene asks for an assistant answer and both the answers and the
    // host have assistant values.
    if (!any || !answers_.ivu || !host_.ivu) return;
    // Only the asked fields are taken from the answers and laid over the stored values (or the
    // host's current ones), so a scene never writes fields it did not ask for.
    const OnboardingIvuValues base = loaded_.ivu ? *loaded_.ivu : host_.ivu->values();
    OnboardingIvuValues merged = base;
    if (asked.contains(A::persona)) merged.personaId = answers_.ivu->personaId;
    if (asked.contains(A::speak)) merged.speak = answers_.ivu->speak;
    if (asked.contains(A::quietHours)) merged.quietHours = answers_.ivu->quietHours;
    if (asked.contains(A::callAwareness)) merged.callAwareness = answers_.ivu->callAwareness;
    if (asked.contains(A::microphone)) merged.mic = answers_.ivu->mic;
    // Unchanged values write nothing, and an unreadable store gets a notice instead of being
    // written.
    if (merged == base) return;
    if (host_.ivu->readable()) {
        host_.ivu->apply(merged);
        loaded_.ivu = merged;
    } else {
        notice("qev.onboard.notice.ivuUnreadable");
    }
}

void OnboardingFlowModel::saveCrew() {
    const crew::CrewStore store = host_.crew();
    const auto fresh = store.read();
    // If the crew changed in the store since it was read, nothing is saved: the fresh reading
    // replaces the old one and a notice names the crew scene, so the next continue saves against
    // what is there now.
    if (fresh != crewReading_) {
        crewReading_ = fresh;
        const L10n& l10n = host_.l10n ? *host_.l10n : L10n::shared();
        notice("qev.oracle.draft.changedElsewhere", {{"scene", l10n.t("qev.onboard.crew.title")}});
        return;
    }
    const auto crew = crew::VeruruRizuVized::toSave(crewDraft(), crewReading_);
    // When there is no crew to save, nothing is written and no notice is given.
    if (!crew) return;
    if (!store.save(*crew, crew::CrewStore::Writer::oracle, now())) {
        notice(kFlowNotSaved);
        return;
    }
    // Re-read after saving, so the next comparison matches what the store now holds.
    crewReading_ = store.read();
}

std::optional<crew::CrewCompanyLine> OnboardingFlowModel::crewCompany() const {
    crew::CompanyProfile p;
    p.companyName = answers_.companyName;
    p.whatYouBuild = answers_.whatYouBuild;
    return p.crewCompanyLine();
}

// An answer size with no crew size mapping falls back to CrewSize::ten.
crew::VeruruRizuVized::Face OnboardingFlowModel::crewDraft() const {
    return crew::VeruruRizuVized::face(crewReading_, crewCompany(),
                                       crew::crewSizeOf(answers_.crewSize).value_or(crew::CrewSize::ten),
                                       answers_.crewRerolls);
}

void OnboardingFlowModel::requestCrewSetAside() {
    // Setting aside is offered only for an unreadable crew.
    if (crewReading_.kind != crew::CrewStore::Reading::Kind::unreadable) return;
    crewSetAside_.kind = CrewSetAside::Kind::confirming;
    changed();
}

void OnboardingFlowModel::cancelCrewSetAside() {
    if (crewSetAside_.kind != CrewSetAside::Kind::confirming) return;
    crewSetAside_ = {};
    changed();
}

void OnboardingFlowModel::confirmCrewSetAside(TimePoint at) {
    if (crewSetAside_.kind != CrewSetAside::Kind::confirming) return;
    const crew::CrewStore store = host_.crew();
    const auto moved = store.setAside(at);
    crewSetAside_ = {};
    if (moved) {
        crewSetAside_.kind = CrewSetAside::Kind::keptAs;
        // Keeps the text after the last '/'; a path without one is kept whole, since npos + 1 is
        // 0.
        crewSetAside_.keptAs = moved->substr(moved->rfind('/') + 1);
    } else {
        crewSetAside_.kind = CrewSetAside::Kind::refused;
        crewSetAside_.refusal = moved.error();
    }
    // The store is re-read in both outcomes so the model reflects what the store holds now.
    crewReading_ = store.read();
    changed();
}

}  // namespace qevkit::onboarding
