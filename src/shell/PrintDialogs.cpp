/*
 * Shows the modal print dialog or preview over one high-resolution printer and lets the caller's
 * print function do the drawing.
 */
#include "shell/PrintDialogs.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWidget>

#include "platform/BusyGate.h"

bool PrintWithDialogs(QWidget* owner, bool preview, const std::function<bool(QPrinter&)>& print) {
    BusyScope busy;
    QPrinter printer(QPrinter::HighResolution);
    if (owner) printer.setDocName(owner->windowTitle());
    if (preview) {
        QPrintPreviewDialog dialog(&printer, owner);
        bool printed = false;
        // Each request overwrites the last result; a null target leaves it alone, and a preview
        // that never asks counts as not printed.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
            if (target) printed = print(*target);
        });
        dialog.exec();
        return printed;
    }
    QPrintDialog dialog(&printer, owner);
    if (dialog.exec() != QDialog::Accepted) return false;
    return print(printer);
}
