#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/review/config/qev_config.h"
#include "qevkit/review/repoconfig/config_write_incomplete.h"
#include "qevkit/review/repoconfig/routing_write.h"

namespace qevkit::QevService {

// <root>/.qev/DISABLED switches the review worker off for a repository. The
// desktop writes it when review is turned off and removes it again only
// when it can prove it wrote it: its stamp carries this owner line.
inline constexpr std::string_view disabledStampOwnerLine = "owner: vantorel-desktop";
inline constexpr std::string_view disabledStampName = "DISABLED";

// Who placed a stamp: this desktop (the owner line), an older build (the
// single line "disabled by Vantorel"), or anyone else, which includes
// anything that is not a regular file.
enum class DisabledStampOwner { desktop, olderBuild, byHand };

// Three lines: when, the owner line, and why it may be removed.
std::string disabledStampText(TimePoint now);

// Looks at the first 4096 bytes; a link is never followed.
DisabledStampOwner disabledStampOwner(const std::string& path);
DisabledStampOwner disabledStampOwnerIn(int folderFd, const std::string& name);
// The same over the stamp's bytes.
DisabledStampOwner disabledStampOwnerOfText(std::string_view bytes);

// Brings one repository's stamp in line with `config.enabled`, in the
// already opened pipeline folder `qevDirFd` (<root>/.qev, named `qevDir`):
// review off writes a stamp where there is none (an existing one is kept as
// it is); review on by the operator's choice removes the desktop's own
// stamp and reports any other in `staysOff`; `preserveExisting` never
// removes one. A failed write of a new stamp is the error.
OnboardingFileIO::Result<void> applyDisabledStamp(int qevDirFd, const std::string& qevDir, const std::string& root,
                                                  const QevConfig& config, RoutingWrite enabledWrite,
                                                  const Clock& clock,
                                                  std::vector<ConfigWriteIncomplete::Repo>& staysOff);

}  // namespace qevkit::QevService
