/*
 * Runs start-up work on two threads while Qt starts. One loads the English table, then waits on a
 * three-state flag under a mutex to learn whether Qt was made before listing image formats. The
 * other sets the icon font preference. wait settles the flag and joins both threads.
 */
#include "vantorel/shell/app/early_start_work.h"

#include <QImageReader>

#include "qevkit-ui/kit/icon_font.h"
#include "qevkit/foundation/l10n/english_floor.h"

namespace vantorel {

// The table first: the GUI thread asks for it soon after Qt has started.
EarlyStartWork::EarlyStartWork()
    : thread_([this] {
          (void)qevkit::EnglishFloor::table();
          std::unique_lock lock(mutex_);
          // Blocks until qtStarted or wait moves the flag off awaited; if wait came first, the
          // image-format read is skipped.
          changed_.wait(lock, [this] { return qt_ != QtStart::awaited; });
          if (qt_ != QtStart::made) return;
          // Unlocked before the Qt call so that qtStarted and wait are not held up behind it.
          lock.unlock();
          (void)QImageReader::supportedImageFormats();
      }),
      fonts_([] { qevkitui::preferIconFontFile(); }) {}

EarlyStartWork::~EarlyStartWork() { wait(); }

void EarlyStartWork::qtStarted() {
    {
        const std::lock_guard lock(mutex_);
        // Only the first decision counts: after wait has chosen never, a late qtStarted changes
        // nothing.
        if (qt_ == QtStart::awaited) qt_ = QtStart::made;
    }
    changed_.notify_one();
}

void EarlyStartWork::wait() {
    {
        const std::lock_guard lock(mutex_);
        if (qt_ == QtStart::awaited) qt_ = QtStart::never;
    }
    changed_.notify_one();
    // The joinable checks make a second call return at once.
    if (thread_.joinable()) thread_.join();
    if (fonts_.joinable()) fonts_.join();
}

}  // namespace vantorel
