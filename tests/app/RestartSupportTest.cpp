#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QPushButton>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AppTestUtil.h"
#include "ModalAnswer.h"
#include "common/CpuDeadline.h"
#include "common/PeakMemory.h"
#include "common/TestEnv.h"
#include "app/CaseRecovery.h"
#include "app/ShellRegistration.h"
#include "app/doc/QELDoc.h"
#include "doc/AnalysisTestUtil.h"

using namespace qeltest;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The number of a process that has ended: files named after it belong to nobody.
pid_t EndedProcessId()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

QString RecoveryFolder()
{
    return QString::fromStdString((ConfigDir() / "QEL" / "Recovery").string());
}

// The files a QEL of this machine left under process number pid, named as earlier QELs
// named them (machine and process only): the copy and its note, without their extensions.
QString StemOf(pid_t pid)
{
    return RecoveryFolder() + u'/' + CCaseRecovery::OwnStem().section(u'-', 0, -3) + u'-' + QString::number(pid);
}

QString EndedStem()
{
    return StemOf(EndedProcessId());
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The copy a QEL left when it ended nMinutesAgo: a case with one load model of that name,
// and its note in the earlier form (the case's file, the window's name, a line each).
QString LeaveCopy(const QString& sPathName, const QString& sTitle, const wchar_t* model, int nMinutesAgo,
                  QString stem = EndedStem())
{
    QDir().mkpath(RecoveryFolder());
    CQELDoc doc;
    doc.AddLoadModel(Axle(100.0, model));
    std::wstring sError;
    EXPECT_TRUE(doc.SaveRecoveryCopy((stem + QStringLiteral(".qel")).toStdWString(), sError));
    WriteFile(stem + QStringLiteral(".txt"), (sPathName + u'\n' + sTitle + u'\n').toUtf8());
    QFile copy(stem + QStringLiteral(".qel"));
    EXPECT_TRUE(copy.open(QIODevice::ReadWrite));
    EXPECT_TRUE(
        copy.setFileTime(QDateTime::currentDateTime().addSecs(-60 * nMinutesAgo), QFileDevice::FileModificationTime));
    return stem;
}

// The most resident memory the process has had, in kB.
bool Exists(const QString& stem)
{
    return QFile::exists(stem + QStringLiteral(".qel"));
}

bool NoteExists(const QString& stem)
{
    return QFile::exists(stem + QStringLiteral(".txt"));
}

QTreeWidget* CopyList(QDialog& dlg)
{
    return dlg.findChild<QTreeWidget*>(QStringLiteral("copies"));
}

// The names the recovery question offers, as its list shows them.
QStringList OfferedNames(QDialog& dlg)
{
    QStringList names;
    for (int r = 0; r < CopyList(dlg)->topLevelItemCount(); ++r)
        names << CopyList(dlg)->topLevelItem(r)->text(0);
    return names;
}

void Click(QDialog& dlg, const char* button)
{
    auto* b = dlg.findChild<QPushButton*>(QLatin1String(button));
    ASSERT_NE(b, nullptr) << button;
    QTest::mouseClick(b, Qt::LeftButton);
}

}

