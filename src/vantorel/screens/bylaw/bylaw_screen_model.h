#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/bylaw/cloud/bylaw_cloud_pull.h"
#include "qevkit/bylaw/install/bylaw_document_store.h"
#include "qevkit/bylaw/reach/bylaw_first_run.h"
#include "qevkit/bylaw/reach/bylaw_reach.h"
#include "qevkit/foundation/design/color_token.h"
#include "qevkit/team/enrolment/team_enrolment_reading.h"

namespace qevkit {
class Scheduler;
}

namespace vantorel {

// What the bylaw screen is handed: the stored document, the clock and the
// GUI thread's scheduler, and the application's hands (clipboard, file
// manager, settings window, diagnostics, the team cloud).
struct BylawScreenParts {
    qevkit::BylawService::DocumentStore store;
    qevkit::Scheduler& scheduler;
    // The crew on duty with its words and the assistant's name.
    std::function<qevkit::BylawCrew()> crew;
    // A measured reach, for the sidebar's badge and the tray.
    std::function<void(const qevkit::BylawReachSnapshot&)> publish;
    std::function<void(const std::string& text)> copy;
    std::function<void(const std::string& path)> reveal;
    std::function<void()> refreshVaultSummary;
    std::function<std::string()> diagnostics;
    // The report made off the GUI thread, handed to `done` on it; when set,
    // asked instead of `diagnostics`.
    std::function<void(std::function<void(std::string)> done)> startDiagnostics;
    std::function<void()> openTeamSettings;
    std::function<qevkit::TeamEnrolmentReading()> enrolment;
    std::function<std::int64_t()> vaultTeamCount;
    std::function<std::string()> activeTeamShort;
    std::function<bool()> needsRepull;
    std::function<void()> clearRepull;
    // The team cloud's endpoint, this computer's credentials for it and the
    // client; none of the two last: not enrolled.
    std::function<std::string()> endpoint;
    qevkit::BylawCloudPull::CredentialsLookup credentials;
    std::shared_ptr<qevkit::TeamCloudBylawClient> client;
    // Runs a pull (keyring and network) away from the GUI thread and hands
    // its result back on it; none: the pull runs in place.
    using PullWork = std::function<qevkit::BylawCloudPull::Result()>;
    using PullDone = std::function<void(qevkit::BylawCloudPull::Result)>;
    std::function<void(PullWork, PullDone)> runPull;
    // Measures the reach (reads and hashes every target file) away from the
    // GUI thread and hands the snapshot back on it; none: measured in place.
    using ReachWork = std::function<qevkit::BylawReachSnapshot()>;
    using ReachDone = std::function<void(qevkit::BylawReachSnapshot)>;
    std::function<void(ReachWork, ReachDone)> runReach;
};

// The bylaw screen's state and operations without a widget: what the
// destination shows is drawn from here, and every button calls one of these.
class BylawScreenModel {
public:
    enum class Pane { effective, reach, doctor };
    enum class BlueprintTarget { device, enterprise, group };
    enum class UnsavedAnswer { save, discard, keepEditing };

    struct Feedback {
        std::uint64_t id = 0;
        qevkit::BylawFeedback::Kind kind = qevkit::BylawFeedback::Kind::success;
        std::string text;
        bool operator==(const Feedback&) const = default;
    };
    static constexpr std::chrono::seconds kSuccessLineLife{6};

    explicit BylawScreenModel(BylawScreenParts parts);
    ~BylawScreenModel();
    BylawScreenModel(const BylawScreenModel&) = delete;
    BylawScreenModel& operator=(const BylawScreenModel&) = delete;

    // Called after every change, for the view to draw again.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }
    // The team vault's summary was read again (on the pool): what shows it
    // is drawn again.
    void vaultRead() { changed(); }

    // --- State ---------------------------------------------------------------
    Pane pane() const { return pane_; }
    const qevkit::BylawDocument& doc() const { return doc_; }
    const qevkit::BylawDocument& savedDoc() const { return savedDoc_; }
    const qevkit::BylawReachSnapshot& reach() const { return reach_; }
    const std::optional<Feedback>& feedback() const { return feedback_; }
    bool pullInFlight() const { return pullInFlight_; }
    const std::string& lastPullDetail() const { return lastPullDetail_; }
    const std::string& lastPullTeamShort() const { return lastPullTeamShort_; }
    bool ackFailed() const { return ackFailed_; }
    bool editorExpanded() const { return editorExpanded_; }
    std::optional<qevkit::BylawInstallTarget> previewTarget() const { return previewTarget_; }
    bool confirmReset() const { return confirmReset_; }
    std::optional<qevkit::BylawInstallTarget> pendingDisable() const { return pendingDisable_; }
    std::optional<Pane> pendingPane() const { return pendingPane_; }

