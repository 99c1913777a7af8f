#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sys/wait.h>
#include <unistd.h>

#include "AppTestUtil.h"
#include "common/TestEnv.h"
#include "app/CaseRecovery.h"
#include "app/ShellRegistration.h"
#include "app/doc/QELDoc.h"
#include "core/loads/LoadModel.h"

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

std::shared_ptr<CLoadModel> Axle()
{
    auto p = std::make_shared<CLoadModel>(1, L"Axle");
    p->AddPointLoad(100.0, 0.0, 0.0);
    p->Update();
    return p;
}

QString RecoveryFolder()
{
    return QString::fromStdString((ConfigDir() / "QEL" / "Recovery").string());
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
    // A wide margin for a busy machine; the copy comes after about 20 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(rec->GetCaseFile()); }, 60000));
}

TEST_F(RestartSupport, TheNextStartAfterACrashOffersTheChangesAndRestoresTheCaseAsItWas)
{
    Start();
    app->GetDocument()->AddLoadModel(Axle());
    const std::wstring title = app->GetDocumentTitle();
    ASSERT_TRUE(app->GetCaseRecovery()->SaveNow(QString::fromStdWString(title)));
    // The copy as a process that was killed leaves it.
    const QString dead = RecoveryFolder() + QStringLiteral("/%1").arg(EndedProcessId());
    ASSERT_TRUE(QFile::copy(app->GetCaseRecovery()->GetCaseFile(), dead + QStringLiteral(".qel")));
    ASSERT_TRUE(QFile::copy(
        QString(app->GetCaseRecovery()->GetCaseFile()).replace(QStringLiteral(".qel"), QStringLiteral(".txt")),
        dead + QStringLiteral(".txt")));
    const QString own = app->GetCaseRecovery()->GetCaseFile();
    answers = {IDNO}; // the exit's save question
    Quit();
    EXPECT_FALSE(QFile::exists(own)) << "an exit on purpose leaves nothing to recover";
    EXPECT_TRUE(QFile::exists(dead + QStringLiteral(".qel")));

    boxes.clear();
    answers = {IDYES};
    Start();
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes[0].text.find(L"Restore them from the recovery file?"), std::wstring::npos);
    EXPECT_NE(boxes[0].text.find(title), std::wstring::npos);
    CQELDoc* doc = app->GetDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->m_vLoadModel.size(), 1u);
    EXPECT_EQ(doc->m_vLoadModel[0]->GetDescription(), L"Axle");
    EXPECT_TRUE(doc->IsModified()) << "restored changes are still unsaved";
    EXPECT_TRUE(doc->GetPathName().empty());
    EXPECT_EQ(app->GetDocumentTitle(), title);
    EXPECT_FALSE(QFile::exists(dead + QStringLiteral(".qel")));
    EXPECT_TRUE(QFile::exists(app->GetCaseRecovery()->GetCaseFile())) << "the restored case is kept again";
    for (const auto& f : app->GetRecentFileList().GetFiles())
        EXPECT_EQ(f.find(L"Recovery"), std::wstring::npos) << "the copy is no recent file";
}

TEST_F(RestartSupport, ADeclinedRecoveryIsRemovedAndTheStartGoesOn)
{
    QDir().mkpath(RecoveryFolder());
    const QString dead = RecoveryFolder() + QStringLiteral("/%1").arg(EndedProcessId());
    {
        QFile c(dead + QStringLiteral(".qel"));
        ASSERT_TRUE(c.open(QIODevice::WriteOnly));
        QFile n(dead + QStringLiteral(".txt"));
        ASSERT_TRUE(n.open(QIODevice::WriteOnly));
        n.write("/cases/bridge.qel\nbridge.qel\n");
    }
    answers = {IDNO};
    Start();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(L"/cases/bridge.qel"), std::wstring::npos);
    EXPECT_FALSE(QFile::exists(dead + QStringLiteral(".qel")));
    EXPECT_FALSE(QFile::exists(dead + QStringLiteral(".txt")));
    EXPECT_FALSE(app->GetDocument()->IsModified());
}

TEST_F(RestartSupport, ADamagedCopyIsReportedAndDroppedAndTheNewCaseStays)
{
    QDir().mkpath(RecoveryFolder());
    const QString dead = RecoveryFolder() + QStringLiteral("/%1").arg(EndedProcessId());
    {
        QFile c(dead + QStringLiteral(".qel"));
        ASSERT_TRUE(c.open(QIODevice::WriteOnly));
        c.write("not a case");
        QFile n(dead + QStringLiteral(".txt"));
        ASSERT_TRUE(n.open(QIODevice::WriteOnly));
        n.write("\nQEL_config7\n");
    }
    answers = {IDYES};
    Start();
    ASSERT_EQ(boxes.size(), 2u) << "the offer, then why the copy could not be read";
    EXPECT_NE(boxes[1].text.find(L"file is not opened"), std::wstring::npos);
    ASSERT_NE(app->GetDocument(), nullptr);
    EXPECT_TRUE(app->GetDocument()->m_vLoadModel.empty());
    EXPECT_FALSE(QFile::exists(dead + QStringLiteral(".qel"))) << "no offer of it at every start";
}

TEST_F(RestartSupport, ALogoutWithoutTheUserKeepsACopyAndTheRestartReopensTheSavedCase)
{
    Start();
    app->GetDocument()->AddLoadModel(Axle());
    EXPECT_TRUE(app->OnSessionCommitData(false));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(QFile::exists(app->GetCaseRecovery()->GetCaseFile()));
    EXPECT_EQ(app->GetSessionRestartCommand(), QStringList{QCoreApplication::applicationFilePath()});

    answers = {IDCANCEL};
    EXPECT_FALSE(app->OnSessionCommitData(true)) << "Cancel at the save question keeps the session";
    fileAnswer = (TempRoot() / "logout.qel").wstring();
    answers = {IDYES};
    EXPECT_TRUE(app->OnSessionCommitData(true));
    EXPECT_EQ(app->GetSessionRestartCommand(),
              (QStringList{QCoreApplication::applicationFilePath(), QString::fromStdWString(*fileAnswer)}));
}
