#pragma once
#include <QDialog>
#include <QWidget>

#include "vantorel/state/navigation/sidebar_item.h"

namespace vantorel {

// What a destination shows until its own board is built: the design kit's
// empty state with the destination's icon and title. Object name
// "detail-<destination>".
QWidget* makeDestinationScreen(SidebarItem destination);

// The assistant window before the assistant has started ("ivu-window").
QWidget* makeAssistantWindow();
// The surface-health sheet until its rows are built ("surface-health-sheet").
QDialog* makeSurfaceHealthSheet(QWidget* parent);

}  // namespace vantorel
