// Shows the logic's dialogs with Qt: loads res/dialogs/<class name>.ui, pairs its widgets with the
// dialog's controls by their controlId property, shows what the logic holds and hands what the
// user does back through the dialog's User* calls.
#pragma once

#include <QPointer>
#include <QString>

#include <map>
#include <string>

#include "platform/CDialog.h"

namespace shell {
class DialogBinding;
}

class QtDialogHost : public DialogHost {
public:
    QtDialogHost();
    ~QtDialogHost() override;
    QtDialogHost(const QtDialogHost&) = delete;
    QtDialogHost& operator=(const QtDialogHost&) = delete;

    // A local event loop until the logic ends the dialog; -1 when its template cannot be loaded.
    int RunModal(CDialog& dialog) override;
    bool CreateModeless(CDialog& dialog) override;
    void DestroyModeless(CDialog& dialog) override;

    // The template file of a dialog class.
    static QString TemplatePath(const std::string& className);

private:
    std::map<CDialog*, QPointer<shell::DialogBinding>> modeless_;
};
