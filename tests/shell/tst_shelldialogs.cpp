// The shell's small dialogs on their real widgets: scale, grid, text and preferences, the about
// box, the file associations and the tip of the day, and the text viewer's window.
// Screenshots by hand under a display:
//   KELM_SCREENSHOT_DIR=/tmp/shots QT_QPA_PLATFORM=xcb xvfb-run ./tst_shelldialogs
#include <QtTest>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>

#include <clocale>
#include <fstream>
#include <memory>

#include "app/CAboutBox.h"
#include "app/CFileAssocDlg.h"
#include "app/CFileDoc.h"
#include "app/CFileView.h"
#include "app/CTipDlg.h"
#include "common/CGridDialog.h"
#include "common/CPreferencesDialog.h"
#include "common/CScaleDialog.h"
#include "common/Preferences.h"
#include "graph/CGraphDoc.h"
#include "graph/CTextDialog.h"
#include "platform/CDialog.h"
#include "platform/IniFile.h"
#include "res/StringIds.h"
#include "shell/FileViewerWindow.h"
#include "shell/QtDialogHost.h"
#include "shell/QtUi.h"
#include "stack/Stack.h"
#include "stack/WaveStackObject.h"

#include "ModalDialogDriver.h"

namespace {

// With KELM_SCREENSHOT_DIR set, the screen as it is now, saved there under the name.
void Screenshot(QWidget* window, const QString& name) {
    // Without the variable this does nothing, so the calls in the tests cost nothing in a normal
    // run.
    const QString dir = qEnvironmentVariable("KELM_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Lets events run for a moment so that the window is fully painted before it is taken.
    QTest::qWait(300);
    // Window 0 stands for the whole screen. Where the platform cannot grab it the picture is null,
    // and the widget is drawn into a pixmap instead.
    QPixmap shot = window->screen()->grabWindow(0);
    if (shot.isNull()) shot = window->grab();
    QVERIFY(shot.save(QDir(dir).filePath(name + QStringLiteral(".png"))));
}

}  // namespace

// The preferences, the temporary home and the services are shared by all tests here. Each test
// sets up a handler that works the dialog's widgets, opens the dialog, and then checks what
// reached the data behind it.
class TestShellDialogs : public QObject {
    Q_OBJECT

    QtUi ui;
    QtDialogHost host;
    QTemporaryDir home;
    // Made in initTestCase, once the services are in place. It is declared after the temporary
    // folder and therefore destroyed before the folder is removed.
    std::unique_ptr<Preferences> prefs;

private slots:
    void initTestCase() {
        std::setlocale(LC_NUMERIC, "C");
        // Both folders point into the temporary home, so the files written for the associations do
        // not touch the user's own desktop settings.
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
        SetUi(&ui);
        SetDialogHost(&host);
        prefs = std::make_unique<Preferences>(home.filePath(QStringLiteral("KELM.INI")).toStdString());
    }

    void theGlobalScaleOnItsWidgets() {
        // The starting values are the opposite of what is expected, so the test fails if the
        // handler does not run.
        bool symmetricWasEnabled = false, minimumWasEnabled = true;
        QString xGroup;
        WhenShown([&](QWidget* window) {
            Screenshot(window, QStringLiteral("scale"));
            symmetricWasEnabled = Control<QCheckBox>(window, CScaleDialog::IDC_SYMMETRIC_X)->isEnabled();
            minimumWasEnabled = Control<QLineEdit>(window, CScaleDialog::IDC_MIN_X)->isEnabled();
            // Switching automatic scaling off swaps what can be used: the symmetric option goes
            // grey and the limits can be typed.
            Click(window, CScaleDialog::IDC_AUTO_X);
            QVERIFY(!Control<QCheckBox>(window, CScaleDialog::IDC_SYMMETRIC_X)->isEnabled());
            QVERIFY(Control<QLineEdit>(window, CScaleDialog::IDC_MIN_X)->isEnabled());
            Retype(window, CScaleDialog::IDC_MIN_X, QStringLiteral("-3"));
            Retype(window, CScaleDialog::IDC_TICS_X, QStringLiteral("5"));
            // A polar graph has an angle in place of the X axis, so the group is renamed and the
            // logarithmic choice is no longer available.
            Click(window, CScaleDialog::IDC_POLAR);
            xGroup = Control<QGroupBox>(window, CScaleDialog::IDC_GROUP_X)->title();
            QVERIFY(!Control<QRadioButton>(window, CScaleDialog::IDC_LOG_X)->isEnabled());
            Click(window, IDOK);
        });
        // Runs the dialog and returns the button that closed it; the typed texts are then found as
        // numbers in the scale.
        QCOMPARE(prefs->EditScale(nullptr), int(IDOK));
        QVERIFY(symmetricWasEnabled);
        QVERIFY(!minimumWasEnabled);
        QCOMPARE(xGroup, QStringLiteral("Theta Axis:"));
        QCOMPARE(prefs->Scale.bAutoX, 0);
        QCOMPARE(prefs->Scale.fXMin, -3.0f);
        QCOMPARE(prefs->Scale.uTicX, 5);
        QCOMPARE(prefs->Scale.bPolar, 1);
        QCOMPARE(QString::fromStdString(GetPrivateProfileString("Preferences", "fMaxY", "", prefs->IniPath())),
                 QStringLiteral("-3"));
    }

