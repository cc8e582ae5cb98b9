#pragma once
#include <QWidget>
#include <functional>
#include <optional>

#include "qevkit/notifications/missed/missed_drops.h"

namespace qevkitui {
class KitText;
}

namespace vantorel {

// One quiet line in the beacon colour: how many review notifications were
// never shown and how old the oldest is. It takes no room while there are
// none. Object name "findings-missed-drops".
class FindingsMissedDropsView : public QWidget {
    Q_OBJECT
public:
    explicit FindingsMissedDropsView(QWidget* parent = nullptr);
    // Shows a measured summary (none: nothing to say).
    void showSummary(const std::optional<qevkit::MissedDropsSummary>& summary);
    QString line() const;

private:
    qevkitui::KitText* text_;
};

}  // namespace vantorel
