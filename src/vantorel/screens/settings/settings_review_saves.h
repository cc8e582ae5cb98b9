#pragma once
#include <optional>
#include <string>

#include <QObject>

#include "qevkit/review/settingssave/review_settings_pane.h"

namespace vantorel {

class AppState;
class ReviewSettingsSession;
class SettingsViewStore;

// The settings window's writes into the watched repositories, all through
// the review console's save path (one repository at a time on the worker
// pool, going on past one that fails): the delivery card's "Save to each
// repo", the review engine switch and a tier choice. One save at a time;
// each outcome lands where its control shows it. Lives as long as the
// window.
class SettingsReviewSaves : public QObject {
    Q_OBJECT
public:
    enum class Origin { delivery, engineSwitch, tier };

    SettingsReviewSaves(AppState& state, SettingsViewStore& view);
    ~SettingsReviewSaves() override;
    // The one of this window, made on first use.
    static SettingsReviewSaves& of(AppState& state, SettingsViewStore& view);

    ReviewSettingsSession& session() { return *session_; }
    bool saving() const;
    // Starts a save; false (and nothing written) while one is under way.
    // `prefix` leads the tier's status line.
    bool save(Origin origin, std::string prefix = {});
    // Where the engine switch stood when the section first appeared.
    void noteEngineShown();

    const std::optional<std::string>& engineNote() const { return engineNote_; }
    const std::optional<std::string>& engineError() const { return engineError_; }

signals:
    void changed();

private:
    void finished();

    AppState& state_;
    SettingsViewStore& view_;
    ReviewSettingsSession* session_;
    Origin origin_ = Origin::delivery;
    std::string prefix_;
    std::optional<std::string> engineNote_;
    std::optional<std::string> engineError_;
};

}  // namespace vantorel
