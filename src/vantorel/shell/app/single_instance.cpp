/*
 * Decides at start whether this process owns the session-bus name or hands its links to the
 * process that does, and serves the owner's side of that hand-off. claim tries to register the
 * name with no queueing and no replacement. If the name is taken, it calls Open on the owner, or
 * Activate when there are no links. It tries again only on errors that mean the call never
 * arrived, until the deadline passes. On the owner's side, ApplicationService checks the caller's
 * uid before running its callbacks, and exportServices puts it and ShellService at their object
 * paths.
 */
#include "vantorel/shell/app/single_instance.h"

#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>

#include "qevkit/foundation/core/log.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

namespace SingleInstance {

Claimed claim(QDBusConnection bus, const QStringList& links, std::chrono::milliseconds wait) {
    // Without a connected bus or its interface there is no owner to look for, so the caller runs
    // alone.
    if (!bus.isConnected() || !bus.interface()) return {Claim::noBus, {}};
    QDeadlineTimer deadline(wait.count());
    for (;;) {
        // Registration is tried on every pass, so if the owner quits during the wait, this process
        // takes the name.
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
            kBusName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
        if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered)
            return {Claim::primary, {}};

        QDBusMessage call = QDBusMessage::createMethodCall(kBusName, kObjectPath, "org.freedesktop.Application",
                                                           links.isEmpty() ? "Activate" : "Open");
        // Activate carries only platform data; Open carries the links first.
        if (links.isEmpty())
            call << QVariantMap();
        else
            call << links << QVariantMap();
        // Clamped to at least 1 ms, because an expired deadline reports 0 remaining.
        const int remaining = static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1));
        const QDBusMessage answer = bus.call(call, QDBus::Block, remaining);
        // Any reply message counts as delivered, whatever it contains.
        if (answer.type() == QDBusMessage::ReplyMessage) return {Claim::forwarded, {}};

        const QDBusError error(answer);
        // Not there yet (still starting) or gone (quit meanwhile): nothing
        // was delivered, so asking again cannot open a link twice. No reply
        // in time is different: the call may still be read, so it is not sent again.
        const bool notDelivered =
            error.type() == QDBusError::UnknownObject || error.type() == QDBusError::UnknownInterface ||
            error.type() == QDBusError::UnknownMethod || error.type() == QDBusError::ServiceUnknown;
        // Example: with the 120000 ms default and an owner that is still starting, tries repeat
        // about every 100 ms until the deadline passes, then give up with the last error.
        if (!notDelivered || deadline.hasExpired()) {
            qevkit::Log::application("shell").error("the running Vantorel did not answer: " +
                                                    answer.errorMessage().toStdString());
            return {Claim::unreachable, answer.errorMessage()};
        }
        // Blocks the calling thread for at most 100 ms, or for less when the deadline is nearer.
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(100, deadline.remainingTime())));
    }
}

QString handOffFailure(const QStringList& links, std::chrono::milliseconds wait, const QString& why) {
    const qevkit::L10n& l = qevkit::L10n::shared();
    // Truncates to whole seconds: 120000 ms reads as 120, and 1500 ms would read as 1.
    const std::string seconds = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(wait).count());
    std::string text = l.t("vl.app.handOffUnanswered", {{"seconds", seconds}, {"reason", why.toStdString()}});
    // The kept links are added only when there are any, joined with spaces on one line.
    if (!links.isEmpty()) text += "\n" + l.t("vl.app.handOffLinksKept", {{"links", links.join(" ").toStdString()}});
    return QString::fromStdString(text);
}

}  // namespace SingleInstance

ApplicationService::ApplicationService(std::function<void()> activate, std::function<void(const QStringList&)> open,
                                       QObject* parent)
    : QObject(parent), activate_(std::move(activate)), open_(std::move(open)) {}

// A direct call, not made over the bus, passes. Otherwise the bus is asked for the sender's uid,
// and a failed lookup or a different uid sends AccessDenied.
bool ApplicationService::callerIsThisUser() {
    if (!calledFromDBus()) return true;
    const QDBusReply<uint> uid = connection().interface()->serviceUid(message().service());
    if (uid.isValid() && uid.value() == ::getuid()) return true;
    sendErrorReply(QDBusError::AccessDenied, "only this user's processes may steer Vantorel");
    return false;
}

void ApplicationService::Activate(const QVariantMap&) {
    if (callerIsThisUser() && activate_) activate_();
}

void ApplicationService::Open(const QStringList& uris, const QVariantMap&) {
    if (callerIsThisUser() && open_) open_(uris);
}

// Every action name is handled as a plain activation; the name and the parameter are ignored.
void ApplicationService::ActivateAction(const QString&, const QVariantList&, const QVariantMap&) {
    if (callerIsThisUser() && activate_) activate_();
}

ShellService::ShellService(std::function<QString()> selection, QObject* parent)
    : QObject(parent), selection_(std::move(selection)) {}

// The second registration is attempted even when the first fails. True only when both succeed; the
// application object exports its slots, the shell object its properties.
bool exportServices(QDBusConnection bus, ApplicationService* application, ShellService* shell) {
    const bool app = bus.registerObject(SingleInstance::kObjectPath, application, QDBusConnection::ExportAllSlots);
    const bool own = bus.registerObject(SingleInstance::kShellPath, shell, QDBusConnection::ExportAllProperties);
    return app && own;
}

}  // namespace vantorel
