#include "vantorel/screens/settings/settings_review_saves.h"

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/config/qev_config_service.h"
#include "qevkit/settings/review/settings_review_words.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/reviewpanes/review_settings_session.h"
#include "vantorel/screens/settings/settings_context.h"
#include "vantorel/state/configuration/configuration_state.h"

namespace vantorel {

SettingsReviewSaves::SettingsReviewSaves(AppState& state, SettingsViewStore& view)
    : QObject(&view), state_(state), view_(view) {
    setObjectName("settings-review-saves");
    session_ = new ReviewSettingsSession(
        ReviewSettingsSession::Parts{
            state.workers(), state.context().clock, [&state] { return state.configuration().qevConfig(); },
            [service = &state.context().qevConfigService](const qevkit::QevConfig& c) { service->saveConfig(c); },
            [&state] { state.refreshQev(); }},
        this);
    connect(session_, &ReviewSettingsSession::saveChanged, this, &SettingsReviewSaves::changed);
    connect(session_, &ReviewSettingsSession::saveFinished, this, &SettingsReviewSaves::finished);
}

SettingsReviewSaves::~SettingsReviewSaves() = default;

SettingsReviewSaves& SettingsReviewSaves::of(AppState& state, SettingsViewStore& view) {
    if (auto* saves = view.findChild<SettingsReviewSaves*>("settings-review-saves", Qt::FindDirectChildrenOnly))
        return *saves;
    return *new SettingsReviewSaves(state, view);
}

bool SettingsReviewSaves::saving() const { return session_->saving(); }

void SettingsReviewSaves::noteEngineShown() { session_->notePipelinePaneShown(); }

bool SettingsReviewSaves::save(Origin origin, std::string prefix) {
    if (session_->saving()) {
        const std::string busy = qevkit::L10n::shared().t("vl.settings.saveUnderWay");
        if (origin == Origin::delivery)
            view_.update([&](SettingsViewState& v) { v.deliveryError = busy; });
        else
            engineError_ = busy;
        emit changed();
        return false;
    }
    // The switch writes "enabled" as the user's choice when it moved since
    // the section appeared; the other saves keep each repository's own.
    const auto pane =
        origin == Origin::engineSwitch ? qevkit::ReviewSettingsPane::pipeline : qevkit::ReviewSettingsPane::heartbeat;
    origin_ = origin;
    prefix_ = std::move(prefix);
    return session_->save(pane);
}

void SettingsReviewSaves::finished() {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    const std::size_t roots = state_.configuration().qevConfig().watchRoots.size();
    const bool ok = !session_->saveError().has_value();
    switch (origin_) {
        case Origin::delivery:
            view_.update([&](SettingsViewState& v) {
                if (ok) {
                    v.deliveryNote = qevkit::SettingsDelivery::savedNote(roots, l10n);
                    v.deliveryError.reset();
                } else {
                    v.deliveryError = *session_->saveError();
                    v.deliveryNote.reset();
                }
            });
            break;
        case Origin::engineSwitch:
            if (ok) {
                engineNote_ = qevkit::SettingsDelivery::savedNote(roots, l10n);
                engineError_.reset();
            } else {
                engineError_ = *session_->saveError();
            }
            break;
        case Origin::tier: {
            // A tier's outcome, refusals too, is one status line.
            const std::string outcome = roots == 0 ? l10n.t("vl.prefs.review.tierNote.noRepos")
                                        : ok       ? qevkit::SettingsDelivery::savedNote(roots, l10n)
                                                   : *session_->saveError();
            engineNote_ = prefix_ + " · " + outcome;
            engineError_.reset();
            break;
        }
    }
    emit changed();
}

}  // namespace vantorel
