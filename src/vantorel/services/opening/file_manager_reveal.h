#pragma once
#include <string>

namespace vantorel {

// Asks the desktop's file manager to show `path` selected
// (org.freedesktop.FileManager1.ShowItems on the session bus) without waiting
// for its answer; when none answers, opens the containing folder. Never opens the file itself, so a
// record or a finding's file is never run or handed to another program.
void revealInFileManager(const std::string& path);

}  // namespace vantorel
