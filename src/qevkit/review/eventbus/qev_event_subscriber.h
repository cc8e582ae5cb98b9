#pragma once
#include <string>

#include "qevkit/review/eventbus/qev_event_lane.h"
#include "qevkit/review/eventbus/qev_event_type.h"

namespace qevkit {

// A receiver of bus events. The bus holds subscribers weakly (subscribe
// takes a shared_ptr and keeps a weak_ptr): a destroyed subscriber simply
// stops receiving and need not unsubscribe.
class QevEventSubscriber {
public:
    virtual ~QevEventSubscriber() = default;
    // The bus keeps at most one entry per id.
    virtual std::string subscriberId() const = 0;
    // Called on the bus's thread, inside the delivery.
    virtual void handleQevEvent(const QevEventType& event, QevEventLane lane) = 0;
};

}  // namespace qevkit
