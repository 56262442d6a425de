// The automation object on the session bus: bus name KELM2000.Main, object /Main, interface
// KELM2000.Main with the one method OpenFile(s) -> i. The answer waits until the open has run,
// which itself waits while anything modal is open.
#pragma once

#include <QDBusContext>
#include <QObject>
#include <QString>

#include <functional>

class AutomationService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "KELM2000.Main")

public:
    // Runs an open and hands its result (1 opened, 0 not) to the callback; may do so later.
    using Opener = std::function<void(const QString& path, std::function<void(int)> done)>;

    explicit AutomationService(QObject* parent = nullptr);
    ~AutomationService() override;

    void SetOpener(Opener opener) { opener_ = std::move(opener); }
    // Puts the object and the name on the session bus; false when there is no bus or the name is
    // taken (then the program runs without automation).
    bool Register();
    void Unregister();
    bool IsRegistered() const { return registered_; }

public slots:
    int OpenFile(const QString& path);

private:
    Opener opener_;
    bool registered_ = false;
};
