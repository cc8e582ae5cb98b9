#pragma once
#include <QString>

#include "vantorel/state/navigation/sidebar_item.h"

namespace vantorel {

// The main window's title: "Vantorel — <suffix>" when that has at most 48
// characters (as the user counts them); else the suffix alone when it has at
// most 40; else the destination's title.
QString responsiveWindowTitle(const QString& suffix, SidebarItem destination);

// The destination's title, and " · " with a context part when it has one.
QString windowTitleSuffix(SidebarItem destination, const QString& context);

}  // namespace vantorel