    // --- The screen ------------------------------------------------------------
    // The first showing: the stored document loaded, the reach measured.
    void appear();
    // Measures the reach again; with `runReach` the answer comes later, and
    // only the newest request's answer is taken.
    void refreshReach();
    bool reachInFlight() const { return reachAsked_ != reachTaken_; }
    void persist();
    void save();
    bool isDeviceDirty() const;
    // The guarded pane switch: leaving unsaved device edits asks first.
    void requestPane(Pane pane);
    qevkit::BylawInstallTarget previewCandidate() const;
    qevkit::BylawPrimaryAction primaryAction() const;
    void runPrimary();
    void show(qevkit::BylawFeedback::Kind kind, std::string text);
    void dismissFeedback();

    // --- Header ----------------------------------------------------------------
    std::string badgeText() const;
    qevkit::ColorToken badgeTone() const;
    // The advisory line over the panes, when there is one, and its element name.
    struct Advisory {
        std::string text;
        qevkit::ColorToken tone;
        std::string objectName;
    };
    std::optional<Advisory> advisory() const;

    // --- Confirmations -----------------------------------------------------------
    void askReset() { set(confirmReset_, true); }
    void answerReset(bool replace);
    void answerDisable(bool turnOff);
    void answerUnsaved(UnsavedAnswer answer);

    // --- Reach pane ----------------------------------------------------------------
    void installOne(qevkit::BylawInstallTarget target);
    void setTargetEnabled(qevkit::BylawInstallTarget target, bool on);
    void openPreview(std::optional<qevkit::BylawInstallTarget> target);
    void closePreview();
    void copyPath(qevkit::BylawInstallTarget target);
    void reveal(qevkit::BylawInstallTarget target);
    std::string pathOf(qevkit::BylawInstallTarget target) const { return parts_.store.places.resolvedPath(target); }
    // The block an install writes, from the document as edited.
    std::string previewBlock() const;
    void copyPreviewBlock();
    void installFromPreview();

    // --- Install all, repair, pull -------------------------------------------------
    void installAll();
    void repair();
    void pullCloudLayers();
    void openTeamSettings();

    // --- Effective pane and device editor ------------------------------------------
    qevkit::BylawService::EffectiveCompose compose() const;
    std::string effectiveLine() const;
    void copyEffectiveHash();
    void copyEffectiveBody();
    void applyBlueprint(const qevkit::BylawBlueprint& blueprint, BlueprintTarget target);
    void setEditorExpanded(bool expanded);
    void editTitle(std::string title);
    void editVersion(std::string version);
    void editBody(std::string body);
    void editEnforced(bool enforced);
    void startFromTemplate();

    // --- Doctor pane ------------------------------------------------------------------
    std::string vaultLine() const;
    void recheck();
    void copyHash(const std::string& label, const std::string& hash);
    void copyDiagnostics();

private:
    void copyReport(const std::string& report);
    // The fetch's answer: the layers committed into the document as it
    // stands now, then acknowledged; or a pull that stopped, taken in.
    void takeFetched(qevkit::BylawCloudPull::Result result);
    // A finished pull taken in: the acknowledgement, the doctor's lines, the feedback.
    void adoptPull(const qevkit::BylawCloudPull::Result& result);
    template <class T>
    void set(T& field, T value) {
        field = std::move(value);
        changed();
    }
    void changed() {
        if (onChange_) onChange_();
    }
    // Runs `then` once the reach asked for now (or a newer one) is taken in.
    void refreshReachThen(std::function<void()> then);
    void adoptReach(qevkit::BylawReachSnapshot reach);
    void adoptCommitted(qevkit::BylawDocument doc);
    void commitEdits();
    void reportInstall(const std::expected<std::vector<std::string>, qevkit::BylawService::InstallFailure>& outcome,
                       bool repairing);
    void showInstallOutcome(
        const std::expected<std::vector<std::string>, qevkit::BylawService::InstallFailure>& outcome, bool repairing);

    BylawScreenParts parts_;
    std::function<void()> onChange_;
    Pane pane_ = Pane::reach;
    qevkit::BylawDocument doc_;
    qevkit::BylawDocument savedDoc_;
    qevkit::BylawReachSnapshot reach_;
    bool loaded_ = false;
    std::optional<Feedback> feedback_;
    std::uint64_t nextFeedbackId_ = 1;
    std::uint64_t feedbackTimer_ = 0;
    bool pullInFlight_ = false;
    std::string lastPullDetail_;
    std::string lastPullTeamShort_;
    bool ackFailed_ = false;
    bool editorExpanded_ = false;
    std::optional<qevkit::BylawInstallTarget> previewTarget_;
    bool confirmReset_ = false;
    std::optional<qevkit::BylawInstallTarget> pendingDisable_;
    std::optional<Pane> pendingPane_;
    std::uint64_t reachAsked_ = 0;
    std::uint64_t reachTaken_ = 0;
    std::vector<std::function<void()>> afterReach_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

std::string_view rawValue(BylawScreenModel::Pane pane);

}  // namespace vantorel
