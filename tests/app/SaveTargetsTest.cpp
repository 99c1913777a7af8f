// Every writer of the program given a name that is there but is no file (a pipe, a
// folder, a socket, a device, a link to a pipe): it refuses with the words the reader uses
// and leaves the thing as it was. And the profile, read and written at each start and
// exit: its damage is told once, its values stay in their bounds.
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QPrinter>
#include <QSettings>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "AppTestUtil.h"
#include "MovingLoadFixture.h"
#include "ModalAnswer.h"
#include "app/AppIds.h"
#include "app/CaseRecovery.h"
#include "app/ChildFrame.h"
#include "app/doc/QELDoc.h"
#include "common/NotAFiles.h"
#include "common/OrdinaryUser.h"
#include "common/TestEnv.h"
#include "doc/AnalysisTestUtil.h"
#include "platform/base/CLocale.h"
#include "platform/print/AppPrinter.h"

using namespace qeltest;
namespace fs = std::filesystem;

namespace {

const std::wstring kNotAFile = L"Cannot open the file: not a file";

fs::path FreshDir(const fs::path& dir)
{
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

fs::path ProfileFile()
{
    return ConfigDir() / "Orrinvale" / "QEL.conf";
}

std::string ReadAll(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

class SaveTargets : public MovingLoadFixture {
protected:
    void TearDown() override
    {
        MovingLoadFixture::TearDown();
        // The next test starts from a profile that is a file again.
        CProfile::Flush();
        fs::remove_all(ConfigDir() / "Orrinvale");
        CProfile::Reopen();
    }

    // The profile as the next start finds it, made by make (given its path).
    void NextProfile(const std::function<void(const fs::path&)>& make)
    {
        CProfile::Flush();
        fs::remove_all(ConfigDir() / "Orrinvale");
        fs::create_directories(ProfileFile().parent_path());
        make(ProfileFile());
        CProfile::Reopen();
    }

    // A settings file of the user's, read by every start but the first.
    static void SaveUserSettings(int nPoints)
    {
        const int keep = g_pSettings->Analysis.NPOINTS_ALONG_BEAM;
        g_pSettings->Analysis.NPOINTS_ALONG_BEAM = nPoints;
        std::wstring msg;
        fs::create_directories(SettingsFile().parent_path());
        EXPECT_TRUE(CSettings::Save(SettingsFile().wstring(), msg));
        g_pSettings->Analysis.NPOINTS_ALONG_BEAM = keep;
    }

    // A command that asks for its file's name, given p, from the window f when there is one.
    void SaveThroughDialog(int nID, const fs::path& p, CChildFrame* f = nullptr)
    {
        if (f)
            Activate(f);
        fileAnswer = p.wstring();
        Frame().ExecuteCommand(nID);
    }

    // The table printed to the file p; whether the print dialog was shown (and accepted).
    bool PrintToFile(const fs::path& p)
    {
        Activate(grid);
        GetAppPrinter()->setOutputFormat(QPrinter::PdfFormat);
        GetAppPrinter()->setOutputFileName(QString::fromStdString(p.string()));
        ModalAnswer answer([](QDialog& dlg) { dlg.accept(); });
        Frame().ExecuteCommand(ID_FILE_PRINT);
        return answer.Answered();
    }
};

TEST_F(SaveTargets, EveryCommandThatWritesAFileRefusesWhatIsNoFileAndLeavesItAsItWas)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(RunMovingLoad());
    CQELDoc* doc = app->GetDocument();
    doc->SetModifiedFlag();

    struct Command {
        const char* name;
        const char* extension;
        std::function<void(const fs::path&)> run;
        std::wstring failed; // the box's text up to the reader's words
    };
    const Command commands[] = {
        {"Save As", ".qel", [&](const fs::path& p) { SaveThroughDialog(ID_FILE_SAVE_AS, p); },
         L"Problem saving file: file is not saved.\n"},
        {"Save Grid", ".csv", [&](const fs::path& p) { SaveThroughDialog(CChildFrame::ID_SAVE_GRID, p, grid); },
         L"Grid saving failed\n"},
        {"Save Image", ".bmp", [&](const fs::path& p) { SaveThroughDialog(CChildFrame::ID_SAVE_IMAGE, p, plot); },
         L"Image saving failed\n"},
        {"Print to a file", ".pdf", [&](const fs::path& p) { EXPECT_TRUE(PrintToFile(p)); }, L""},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.name);
        const fs::path dir = FreshDir(TempRoot() / "save-targets" / c.name);
        for (const NotAFile& target : MakeNotAFiles(dir, c.extension)) {
            SCOPED_TRACE(target.kind);
            const std::string before = Describe(dir);
            boxes.clear();
            c.run(target.path);
            const std::wstring failed =
                c.failed.empty() ? L"Cannot print to " + target.path.wstring() + L".\n" : c.failed;
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, failed + kNotAFile);
            EXPECT_EQ(boxes[0].type & 0xF0, MB_ICONERROR);
            EXPECT_EQ(Describe(dir), before);
        }
    }
    // The case was not saved anywhere.
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), L"");
    GetAppPrinter()->setOutputFileName(QString());
}

