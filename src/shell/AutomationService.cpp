/*
 * Offers the program's file opening on the session bus. Register exports the object and then
 * claims the name, Unregister undoes both, and OpenFile passes the path to the opener and answers
 * the caller when that reports its result.
 */
#include "shell/AutomationService.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QPointer>

#include "app/AutomationRegistration.h"

AutomationService::AutomationService(QObject* parent) : QObject(parent) {}

AutomationService::~AutomationService() { Unregister(); }

bool AutomationService::Register() {
    if (registered_) return true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    const QString path = QString::fromLatin1(kAutomationObjectPath);
    if (!bus.registerObject(path, this, QDBusConnection::ExportAllSlots)) return false;
    // The object is exported first, so it is there once the name can be found; if the name is
    // refused, the export is undone.
    if (!bus.registerService(QString::fromLatin1(kAutomationBusName))) {
        bus.unregisterObject(path);
        return false;
    }
    registered_ = true;
    return true;
}

void AutomationService::Unregister() {
    if (!registered_) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(QString::fromLatin1(kAutomationBusName));
    bus.unregisterObject(QString::fromLatin1(kAutomationObjectPath));
    registered_ = false;
}

int AutomationService::OpenFile(const QString& path) {
    if (!calledFromDBus() || !opener_) return 0;
    // The client's answer goes once the open has run.
    setDelayedReply(true);
    // Copied into the callback, because the call context ends when this slot returns.
    const QDBusMessage call = message();
    QDBusConnection bus = connection();
    opener_(path, [call, bus](int result) mutable { bus.send(call.createReply(result)); });
    return 0;
}