TEST(ShellRegistration, WritesTheEntryAndTheFileTypeOnceAndRewritesOnlyWhatIsOutOfDate)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    // Blanks, a quote, a dollar, a percent and a backslash: the shell and the entry's own
    // escapes each need theirs.
    const QString exe = QStringLiteral("/opt/my \"QEL\"/$v%1\\bin/qel");
    const QString desktop = data.path() + QStringLiteral("/applications/QEL.AppID.NoVersion.desktop");
    const QString mime = data.path() + QStringLiteral("/mime/packages/QEL.AppID.NoVersion.xml");

    ShellRegistrationResult r = RegisterShellFileTypes(data.path(), exe);
    EXPECT_TRUE(r.sError.isEmpty()) << r.sError.toStdString();
    EXPECT_TRUE(r.bDesktopEntryWritten);
    EXPECT_TRUE(r.bMimePackageWritten);
    // Quoting rule: \" \$ \\ ; then the value's escape doubles each backslash; % doubled.
    EXPECT_TRUE(ReadAll(desktop).contains("Exec=\"/opt/my \\\\\"QEL\\\\\"/\\\\$v%%1\\\\\\\\bin/qel\" %f\n"))
        << ReadAll(desktop).toStdString();
    EXPECT_TRUE(ReadAll(desktop).contains("MimeType=application/x-qel-case;"));
    EXPECT_TRUE(ReadAll(mime).contains("<glob pattern=\"*.qel\"/>"));

    const QDateTime written = QFileInfo(desktop).lastModified();
    r = RegisterShellFileTypes(data.path(), exe);
    EXPECT_FALSE(r.bDesktopEntryWritten);
    EXPECT_FALSE(r.bMimePackageWritten);
    EXPECT_EQ(QFileInfo(desktop).lastModified(), written);

    // The program moved: its entry follows, the file type stays.
    r = RegisterShellFileTypes(data.path(), QStringLiteral("/usr/bin/qel"));
    EXPECT_TRUE(r.bDesktopEntryWritten);
    EXPECT_FALSE(r.bMimePackageWritten);
    EXPECT_TRUE(ReadAll(desktop).contains("Exec=\"/usr/bin/qel\" %f\n"));
}

TEST(ShellRegistration, InstalledFilesAreTheOnesTheProgramWrites)
{
    EXPECT_EQ(ReadAll(QStringLiteral(QEL_SOURCE_DIR "/res/qel.desktop")),
              MakeDesktopEntry(QStringLiteral("qel")).toUtf8());
    EXPECT_EQ(ReadAll(QStringLiteral(QEL_SOURCE_DIR "/res/qel-mime.xml")), MakeMimePackage().toUtf8());
}

TEST(ShellRegistration, AFolderThatCannotBeMadeIsReportedNotThrown)
{
    QTemporaryDir data;
    QFile block(data.path() + QStringLiteral("/applications"));
    ASSERT_TRUE(block.open(QIODevice::WriteOnly)); // a file where the folder should be
    block.close();
    const ShellRegistrationResult r = RegisterShellFileTypes(data.path(), QStringLiteral("/usr/bin/qel"));
    EXPECT_FALSE(r.bDesktopEntryWritten);
    EXPECT_FALSE(r.sError.isEmpty());
    EXPECT_TRUE(r.bMimePackageWritten);
}

using RestartSupport = AppFixture;

TEST_F(RestartSupport, TheStartSetsTheApplicationIdAndRegistersTheFileTypeInTheUsersDataFolder)
{
    Start();
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("QEL.AppID.NoVersion"));
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    EXPECT_TRUE(ReadAll(data + QStringLiteral("/applications/QEL.AppID.NoVersion.desktop"))
                    .contains(QCoreApplication::applicationFilePath().toUtf8()));
    EXPECT_TRUE(QFile::exists(data + QStringLiteral("/mime/packages/QEL.AppID.NoVersion.xml")));
}

TEST_F(RestartSupport, AChangedCaseGetsACopyThatASaveRemoves)
{
    Start();
    CCaseRecovery* rec = app->GetCaseRecovery();
    ASSERT_NE(rec, nullptr);
    EXPECT_FALSE(rec->SaveNow(QStringLiteral("t"))) << "nothing changed, nothing to keep";
    EXPECT_FALSE(QFile::exists(rec->GetCaseFile()));

    app->GetDocument()->AddLoadModel(Axle());
    ASSERT_TRUE(rec->SaveNow(QStringLiteral("t")));
    EXPECT_TRUE(QFile::exists(rec->GetCaseFile()));
    EXPECT_TRUE(rec->FindOrphans().empty()) << "this process's own copy is no orphan";

    fileAnswer = (TempRoot() / "saved.qel").wstring();
    ASSERT_TRUE(app->OnFileSave());
    EXPECT_FALSE(QFile::exists(rec->GetCaseFile()));
}

TEST_F(RestartSupport, TheIntervalWritesTheCopyOfAChangedCase)
{
    Start();
    CCaseRecovery* rec = app->GetCaseRecovery();
    rec->Start(20);
    app->GetDocument()->AddLoadModel(Axle());
    // The copy comes after about 20 ms.
    EXPECT_TRUE(WaitUntil([&] { return QFile::exists(rec->GetCaseFile()); }));
}