// A rename needs only the folder's right: without a check, a file the user may not write
// would be replaced all the same. Each writer refuses it with the same words, in the dialog
// that named it where there is one, and leaves it as it was.
TEST_F(SaveTargets, EveryCommandThatWritesAFileRefusesOneTheUserMayNotWrite)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(RunMovingLoad());
    CQELDoc* doc = app->GetDocument();
    doc->SetModifiedFlag();
    const fs::path dir = OrdinaryUsersFolder("read-only targets");
    struct Command {
        const char* name;
        std::function<void(const fs::path&)> run;
        std::wstring failed; // the box's text up to the words of every writer
    } commands[] = {
        {"Save As", [&](const fs::path& p) { SaveThroughDialog(ID_FILE_SAVE_AS, p); }, L""},
        {"Save",
         [&](const fs::path& p) {
             doc->SetPathName(p.wstring());
             Frame().ExecuteCommand(ID_FILE_SAVE);
             doc->SetPathName(L"");
         },
         L"Problem saving file: file is not saved.\n"},
        {"Save Grid", [&](const fs::path& p) { SaveThroughDialog(CChildFrame::ID_SAVE_GRID, p, grid); }, L""},
        {"Save Image", [&](const fs::path& p) { SaveThroughDialog(CChildFrame::ID_SAVE_IMAGE, p, plot); }, L""},
        {"Print to a file", [&](const fs::path& p) { PrintToFile(p); }, L"Cannot print to "},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.name);
        const fs::path target = dir / (std::string(c.name) + ".out");
        MakeReadOnlyFile(target, "the user's own");
        const std::string before = Describe(dir);
        boxes.clear();
        {
            const CAsOrdinaryUser user;
            if (!user.Ok())
                GTEST_SKIP() << "cannot act as an ordinary user here";
            c.run(target);
        }
        const std::wstring failed = c.failed == L"Cannot print to " ? c.failed + target.wstring() + L".\n" : c.failed;
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, failed + L"Access to " + target.wstring() + L" was denied.");
        EXPECT_EQ(boxes[0].type & 0xF0, MB_ICONERROR);
        EXPECT_EQ(Describe(dir), before);
        EXPECT_EQ(ReadAll(target), "the user's own");
    }
    EXPECT_TRUE(doc->IsModified());
    GetAppPrinter()->setOutputFileName(QString());
}

// Save As refuses the read-only case and stays open: the name given next is saved.
TEST_F(SaveTargets, SaveAsStaysOpenAfterARefusedName)
{
    Start();
    CQELDoc* doc = app->GetDocument();
    doc->m_vBridge.push_back(Span(20.0));
    doc->SetModifiedFlag();
    const fs::path dir = OrdinaryUsersFolder("save as again");
    MakeReadOnlyFile(dir / "read-only.qel", "the user's own");
    fileAnswers = {(dir / "read-only.qel").wstring(), (dir / "another.qel").wstring()};
    {
        const CAsOrdinaryUser user;
        if (!user.Ok())
            GTEST_SKIP() << "cannot act as an ordinary user here";
        Frame().ExecuteCommand(ID_FILE_SAVE_AS);
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Access to " + (dir / "read-only.qel").wstring() + L" was denied.");
    EXPECT_EQ(fileRequests.size(), 2u);
    EXPECT_EQ(ReadAll(dir / "read-only.qel"), "the user's own");
    EXPECT_EQ(doc->GetPathName(), (dir / "another.qel").wstring());
    EXPECT_FALSE(doc->IsModified());
    CQELDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument((dir / "another.qel").wstring()));
    EXPECT_EQ(reopened.m_vBridge.size(), 1u);
}

