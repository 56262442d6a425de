// The messages of the operations that refuse or warn: each after a default beep, with the
// exclamation icon, owned by the focus window.
#pragma once

// A fixed text under the caption given ("KELM" for refusals, "KELM Warning" when the run goes on).
void ShowOperationMessage(const char* caption, const char* text);
// A string-table text under "KELM".
void ShowOperationMessageById(int textId);
// "Not Enough Menory": a result too large to make.
void ShowNotEnoughMemory();
