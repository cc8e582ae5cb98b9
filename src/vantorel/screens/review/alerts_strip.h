#pragma once
#include <QWidget>
#include <functional>
#include <vector>

#include "qevkit/review/alerts/alert_item.h"

namespace vantorel {

// The alert rows, newest first: three while collapsed, all when expanded,
// each with its open (only with a deep link) and dismiss buttons. Nothing
// is drawn without alerts. Object names: "findings-alerts-strip",
// "alert-row", "alert-open-<id>", "alert-dismiss-<id>",
// "findings-alerts-show-all".
class AlertsStrip : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const qevkit::AlertItem&)> open;
        std::function<void(const std::string& id)> dismiss;
        std::function<void()> toggleShowAll;
    };
    AlertsStrip(const std::vector<qevkit::AlertItem>& alerts, bool showAll, Actions actions, QWidget* parent = nullptr);
};

}  // namespace vantorel