// Printed to a file through a link, the file the link names takes the print, as every
// writer follows a link; one that names no file yet makes it.
TEST_F(SaveTargets, PrintToAFileFollowsALink)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(RunMovingLoad());
    const fs::path dir = FreshDir(TempRoot() / "print through a link");
    fs::create_directories(dir / "real");
    std::ofstream(dir / "real" / "old.pdf") << "old";
    fs::create_symlink("real/old.pdf", dir / "link.pdf");
    fs::create_symlink("real/new.pdf", dir / "dangling.pdf");
    for (const char* name : {"link.pdf", "dangling.pdf"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(PrintToFile(dir / name));
        EXPECT_TRUE(boxes.empty());
        EXPECT_TRUE(fs::is_symlink(dir / name));
        EXPECT_EQ(ReadAll(dir / name).substr(0, 5), "%PDF-");
        EXPECT_EQ(GetAppPrinter()->outputFileName().toStdString(), (dir / name).string());
    }
    EXPECT_EQ(ReadAll(dir / "real" / "old.pdf").substr(0, 5), "%PDF-");
    EXPECT_TRUE(fs::is_regular_file(dir / "real" / "new.pdf"));
    GetAppPrinter()->setOutputFileName(QString());
}

TEST_F(SaveTargets, TheRecoveryCopyRefusesWhatIsNoFile)
{
    Start();
    CCaseRecovery* rec = app->GetCaseRecovery();
    ASSERT_NE(rec, nullptr);
    app->GetDocument()->m_vBridge.push_back(Span(20.0));
    app->GetDocument()->SetModifiedFlag();
    const fs::path copy = rec->GetCaseFile().toStdString();
    fs::path note = copy;
    note.replace_extension(".txt");
    for (const fs::path& name : {copy, note}) {
        SCOPED_TRACE(name.filename().string());
        for (const char* kind : kNotAFileKinds) {
            SCOPED_TRACE(kind);
            FreshDir(copy.parent_path());
            if (!MakeNotAFile(kind, name))
                continue;
            const std::string before = Describe(copy.parent_path());
            EXPECT_FALSE(rec->SaveNow(QStringLiteral("t")));
            EXPECT_EQ(Describe(copy.parent_path()), before);
        }
    }
    fs::remove_all(copy.parent_path());
    EXPECT_TRUE(rec->SaveNow(QStringLiteral("t")));
}

// A profile that is no file is left as it is, said once at the start, and the run goes on
// with its values kept apart; it is no first start, which would put the default settings
// over the user's file.
TEST_F(SaveTargets, AProfileThatIsNoFileIsLeftAsItIsAndSaidOnce)
{
    SaveUserSettings(321); // which a first start would not read

    for (const char* kind : kNotAFileKinds) {
        SCOPED_TRACE(kind);
        bool bMade = false;
        NextProfile([&](const fs::path& p) { bMade = MakeNotAFile(kind, p); });
        if (!bMade)
            continue;
        const std::string before = Describe(ProfileFile().parent_path());
        Start();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, L"Problem loading the profile " + ProfileFile().wstring() + L".\n" + kNotAFile +
                                     L"\nIt is left as it is. The window layout, the recent files and the start "
                                     L"count of this run are not kept.\n");
        EXPECT_EQ(app->m_nUseCount, 2);
        EXPECT_EQ(g_pSettings->Analysis.NPOINTS_ALONG_BEAM, 321);
        Frame().OnApplicationLook(217); // a value written to the profile
        Quit();
        EXPECT_EQ(boxes.size(), 1u); // nothing more at exit
        EXPECT_EQ(Describe(ProfileFile().parent_path()), before);
        boxes.clear();
    }
}

