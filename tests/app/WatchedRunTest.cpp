#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <cerrno>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

#include "AppTestUtil.h"
#include "common/TestEnv.h"
#include "app/CaseRecovery.h"
#include "app/WatchedRun.h"
#include "app/doc/QELDoc.h"
#include "doc/AnalysisTestUtil.h"

using namespace qeltest;

namespace {

// The watcher's end of the link.
class WatcherEnd {
public:
    WatcherEnd() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, m_fd), 0); }
    ~WatcherEnd()
    {
        ::close(m_fd[0]);
        if (m_fd[1] >= 0)
            ::close(m_fd[1]);
    }
    // The child's end, given to the run, which closes it.
    int Give() { return std::exchange(m_fd[1], -1); }
    // What came since the last call; bEnded once the child's end is closed.
    QByteArray Take()
    {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(m_fd[0], buffer, sizeof buffer)) > 0)
            m_Received.append(buffer, n);
        bEnded = n == 0;
        return std::exchange(m_Received, {});
    }
    // Handles events until a whole line starting with c came; the lines up to it.
    QByteArray WaitForLine(char c)
    {
        QByteArray all;
        WaitUntil([&] {
            all += Take();
            return all.startsWith(c) || all.contains('\n' + QByteArray(1, c));
        });
        return all;
    }
    bool bEnded = false;

private:
    int m_fd[2] = {-1, -1};
    QByteArray m_Received;
};

}

using WatchedRun = AppFixture;

TEST_F(WatchedRun, TellsTheWatcherItIsUpItsCaseEverySecondAndThatItLeaves)
{
    const QString file = QString::fromStdString((TempRoot() / "a case; with\nbreak.qel").string());
    Start();
    fileAnswer = file.toStdWString();
    ASSERT_TRUE(app->OnFileSaveAs());
    WatcherEnd watcher;
    {
        CWatchedRun run(*app, watcher.Give());
        EXPECT_EQ(watcher.Take(), "U\n");
        // The case a restart opens, its name percent-encoded: a name may hold a line break.
        const QByteArray lines = watcher.WaitForLine('C');
        EXPECT_TRUE(lines.endsWith("C" + QFile::encodeName(file).toPercentEncoding() + '\n')) << lines.toStdString();
        EXPECT_FALSE(lines.contains("\nbreak")) << lines.toStdString();
        EXPECT_TRUE(watcher.WaitForLine('H').endsWith("H\n")) << "then a beat a second";
        // A new case, never saved: a restart opens none, and the recovery question offers it.
        app->OnFileNew();
        EXPECT_TRUE(watcher.WaitForLine('C').endsWith("C\n"));
        run.Leave();
        EXPECT_TRUE(watcher.Take().endsWith("X\n"));
    }
    watcher.Take();
    EXPECT_TRUE(watcher.bEnded) << "the link closes with the run";
}

TEST_F(WatchedRun, AChangeAfterAQuietTimeIsCopiedAtOnce)
{
    // Three quiet seconds here, five minutes in use; the interval's copy is far away.
    ASSERT_EQ(::setenv("QEL_RECOVERY_QUIET_MS", "3000", 1), 0);
    Start();
    CCaseRecovery* rec = app->GetCaseRecovery();
    ASSERT_NE(rec, nullptr);
    WatcherEnd watcher;
    CWatchedRun run(*app, watcher.Give());
    ::unsetenv("QEL_RECOVERY_QUIET_MS");
    // A change right after the start waits for the interval: the beat that sees it is
    // a second or so into the quiet time.
    app->GetDocument()->AddLoadModel(Axle(100.0, L"first"));
    watcher.WaitForLine('C');
    EXPECT_FALSE(QFile::exists(rec->GetCaseFile()));
    // Quiet for more than three seconds, then a change: its copy comes with the next beat.
    const qint64 quietUntil = QDateTime::currentMSecsSinceEpoch() + 4000;
    WaitUntil([&] { return QDateTime::currentMSecsSinceEpoch() >= quietUntil; });
    EXPECT_FALSE(QFile::exists(rec->GetCaseFile()));
    app->GetDocument()->AddLoadModel(Axle(100.0, L"second"));
    EXPECT_TRUE(WaitUntil([&] { return QFile::exists(rec->GetCaseFile()); }));
    run.Leave();
    app->GetDocument()->SetModifiedFlag(false); // so that the fixture's quit asks nothing
}
