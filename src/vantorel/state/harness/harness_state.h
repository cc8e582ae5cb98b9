#pragma once
#include <QObject>

#include "qevkit/live/inventory/harness_inventory.h"

namespace vantorel {

// The coding-agent harnesses found on this computer (`harnessInventory`),
// empty until first captured. The review console, the settings window and
// the surface health sheet show it.
class HarnessState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const qevkit::HarnessInventory& harnessInventory() const { return inventory_; }
    // Assigns and notifies only when the snapshot differs.
    bool setHarnessInventory(qevkit::HarnessInventory inventory);

signals:
    void harnessInventoryChanged();

private:
    qevkit::HarnessInventory inventory_;
};

}  // namespace vantorel
