#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/crew/preview/veruru_rizu_vized.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/onboarding/host/onboarding_host.h"

namespace qevkit::onboarding {

// Runs the first-run flow of one host: whether it shows at launch, the
// answers loaded from the stores that own them, the steps through the
// script, each scene's answers written on Continue (only what changed), the
// crew preview, the progress record and the notices of what was not saved.
// Plain C++ on the GUI thread; views listen through `onChange`.
class OnboardingFlowModel {
public:
    enum class Phase { hidden, scene, finishing };

    struct CrewSetAside {
        enum class Kind { keptAs, refused, idle, confirming };
        Kind kind = Kind::idle;
        std::string keptAs;
        crew::CrewStore::SetAsideRefusal refusal{crew::CrewStore::SetAsideRefusal::Kind::failed, 0};
        bool operator==(const CrewSetAside&) const = default;
    };

    explicit OnboardingFlowModel(OnboardingHost host);

    // Called after every change of what the views show.
    std::function<void()> onChange;

    Phase phase() const { return phase_; }
    std::size_t stepIndex() const { return stepIndex_; }
    const OnboardingAnswers& answers() const { return answers_; }
    void setAnswers(OnboardingAnswers answers);
    const std::vector<std::string>& notices() const { return notices_; }
    const std::optional<std::vector<OnboardingProject>>& projects() const { return projects_; }
    const crew::CrewStore::Reading& crewReading() const { return crewReading_; }
    const CrewSetAside& crewSetAside() const { return crewSetAside_; }
    const OnboardingHost& host() const { return host_; }
    OnboardingHost& host() { return host_; }
    const std::vector<LanguageSetting::Selection>& languages() const { return languages_; }

    void presentIfNeeded();
    void reopen(std::optional<OnboardingScene> scene = std::nullopt);
    void refreshProjects();

    OnboardingScene scene() const;
    bool isFinal() const { return scene() == host_.script.finalScene(); }
    std::vector<OnboardingRequirement> missingFor(OnboardingScene s) const { return missing(s, answers_); }
    bool canContinue() const { return missingFor(scene()).empty(); }

    void goContinue();
    void back();
    void skip();
    void finishNow();

    void toggleWatch(const std::string& folder);
    void rerollCrew();

    crew::VeruruRizuVized::Face crewDraft() const;
    std::optional<crew::CrewCompanyLine> crewCompany() const;
    void requestCrewSetAside();
    void cancelCrewSetAside();
    void confirmCrewSetAside(TimePoint now);

private:
    void load();
    void persist(OnboardingScene s);
    void saveCrew();
    void saveIvu(const std::set<OnboardingAnswer>& asked);
    void notice(std::string_view key, const L10nArgs& args = {});
    void recordProgress(const OnboardingProgress& progress);
    void changed();
    TimePoint now() const;

    OnboardingHost host_;
    Phase phase_ = Phase::hidden;
    std::size_t stepIndex_ = 0;
    OnboardingAnswers answers_;
    std::vector<std::string> notices_;
    std::optional<std::vector<OnboardingProject>> projects_;
    crew::CrewStore::Reading crewReading_;
    CrewSetAside crewSetAside_;
    OnboardingAnswers loaded_;
    std::vector<LanguageSetting::Selection> languages_{LanguageSetting::Selection::matchThisMac()};
};

}  // namespace qevkit::onboarding
