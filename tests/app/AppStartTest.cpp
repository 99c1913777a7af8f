/*
 * Tests of how the application starts and exits, run through AppFixture. Each test starts CQELApp,
 * checks the settings, the recorded message boxes, the main window or the opened case, and then
 * quits. Settings live in a file under the config folder, while the start count and the chosen
 * look live in the profile. The tests prepare one of these before Start() and read it back after
 * Quit(). A few tests call InitInstance or ExitInstance directly to see a start that fails or an
 * exit that cannot save.
 */
#include <QAction>
#include <QDockWidget>
#include <QMdiArea>
#include <QPalette>
#include <QPrinter>
#include <QToolBar>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "AppTestUtil.h"
#include "common/PeakMemory.h"
#include "common/TestEnv.h"
#include "app/AppLook.h"
#include "app/AppIds.h"
#include "app/ChildFrame.h"
#include "app/OutputWnd.h"
#include "app/doc/QELDoc.h"
#include "core/bridge/Bridge.h"
#include "platform/print/AppPrinter.h"

using namespace qeltest;

namespace {

// Saves the in-memory settings with NPOINTS_ALONG_BEAM set to nPoints, then puts the old value
// back. The file then differs from memory, so a later start can show nPoints only by reading the
// file.
void WriteSettingsFileWithPoints(int nPoints)
{
    const int keep = g_pSettings->Analysis.NPOINTS_ALONG_BEAM;
    g_pSettings->Analysis.NPOINTS_ALONG_BEAM = nPoints;
    std::wstring msg;
    // SetUp removes the QEL folder, so it is made here before the save.
    std::filesystem::create_directories(SettingsFile().parent_path());
    // A failed ASSERT only returns from this helper, which also skips the restore below.
    ASSERT_TRUE(CSettings::Save(SettingsFile().wstring(), msg));
    g_pSettings->Analysis.NPOINTS_ALONG_BEAM = keep;
}

}

using AppStart = AppFixture;

TEST_F(AppStart, FirstStartWithoutAFileUsesDefaultsSayingNothingAndTheSecondReadsWhatTheFirstWrote)
{
    // 777 before a start with no file shows that Start puts in the default of 100.
    g_pSettings->Analysis.NPOINTS_ALONG_BEAM = 777;
    Start();
    EXPECT_EQ(app->m_nUseCount, 1);
    EXPECT_EQ(g_pSettings->Analysis.NPOINTS_ALONG_BEAM, 100) << "defaults applied";
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(app->m_sSettingsPath, (SettingsFile()).wstring());
    // A change made in memory only. SetDefaults before the second start means 250 can then come
    // only from the file written at exit.
    g_pSettings->Analysis.NPOINTS_ALONG_BEAM = 250; // as the settings pane would
    Quit();
    // The exit stores the start count in the profile: 1 after the first run, 2 after the second.
    EXPECT_EQ(CProfile::GetInt(L"Uses", L"Number", 0), 1);

    g_pSettings->SetDefaults();
    Start();
    EXPECT_EQ(app->m_nUseCount, 2);
    EXPECT_EQ(g_pSettings->Analysis.NPOINTS_ALONG_BEAM, 250);
    EXPECT_TRUE(boxes.empty());
    Quit();
    EXPECT_EQ(CProfile::GetInt(L"Uses", L"Number", 0), 2);
}

