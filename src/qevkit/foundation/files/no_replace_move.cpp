#include "qevkit/foundation/files/no_replace_move.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace qevkit {

NoReplaceMove::Calls NoReplaceMove::system() {
    return {[](int fromFolder, const char* from, int toFolder, const char* to) {
                return ::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE);
            },
            [](int fromFolder, const char* from, int toFolder, const char* to) {
                return ::linkat(fromFolder, from, toFolder, to, 0);
            },
            [](int folder, const char* name) { return ::unlinkat(folder, name, 0); }};
}

int NoReplaceMove::move(int fromFolder, const std::string& from, int toFolder, const std::string& to,
                        const Calls& calls) {
    if (calls.renameNoReplace(fromFolder, from.c_str(), toFolder, to.c_str()) == 0) return 0;
    // EINVAL and ENOSYS: this file system has no no-replace rename.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (calls.link(fromFolder, from.c_str(), toFolder, to.c_str()) != 0) return errno;
    if (calls.unlink(fromFolder, from.c_str()) != 0) {
        // The file would stand under both names: take the new one back.
        const int error = errno;
        calls.unlink(toFolder, to.c_str());
        return error;
    }
    return 0;
}

}  // namespace qevkit
