#pragma once
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <optional>

#include "vantorel/services/session_bus_standin.h"

// A voice service test runs its bus half again in this program under
// dbus-run-session, told by an environment flag that it is there.
namespace voicebus {

struct Run {
    int exitCode = -1;
    QByteArray output;
};

inline bool onPrivateBus(const char* flag) { return qEnvironmentVariableIsSet(flag); }

// None when dbus-run-session is missing.
inline std::optional<Run> runOnPrivateBus(const char* flag, const QString& filter) {
    if (QStandardPaths::findExecutable("dbus-run-session").isEmpty()) return std::nullopt;
    QProcess bus;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(flag, "1");
    bus.setProcessEnvironment(env);
    bus.setProcessChannelMode(QProcess::MergedChannels);
    bus.start("dbus-run-session", {"--", QString::fromStdString(standintest::selfPath()), "--gtest_filter=" + filter});
    if (!bus.waitForStarted(10'000) || !bus.waitForFinished(120'000)) return Run{-1, bus.readAll()};
    return Run{bus.exitCode(), bus.readAll()};
}

}  // namespace voicebus
