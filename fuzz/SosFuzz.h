// What the two statistics fuzz targets share: a merged statistics file opened as the factory opens
// it and, when it opens, every variable loaded through the dialog's &All.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/FrameServices.h"
#include "readers/CLoadListsDialog.h"
#include "readers/DataFile.h"
#include "readers/StatisticDataFile.h"
#include "stack/Stack.h"
#include "stack/StatisticStackObject.h"
#include "support/ScriptedUi.h"
#include "support/TestFrameServices.h"

namespace sos_fuzz {

// Findings of the test doubles (a message box with no answer queued) are not the target's.
inline void Quiet() {
    static const bool quiet = [] {
        SetTestFailureHandler([](const std::string&) {});
        return true;
    }();
    (void)quiet;
}

inline void OpenAndLoad(const std::string& path) {
    Quiet();
    ScriptedEnvironment env;
    Stack stack;
    TestFrameServices frame;
    frame.stack = &stack;
    SetFrameServices(&frame);
    StatisticDataFile reader;
    bool opened = false;
    if (FilePtr file = OpenReadStream(path)) opened = reader.ReadHeader(file.get());
    if (opened) {
        reader.SetPath(path);
        const int classes[] = {StatisticDataFile::TYPE_1, StatisticDataFile::TYPE_8, StatisticDataFile::TYPE_9};
        for (int list = 0; list < 3; ++list)
            for (ATOM name : reader.Names(classes[list]).Atoms()) (void)reader.FindNameAtom(name, list);
        env.dialogs.Expect("CLoadStatisticDataDialog", [](ScriptedDialog& d) {
            d.Click(CLoadListsDialog::IDC_ALL);
            d.OK();
        });
        reader.Load(&frame);
        // Every item holds one value and one row of switch times per shot of the file.
        for (StackObject* item : stack.GetAllItems()) {
            const auto* s = dynamic_cast<const StatisticStackObject*>(item);
            if (!s || s->ShotCount() != reader.ShotCount() || s->Values().size() != reader.ShotCount() ||
                s->highestShots[0] >= std::max(1u, reader.ShotCount())) {
                std::fprintf(stderr, "an item that does not match its file\n");
                std::abort();
            }
        }
    }
    stack.DeleteAll();
    SetFrameServices(nullptr);
}

}  // namespace sos_fuzz
