#pragma once

namespace vantorel {

// How the previous run ended, as the launch check settles it: the machine
// rebooted, the application stopped without a clean quit, nothing to report,
// or it cannot tell.
enum class LaunchVerdict { none, reboot, vantorelDied, unmeasured };

}  // namespace vantorel
