#include "vantorel/shell/app/single_instance.h"

#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include "qevkit/foundation/core/log.h"

namespace vantorel {

namespace SingleInstance {

Claim claim(QDBusConnection bus, const QStringList& links) {
    if (!bus.isConnected() || !bus.interface()) return Claim::noBus;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
        kBusName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) return Claim::primary;

    QDBusMessage call = QDBusMessage::createMethodCall(kBusName, kObjectPath, "org.freedesktop.Application",
                                                       links.isEmpty() ? "Activate" : "Open");
    if (links.isEmpty())
        call << QVariantMap();
    else
        call << links << QVariantMap();
    const QDBusMessage answer = bus.call(call, QDBus::Block, 10'000);
    if (answer.type() == QDBusMessage::ReplyMessage) return Claim::forwarded;
    qevkit::Log::application("shell").error("the running Vantorel did not answer: " +
                                            answer.errorMessage().toStdString());
    return Claim::unreachable;
}

}  // namespace SingleInstance

ApplicationService::ApplicationService(std::function<void()> activate, std::function<void(const QStringList&)> open,
                                       QObject* parent)
    : QObject(parent), activate_(std::move(activate)), open_(std::move(open)) {}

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

void ApplicationService::ActivateAction(const QString&, const QVariantList&, const QVariantMap&) {
    if (callerIsThisUser() && activate_) activate_();
}

ShellService::ShellService(std::function<QString()> selection, QObject* parent)
    : QObject(parent), selection_(std::move(selection)) {}

bool exportServices(QDBusConnection bus, ApplicationService* application, ShellService* shell) {
    const bool app = bus.registerObject(SingleInstance::kObjectPath, application, QDBusConnection::ExportAllSlots);
    const bool own = bus.registerObject(SingleInstance::kShellPath, shell, QDBusConnection::ExportAllProperties);
    return app && own;
}

}  // namespace vantorel
