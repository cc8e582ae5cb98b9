#pragma once
#include <QWidget>

#include "vantorel/screens/bylaw/bylaw_settings_model.h"

namespace vantorel {

// The bylaw tab the settings window hosts: the layers card, the drift card
// and the platforms card with the crew row, over the settings model. Object
// names "settings-bylaw-auto-repair", "settings-bylaw-drift-alerts",
// "settings-bylaw-target-<target>", "settings-bylaw-repair",
// "settings-bylaw-include-crew" and "settings-bylaw-include-crew-state".
class BylawSettingsPane : public QWidget {
    Q_OBJECT
public:
    BylawSettingsPane(BylawSettingsModel& model, bool wide, QWidget* parent = nullptr);
    void sync();
    QSize sizeHint() const override { return {wide_ ? 860 : 480, QWidget::sizeHint().height()}; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    BylawSettingsModel& model_;
    bool wide_;
    bool loaded_ = false;
};

}  // namespace vantorel