    void theGlobalGridOnItsWidgets() {
        bool dotted = false;
        WhenShown([&](QWidget* window) {
            Screenshot(window, QStringLiteral("grid"));
            dotted = Control<QRadioButton>(window, CGridDialog::IDC_DOTTED)->isChecked();
            // The line styles are radio buttons of one group, so choosing this one must clear the
            // dotted one.
            Click(window, CGridDialog::IDC_THICK);
            QVERIFY(!Control<QRadioButton>(window, CGridDialog::IDC_DOTTED)->isChecked());
            Click(window, CGridDialog::IDC_MINOR_X);
            Click(window, IDOK);
        });
        QCOMPARE(prefs->EditGrid(nullptr), int(IDOK));
        QVERIFY(dotted);
        // Thick lines are stored as 0.
        QCOMPARE(prefs->Grid.eGrid, 0);
        QCOMPARE(prefs->Grid.bMinorX, 1);
    }

    void aGraphsTextsOnTheirWidgets() {
        Stack stack;
        auto item = std::make_unique<WaveStackObject>(3, 2122);
        for (int i = 0; i < 3; ++i) item->x.Mutable().values[i] = float(i);
        // The X values were written directly, so the ranges have to be worked out again before the
        // item is used.
        item->UpdateRanges();
        item->SetIdentity("/data/fault1.cfg", "fault1", "Va", "", "", "", "WAVE");
        StackObject* kept = nullptr;
        // The stack takes over the item, and the pointer for the graph comes back through the last
        // argument.
        stack.AddItem(std::move(item), true, &kept);
        CGraphDoc doc;
        std::vector<StackObject*> items{kept};
        doc.Setup(0, 0, 1, false, false, false, false, items);
        // Read before the dialog opens, because OK overwrites the legend. The edit shows each
        // legend on a line of its own, hence the line end.
        const QString expected = QString::fromStdString(doc.legendTexts.at(0)) + QStringLiteral("\n");
        QString legends;
        WhenShown([&](QWidget* window) {
            Screenshot(window, QStringLiteral("text"));
            auto* legend = Control<QPlainTextEdit>(window, CTextDialog::IDC_LEGENDS);
            QVERIFY(legend);
            legends = legend->toPlainText();
            // This replaces the whole text including its line end. The legend is read back
            // correctly without one.
            legend->selectAll();
            QTest::keyClicks(legend, QStringLiteral("Phase A"));
            Retype(window, CTextDialog::IDC_TITLE, QStringLiteral("Fault at bus 7"));
            Click(window, CTextDialog::IDC_LEGEND_LEFT);
            Click(window, IDOK);
        });
        CTextDialog dialog(nullptr, &doc);
        QCOMPARE(dialog.DoModal(), int(IDOK));
        QCOMPARE(legends, expected);
        QCOMPARE(QString::fromStdString(doc.title), QStringLiteral("Fault at bus 7"));
        QCOMPARE(QString::fromStdString(doc.legendTexts.at(0)), QStringLiteral("Phase A"));
        QCOMPARE(doc.text.legendPosition, std::uint32_t(LEGEND_LEFT));
        // The graph lets go of its items while the stack holding them still exists.
        doc.ReleaseItems();
    }

    void thePreferencesOnTheirWidgets() {
        QString x, y, label;
        QColor swatch;
        int rows = 0;
        WhenShown([&](QWidget* window) {
            rows = Control<QListWidget>(window, CPreferencesDialog::IDC_COLOR_LIST)->count();
            Screenshot(window, QStringLiteral("preferences"));
            // The sizes in the edits and their labels have to change at once, before OK; they are
            // read right after this click.
            Click(window, CPreferencesDialog::IDC_MILLIMETERS);
            x = Control<QLineEdit>(window, CPreferencesDialog::IDC_WMF_X)->text();
            y = Control<QLineEdit>(window, CPreferencesDialog::IDC_WMF_Y)->text();
            label = Control<QLabel>(window, CPreferencesDialog::IDC_X_SIZE_LABEL)->text();
            auto* list = Control<QListWidget>(window, CPreferencesDialog::IDC_COLOR_LIST);
            // Rows count from 0, so this is the eighth. The click goes to the viewport, whose
            // coordinates the rectangle uses.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(7)).center());
            // The swatch shows the colour of the selected row as its background, so it is read
            // from the palette.
            swatch = Control<QWidget>(window, CPreferencesDialog::IDC_SWATCH)->palette().color(QPalette::Window);
            Click(window, CPreferencesDialog::IDC_ITIC);
            Click(window, IDOK);
        });
        QCOMPARE(prefs->EditPreferences(nullptr), 1);
        QCOMPARE(rows, 22);
        // At 25.4 mm to the inch, 6 inches are 152.4 mm and 4 inches are 101.6 mm, which round to
        // 152 and 102.
        QCOMPARE(x, QStringLiteral("152"));
        QCOMPARE(y, QStringLiteral("102"));
        QCOMPARE(label, QStringLiteral("X (mm):"));
        QCOMPARE(swatch, QColor(0, 255, 0));  // Curve 2
        QCOMPARE(prefs->WmfInches, 0);
        // The size is stored in the unit chosen, as the flag above tells, and not turned back into
        // inches.
        QCOMPARE(prefs->WmfX, 152.0);
        QCOMPARE(prefs->MagDur, 1);
    }