namespace {

class Recovery : public AppFixture {
protected:
    void TearDown() override
    {
        UseAnalysisDialogs(nullptr);
        if (app && app->GetDocument())
            app->GetDocument()->SetModifiedFlag(false); // so that the fixture's quit asks nothing
        AppFixture::TearDown();
    }

    // How often the status log says text: a line that came again shows its count, "(x 2)".
    int Logged(const QString& text)
    {
        int n = 0;
        const CStatusLog& log = Frame().GetStatusLog();
        for (std::size_t i = 0; i < log.LineCount(); ++i) {
            const QString line = QString::fromStdWString(log.Line(i));
            if (!line.contains(text))
                continue;
            static const QRegularExpression repeats(QStringLiteral(" \\(x ([0-9,]+)\\)$"));
            const QRegularExpressionMatch m = repeats.match(line);
            n += m.hasMatch() ? m.captured(1).remove(u',').toInt() : 1;
        }
        return n;
    }

    // Starts QEL with the answer to the recovery question; false when no question came.
    bool StartAnswering(const std::function<void(QDialog&)>& script)
    {
        ModalAnswer answer(script);
        Start();
        return answer.Answered();
    }
};

}

// The question names every copy, the latest first, and keeps them all unless told to
// delete them: by its button, by Escape and by closing it, start after start.
TEST_F(Recovery, OneQuestionListsEveryCopyAndEscapeClosingOrKeepKeepsThemAll)
{
    const QString saved = LeaveCopy(QStringLiteral("/cases/bridge.qel"), QStringLiteral("bridge.qel"), L"Saved", 30);
    const QString untitled = LeaveCopy({}, QStringLiteral("QEL_config3"), L"Untitled", 10);
    const QString unnamed = LeaveCopy({}, {}, L"Unnamed", 20);
    ASSERT_TRUE(QFile::remove(unnamed + QStringLiteral(".txt"))); // ended before its note

    const std::vector<std::pair<const char*, std::function<void(QDialog&)>>> keeps = {
        {"Escape", [](QDialog& dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); }},
        {"closing", [](QDialog& dlg) { dlg.close(); }},
        {"Keep for Later", [](QDialog& dlg) { Click(dlg, "keep"); }},
    };
    bool bFirst = true;
    for (const auto& [how, keep] : keeps) {
        SCOPED_TRACE(how);
        boxes.clear();
        QStringList rows;
        EXPECT_TRUE(StartAnswering([&](QDialog& dlg) {
            QTreeWidget* list = CopyList(dlg);
            ASSERT_NE(list, nullptr);
            for (int r = 0; r < list->topLevelItemCount(); ++r)
                rows << list->topLevelItem(r)->text(0) + u'|' + list->topLevelItem(r)->text(2);
            if (bFirst)
                SaveScreenshot(&dlg, "recovery-question.png");
            keep(dlg);
        }));
        bFirst = false;
        EXPECT_EQ(rows, (QStringList{QStringLiteral("QEL_config3|not saved yet"),
                                     QStringLiteral("(name not kept)|not saved yet"),
                                     QStringLiteral("bridge.qel|/cases/bridge.qel")}));
        EXPECT_TRUE(boxes.empty()) << "one question, no box after it";
        for (const QString& stem : {saved, untitled, unnamed})
            EXPECT_TRUE(Exists(stem)) << stem.toStdString();
        EXPECT_TRUE(NoteExists(saved) && NoteExists(untitled));
        EXPECT_EQ(Logged(QStringLiteral("Kept 3 recovery copies")), 1);
        ASSERT_NE(app->GetDocument(), nullptr);
        EXPECT_TRUE(app->GetDocument()->m_vLoadModel.empty());
        EXPECT_FALSE(app->GetDocument()->IsModified());
        Quit();
    }
}

