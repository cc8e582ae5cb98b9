#pragma once
// Qt's `signals` keyword would rename a member of GLib's D-Bus headers.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace testsupport {

// A D-Bus session bus of the test's own, with no activatable services, so
// nothing starts on it unasked; optionally with gnome-keyring's Secret
// Service, unlocked with a throwaway password. The process's
// DBUS_SESSION_BUS_ADDRESS points at it while it lives. Each test runs in a
// process of its own, so libsecret's cached connection is this bus's. The
// sockets live in a short folder of their own under /tmp: a Unix socket's
// path is limited to 107 bytes, which a test's own folder can pass.
class PrivateSessionBus {
public:
    explicit PrivateSessionBus(const std::string& folder, bool withKeyring) {
        secret_service_disconnect();  // a bus of an earlier test in this process is gone
        char shortFolder[] = "/tmp/vbus.XXXXXX";
        if (mkdtemp(shortFolder)) sockets_ = shortFolder;
        const std::string config = folder + "/bus.conf";
        std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\" "
                                 "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                 "<busconfig><type>session</type><listen>unix:tmpdir="
                              << (sockets_.empty() ? folder : sockets_)
                              << "</listen><policy context=\"default\"><allow send_destination=\"*\"/>"
                                 "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
        const std::string command =
            "dbus-daemon --config-file=" + config + " --fork --print-address=1 --print-pid=1 2>/dev/null";
        if (FILE* out = popen(command.c_str(), "r")) {
            char line[512];
            if (fgets(line, sizeof line, out)) address_ = trimmed(line);
            if (fgets(line, sizeof line, out)) pid_ = std::atoi(line);
            pclose(out);
        }
        setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
        if (withKeyring) {
            const std::string runtime = (sockets_.empty() ? folder : sockets_) + "/run";
            std::system(("mkdir -p -m 700 " + runtime).c_str());
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            keyringStarted_ = std::system(
                                  "printf pw | gnome-keyring-daemon --unlock --components=secrets "
                                  "--daemonize >/dev/null 2>&1") == 0;
            // The daemon may return before it owns the Secret Service's name
            // on the bus; a test that asks at once would find no keyring.
            for (int i = 0; keyringStarted_ && i < 200 && !secretServiceOnBus(); ++i) usleep(25'000);
        }
    }
    ~PrivateSessionBus() {
        // gnome-keyring leaves with its bus.
        secret_service_disconnect();
        if (pid_ > 0) kill(pid_, SIGTERM);
        std::error_code ignored;
        if (!sockets_.empty()) std::filesystem::remove_all(sockets_, ignored);
    }
    bool ready() const { return !address_.empty() && pid_ > 0; }
    bool keyringStarted() const { return keyringStarted_; }
    const std::string& address() const { return address_; }

private:
    static bool secretServiceOnBus() {
        return std::system(
                   "dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
                   "org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null "
                   "| grep -q true") == 0;
    }
    static std::string trimmed(std::string s) {
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        return s;
    }
    std::string sockets_;
    std::string address_;
    pid_t pid_ = 0;
    bool keyringStarted_ = false;
};

}  // namespace testsupport
