#pragma once
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/onboarding/script/onboarding_script.h"

namespace qevkit {
class L10n;
}

namespace qevkit::onboarding {

// How far the user got through the first-run flow.
struct OnboardingProgress {
    enum class Kind { inProgress, skipped, unreadable, notStarted, finished };
    Kind kind = Kind::notStarted;
    OnboardingScene scene = OnboardingScene::welcome;  // inProgress, skipped
    std::string reason;                                // unreadable: the localised sentence
    bool operator==(const OnboardingProgress&) const = default;

    static OnboardingProgress inProgress(OnboardingScene s) { return {Kind::inProgress, s, {}}; }
    static OnboardingProgress skipped(OnboardingScene s) { return {Kind::skipped, s, {}}; }
    static OnboardingProgress notStarted() { return {}; }
    static OnboardingProgress finished() { return {Kind::finished, OnboardingScene::welcome, {}}; }
    static OnboardingProgress unreadable(std::string why) {
        return {Kind::unreadable, OnboardingScene::welcome, std::move(why)};
    }
};

// An invitation a host may offer, and the answer kept with the progress.
struct OnboardingInvitation {
    enum class Answer { dismissed, accepted };
    enum class Kind { answered, unreadable, unanswered };
    Kind kind = Kind::unanswered;
    Answer answer = Answer::dismissed;  // answered
    std::string reason;                 // unreadable
    bool operator==(const OnboardingInvitation&) const = default;
};

// The progress record of one application, "vl.onboarding-progress/1", in
// <support folder>/onboarding/<app>.json. A file it cannot read is never
// written over, moved or deleted, and the flow does not open by itself
// while it stays so.
class OnboardingGateStore {
public:
    static constexpr std::string_view kSchema = "vl.onboarding-progress/1";
    static constexpr std::size_t kMaxBytes = 16'384;

    struct WriteError {
        enum class Kind { refusedUnreadable, io };
        Kind kind;
        std::string text;
        bool operator==(const WriteError&) const = default;
    };
    using WriteResult = std::expected<void, WriteError>;

    // The reasons are looked up in `l10n` when the file is read.
    OnboardingGateStore(std::string path, OnboardingApp app, const L10n& l10n)
        : path_(std::move(path)), app_(app), l10n_(&l10n) {}
    static std::string defaultPath(OnboardingApp app, const std::string& supportFolder);

    const std::string& path() const { return path_; }
    OnboardingApp app() const { return app_; }

    OnboardingProgress read() const;
    OnboardingInvitation invitation() const;
    // Writes without looking at the file; an unreadable value writes nothing.
    WriteResult write(const OnboardingProgress& progress, std::optional<OnboardingInvitation::Answer> answer,
                      TimePoint now) const;
    // Over a readable file only, keeping the answer on disk; notStarted is
    // never written.
    WriteResult record(const OnboardingProgress& progress, TimePoint now) const;
    WriteResult recordInvitation(OnboardingInvitation::Answer answer, TimePoint now) const;

    bool shouldShowAtLaunch() const;
    std::optional<OnboardingScene> resumeScene() const;

private:
    std::string path_;
    OnboardingApp app_;
    const L10n* l10n_;
};

}  // namespace qevkit::onboarding