TEST_F(Recovery, DiscardDeletesEveryCopyAndTheNextStartAsksNothing)
{
    const QString a = LeaveCopy(QStringLiteral("/cases/a.qel"), QStringLiteral("a.qel"), L"A", 5);
    const QString b = LeaveCopy({}, QStringLiteral("QEL_config1"), L"B", 6);
    EXPECT_TRUE(StartAnswering([](QDialog& dlg) { Click(dlg, "discard"); }));
    for (const QString& stem : {a, b}) {
        EXPECT_FALSE(Exists(stem));
        EXPECT_FALSE(NoteExists(stem));
    }
    EXPECT_TRUE(app->GetDocument()->m_vLoadModel.empty());
    EXPECT_EQ(Logged(QStringLiteral("Discarded the recovery copy of ")), 2);
    Quit();
    EXPECT_FALSE(StartAnswering([](QDialog& dlg) { dlg.reject(); }));
}

TEST_F(Recovery, RestoreOpensTheChosenCopyAndKeepsTheOthersForTheNextStart)
{
    const QString first = LeaveCopy(QStringLiteral("/cases/first.qel"), QStringLiteral("first.qel"), L"First", 1);
    const QString second = LeaveCopy(QStringLiteral("/cases/second.qel"), QStringLiteral("second.qel"), L"Second", 2);
    const QString third = LeaveCopy({}, QStringLiteral("QEL_config4"), L"Third", 3);
    EXPECT_TRUE(StartAnswering([](QDialog& dlg) {
        QTreeWidget* list = CopyList(dlg);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->currentItem(), list->topLevelItem(0)) << "the latest is chosen at first";
        const QRect row = list->visualItemRect(list->topLevelItem(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        Click(dlg, "restore");
    }));
    CQELDoc* doc = app->GetDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->m_vLoadModel.size(), 1u);
    EXPECT_EQ(doc->m_vLoadModel[0]->GetDescription(), L"Second");
    EXPECT_EQ(doc->GetPathName(), L"/cases/second.qel");
    EXPECT_EQ(app->GetDocumentTitle(), L"second.qel");
    EXPECT_TRUE(doc->IsModified()) << "restored changes are still unsaved";
    EXPECT_FALSE(Exists(second));
    EXPECT_TRUE(QFile::exists(app->GetCaseRecovery()->GetCaseFile())) << "the restored case has a copy of its own";
    EXPECT_TRUE(Exists(first) && Exists(third));
    EXPECT_EQ(Logged(QStringLiteral("Kept the other 2 recovery copies")), 1);

    answers = {IDNO}; // the exit's save question
    Quit();
    QStringList offered;
    EXPECT_TRUE(StartAnswering([&](QDialog& dlg) {
        offered = OfferedNames(dlg);
        QTest::keyClick(&dlg, Qt::Key_Escape);
    }));
    EXPECT_EQ(offered, (QStringList{QStringLiteral("first.qel"), QStringLiteral("QEL_config4")}));
}

TEST_F(Recovery, TheNextStartAfterACrashOffersTheChangesAndRestoresTheCaseAsItWas)
{
    Start();
    app->GetDocument()->AddLoadModel(Axle());
    const std::wstring title = app->GetDocumentTitle();
    ASSERT_TRUE(app->GetCaseRecovery()->SaveNow(QString::fromStdWString(title)));
    // The copy as a process that was killed leaves it.
    const QString dead = EndedStem();
    ASSERT_TRUE(QFile::copy(app->GetCaseRecovery()->GetCaseFile(), dead + QStringLiteral(".qel")));
    ASSERT_TRUE(QFile::copy(
        QString(app->GetCaseRecovery()->GetCaseFile()).replace(QStringLiteral(".qel"), QStringLiteral(".txt")),
        dead + QStringLiteral(".txt")));
    const QString own = app->GetCaseRecovery()->GetCaseFile();
    answers = {IDNO}; // the exit's save question
    Quit();
    EXPECT_FALSE(QFile::exists(own)) << "an exit on purpose leaves nothing to recover";
    EXPECT_TRUE(Exists(dead));

    boxes.clear();
    QString listed;
    EXPECT_TRUE(StartAnswering([&](QDialog& dlg) {
        listed = CopyList(dlg)->topLevelItem(0)->text(0);
        QTest::keyClick(CopyList(dlg), Qt::Key_Return); // the default answer
    }));
    EXPECT_EQ(listed.toStdWString(), title);
    EXPECT_TRUE(boxes.empty());
    CQELDoc* doc = app->GetDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->m_vLoadModel.size(), 1u);
    EXPECT_EQ(doc->m_vLoadModel[0]->GetDescription(), L"Axle");
    EXPECT_TRUE(doc->IsModified()) << "restored changes are still unsaved";
    EXPECT_TRUE(doc->GetPathName().empty());
    EXPECT_EQ(app->GetDocumentTitle(), title);
    EXPECT_FALSE(Exists(dead));
    EXPECT_FALSE(NoteExists(dead));
    EXPECT_TRUE(QFile::exists(app->GetCaseRecovery()->GetCaseFile())) << "the restored case is kept again";
    for (const auto& f : app->GetRecentFileList().GetFiles())
        EXPECT_EQ(f.find(L"Recovery"), std::wstring::npos) << "the copy is no recent file";
}