// The profile holds the start count, the settings file the settings: a profile deleted to
// reset the window layout, one without a count, one of random bytes, or a settings file
// copied to a new machine must not cost the settings. Each start reads the file, and the
// exit writes back what it read.
TEST_F(AppStart, TheSettingsFileIsReadWhateverTheProfileSaysAndTheExitKeepsIt)
{
    const std::filesystem::path profile = ConfigDir() / "Orrinvale" / "QEL.conf";
    // The fixed seed 54 gives the same 2,000 bytes on every run.
    std::string random(2000, '\0');
    std::mt19937 rng(54);
    for (char& c : random)
        c = static_cast<char>(rng());
    const struct {
        const char* name;
        std::string text; // empty: no profile at all
    } profiles[] = {
        {"no profile", {}},
        {"a profile without a count", "[Workspace]\nApplicationLook=210\n"},
        {"2,000 random bytes", random},
    };
    for (const auto& p : profiles) {
        SCOPED_TRACE(p.name);
        // Two non-default values plus 500 points go to the file. SetDefaults then clears memory,
        // so the checks after Start show what was read.
        g_pSettings->General.USEBINARYFILEFORMAT = false;
        g_pSettings->General.DecimalPlaces.FACTOR = 7;
        WriteSettingsFileWithPoints(500);
        g_pSettings->SetDefaults();
        // Flush, remove and Reopen make the profile match what this case leaves on disk: nothing,
        // a count-less profile, or random bytes.
        CProfile::Flush();
        std::filesystem::remove_all(profile.parent_path());
        if (!p.text.empty()) {
            std::filesystem::create_directories(profile.parent_path());
            std::ofstream(profile, std::ios::binary) << p.text;
        }
        CProfile::Reopen();
        boxes.clear();

        Start();
        EXPECT_FALSE(g_pSettings->General.USEBINARYFILEFORMAT);
        EXPECT_EQ(g_pSettings->General.DecimalPlaces.FACTOR, 7);
        EXPECT_EQ(g_pSettings->Analysis.NPOINTS_ALONG_BEAM, 500);
        // A box about the profile is allowed; none may mention the settings.
        for (const Box& b : boxes)
            EXPECT_EQ(b.text.find(L"Settings"), std::wstring::npos) << "only the profile may be spoken of";
        Quit();
        // Resetting and then loading the file shows what the exit wrote back.
        g_pSettings->SetDefaults();
        std::wstring msg;
        ASSERT_TRUE(CSettings::Load(SettingsFile().wstring(), msg));
        EXPECT_FALSE(g_pSettings->General.USEBINARYFILEFORMAT);
        EXPECT_EQ(g_pSettings->General.DecimalPlaces.FACTOR, 7);
        EXPECT_EQ(g_pSettings->Analysis.NPOINTS_ALONG_BEAM, 500);
        // No .bad copy means the file was never judged unreadable.
        EXPECT_FALSE(std::filesystem::exists(SettingsFile().string() + ".bad"));
    }
    CProfile::Flush();
    std::filesystem::remove_all(profile.parent_path());
    CProfile::Reopen();
}

// A settings file of a gigabyte is not read: set aside as any unreadable one, said, and
// the start as quick and small as any.
TEST_F(AppStart, AHugeSettingsFileIsSetAsideUnreadAndTheStartStaysQuickAndSmall)
{
    WriteSettingsFileWithPoints(500);
    // 1 << 30 is 1,073,741,824 bytes, the 1024 MB named in the message.
    std::filesystem::resize_file(SettingsFile(), std::uintmax_t(1) << 30); // sparse: no disk taken
    // The peak is taken before the start so only its growth counts. The limit is 100 × 1024 kB,
    // scaled by kSlowFactor.
    const long peakBeforeKb = PeakResidentKb();
    // Processor time, not wall time, so a loaded machine does not fail the check.
    const CpuDeadline cpu(10.0);
    Start();
    EXPECT_FALSE(cpu.Passed()) << "10 s of processor time";
    EXPECT_LT(PeakResidentKb() - peakBeforeKb, 100 * 1024 * kSlowFactor) << "kB more at the peak";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              L"Problem loading Program Settings file.\nThe file is larger than any settings file QEL writes (1024 "
              L"MB): it is not read.\nUsing default values instead.\nThe settings file that could not be read is "
              L"kept as QEL.xml.bad.");
    EXPECT_EQ(g_pSettings->Analysis.NPOINTS_ALONG_BEAM, 100);
    // The .bad file keeps the full gigabyte, so the whole file was set aside, not cut short.
    EXPECT_EQ(std::filesystem::file_size(SettingsFile().string() + ".bad"), std::uintmax_t(1) << 30);
    Quit();
    std::filesystem::remove(SettingsFile().string() + ".bad");
}

