#include "vantorel/shell/app/early_start_work.h"

#include "qevkit-ui/kit/icon_font.h"
#include "qevkit/foundation/l10n/english_floor.h"

namespace vantorel {

// The table first: the GUI thread asks for it soon after Qt has started.
EarlyStartWork::EarlyStartWork()
    : thread_([] {
          (void)qevkit::EnglishFloor::table();
          qevkitui::preferIconFontFile();
      }) {}

EarlyStartWork::~EarlyStartWork() { wait(); }

void EarlyStartWork::wait() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace vantorel