TEST_F(Recovery, ADamagedCopyIsReportedAndKeptUntilDiscardedAndTheNewCaseStays)
{
    const QString dead = EndedStem();
    WriteFile(dead + QStringLiteral(".qel"), "not a case");
    WriteFile(dead + QStringLiteral(".txt"), "\nQEL_config7\n");
    EXPECT_TRUE(StartAnswering([](QDialog& dlg) { Click(dlg, "restore"); }));
    ASSERT_EQ(boxes.size(), 1u) << "why the copy could not be read";
    EXPECT_NE(boxes[0].text.find(L"file is not opened"), std::wstring::npos);
    ASSERT_NE(app->GetDocument(), nullptr);
    EXPECT_TRUE(app->GetDocument()->m_vLoadModel.empty());
    EXPECT_TRUE(Exists(dead)) << "only Discard deletes";
    EXPECT_EQ(Logged(QStringLiteral("The recovery copy of QEL_config7 stays in")), 1);
}

TEST_F(Recovery, ANoteWithoutACopyIsDroppedWithAStatusLineAndNoQuestion)
{
    const QString dead = EndedStem();
    WriteFile(dead + QStringLiteral(".txt"), "/cases/lost.qel\nlost.qel\n");
    EXPECT_FALSE(StartAnswering([](QDialog& dlg) { dlg.reject(); }));
    EXPECT_FALSE(NoteExists(dead));
    EXPECT_EQ(Logged(QStringLiteral("/cases/lost.qel")), 1);
}

// A copy is offered when no living process holds its lock, whatever its name says: a
// running process of another program name that holds it keeps it from the question and
// from every change, until it ends. This run's own files carry its machine, its process
// and a token of its own.
TEST_F(Recovery, ALiveCopyIsNeitherOfferedNorTouchedWhateverItsNameUntilItsHolderEnds)
{
    ASSERT_TRUE(QDir().mkpath(RecoveryFolder()));
    const QString taking = RecoveryFolder() + QStringLiteral("/taking.lock");
    const int fd = ::open(QFile::encodeName(taking).constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        ::execlp("sleep", "sleep", "600", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fd); // the lock stays with the holder
    const QString live = StemOf(holder);
    ASSERT_EQ(::rename(QFile::encodeName(taking).constData(), QFile::encodeName(live + ".lock").constData()), 0);
    LeaveCopy(QStringLiteral("/cases/live.qel"), QStringLiteral("live.qel"), L"Live", 1, live);
    const QString liveNote = RecoveryFolder() + QStringLiteral("/other-machine-7-0123456789abcdef");
    WriteFile(liveNote + QStringLiteral(".txt"), "\nQEL_config1\n"); // its copy is being written
    ASSERT_TRUE(QFile::copy(live + QStringLiteral(".lock"), liveNote + QStringLiteral(".lock")));
    const auto holdAlso = [&] {
        const int other = ::open(QFile::encodeName(liveNote + ".lock").constData(), O_RDWR);
        return other >= 0 && ::flock(other, LOCK_EX | LOCK_NB) == 0 ? other : -1;
    };
    const int noteLock = holdAlso(); // held by this test, another process as the start sees it

    EXPECT_FALSE(StartAnswering([](QDialog& dlg) { dlg.reject(); }));
    EXPECT_TRUE(Exists(live) && NoteExists(live) && NoteExists(liveNote));

    CCaseRecovery* rec = app->GetCaseRecovery();
    app->GetDocument()->AddLoadModel(Axle());
    ASSERT_TRUE(rec->SaveNow());
    const QString name = QFileInfo(rec->GetCaseFile()).fileName();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1-%2-[0-9a-f]{16}\\.qel$")
                                       .arg(QRegularExpression::escape(CCaseRecovery::OwnStem().section(u'-', 0, -3)))
                                       .arg(::getpid()))
                    .match(name)
                    .hasMatch())
        << name.toStdString();
    answers = {IDNO};
    Quit();
    EXPECT_TRUE(Exists(live) && NoteExists(live));

    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(noteLock);
    QStringList offered;
    EXPECT_TRUE(StartAnswering([&](QDialog& dlg) {
        offered = OfferedNames(dlg);
        Click(dlg, "keep");
    }));
    EXPECT_EQ(offered, QStringList{QStringLiteral("live.qel")}) << "its holder ended";
    EXPECT_FALSE(NoteExists(liveNote)) << "a note without a copy whose holder ended goes";
}