TEST_F(AppStart, ExitCreatesTheSettingsFolderOnANewMachine)
{
    // SetUp removed the folder, as on a machine that never ran the program.
    ASSERT_FALSE(std::filesystem::exists(SettingsFile().parent_path()));
    Start();
    Quit();
    EXPECT_TRUE(std::filesystem::is_regular_file(SettingsFile()));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AppStart, ASettingsFolderThatCannotBeMadeIsReportedInTheStatusLogAndTheProgramGoesOn)
{
    // A plain file where the folder should be.
    {
        // A plain file named QEL blocks the creation of the settings folder.
        std::ofstream(ConfigDir() / "QEL") << "not a folder";
    }
    Start();
    // ExitInstance is called directly, not Quit, so the frame and its status log are still there
    // to read. app.reset() below then ends the run.
    app->ExitInstance();
    const auto* list = Frame().GetOutputWnd()->GetList();
    // The last log line is the one that reports the failed folder.
    EXPECT_NE(list->item(list->count() - 1)->text().indexOf(QStringLiteral("Cannot create the settings folder")), -1);
    ASSERT_EQ(boxes.size(), 1u); // the settings file's own save message
    EXPECT_EQ(boxes[0].text.rfind(L"Problem saving file.", 0), 0u);
    app.reset();
    std::filesystem::remove(ConfigDir() / "QEL");
}

TEST_F(AppStart, AnUnreadableSettingsFileOnALaterStartGivesItsMessageAndDefaults)
{
    // A count of 3 marks a later start, so this start is number 4.
    CProfile::WriteInt(L"Uses", L"Number", 3);
    std::filesystem::create_directories(SettingsFile().parent_path());
    {
        // Not readable as XML.
        std::ofstream(SettingsFile()) << "<?xml damaged";
    }
    g_pSettings->Analysis.NPOINTS_ALONG_BEAM = 777;
    Start();
    EXPECT_EQ(app->m_nUseCount, 4);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind(L"Problem loading Program Settings file.", 0), 0u);
    EXPECT_EQ(boxes[0].caption, L"QEL");
    EXPECT_EQ(g_pSettings->Analysis.NPOINTS_ALONG_BEAM, 100);
    // The user's file is kept, not overwritten by the defaults at exit; the box and the
    // status log say where it is.
    const std::wstring kept = L"The settings file that could not be read is kept as QEL.xml.bad.";
    EXPECT_TRUE(boxes[0].text.ends_with(L"Using default values instead.\n" + kept)) << boxes[0].text;
    const auto* list = Frame().GetOutputWnd()->GetList();
    bool bLogged = false;
    for (int i = 0; i < list->count(); ++i)
        bLogged = bLogged || list->item(i)->text().endsWith(QString::fromStdWString(kept));
    EXPECT_TRUE(bLogged);
    Quit();
    std::ifstream bad(SettingsFile().string() + ".bad");
    // The .bad copy holds the user's bytes unchanged.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(bad), {}), "<?xml damaged");
    std::wstring msg;
    // After the exit a file that loads again stands in place of the damaged one.
    EXPECT_TRUE(CSettings::Load(SettingsFile().wstring(), msg)) << QString::fromStdWString(msg).toStdString();
}

// A file that could be neither read nor moved aside is not saved over at exit.
TEST_F(AppStart, ASettingsFileThatCanNeitherBeReadNorMovedIsNotSavedOver)
{
    CProfile::WriteInt(L"Uses", L"Number", 3);
    // A folder with content stands where the settings file should be.
    std::filesystem::create_directories(SettingsFile() / "inside");
    Start();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.ends_with(
        L"The settings file that could not be read is left as it is; the settings will not be saved at exit."))
        << boxes[0].text;
    Quit();
    // Still the one start box: the exit tried no save that could fail.
    EXPECT_EQ(boxes.size(), 1u); // no failed save
    EXPECT_TRUE(std::filesystem::is_directory(SettingsFile() / "inside"));
}

