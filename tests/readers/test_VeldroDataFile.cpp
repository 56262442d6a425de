// The harmonic load-flow program's waveform and spectra files: any such file opens, its load
// dialog lists nothing and nothing is loaded; its impedance files have no reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "readers/CLoadVeldroDialogs.h"
#include "readers/FileTypeTable.h"
#include "readers/VeldroDataFile.h"
#include "tests/readers/ReaderTestSupport.h"

namespace {

// Opens files through the reader factory by extension, then runs each reader's load with a
// scripted dialog standing in for the user. The fixture prepares one type table per test, and the
// factory consults it to turn an extension into a reader. A script has to be queued before the
// load that shows its dialog, because the load returns only after the dialog has ended. The tests
// then check the load's result, the stack and the messages.
class VeldroTest : public FactoryReaderTest {
protected:
    void SetUp() override {
        FactoryReaderTest::SetUp();
        std::string filter;
        // The filter text is dropped; the call is made for what it does to the table, so it comes
        // before any lookup by extension.
        table.BuildFilter(filter);
    }
    // Through the factory by the file's extension, as a file opened by path.
    std::unique_ptr<DataFile> ByExtension(const std::string& path, int* error) {
        return CreateDataFile(path, kGroupByExtension, 0, &table, error);
    }
    FileTypeTable table;
};

TEST_F(VeldroTest, AnyFileOpensItsDialogIsEmptyAndNothingLoads) {
    struct Case {
        const char* name;
        const char* dialog;
        const char* title;
        std::vector<int> lists;
        std::vector<int> buttons;
    };
    // The upper-case extension in the second row shows that the lookup ignores case.
    const Case cases[] = {
        {"plant.vdw", "CLoadVeldroWaveDialog", "Load Veldro Waveform Data", {1010}, {1060, 1061}},
        {"plant.VDS", "CLoadVeldroSpecDialog", "Load Veldro Spectrums", {1010, 1011}, {1060, 1061, 1062, 1063}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The explicit length 20 is 2 control bytes, 17 characters of text and the newline. With
        // two names and two contents, the body runs four times.
        for (const std::string& bytes : {std::string(), std::string("\x01\x02 any bytes at all\n", 20)}) {
            int error = -1;
            std::unique_ptr<DataFile> reader = ByExtension(Write(c.name, bytes), &error);
            ASSERT_TRUE(reader);
            EXPECT_EQ(error, 0);
            reader->SetPath(dir + "/" + c.name);
            env.dialogs.Expect(c.dialog, [&](ScriptedDialog& d) {
                EXPECT_EQ(d.dialog().GetWindowText(), c.title);
                for (int list : c.lists) EXPECT_EQ(d.dialog().LbGetCount(list), 0);
                // Clicked on empty lists, before OK, so a button that fails without rows shows up
                // here.
                for (int button : c.buttons) d.Click(button);
                d.OK();
                EXPECT_TRUE(d.Ended());
            });
            EXPECT_EQ(reader->Load(&frame), IDOK);
            EXPECT_TRUE(stack.IsEmpty());
            EXPECT_TRUE(env.ui.messages.empty());
            EXPECT_EQ(env.ui.waitCursorDepth, 0);
        }
    }
    // The dialog also has to work with no reader behind it.
    CLoadVeldroSpecDialog dialog(&frame, nullptr);
    env.dialogs.Expect("CLoadVeldroSpecDialog", [](ScriptedDialog& d) { d.OK(); });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.Chosen(0).empty());
    EXPECT_TRUE(dialog.Chosen(1).empty());
}

// An impedance file gives no reader and no message; a load whose file has gone gives 0, silently.
TEST_F(VeldroTest, ImpedanceFilesAndFilesThatWent) {
    // Starting at -1 shows that the 0 below was written by the factory: a null reader can come
    // with no error, so callers must test the pointer too.
    int error = -1;
    EXPECT_EQ(ByExtension(Write("plant.vdz", "bytes"), &error), nullptr);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(env.ui.messages.empty());

    const std::string path = Write("plant.vdw", "");
    auto reader = OpenAs<VeldroWaveDataFile>(path, 1003, 2001);
    ASSERT_TRUE(reader);
    // Removed only after the reader exists, so the failure belongs to the load and not to the
    // opening.
    std::filesystem::remove(path);
    env.dialogs.Expect("CLoadVeldroWaveDialog", [](ScriptedDialog& d) { d.OK(); });
    EXPECT_EQ(reader->Load(&frame), 0);
    EXPECT_TRUE(env.ui.messages.empty());
    env.dialogs.Expect("CLoadVeldroWaveDialog", [](ScriptedDialog& d) { d.Cancel(); });
    // Cancel gives 0 as well, not IDCANCEL: with the file gone, the result does not tell the two
    // answers apart.
    EXPECT_EQ(reader->Load(&frame), 0);
    EXPECT_EQ(reader->FindName("anything"), 0u);
}

}  // namespace