// In a container every start of QEL may be process 1: the copy of the one that crashed
// bears the number of the next start, which offers it and keeps its own apart.
TEST_F(Recovery, ACopyUnderThisStartsProcessNumberIsOfferedAndKeptApartFromItsOwn)
{
    const QString same = LeaveCopy(QStringLiteral("/cases/crashed.qel"), QStringLiteral("crashed.qel"), L"Crashed", 3,
                                   StemOf(::getpid()));
    QStringList offered;
    EXPECT_TRUE(StartAnswering([&](QDialog& dlg) {
        offered = OfferedNames(dlg);
        Click(dlg, "keep");
    }));
    EXPECT_EQ(offered, QStringList{QStringLiteral("crashed.qel")});
    CCaseRecovery* rec = app->GetCaseRecovery();
    app->GetDocument()->AddLoadModel(Axle(100.0, L"Own"));
    ASSERT_TRUE(rec->SaveNow());
    EXPECT_NE(rec->GetCaseFile(), same + QStringLiteral(".qel"));
    answers = {IDNO};
    Quit();
    ASSERT_TRUE(Exists(same) && NoteExists(same)) << "the exit removes only its own";
    CQELDoc copy;
    ASSERT_TRUE(copy.OnOpenDocument((same + QStringLiteral(".qel")).toStdWString()));
    ASSERT_EQ(copy.m_vLoadModel.size(), 1u);
    EXPECT_EQ(copy.m_vLoadModel[0]->GetDescription(), L"Crashed");
}

// A line break is a character of a file name like any other: the note keeps the name
// whole, the restored case is saved to the file it came from and to no other, and the
// question shows the break.
TEST_F(Recovery, ACaseWhoseNameHoldsALineBreakIsRestoredAndSavedToItself)
{
    const std::filesystem::path dir = TempRoot() / "line break";
    std::filesystem::create_directories(dir);
    const std::filesystem::path notes = dir / "notes";
    WriteFile(QString::fromStdString(notes.string()), "the user's own notes\n");
    const std::wstring sCase = (dir / "notes\nx.qel").wstring();
    Start();
    fileAnswer = sCase;
    app->GetDocument()->AddLoadModel(Axle(100.0, L"Saved"));
    ASSERT_TRUE(app->OnFileSave());
    app->GetDocument()->AddLoadModel(Axle(100.0, L"Unsaved"));
    CCaseRecovery* rec = app->GetCaseRecovery();
    ASSERT_TRUE(rec->SaveNow());
    // As a process killed now leaves them.
    const QString dead = EndedStem();
    ASSERT_TRUE(QFile::copy(rec->GetCaseFile(), dead + QStringLiteral(".qel")));
    ASSERT_TRUE(QFile::copy(QString(rec->GetCaseFile()).replace(QStringLiteral(".qel"), QStringLiteral(".txt")),
                            dead + QStringLiteral(".txt")));
    answers = {IDNO};
    Quit();

    QString shown;
    EXPECT_TRUE(StartAnswering([&](QDialog& dlg) {
        shown = CopyList(dlg)->topLevelItem(0)->text(0);
        Click(dlg, "restore");
    }));
    EXPECT_EQ(shown, QStringLiteral("notes\u240Ax.qel"));
    CQELDoc* doc = app->GetDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetPathName(), sCase);
    ASSERT_EQ(doc->m_vLoadModel.size(), 2u);
    fileAnswer.reset();
    ASSERT_TRUE(app->OnFileSave());
    EXPECT_TRUE(fileRequests.size() == 1) << "saved to its own name, asking none";
    EXPECT_EQ(ReadAll(QString::fromStdString(notes.string())), "the user's own notes\n");
    CQELDoc saved;
    ASSERT_TRUE(saved.OnOpenDocument(sCase));
    EXPECT_EQ(saved.m_vLoadModel.size(), 2u);
}

