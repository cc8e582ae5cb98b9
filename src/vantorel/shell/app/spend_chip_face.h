#pragma once
#include "qevkit/usage/spend/spend_glance.h"
#include "vantorel/screens/menubar/popover_model.h"

namespace vantorel {

// The spend model's chip as the tray popup's fleet health card takes it.
SpendChipFace spendChipFace(const qevkit::SpendGlanceChip& chip);

}  // namespace vantorel
