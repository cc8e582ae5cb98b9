#pragma once
#include "qevkit/foundation/keychain/keychain.h"

struct _GError;

namespace qevkit {

// Which failure a libsecret or GDBus error stands for. `timedOut`: the call's
// own deadline cancelled it, whatever the error then says.
KeychainFailure::Kind secretServiceFailureKind(const _GError* error, bool timedOut);

}  // namespace qevkit
