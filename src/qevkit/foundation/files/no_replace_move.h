#pragma once
#include <functional>
#include <string>

namespace qevkit {

// Moving a file to a name without ever replacing what is there: the kernel's
// no-replace rename, or on file systems without it a hard link to the new
// name and the removal of the old, which never replaces either. A move that
// can be done neither way is refused; a taken name fails with EEXIST.
struct NoReplaceMove {
    // The calls a move makes, each answering 0 or -1 with errno set; the
    // system's by default, a stand-in file system's in tests.
    struct Calls {
        std::function<int(int fromFolder, const char* from, int toFolder, const char* to)> renameNoReplace;
        std::function<int(int fromFolder, const char* from, int toFolder, const char* to)> link;
        std::function<int(int folder, const char* name)> unlink;
    };
    static Calls system();

    // 0, or the errno of the refusal.
    static int move(int fromFolder, const std::string& from, int toFolder, const std::string& to,
                    const Calls& calls = system());
};

}  // namespace qevkit
