#include "shell/QtDialogHost.h"

#include <QDir>
#include <QPointer>

#include "platform/BusyGate.h"
#include "shell/DialogBinding.h"
#include "shell/ShellSupport.h"

using shell::BoundDialog;
using shell::DialogBinding;

QtDialogHost::QtDialogHost() = default;

QtDialogHost::~QtDialogHost() {
    for (auto& [dialog, binding] : modeless_) {
        if (!binding) continue;
        BoundDialog* window = binding->Window();
        binding->Detach();
        dialog->EndShow();
        delete window;
    }
}

QString QtDialogHost::TemplatePath(const std::string& className) {
    return QDir(shell::ResourceDir()).filePath(QStringLiteral("dialogs/") + shell::ToQString(className) +
                                               QStringLiteral(".ui"));
}

int QtDialogHost::RunModal(CDialog& dialog) {
    BusyScope busy;  // outside open requests wait until the dialog has gone
    QString error;
    DialogBinding* binding = DialogBinding::Create(dialog, true, &error);
    if (!binding) {
        qWarning("KELM: %s", qPrintable(error));
        return -1;
    }
    QPointer<BoundDialog> window = binding->Window();
    dialog.BeginShow(binding, true);
    if (!dialog.IsEnded()) {
        binding->Start();
        window->exec();
        // The window went without the logic ending it (its owner closed, the program quits).
        if (!dialog.IsEnded()) dialog.EndDialog(IDCANCEL);
    }
    if (window) {
        binding->Detach();
        dialog.EndShow();
        delete window;
    }
    return dialog.Result();
}

bool QtDialogHost::CreateModeless(CDialog& dialog) {
    QString error;
    DialogBinding* binding = DialogBinding::Create(dialog, false, &error);
    if (!binding) {
        qWarning("KELM: %s", qPrintable(error));
        return false;
    }
    modeless_[&dialog] = binding;
    dialog.BeginShow(binding, false);
    binding->Start();
    if (!dialog.IsEnded() && binding->Window()) {
        binding->Window()->show();
        // The creator usually starts a long job at once: paint before it does.
        binding->Pump(true);
    }
    return true;
}

void QtDialogHost::DestroyModeless(CDialog& dialog) {
    auto it = modeless_.find(&dialog);
    if (it == modeless_.end()) return;
    QPointer<DialogBinding> binding = it->second;
    modeless_.erase(it);
    if (!binding) return;
    BoundDialog* window = binding->Window();
    binding->Detach();
    dialog.EndShow();
    // This may run inside one of the window's own signals: delete it from the event loop.
    window->hide();
    window->deleteLater();
}