TEST_F(AppStart, TheWindowHasItsTitleMenusToolbarsStatusBarAndPanes)
{
    Start();
    CMainFrame& f = Frame();
    EXPECT_EQ(ShownTitle(&f), QStringLiteral("QEL_config1 - Pellomar QEL"));
    EXPECT_EQ(f.GetStatusText(), L"Ready");
    ASSERT_NE(f.GetToolBar("Standard"), nullptr);
    ASSERT_NE(f.GetToolBar("Insert"), nullptr);
    EXPECT_EQ(f.GetToolBar("Standard")->windowTitle(), QStringLiteral("Standard"));

    struct Pane {
        int nID;
        const char* title;
        bool bAtStart;
    };
    // Each pane either exists at the start or not, as bAtStart says. ShowPane must create the
    // missing ones with their title and content.
    for (const Pane& p : {Pane{133, "Analysis Elements", true}, Pane{149, "Diagnostics", true},
                          Pane{160, "Settings", false}, Pane{196, "PDF Help", false}}) {
        SCOPED_TRACE(p.title);
        EXPECT_EQ(f.GetPane(p.nID) != nullptr, p.bAtStart);
        f.ShowPane(p.nID);
        ASSERT_NE(f.GetPane(p.nID), nullptr);
        EXPECT_EQ(f.GetPane(p.nID)->windowTitle(), QString::fromLatin1(p.title));
        EXPECT_NE(f.GetPaneContent(p.nID), nullptr);
    }
    // Analysis Elements docks left and Diagnostics at the bottom.
    EXPECT_EQ(f.dockWidgetArea(f.GetPane(133)), Qt::LeftDockWidgetArea);
    EXPECT_EQ(f.dockWidgetArea(f.GetPane(149)), Qt::BottomDockWidgetArea);

    // The case window holds the case.
    ASSERT_NE(f.GetActiveChild(), nullptr);
    EXPECT_TRUE(f.GetActiveChild()->IsCaseWindow());
    EXPECT_EQ(f.GetActiveDoc(), app->GetDocument());

    // Each command's action must carry its key sequence. The id is streamed to name the one that
    // fails.
    const std::pair<int, const char*> shortcuts[] = {
        {ID_FILE_NEW, "Ctrl+N"},          {ID_FILE_OPEN, "Ctrl+O"},     {ID_ADD_BRIDGE, "Ctrl+B"},
        {ID_ADD_BRIDGESET, "Ctrl+T"},     {ID_ADD_LOADMODEL, "Ctrl+L"}, {ID_ADD_LOADMODELENSEMBLE, "Ctrl+E"},
        {ID_ADD_REFCOLLECTION, "Ctrl+R"},
    };
    for (const auto& [id, keys] : shortcuts)
        EXPECT_EQ(f.GetCommandAction(id)->shortcut(), QKeySequence(QString::fromLatin1(keys))) << id;
    SaveScreenshot(&f, "main-window.png");
}

TEST_F(AppStart, ALookPickedIsStoredAndAppliedAtTheNextStart)
{
    Start();
    // 210 is the look when the profile holds none.
    EXPECT_EQ(app->m_nAppLook, 210);
    ASSERT_TRUE(Frame().ExecuteCommand(ID_VIEW_APPLOOK_OFF_2007_SILVER));
    // The picked look reaches the profile at once, before any exit.
    EXPECT_EQ(CProfile::GetInt(L"Workspace", L"ApplicationLook", 0), 217);
    Quit();

    // Resetting the applied look means the silver palette below can come only from the start
    // reading 217 from the profile.
    ApplyAppLook(kDefaultAppLook);
    Start();
    EXPECT_EQ(app->m_nAppLook, 217);
    // Refreshes the checked state of the look commands before it is read.
    Frame().UpdateCommandUI();
    EXPECT_TRUE(Frame().GetCommandAction(217)->isChecked());
    EXPECT_FALSE(Frame().GetCommandAction(210)->isChecked());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0xE4, 0xE7, 0xEC)); // the silver tone
    SaveScreenshot(&Frame(), "main-window-silver.png");
    // The other looks are only captured as screenshots, not checked.
    Frame().ExecuteCommand(ID_VIEW_APPLOOK_OFF_2007_BLACK);
    ProcessEvents();
    SaveScreenshot(&Frame(), "main-window-black.png");
    Frame().ExecuteCommand(ID_VIEW_APPLOOK_VS_2008);
}

