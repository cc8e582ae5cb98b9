#pragma once
#include <expected>
#include <optional>
#include <string>

#include "qevkit/foundation/files/onboarding_file_io.h"

namespace qevkit {

enum class LoginItemStatus { notRegistered, enabled, requiresApproval, notFound };

// Whether the application opens at login: an XDG autostart entry of its own
// in the autostart folder, written when the user turns the switch on and
// removed when they turn it off. Nothing else ever turns it on. The status
// is read from the folder every time; nothing is cached.
class LoginItemSetting {
public:
    // Named after the application id, as the desktop expects of an entry.
    static constexpr const char* entryName = "com.zephraai.Vantorel.desktop";
    // The name earlier versions wrote: read as ours, replaced by the new
    // entry when the switch is turned on and removed when it is turned off.
    static constexpr const char* formerEntryName = "vantorel.desktop";

    // `executablePath` is what the entry starts.
    LoginItemSetting(std::string autostartFolder, std::string executablePath);

    std::string entryPath() const { return autostartFolder_ + "/" + entryName; }

    // `enabled` while our entry (or the former one) is there and the desktop has not hidden or
    // switched it off; `notRegistered` otherwise.
    LoginItemStatus currentStatus() const;
    static bool isOn(LoginItemStatus status) { return status == LoginItemStatus::enabled; }
    // The status read afresh after the change, or the system's error.
    std::expected<LoginItemStatus, OnboardingFileIO::Failure> setEnabled(bool on) const;

    // The entry's text; none for a path an entry cannot hold (a control
    // character).
    static std::optional<std::string> desktopEntry(const std::string& executablePath);

private:
    std::string autostartFolder_;
    std::string executablePath_;
};

}  // namespace qevkit
