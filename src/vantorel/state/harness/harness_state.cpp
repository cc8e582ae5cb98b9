/*
 * The returned bool tells a caller whether a capture changed the inventory; an equal snapshot
 * emits nothing.
 */
#include "vantorel/state/harness/harness_state.h"

namespace vantorel {

bool HarnessState::setHarnessInventory(qevkit::HarnessInventory inventory) {
    if (inventory == inventory_) return false;
    inventory_ = std::move(inventory);
    emit harnessInventoryChanged();
    return true;
}

}  // namespace vantorel
