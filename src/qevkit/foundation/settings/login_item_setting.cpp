/*
 * Turns the login switch into an XDG autostart entry file in a given folder, and reads the switch
 * back from that folder. desktopEntry() builds the entry text, quoting and escaping the executable
 * path for the Exec key. When switched on, setEnabled() writes the entry atomically under the
 * current name and deletes the former-name file; when switched off, it deletes both. Either way it
 * then returns currentStatus() read afresh. currentStatus() tries the current name, then the
 * former one, and judges the first readable file by the Hidden and X-GNOME-Autostart-enabled keys
 * of its [Desktop Entry] group.
 */
#include "qevkit/foundation/settings/login_item_setting.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <sstream>
#include <string_view>

#include "qevkit/foundation/files/qev_safe_read.h"

namespace qevkit {

namespace {

// An entry larger than this does not read as data, so currentStatus() moves on to the next name.
constexpr std::size_t kEntryByteCap = 65'536;

// One argument of an Exec key: quoted when it holds a reserved character,
// then escaped as a desktop-entry string value.
std::string execArgument(const std::string& path) {
    constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string arg = path;
    if (arg.find_first_of(reserved) != std::string::npos) {
        std::string quoted = "\"";
        for (char c : arg) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
            quoted += c;
        }
        arg = quoted + "\"";
    }
    // This second pass also runs on the quoted form. It doubles every backslash and turns % into
    // %% so it is not read as a field code. For example, a"b is first quoted to "a\"b", and this
    // pass then turns it into "a\\"b".
    std::string out;
    for (char c : arg) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '%') {
            out += "%%";
        } else {
            out += c;
        }
    }
    return out;
}

// Strips spaces and tabs at both ends but a carriage return only at the end, so lines ending in
// CRLF still compare equal.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// True when the entry's main group hides it or switches autostart off.
bool switchedOff(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    bool inMainGroup = false;
    while (std::getline(lines, line)) {
        const std::string_view l = trimmed(line);
        // Any group header switches the state, and only the exact [Desktop Entry] group is
        // inspected, so the same keys inside another group are ignored.
        if (l.starts_with("[")) {
            inMainGroup = l == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup) continue;
        const auto eq = l.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = trimmed(l.substr(0, eq));
        const std::string_view value = trimmed(l.substr(eq + 1));
        // Spaces around the key and value are trimmed, but the values are compared exactly:
        // "Hidden = true" counts, while "Hidden=True" does not.
        if (key == "Hidden" && value == "true") return true;
        if (key == "X-GNOME-Autostart-enabled" && value == "false") return true;
    }
    return false;
}

}  // namespace

LoginItemSetting::LoginItemSetting(std::string autostartFolder, std::string executablePath)
    : autostartFolder_(std::move(autostartFolder)), executablePath_(std::move(executablePath)) {}

std::optional<std::string> LoginItemSetting::desktopEntry(const std::string& executablePath) {
    // An empty path, or one holding a control character such as a newline or DEL, would break the
    // line-based entry, so it yields no entry. Bytes from 0x80 up pass, because reading them as
    // unsigned char keeps them from turning negative.
    if (executablePath.empty()) return std::nullopt;
    for (unsigned char c : executablePath) {
        if (c < 0x20 || c == 0x7f) return std::nullopt;
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Vantorel\n"
           "Exec=" +
           execArgument(executablePath) +
           "\n"
           "Icon=com.zephraai.Vantorel\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

LoginItemStatus LoginItemSetting::currentStatus() const {
    // The current name wins. When its file is readable data, its verdict stands even if the former
    // file says otherwise; the former file is consulted only when the current one is not.
    for (const char* name : {entryName, formerEntryName}) {
        const QevSafeRead::Outcome outcome =
            QevSafeRead::regularFileOutcome(autostartFolder_ + "/" + name, kEntryByteCap);
        // A hidden or switched-off entry reports notRegistered, the same as having no entry.
        if (outcome.isData()) return switchedOff(outcome.bytes) ? LoginItemStatus::notRegistered : LoginItemStatus::enabled;
    }
    return LoginItemStatus::notRegistered;
}

std::expected<LoginItemStatus, OnboardingFileIO::Failure> LoginItemSetting::setEnabled(bool on) const {
    using Failure = OnboardingFileIO::Failure;
    if (on) {
        const std::optional<std::string> entry = desktopEntry(executablePath_);
        // A path that desktopEntry() rejects comes back as a write failure with EINVAL.
        if (!entry) return std::unexpected(Failure{Failure::Kind::write, EINVAL});
        // The autostart folder is shared with other programs: created
        // private when missing, its mode otherwise left alone.
        auto folder = OnboardingFileIO::openFolderRefusingUserLinks(autostartFolder_, /*createMissing=*/true);
        if (!folder) return std::unexpected(folder.error());
        // The new entry is written before the former one is removed, so a failure here leaves the
        // old entry in place and login behaviour unchanged.
        auto written =
            OnboardingFileIO::replaceAtomically(*entry, entryName, folder->get(), OnboardingFileIO::kPrivateFileMode);
        if (!written) return std::unexpected(written.error());
        // Two entries would start the application twice.
        if (::unlinkat(folder->get(), formerEntryName, 0) != 0 && errno != ENOENT)
            return std::unexpected(Failure{Failure::Kind::write, errno});
    } else {
        // Switching off never creates the folder. A missing folder (ENOENT) means there is nothing
        // to remove, so it counts as success.
        auto folder = OnboardingFileIO::openFolderRefusingUserLinks(autostartFolder_, /*createMissing=*/false);
        if (folder) {
            for (const char* name : {entryName, formerEntryName})
                if (::unlinkat(folder->get(), name, 0) != 0 && errno != ENOENT)
                    return std::unexpected(Failure{Failure::Kind::write, errno});
        } else if (folder.error().error != ENOENT) {
            return std::unexpected(folder.error());
        }
    }
    // The result is what the folder now holds, read back rather than assumed from the request.
    return currentStatus();
}

}  // namespace qevkit
