#include <string.h>

#include "qevkit/foundation/files/onboarding_file_io.h"

namespace qevkit::PrivateWriteReason {

std::string of(const OnboardingFileIO::Failure& failure) {
    char buffer[256];
    // The GNU form returns the message, which may or may not be in `buffer`.
    return ::strerror_r(failure.error, buffer, sizeof buffer);
}

std::string of(const std::exception& error) { return error.what(); }

}  // namespace qevkit::PrivateWriteReason
