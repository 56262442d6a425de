// The text file viewer: the text read as the view shows it, the failure messages, and the viewer
// made by the main frame from File Open.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/AppHost.h"
#include "app/CFileDoc.h"
#include "app/CFileView.h"
#include "app/CKelm32App.h"
#include "app/CMainFrame.h"
#include "support/ScriptedUi.h"
#include "readers/FileTypeTable.h"
#include "res/StringIds.h"
#include "tests/app/AppTestSupport.h"

using namespace app_test;

namespace {

// Stands in for the viewer's window. It keeps each text it is given, so a test can count the calls
// as well as compare the content, and it notes when the view lets go of it.
struct RecordingHost : FileViewHost {
    std::vector<std::string> shown;
    int copies = 0;
    bool gone = false;
    void ShowText(const std::string& text) override { shown.push_back(text); }
    void CopySelection() override { ++copies; }
    void ViewGone() override { gone = true; }
};

// The start of the failure message; the path, a closing quote, a line feed and the cause follow
// it.
const std::string kOpenFailed = "Could not open the file \"";

class FileViewerTest : public ::testing::Test {
protected:
    // The view's text of a file, and the message when it could not be read ("" when none).
    std::pair<std::string, std::string> View(const std::string& path) {
        CFileDoc doc;
        doc.SetPathName(path);
        CFileView view(&doc);
        RecordingHost host;
        view.SetHost(&host);
        // Messages pile up in env over the cases of a test, so one counts as this view's own if
        // the list grew past this size.
        const std::size_t before = env.ui.messages.size();
        view.OnInitialUpdate();
        // host is declared after view and so is destroyed before it. The view calls ViewGone on
        // its host when it ends, and without this line that call would reach a dead object.
        view.SetHost(nullptr);
        EXPECT_LE(host.shown.size(), 1u);  // the text is set once
        // front() needs an element, and a view that showed nothing leaves the list empty.
        if (!host.shown.empty()) EXPECT_EQ(host.shown.front(), view.Text());
        return {view.Text(), env.ui.messages.size() > before ? env.ui.messages.back().text : std::string()};
    }

    AppFolder folder;
    ScriptedEnvironment env;
};

}  // namespace

TEST(FileExceptionText, EveryCause) {
    EXPECT_STREQ(CFileView::FileExceptionText(2), "The file could not be located.");
    EXPECT_STREQ(CFileView::FileExceptionText(5), "The file could not be accessed (read only?).");
    EXPECT_STREQ(CFileView::FileExceptionText(11), "SHARE.EXE was not loaded, or a shared region was locked.");
    EXPECT_STREQ(CFileView::FileExceptionText(14), "End of file.");
    // 15 and -1 lie just outside the range 0 to 14, and they get the same text as cause 0.
    for (int cause : {0, 15, -1}) EXPECT_STREQ(CFileView::FileExceptionText(cause), "No error occurred.") << cause;
}

TEST_F(FileViewerTest, LinesEndInLineFeedsWhateverTheFileUsed) {
    // bytes and text are std::string with a length, so the NUL row keeps its 4 bytes; a plain C
    // string would end after "a". In the latin1 row the literal is split after \xdf because the
    // "e" would otherwise be read as another hex digit.
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"crlf.txt", "a\r\nb\r\n", "a\nb\n"},
        {"last.txt", "a\nb", "a\nb\n"},  // the last line gets its break too
        {"empty.txt", "", ""},
        {"blank.txt", "\r\n\r\n", "\n\n"},
        {"cr.txt", "a\rb\r\n", "a\rb\n"},  // a CR inside a line is the line's
        {"latin1.txt", "Stra\xdf" "e\n", "Stra\xdf" "e\n"},  // bytes as read; the window decodes
        {"nul.txt", std::string("a\0b\n", 4), std::string("a\0b\n", 4)},
    };
    for (const Case& c : cases) {
        const auto [text, message] = View(folder.Write(c.name, c.bytes));
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(message, "") << c.name;
    }
}

