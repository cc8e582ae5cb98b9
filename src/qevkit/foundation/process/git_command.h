#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/process/process_result.h"

namespace qevkit {

class ProcessRunning;
struct ProcessRequest;

// The one way git is run. The folders git is asked about come from agents'
// transcripts and watch lists: a repository's own configuration and
// attributes are not trusted, so no program they name may run. Every run:
//   --no-optional-locks (and GIT_OPTIONAL_LOCKS=0): a read never refreshes
//     the index, so it never holds index.lock while an agent commits;
//   core.fsmonitor off, hooks looked for in /dev/null, no external diff,
//     no pager, no signature checks in log (which would run gpg.program);
//   GIT_CONFIG_NOSYSTEM=1, messages in the C locale, no terminal prompt;
//   the folder named with -C, no working folder of its own.
// `status` also gets --no-renames and --ignore-submodules=dirty (a
// submodule's own git would read its own configuration); `diff`, `log` and
// `show` get --no-ext-diff and --no-textconv (a diff driver's programs).
// Before a command that reads the working tree's files (status, diff), the
// filter drivers the repository's configuration names (clean, smudge,
// process; the empty name too) are listed and each is switched off, so git
// compares the bytes as they are. Drivers only the user's global
// configuration defines (such as git-lfs) are the user's own programs and
// stay.
// safe.directory is left alone, so git still refuses a repository another
// user owns.
namespace GitCommand {

inline constexpr const char* kExecutable = "/usr/bin/git";

// What comes before the folder and the command.
const std::vector<std::string>& hardenedOptions();

// The whole request for `git <options> -C <folder> <command>`, with each of
// `filtersOff` switched off.
ProcessRequest request(const std::string& executable, const std::string& folder,
                       const std::vector<std::string>& command, double timeout,
                       const std::vector<std::string>& filtersOff = {});

// Runs one command in `folder` through `runner`; before status and diff,
// the repository's filter drivers are listed (under the same time-out), and
// a listing that fails is the run's failure: the command does not run. The
// top of a plain repository whose own configuration files mention no filter
// and no include is seen to name none without the listing.
ProcessResult run(const ProcessRunning& runner, const std::string& executable, const std::string& folder,
                  const std::vector<std::string>& command, double timeout);

// The command that lists the filter settings with their scopes.
const std::vector<std::string>& filterListing();
// The drivers named in that listing outside the user's global (and the
// system's) configuration: each once, in the listing's order.
std::vector<std::string> repositoryFilters(std::string_view listing);

}  // namespace GitCommand

}  // namespace qevkit
