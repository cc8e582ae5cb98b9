#pragma once

namespace qevkitui {

// Installs, once, how assistive tools see the kit's own widgets: symbols are
// not elements of their own (whatever holds them speaks for them), and a
// live dot says when it updates on its own.
void installKitAccessibility();

}  // namespace qevkitui