// A note of a gigabyte (a damaged disk, a file put there) is not read: the start takes
// as long and as much memory as any, and offers the copy without its name.
TEST_F(Recovery, AHugeNoteIsNotReadAndItsCopyIsOfferedWithoutItsName)
{
    const QString dead = LeaveCopy(QStringLiteral("/cases/big.qel"), QStringLiteral("big.qel"), L"Big", 1);
    QFile note(dead + QStringLiteral(".txt"));
    ASSERT_TRUE(note.resize(qint64(1) << 30)); // sparse: no disk taken
    const CpuDeadline cpu(10.0);
    const long rssBeforeKb = qeltest::PeakResidentKb();
    QString shown;
    EXPECT_TRUE(StartAnswering([&](QDialog& dlg) {
        shown = CopyList(dlg)->topLevelItem(0)->text(0);
        Click(dlg, "restore");
    }));
    EXPECT_FALSE(cpu.Passed()) << "10 s of processor time";
    EXPECT_LT(qeltest::PeakResidentKb() - rssBeforeKb, 100 * 1024 * kSlowFactor) << "kB more at the peak";
    EXPECT_EQ(shown, QStringLiteral("(name not kept)"));
    ASSERT_NE(app->GetDocument(), nullptr);
    ASSERT_EQ(app->GetDocument()->m_vLoadModel.size(), 1u);
    EXPECT_EQ(app->GetDocument()->m_vLoadModel[0]->GetDescription(), L"Big");
    EXPECT_EQ(Logged(QStringLiteral("is larger than any note QEL writes (1024 MB)")), 1);
    EXPECT_FALSE(NoteExists(dead)) << "it went with its copy";
}

TEST_F(Recovery, ACopyThatCannotBeWrittenIsReportedOnceUntilOneIsWrittenAgain)
{
    Start();
    CCaseRecovery* rec = app->GetCaseRecovery();
    const QString blocked = rec->GetCaseFile();
    ASSERT_TRUE(QDir().mkpath(blocked)); // a folder where the copy goes
    const QString failed = QStringLiteral("The recovery copy of ") + QString::fromStdWString(app->GetDocumentTitle());
    for (int i = 0; i < 3; ++i) {
        app->GetDocument()->AddLoadModel(Axle());
        EXPECT_FALSE(rec->SaveNow());
    }
    EXPECT_EQ(Logged(failed), 1);
    ASSERT_TRUE(QDir(blocked).removeRecursively());
    EXPECT_TRUE(rec->SaveNow());
    ASSERT_TRUE(QFile::remove(blocked));
    ASSERT_TRUE(QDir().mkpath(blocked));
    app->GetDocument()->AddLoadModel(Axle());
    EXPECT_FALSE(rec->SaveNow());
    EXPECT_EQ(Logged(failed), 2) << "a new failure after a copy that was written";
    ASSERT_TRUE(QDir(blocked).removeRecursively());
}

