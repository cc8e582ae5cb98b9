#pragma once
#include <memory>

#include <QWidget>

#include "qevkit/settings/notifications/notifications_pane_model.h"

class QVBoxLayout;

namespace vantorel {

class AppState;

// The notifications tab: what reaches the user and how (the kinds, with
// sound and badge for alerts), the calm-defaults reset, the digest window
// with the standing conditions, quiet hours, per-project overrides and the
// tone. Each control saves at once through the model; it loads each time it
// is shown. Object names begin "settings-notify-".
class NotificationsSettingsPane : public QWidget {
    Q_OBJECT
public:
    NotificationsSettingsPane(AppState& state, QWidget* parent = nullptr);
    ~NotificationsSettingsPane() override;
    qevkit::NotificationsPaneModel& model() { return *model_; }
    void sync();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* kindsCard();
    QWidget* digestCard();
    QWidget* quietCard();
    QWidget* projectsCard();
    QWidget* toneCard();

    AppState& state_;
    std::unique_ptr<qevkit::NotificationsPaneModel> model_;
    QVBoxLayout* left_ = nullptr;
    QVBoxLayout* right_ = nullptr;
};

}  // namespace vantorel