    void theAboutBoxShowsTheProgramsPicture() {
        bool picture = false;
        QString version;
        WhenShown([&](QWidget* window) {
            for (QLabel* label : window->findChildren<QLabel*>())
                if (label->property("picture").isValid()) picture = !label->pixmap().isNull();
            version = Control<QLabel>(window, CAboutBox::IDC_VERSION)->text();
            Screenshot(window, QStringLiteral("about"));
            Click(window, IDOK);
        });
        CAboutBox about(nullptr);
        QCOMPARE(about.DoModal(), int(IDOK));
        QVERIFY(picture);
        QCOMPARE(version, QStringLiteral("KELM 2000 Version 2.0"));
    }

    void associationsTickedOnTheirWidgets() {
        // No desktop database tool runs on the temporary folder.
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(home.filePath(QStringLiteral("no-programs"))));
        WhenShown([&](QWidget* window) {
            Screenshot(window, QStringLiteral("associations"));
            QVERIFY(!Control<QCheckBox>(window, CFileAssocDlg::IDC_PL4)->isChecked());
            Click(window, CFileAssocDlg::IDC_PL4);
            Click(window, IDOK);
        });
        CFileAssocDlg dialog(nullptr);
        // The result is held until the search path is back, since a failing check returns from the
        // function at once.
        const int result = dialog.DoModal();
        qputenv("PATH", path);
        QCOMPARE(result, int(IDOK));
        // Asks for the association afresh instead of looking at the tick, so it shows that OK
        // really registered it.
        QVERIFY(CFileAssocDlg::IsAssociated("pl4", ModuleFilePath()));
        QVERIFY(QFile::exists(QString::fromStdString(CFileAssocDlg::DesktopEntryPath())));
    }

    void theNextTipOnItsWidgets() {
        const QString tips = home.filePath(QStringLiteral("tips.txt"));
        // The stream is a temporary that closes at the end of this statement, so both lines are on
        // disk before the dialog reads them.
        std::ofstream(tips.toStdString()) << "first\nsecond\n";
        QString before, after;
        WhenShown([&](QWidget* window) {
            Screenshot(window, QStringLiteral("tip"));
            auto* text = Control<QLabel>(window, CTipDlg::IDC_TIP_TEXT);
            before = text->text();
            Click(window, CTipDlg::IDC_NEXT_TIP);
            after = text->text();
            Click(window, IDOK);
        });
        CTipDlg tip(nullptr, tips.toStdString());
        QCOMPARE(tip.DoModal(), int(IDOK));
        // Trimmed because only the wording of the tip matters here, not the space around it.
        QCOMPARE(before.trimmed(), QStringLiteral("first"));
        QCOMPARE(after.trimmed(), QStringLiteral("second"));
    }

    void theViewerShowsLatin1AndCopiesItsSelection() {
        const QString path = home.filePath(QStringLiteral("notes.txt"));
        // The literal is split after \xdf because the e that follows is a hex digit and would be
        // taken into the escape. Binary mode keeps the \r\n pairs exactly as written.
        std::ofstream(path.toStdString(), std::ios::binary) << "Stra\xdf" "e 7\r\nline 2\r\n";
        CFileDoc doc;
        doc.SetPathName(path.toStdString());
        CFileView view(&doc);
        // The window is tied to the view before the first update, which then fills it with the
        // file's text.
        FileViewerWindow window(view);
        view.OnInitialUpdate();
        // Byte DF is the sharp s in Latin-1, and each \r\n pair becomes a single line end.
        QCOMPARE(window.toPlainText(), QStringLiteral("Stra\u00dfe 7\nline 2\n"));
        QVERIFY(window.isReadOnly());
        // Filling in the text must not count as an edit by the user.
        QVERIFY(!window.document()->isModified());
        QTextCursor cursor = window.textCursor();
        cursor.movePosition(QTextCursor::Start);
        // Moving with the anchor kept selects from the start to the end of the first word: six
        // characters, without the space and the 7.
        cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
        window.setTextCursor(cursor);
        // The copy goes through the program's command route, as from the menu, and not straight to
        // the widget.
        QVERIFY(view.OnCommand(ID_EDIT_COPY));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Stra\u00dfe"));
    }
};

QTEST_MAIN(TestShellDialogs)
#include "tst_shelldialogs.moc"
