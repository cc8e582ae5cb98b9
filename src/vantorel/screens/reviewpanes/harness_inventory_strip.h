#pragma once
#include <QWidget>
#include <functional>

#include "qevkit/live/inventory/harness_inventory.h"

namespace vantorel {

// The card of coding-agent harnesses looked for on this computer, present
// ones first, each with the folder where it was found or is expected. With
// its header it also says when it was checked and offers a re-check.
//
// Object names: "findings-harness-inventory" (the card), "findings-inventory-age",
// "findings-inventory-recheck", "findings-inventory-summary",
// "findings-inventory-legend", and "findings-inventory-row-<id>" per harness
// (parts "glyph", "label", "root", "badge").
class HarnessInventoryStrip : public QWidget {
    Q_OBJECT
public:
    HarnessInventoryStrip(qevkit::HarnessInventory inventory, bool showsHeader, std::function<void()> onRecheck,
                          qevkit::TimePoint now, QWidget* parent = nullptr);

    const qevkit::HarnessInventory& inventory() const { return inventory_; }

private:
    qevkit::HarnessInventory inventory_;
};

}  // namespace vantorel
