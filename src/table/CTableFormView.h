// A table view with controls above its grid: a form of its own template (a check box, parameter
// fields and a button) that the window shows at its top, the grid filling the rest.
#pragma once

#include <functional>
#include <string>

#include "platform/CDialog.h"
#include "table/CTableView.h"

class CTableFormView : public CTableView {
public:
    // formClass names the form's template: res/dialogs/<formClass>.ui.
    CTableFormView(CTableDoc* document, const std::string& formClass);
    // The window lets go of the form before the form goes.
    ~CTableFormView() override;

    CDialog* Form() override { return &form_; }
    // The grid below the form, over the rest of the view.
    void SizeGrid(int cx, int cy) override;

protected:
    // A form is part of its view: Enter and Esc end nothing. Enter does what the view sets, also
    // where focus left the default button no longer marked.
    class TableForm : public CDialog {
    public:
        using CDialog::CDialog;
        void OnOK() override {
            if (enter) enter();
        }
        void OnCancel() override {}
        std::function<void()> enter;
    };

    TableForm form_;
};
