#pragma once
#include <optional>
#include <string>

#include <QObject>

#include "qevkit/review/settingssave/review_settings_pane.h"
#include "qevkit/settings/review/settings_review_words.h"

namespace vantorel {

class AppState;
class ReviewSettingsSession;
class SettingsViewStore;

// The settings window's writes into the watched repositories, on the worker
// pool: the delivery card's "Save to each repo" and the review engine switch
// through the review console's save path (one repository at a time, going
// on past one that fails, one save at a time), and a tier choice through the
// tier writer, which only replaces the model of routing a repository already
// has. Each outcome lands where its control shows it. Lives as long as the
// window.
class SettingsReviewSaves : public QObject {
    Q_OBJECT
public:
    enum class Origin { delivery, engineSwitch };

    SettingsReviewSaves(AppState& state, SettingsViewStore& view);
    ~SettingsReviewSaves() override;
    // The one of this window, made on first use.
    static SettingsReviewSaves& of(AppState& state, SettingsViewStore& view);

    ReviewSettingsSession& session() { return *session_; }
    bool saving() const;
    // Starts a save; false (and nothing written) while one is under way.
    bool save(Origin origin);
    // Writes `tier` for `scope` into every watch root away from the GUI
    // thread; the engine note becomes `prefix` and what happened in each
    // repository, and the reviews are read again. Writes into the
    // repositories run one at a time; of two choices in quick succession the
    // later is the one the files keep, and the note names it.
    void chooseTier(qevkit::SettingsEngineTier tier, qevkit::SettingsEngineScope scope, std::string prefix);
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
    std::optional<std::string> engineNote_;
    std::optional<std::string> engineError_;
};

}  // namespace vantorel
