/*
 * Sends refusals and warnings to the user interface: the literal-text form beeps in a call of its
 * own, the others hand the beep code over with the text id.
 */
#include "stack/OperationMessages.h"

#include "common/KelmHelpers.h"
#include "platform/Ui.h"
#include "res/StringIds.h"

void ShowOperationMessage(const char* caption, const char* text) {
    GetUi().Beep(BEEP_DEFAULT);
    GetUi().MessageBox(nullptr, caption, text, MB_OK | MB_ICONEXCLAMATION);
}

void ShowOperationMessageById(int textId) {
    MessageBoxFromIds(nullptr, BEEP_DEFAULT, IDS_SHORT_NAME, MB_OK | MB_ICONEXCLAMATION, textId);
}

void ShowNotEnoughMemory() { MessageBoxFromIds(nullptr, BEEP_DEFAULT, 0, MB_OK | MB_ICONEXCLAMATION, 0); }