TEST_F(FileViewerTest, AFileThatCannotBeReadLeavesTheWindowEmptyAfterItsMessage) {
    struct Case {
        std::string path;
        const char* cause;
    };
    // The second path goes on below x.txt, which is a file and no folder, so the path itself is at
    // fault and not just its last name.
    std::vector<Case> cases = {
        {folder / "gone.txt", "The file could not be located."},
        {folder.Write("sub/x.txt", "x") + "/below", "All or part of the path is invalid."},
        {folder.Path(), "The file could not be accessed (read only?)."},  // a folder
    };
    if (::geteuid() != 0) {  // nothing stops root from reading
        const std::string locked = folder.Write("locked.txt", "secret\n");
        ::chmod(locked.c_str(), 0);
        cases.push_back({locked, "The file could not be accessed (read only?)."});
    }
    const std::string fifo = folder / "fifo";
    // Opening a fifo for reading normally waits until someone writes to it. The view has to refuse
    // it without waiting; a test that hangs here has lost that check. Where no fifo can be made,
    // the case is left out.
    if (::mkfifo(fifo.c_str(), 0600) == 0) cases.push_back({fifo, "The file could not be accessed (read only?)."});
    for (const Case& c : cases) {
        // One answer for the one message box that the case brings up.
        env.ui.QueueAnswer(IDOK);
        const auto [text, message] = View(c.path);
        EXPECT_EQ(text, "") << c.path;
        // For gone.txt this is: Could not open the file "<folder>/gone.txt", then on the next
        // line: The file could not be located.
        EXPECT_EQ(message, kOpenFailed + c.path + "\"\n" + c.cause) << c.path;
        EXPECT_EQ(env.ui.messages.back().caption, "Error");
        EXPECT_EQ(env.ui.messages.back().style, unsigned(MB_OK));
    }
}

TEST_F(FileViewerTest, CopyGoesToTheWindowAndTheViewLetsItGo) {
    CFileDoc doc;
    RecordingHost host;
    {
        // The inner block ends the view while host is still alive, so that gone can be read
        // afterwards.
        CFileView view(&doc);
        view.SetHost(&host);
        // Must stop the test when there is no value, since the next line reads through the
        // optional.
        ASSERT_TRUE(view.OnUpdateCommand(ID_EDIT_COPY).has_value());
        EXPECT_TRUE(view.OnUpdateCommand(ID_EDIT_COPY)->enabled);
        // An empty optional means that the view does not handle the command, which is different
        // from handling it and being disabled.
        EXPECT_FALSE(view.OnUpdateCommand(ID_FILE_PRINT).has_value());
        EXPECT_TRUE(view.OnCommand(ID_EDIT_COPY));
        EXPECT_FALSE(view.OnCommand(ID_FILE_PRINT));
    }
    // Asking for the command's state twice and sending the print command must not copy; the one
    // copy comes from OnCommand.
    EXPECT_EQ(host.copies, 1);
    EXPECT_TRUE(host.gone);
}

TEST_F(FileViewerTest, FileOpenOfATextTypeOpensAViewerAndKeepsTheReader) {
    HeadlessAppHost appHost;
    CKelm32App app{appHost};
    CMainFrame frame{&app, appHost};
    ASSERT_TRUE(frame.OnCreate());
    const std::string notes = folder.Write("notes.txt", "line 1\r\nline 2\r\n");
    int textType = -1;
    const std::vector<FileTypePair>& pairs = frame.FileTypes().Pairs();
    for (std::size_t i = 0; i < pairs.size() && textType < 0; ++i)
        if (frame.FileTypes().IsTextViewType(pairs[i].group, pairs[i].subType)) textType = int(i);
    ASSERT_GE(textType, 0);
    // The dialog counts its filters from 1 and the pairs count from 0, so pair 0 is filter 1.
    env.ui.fileAnswers.push_back(FileDialogResult{{notes}, textType + 1});
    // A text type makes a viewer and no reader, so nothing is returned and the frame's data file
    // stays as it was, here none.
    EXPECT_EQ(frame.OpenDataFileDialog(), nullptr);
    EXPECT_EQ(frame.GetDataFile(), nullptr);
    const std::vector<CKelm32Doc*> docs = frame.OpenDocuments();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(frame.ActiveDocumentName(), kFileViewerDocument);
    EXPECT_EQ(docs[0]->GetTitle(), "File Viewer: " + notes);
    EXPECT_EQ(docs[0]->GetPathName(), notes);
    EXPECT_EQ(app.RecentFiles().At(0), notes);
    EXPECT_TRUE(env.ui.messages.empty());

    // A file gone before the viewer reads it: the message, and the empty window stays.
    env.ui.QueueAnswer(IDOK);
    frame.OpenFileViewer(folder / "gone.txt");
    // The failed file still gets its document: the notes viewer and this one make 2.
    EXPECT_EQ(frame.OpenDocuments().size(), 2u);
    EXPECT_EQ(env.ui.messages.back().text, kOpenFailed + folder / "gone.txt" + "\"\nThe file could not be located.");
    frame.OnWindowCloseAll();
}