// A run may go on for hours: the changes made before it get a copy at its launch, and those
// made while it goes get theirs as they would without it.
TEST_F(Recovery, AWorkerRunGetsACopyAtItsLaunchAndWhileItGoes)
{
    Start();
    ScriptedAnalysisDialogs dialogs;
    UseAnalysisDialogs(&dialogs);
    CQELDoc& doc = *app->GetDocument();
    // A small run is enough: it stays pending until the event loop delivers its completion,
    // and nothing before the wait below lets the loop run.
    doc.m_vBridge.push_back(Span(10.0));
    doc.m_vLoadModelEnsemble.push_back(EnsembleOf({Axle()}));
    doc.m_bOutGraphs = doc.m_bOutTables = false;
    doc.SetModifiedFlag(true);
    CCaseRecovery* rec = app->GetCaseRecovery();
    ASSERT_FALSE(QFile::exists(rec->GetCaseFile()));

    dialogs.movingLoad = MovingLoadByStep(1.0, false);
    constexpr int kMovingLoad = 32772;
    ASSERT_TRUE(Frame().ExecuteCommand(kMovingLoad));
    ASSERT_TRUE(doc.IsWorkerPending());
    EXPECT_TRUE(QFile::exists(rec->GetCaseFile())) << "a copy at the launch";

    doc.AddLoadModel(Axle(100.0, L"Added while it runs"));
    EXPECT_TRUE(rec->SaveNow());
    EXPECT_TRUE(doc.IsWorkerPending());
    EXPECT_TRUE(WaitUntil([&] { return !doc.IsWorkerPending(); }));
    EXPECT_TRUE(doc.m_spAOMultiMovingLoad) << "the run delivered";

    CQELDoc copy;
    ASSERT_TRUE(copy.OnOpenDocument(rec->GetCaseFile().toStdWString()));
    ASSERT_EQ(copy.m_vLoadModel.size(), 1u);
    EXPECT_EQ(copy.m_vLoadModel[0]->GetDescription(), L"Added while it runs");
    EXPECT_EQ(copy.m_vLoadModelEnsemble.size(), 1u);
    EXPECT_EQ(Logged(QStringLiteral("cannot be written")), 0);
}

// Changes the user declined to save at logout are not offered at the next start, even when
// the session ends QEL before it exits; a change made after a logout that did not happen
// gets its copy again.
TEST_F(Recovery, ASaveDeclinedAtLogoutLeavesNoCopy)
{
    Start();
    CCaseRecovery* rec = app->GetCaseRecovery();
    app->GetDocument()->AddLoadModel(Axle());
    ASSERT_TRUE(rec->SaveNow());
    answers = {IDNO};
    EXPECT_TRUE(app->OnSessionCommitData(true));
    EXPECT_FALSE(QFile::exists(rec->GetCaseFile()));
    EXPECT_FALSE(rec->SaveNow()) << "the interval writes no copy of the declined changes";
    EXPECT_FALSE(QFile::exists(rec->GetCaseFile()));
    EXPECT_TRUE(QDir(RecoveryFolder()).entryList(QDir::Files).isEmpty()) << "what a killed QEL would leave";

    app->GetDocument()->AddLoadModel(Axle());
    EXPECT_TRUE(rec->SaveNow());
    EXPECT_TRUE(QFile::exists(rec->GetCaseFile()));
}

TEST_F(Recovery, ALogoutWithoutTheUserKeepsACopyAndTheRestartReopensTheSavedCase)
{
    Start();
    app->GetDocument()->AddLoadModel(Axle());
    EXPECT_TRUE(app->OnSessionCommitData(false));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(QFile::exists(app->GetCaseRecovery()->GetCaseFile()));
    EXPECT_EQ(app->GetSessionRestartCommand(), QStringList{QCoreApplication::applicationFilePath()});

    answers = {IDCANCEL};
    EXPECT_FALSE(app->OnSessionCommitData(true)) << "Cancel at the save question keeps the session";
    EXPECT_TRUE(QFile::exists(app->GetCaseRecovery()->GetCaseFile())) << "and the copy";
    fileAnswer = (TempRoot() / "logout.qel").wstring();
    answers = {IDYES};
    EXPECT_TRUE(app->OnSessionCommitData(true));
    EXPECT_EQ(app->GetSessionRestartCommand(),
              (QStringList{QCoreApplication::applicationFilePath(), QString::fromStdWString(*fileAnswer)}));
}
