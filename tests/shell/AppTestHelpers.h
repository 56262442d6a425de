// What the application's Qt tests share: a temporary home for the INI file, the profile and the
// runtime socket; the sample recording copied into it; answering the load dialogs as a user; and
// this test program run again as KELM or as a bus client in a second process.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ModalDialogDriver.h"
#include "shell/KelmRuntime.h"

namespace app_qt {

// The project's samples/ folder.
inline QString SamplesDir() {
    return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("../../samples"));
}

// A home for one test program: set before anything reads the environment; children inherit it.
class TestHome {
public:
    TestHome() {
        const QString root = dir_.path();
        for (const char* sub : {"config", "data", "runtime", "work"}) QDir(root).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(root + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("KELM_INI", QFile::encodeName(root + QStringLiteral("/KELM.INI")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/runtime")));
        QDir::setCurrent(root + QStringLiteral("/work"));
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // The sample recording fault1 copied as name.cfg/.dat/.hdr; the ".cfg" path.
    QString CopySample(const QString& name) const {
        for (const char* ext : {".cfg", ".dat", ".hdr"}) {
            const QString to = Path(QStringLiteral("work/") + name + QLatin1String(ext));
            QFile::remove(to);
            QFile::copy(SamplesDir() + QStringLiteral("/fault1") + QLatin1String(ext), to);
        }
        return Path(QStringLiteral("work/") + name + QStringLiteral(".cfg"));
    }

private:
    QTemporaryDir dir_;
};

inline std::string Std(const QString& s) { return QFile::encodeName(s).toStdString(); }

inline QAbstractButton* ControlButton(QWidget* dialog, int id) {
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
        if (b->property("controlId").toInt() == id) return b;
    return nullptr;
}

// Acts on the modal dialog titled `title` once it is up.
inline void WhenDialog(const QString& title, std::function<void(QWidget* dialog)> act) {
    WhenModalShown([title](QWidget* w) { return w->windowTitle() == title; }, std::move(act));
}

// The load dialog of a COMTRADE file: every channel, then OK.
inline void LoadEveryChannel(int* shown = nullptr) {
    WhenDialog(QStringLiteral("Load COMTRADE Data"), [shown](QWidget* d) {
        if (shown) ++*shown;
        if (QAbstractButton* all = ControlButton(d, 1006)) all->click();
        if (QAbstractButton* ok = ControlButton(d, 1)) ok->click();
    });
}

// This program again, as KELM with the arguments.
inline QStringList AsKelm(const QStringList& args) { return QStringList{QStringLiteral("--as-kelm")} + args; }

// The second-process modes of a test program; -1 when this start is the test itself.
inline int RunChildMode(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--as-kelm") == 0) {
        std::vector<char*> rest;
        rest.push_back(argv[0]);
        for (int i = 2; i < argc; ++i) rest.push_back(argv[i]);
        rest.push_back(nullptr);
        return RunKelm(argc - 1, rest.data());
    }
    if (argc >= 3 && std::strcmp(argv[1], "--dbus-call") == 0) {
        QCoreApplication app(argc, argv);
        QDBusInterface main(QStringLiteral("KELM2000.Main"), QStringLiteral("/Main"), QStringLiteral("KELM2000.Main"),
                            QDBusConnection::sessionBus());
        main.setTimeout(120000);
        QDBusReply<int> reply = main.call(QStringLiteral("OpenFile"), QString::fromLocal8Bit(argv[2]));
        if (!reply.isValid()) {
            std::fprintf(stderr, "OpenFile failed: %s\n", qPrintable(reply.error().message()));
            return 2;
        }
        std::printf("%d\n", reply.value());
        return reply.value() == 1 ? 0 : 1;
    }
    return -1;
}

}  // namespace app_qt