TEST_F(AppStart, TheCommandLineOpensTheCaseItNames)
{
    const std::wstring path = (TempRoot() / "bridge.qel").wstring();
    {
        CQELDoc doc;
        // A one-bridge case is saved and its document destroyed before the program starts.
        doc.m_vBridge.push_back(std::make_shared<CBridge>(1, L"20 m single span", BC_ONESPAN, 20.0));
        ASSERT_TRUE(doc.OnSaveDocument(path));
    }
    Start({QString::fromStdWString(path)});
    ASSERT_NE(app->GetDocument(), nullptr);
    EXPECT_EQ(app->GetDocument()->m_vBridge.size(), 1u);
    EXPECT_EQ(ShownTitle(&Frame()), QStringLiteral("bridge.qel - Pellomar QEL"));
    // The opened file goes to the front of the recent file list.
    EXPECT_EQ(app->GetRecentFileList().GetFiles().front(), path);
    Quit();

    // A name relative to the folder the program was started in keeps its full path.
    const QString before = QDir::currentPath();
    // The current folder is changed only around the start, so the relative name must be made into
    // a full path during InitInstance.
    QDir::setCurrent(QString::fromStdString(TempRoot().string()));
    Start({QStringLiteral("bridge.qel")});
    QDir::setCurrent(before);
    ASSERT_NE(app->GetDocument(), nullptr);
    EXPECT_EQ(app->GetDocument()->GetPathName(), path);
}

TEST_F(AppStart, ACommandLineCaseThatCannotBeReadEndsTheStartAfterItsMessage)
{
    const std::filesystem::path path = TempRoot() / "damaged.qel";
    {
        std::ofstream(path) << "not a case";
    }
    // InitInstance is called directly because Start expects it to succeed.
    app = std::make_unique<CQELApp>();
    EXPECT_FALSE(app->InitInstance({QString::fromStdString(path.string())}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind(L"Problem loading file; file is not opened.", 0), 0u);
    EXPECT_EQ(app->GetDocument(), nullptr);
    // ExitInstance still runs after the failed start before the app is destroyed.
    app->ExitInstance();
    app.reset();
}

TEST_F(AppStart, PrintingStartsInLandscape)
{
    Start();
    ASSERT_NE(GetAppPrinter(), nullptr);
    EXPECT_EQ(GetAppPrinter()->pageLayout().orientation(), QPageLayout::Landscape);
}

TEST_F(AppStart, ADamagedFileOpenedOverAChangedCaseLeavesThatCaseOpenAndChanged)
{
    const std::filesystem::path damaged = TempRoot() / "damaged.qel";
    {
        std::ofstream(damaged) << "not a case";
    }
    Start();
    CQELDoc* before = app->GetDocument();
    ASSERT_NE(before, nullptr);
    // The default case is changed so that opening another file asks to save.
    before->m_vBridge.push_back(std::make_shared<CBridge>(1, L"20 m single span", BC_ONESPAN, 20.0));
    before->SetModifiedFlag();
    const QString title = ShownTitle(&Frame());

    // Only the save question takes a scripted answer. The load error box is an MB_OK, which the
    // fixture answers with IDOK.
    answers = {IDNO}; // "Save changes?"
    // The path the open dialog returns.
    fileAnswer = damaged.wstring();
    app->OnFileOpen();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text.rfind(L"Save changes to ", 0), 0u);
    EXPECT_EQ(boxes[1].text.rfind(L"Problem loading file; file is not opened.", 0), 0u);
    // The failed open leaves the same document, still modified, with its window and title.
    ASSERT_EQ(app->GetDocument(), before);
    EXPECT_TRUE(before->IsModified());
    EXPECT_EQ(before->m_vBridge.size(), 1u);
    EXPECT_EQ(ShownTitle(&Frame()), title);
    EXPECT_EQ(Frame().GetChildFrames(before).size(), 1u) << "the case window stays";
}
