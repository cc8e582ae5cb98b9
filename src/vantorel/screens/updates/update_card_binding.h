#pragma once
#include <QObject>

#include "appupdate/updater/controller/app_updater.h"
#include "qevkit/foundation/core/clock.h"

namespace vantorel {

class UpdateSettingsCard;

// Binds the update card to the updater: the primary button restarts into a
// staged update or starts a check, the switches write the settings at once,
// and every status change redraws the card on the GUI thread. The switches
// are read from the settings each time the card is shown.
class UpdateCardBinding : public QObject {
    Q_OBJECT
public:
    UpdateCardBinding(UpdateSettingsCard& card, appupdate::AppUpdater& updater, const qevkit::Clock& clock);
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    UpdateSettingsCard& card_;
    appupdate::AppUpdater& updater_;
    const qevkit::Clock& clock_;
    bool automaticChecks_ = true;
    bool automaticInstall_ = true;
};

}  // namespace vantorel
