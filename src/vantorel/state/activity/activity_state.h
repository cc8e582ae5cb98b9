#pragma once
#include <QObject>
#include <optional>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/loadstate/load_state.h"

namespace vantorel {

// When something shown last changed (`lastRefresh`, stamped by the review,
// live and audit refreshes) and the environment check the alert rows read.
class ActivityState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<qevkit::TimePoint>& lastRefresh() const { return lastRefresh_; }
    void stampRefresh(qevkit::TimePoint now);

    const qevkit::EnvCheckState& envCheck() const { return envCheck_; }
    bool setEnvCheck(qevkit::EnvCheckState state);

signals:
    void lastRefreshChanged();
    void envCheckChanged();

private:
    std::optional<qevkit::TimePoint> lastRefresh_;
    qevkit::EnvCheckState envCheck_;
};

}  // namespace vantorel