// A profile put out of place while QEL runs is not written over at the exit either; the
// run's values stay readable to the end.
TEST_F(SaveTargets, AProfileThatBecomesNoFileWhileQELRunsIsLeftAsItIs)
{
    SaveUserSettings(100);
    for (const char* kind : kNotAFileKinds) {
        SCOPED_TRACE(kind);
        NextProfile([](const fs::path& p) { std::ofstream(p) << "[Uses]\nNumber=4\n"; });
        Start();
        EXPECT_EQ(app->m_nUseCount, 5);
        fs::remove(ProfileFile());
        if (!MakeNotAFile(kind, ProfileFile())) {
            Quit();
            continue;
        }
        const std::string before = Describe(ProfileFile().parent_path());
        Frame().OnApplicationLook(217);
        Quit();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, L"Problem saving the profile " + ProfileFile().wstring() + L".\n" + kNotAFile +
                                     L"\nIt is left as it is. The window layout, the recent files and the start "
                                     L"count of this run are not kept.\n");
        EXPECT_EQ(Describe(ProfileFile().parent_path()), before);
        EXPECT_EQ(CProfile::GetInt(L"Workspace", L"ApplicationLook", 0), 217);
        boxes.clear();
    }
}

// A damaged profile is kept under a name of its own, a second one beside the first; one
// that cannot be written is said once, at the exit.
TEST_F(SaveTargets, ADamagedProfileIsKeptAndOneThatCannotBeWrittenIsSaid)
{
    SaveUserSettings(321);
    const std::string damaged[] = {"[Uses\nNumber=\x01\xff\n[x", "[Workspace\nApplicationLook=\x01\xfe\n[y"};
    const char* const kept[] = {"QEL.conf.bad", "QEL.conf.bad.1"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(kept[i]);
        CProfile::Flush();
        fs::create_directories(ProfileFile().parent_path());
        std::ofstream(ProfileFile(), std::ios::binary) << damaged[i];
        CProfile::Reopen();
        Start();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, L"Problem loading the profile " + ProfileFile().wstring() +
                                     L".\nIt is damaged or was not written by QEL.\nIt is kept as " +
                                     Utf8ToWide(kept[i]) +
                                     L"; the window layout, the recent files and the start count begin afresh.\n");
        EXPECT_EQ(app->m_nUseCount, 2);
        EXPECT_EQ(g_pSettings->Analysis.NPOINTS_ALONG_BEAM, 321);
        Quit();
        EXPECT_EQ(boxes.size(), 1u);
        boxes.clear();
        EXPECT_EQ(QSettings(QString::fromStdString(ProfileFile().string()), QSettings::IniFormat)
                      .value(QStringLiteral("Uses/Number"))
                      .toInt(),
                  2);
    }
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(ReadAll(ProfileFile().parent_path() / kept[i]), damaged[i]);

    // A plain file where the profile's folder should be: the profile cannot be written.
    NextProfile([](const fs::path&) {
        fs::remove_all(ProfileFile().parent_path());
        std::ofstream(ProfileFile().parent_path()) << "in the way";
    });
    Start();
    EXPECT_TRUE(boxes.empty());
    Quit();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Problem saving the profile " + ProfileFile().wstring() +
                                 L".\nThe file could not be written. The window layout, the recent files and the "
                                 L"start count of this run are not kept.\n");
    EXPECT_EQ(ReadAll(ProfileFile().parent_path()), "in the way");
}

// The start count stops at the largest number it can hold; a look that is none of the
// menu's goes back to the default one, which is ticked and stored.
TEST_F(SaveTargets, TheProfilesValuesStayInTheirBounds)
{
    SaveUserSettings(100); // no start here is the first
    const struct {
        const char* name;
        int nStoredCount, nLook;
        int nUseCount; // this start's number
    } rows[] = {
        {"largest count", INT_MAX, 210, INT_MAX},
        {"one below the largest", INT_MAX - 1, 210, INT_MAX},
        {"count below zero", -5, 210, 2},
        {"look past the menu", 7, 999, 8},
        {"look zero", 7, 0, 8},
        {"look below the menu", 7, 204, 8},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        CProfile::WriteInt(L"Uses", L"Number", r.nStoredCount);
        CProfile::WriteInt(L"Workspace", L"ApplicationLook", r.nLook);
        Start();
        EXPECT_EQ(app->m_nUseCount, r.nUseCount);
        EXPECT_EQ(app->m_nAppLook, 210);
        Frame().UpdateCommandUI();
        QAction* look = Frame().GetCommandAction(210);
        ASSERT_NE(look, nullptr);
        EXPECT_TRUE(look->isChecked());
        EXPECT_EQ(CProfile::GetInt(L"Workspace", L"ApplicationLook", 0), 210);
        Quit();
        EXPECT_EQ(CProfile::GetInt(L"Uses", L"Number", 0), r.nUseCount);
        EXPECT_TRUE(boxes.empty());
    }
}

} // namespace
