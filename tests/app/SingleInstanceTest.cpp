#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <filesystem>
#include <random>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "AppTestUtil.h"
#include "common/NotAFiles.h"
#include "common/PeakMemory.h"
#include "common/TestEnv.h"
#include "app/SingleInstance.h"
#include "app/doc/QELDoc.h"
#include "core/loads/LoadModel.h"
#include "doc/AnalysisTestUtil.h"

using namespace qeltest;

namespace {

const QString kFixture = QStringLiteral(QEL_SOURCE_DIR "/tests/e2e/fixtures/one-bridge.qel");

QString SocketPath()
{
    QString error;
    const QString path = InstanceSocketPath(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
                                            QStringLiteral("test|:0"), error);
    EXPECT_FALSE(path.isEmpty()) << error.toStdString();
    return path;
}

// A second start of QEL, as far as it goes before its window: on a thread of its own, so
// that the first (this thread's event loop) can answer it.
class SecondStart {
public:
    SecondStart(const QString& socket, const QStringList& files, int nAnswerMs = CInstanceServer::kAnswerMs)
        : m_Thread([this, socket, files, nAnswerMs] {
              CInstanceServer start;
              m_Claim = start.ClaimOrHandOver(socket, files, nAnswerMs, m_sError);
              m_bListened = start.IsListening();
              m_bDone = true;
          })
    {
    }
    ~SecondStart()
    {
        if (m_Thread.joinable())
            m_Thread.join();
    }
    // The first keeps serving while it waits; a hand-over takes milliseconds.
    CInstanceServer::Claim Wait()
    {
        EXPECT_TRUE(WaitUntil([this] { return m_bDone.load(); }));
        m_Thread.join();
        EXPECT_FALSE(m_bListened) << "a second start that hands over must not listen";
        return m_Claim;
    }
    QString m_sError;

private:
    std::atomic<bool> m_bDone{false};
    CInstanceServer::Claim m_Claim = CInstanceServer::Claim::Failed;
    bool m_bListened = false;
    std::thread m_Thread;
};

// The name as the system takes it.
std::filesystem::path Native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// The socket file a process leaves when it is killed: bound, never closed by its owner.
void LeaveStaleSocket(const QString& path)
{
    const int fd = BindUnixSocket(Native(path));
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(path));
}

class SingleInstance : public AppFixture {
protected:
    void StartServing()
    {
        Start();
        socket = SocketPath();
        QString error;
        ASSERT_EQ(first.ClaimOrHandOver(socket, {}, CInstanceServer::kAnswerMs, error),
                  CInstanceServer::Claim::Listening)
            << error.toStdString();
        first.Serve(MakeInstanceHost(*app));
    }
    // Until the queue is empty; an open that waits for a dialog never gets there.
    bool OpenedAll()
    {
        return WaitUntil([this] { return first.GetPending().isEmpty(); });
    }

    void TearDown() override
    {
        first.Close(); // before the application it opens cases in
        UseAnalysisDialogs(nullptr);
        if (app && app->GetDocument())
            app->GetDocument()->SetModifiedFlag(false);
        AppFixture::TearDown();
    }

    // An unchanged case whose ensemble run goes on far longer than the test.
    CQELDoc& StartLongRun()
    {
        UseAnalysisDialogs(&m_Dialogs);
        CQELDoc& doc = *app->GetDocument();
        AddLongEnsembleRun(doc, 4000);
        m_Dialogs.movingLoad = MovingLoadByStep(0.01, false);
        EXPECT_TRUE(Frame().ExecuteCommand(32772));
        EXPECT_TRUE(doc.IsWorkerPending());
        doc.SetModifiedFlag(false);
        return doc;
    }

    QString socket;
    CInstanceServer first;
    ScriptedAnalysisDialogs m_Dialogs;
};

}

TEST_F(SingleInstance, ASecondStartHandsItsCaseToTheFirstWhichOpensIt)
{
    StartServing();
    const std::wstring firstTitle = app->GetDocumentTitle();
    SecondStart second(socket, {kFixture});
    ASSERT_EQ(second.Wait(), CInstanceServer::Claim::HandedOver) << second.m_sError.toStdString();
    ASSERT_TRUE(OpenedAll());
    ASSERT_NE(app->GetDocument(), nullptr);
    EXPECT_EQ(QString::fromStdWString(app->GetDocument()->GetPathName()), QFileInfo(kFixture).absoluteFilePath());
    EXPECT_EQ(ShownTitle(&Frame()), QStringLiteral("one-bridge.qel - Pellomar QEL"));
    EXPECT_NE(app->GetDocumentTitle(), firstTitle);
    EXPECT_TRUE(first.IsListening()) << "the first goes on taking the desktop's opens";
}

// The hand-over opens as File > Open does: the save question of a changed case first, and
// a file that cannot be read costs the open case nothing.
TEST_F(SingleInstance, TheOpenAsksTheSaveQuestionAndKeepsTheCaseOnCancelOrADamagedFile)
{
    QTemporaryDir dir;
    const QString damaged = dir.filePath(QStringLiteral("damaged.qel"));
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a case");
    }
    const struct {
        const char* name;
        QString file;
        int answer; // to the save question; 0: none is asked
        bool bOpens;
        const wchar_t* box;
    } cases[] = {
        {"Cancel keeps the case", kFixture, IDCANCEL, false, L"Save changes to "},
        {"No replaces it", kFixture, IDNO, true, L"Save changes to "},
        {"a damaged file is refused", damaged, IDNO, false, L"Problem loading file"},
    };
    StartServing();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app->CloseDocument();
        app->OnFileNew();
        app->GetDocument()->AddLoadModel(Axle());
        app->GetDocument()->SetModifiedFlag(true);
        const CQELDoc* before = app->GetDocument();
        const QString beforeTitle = ShownTitle(&Frame());
        boxes.clear();
        answers = {c.answer};

        SecondStart second(socket, {c.file});
        ASSERT_EQ(second.Wait(), CInstanceServer::Claim::HandedOver) << "the second start ends either way";
        ASSERT_TRUE(OpenedAll());
        bool bAsked = false;
        for (const Box& b : boxes)
            bAsked = bAsked || b.text.find(c.box) != std::wstring::npos;
        EXPECT_TRUE(bAsked);
        if (c.bOpens) {
            EXPECT_EQ(ShownTitle(&Frame()), QStringLiteral("one-bridge.qel - Pellomar QEL"));
            continue;
        }
        EXPECT_EQ(app->GetDocument(), before);
        ASSERT_EQ(app->GetDocument()->m_vLoadModel.size(), 1u);
        EXPECT_TRUE(app->GetDocument()->IsModified());
        EXPECT_EQ(ShownTitle(&Frame()), beforeTitle);
        app->GetDocument()->SetModifiedFlag(false);
    }
}

TEST_F(SingleInstance, ACaseHandedOverWhileADialogIsOpenWaitsForItToClose)
{
    StartServing();
    QDialog dlg(&Frame());
    dlg.setWindowModality(Qt::ApplicationModal);
    dlg.show();
    ASSERT_TRUE(WaitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
    const CQELDoc* before = app->GetDocument();

    SecondStart second(socket, {kFixture});
    ASSERT_EQ(second.Wait(), CInstanceServer::Claim::HandedOver) << "taken at once, opened later";
    QTest::qWait(500); // five turns of the queue
    EXPECT_EQ(app->GetDocument(), before) << "nothing opens under a dialog";
    EXPECT_EQ(first.GetPending(), QStringList{QFileInfo(kFixture).absoluteFilePath()});

    dlg.close();
    ASSERT_TRUE(OpenedAll());
    EXPECT_EQ(ShownTitle(&Frame()), QStringLiteral("one-bridge.qel - Pellomar QEL"));
}

TEST(SingleInstanceSocket, AStaleSocketIsTakenOverAndTheNewQELServesIt)
{
    const QString socket = SocketPath();
    LeaveStaleSocket(socket);
    CInstanceServer start;
    QString error;
    ASSERT_EQ(start.ClaimOrHandOver(socket, {kFixture}, CInstanceServer::kAnswerMs, error),
              CInstanceServer::Claim::Listening)
        << "nobody answers a crashed QEL's socket: this start is the QEL. " << error.toStdString();
    SecondStart second(socket, {QStringLiteral("/cases/a.qel")});
    EXPECT_EQ(second.Wait(), CInstanceServer::Claim::HandedOver);
    EXPECT_EQ(start.GetPending(), QStringList{QStringLiteral("/cases/a.qel")});
}

TEST(SingleInstanceSocket, AStartWithNoCaseRunsBesideTheFirstAndOneThatGetsNoAnswerGivesUp)
{
    const QString socket = SocketPath();
    CInstanceServer first;
    QString error;
    ASSERT_EQ(first.ClaimOrHandOver(socket, {}, CInstanceServer::kAnswerMs, error), CInstanceServer::Claim::Listening);
    SecondStart plain(socket, {});
    EXPECT_EQ(plain.Wait(), CInstanceServer::Claim::OtherRunning);
    EXPECT_TRUE(first.GetPending().isEmpty());
    first.Close();
    EXPECT_FALSE(QFileInfo::exists(socket)) << "a QEL that closes takes its socket away";

    // A QEL that hangs: its socket takes the connection, but nobody reads it.
    const int fd = BindUnixSocket(Native(socket));
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::listen(fd, 4), 0);
    SecondStart second(socket, {kFixture}, 300);
    EXPECT_EQ(second.Wait(), CInstanceServer::Claim::NoAnswer);
    EXPECT_TRUE(QFileInfo::exists(socket)) << "a live QEL's socket is not taken away";
    ::close(fd);
}

// Another user can neither reach the socket nor lend a folder for it.
TEST(SingleInstanceSocket, TheSocketIsTheUsersAlone)
{
    QTemporaryDir open;
    ::chmod(QFile::encodeName(open.path()).constData(), 0755);
    QString error;
    EXPECT_TRUE(InstanceSocketPath(open.path(), QStringLiteral("k"), error).isEmpty());
    EXPECT_NE(error.indexOf(QStringLiteral("not this user's alone")), -1) << error.toStdString();
    EXPECT_TRUE(InstanceSocketPath(QString(), QStringLiteral("k"), error).isEmpty());
    // A path a socket address cannot hold.
    const QString deep = open.path() + u'/' + QString(120, u'd');
    ASSERT_TRUE(QDir().mkpath(deep));
    ::chmod(QFile::encodeName(deep).constData(), 0700);
    EXPECT_TRUE(InstanceSocketPath(deep, QStringLiteral("k"), error).isEmpty());

    EXPECT_NE(InstanceSocketPath(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
                                 QStringLiteral("xcb|:0"), error),
              InstanceSocketPath(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
                                 QStringLiteral("xcb|:1"), error))
        << "one QEL per display";

    const QString socket = SocketPath();
    CInstanceServer first;
    const mode_t umask = ::umask(0); // the socket's own mode must not depend on the umask
    const auto restore = qScopeGuard([umask] { ::umask(umask); });
    ASSERT_EQ(first.ClaimOrHandOver(socket, {}, 1000, error), CInstanceServer::Claim::Listening);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(socket).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
    if (::getuid() != 0)
        return;
    // As root, a process of another user tries to connect. The address is made before the
    // fork: the child of a process with threads only makes calls that take no lock.
    sockaddr_un addr{};
    ASSERT_TRUE(UnixSocketAddress(Native(socket), addr));
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bRefused = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno == EACCES;
        ::_exit(bRefused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "another user reached the socket (2: could not change user)";
}

// A running analysis holds a case from the desktop as a dialog does: the status log says
// what the case waits for, and it opens once the run has ended, here by Stop.
TEST_F(SingleInstance, ACaseHandedOverDuringARunWaitsForTheRunToEnd)
{
    StartServing();
    CQELDoc& doc = StartLongRun();
    SecondStart second(socket, {kFixture});
    ASSERT_EQ(second.Wait(), CInstanceServer::Claim::HandedOver) << "taken at once, opened later";
    QTest::qWait(500); // five turns of the queue
    EXPECT_EQ(app->GetDocument(), &doc) << "the case from the desktop replaced the case under its run";
    EXPECT_TRUE(doc.IsWorkerPending()) << "the run was ended";
    EXPECT_TRUE(Logged(QFileInfo(kFixture).absoluteFilePath() +
                       QStringLiteral(": opens from the desktop once the analysis has ended")));

    // The stopped run's completion leaves the case changed: the open asks first.
    answers = {IDNO};
    ASSERT_TRUE(Frame().ExecuteCommand(32951)); // Stop Analysis
    ASSERT_TRUE(OpenedAll());
    ASSERT_NE(app->GetDocument(), nullptr);
    EXPECT_EQ(QString::fromStdWString(app->GetDocument()->GetPathName()), QFileInfo(kFixture).absoluteFilePath());
    EXPECT_FALSE(Logged(QStringLiteral("Analysis execution stopped to close the case")));
}

// Once the main window's close is accepted nothing opens in the closing QEL: a case that
// arrives then is handed back for the next start.
TEST_F(SingleInstance, ACaseHandedOverAfterTheCloseIsAcceptedGoesToTheNextStart)
{
    StartServing();
    Frame().close();
    ASSERT_FALSE(Frame().isVisible());
    SecondStart second(socket, {kFixture});
    ASSERT_EQ(second.Wait(), CInstanceServer::Claim::HandedOver);
    QTest::qWait(500); // as the event loop turns on until it ends
    EXPECT_EQ(app->GetDocument(), nullptr) << "the closing QEL opened the case, which goes with it";
    EXPECT_EQ(first.Close(), QStringList{QFileInfo(kFixture).absoluteFilePath()});
}

// A QEL that reads its socket only after the start gave up (stopped, then continued) finds
// a request never confirmed: the start said it did not open the case, and it does not.
TEST_F(SingleInstance, AStartThatGaveUpHasHandedOverNothing)
{
    StartServing();
    const CQELDoc* before = app->GetDocument();
    CInstanceServer start;
    QString error;
    CInstanceServer::Claim claim = CInstanceServer::Claim::Listening;
    // This thread handles no events meanwhile, as a stopped QEL.
    std::thread([&] { claim = start.ClaimOrHandOver(socket, {kFixture}, 300, error); }).join();
    ASSERT_EQ(claim, CInstanceServer::Claim::NoAnswer);
    QTest::qWait(800);
    EXPECT_TRUE(first.GetPending().isEmpty());
    EXPECT_EQ(app->GetDocument(), before) << "the case opened after its start said it did not";
    EXPECT_EQ(first.GetConnectionCount(), 0);
}

namespace {

// The process's open descriptors.
int OpenDescriptors()
{
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

// A client that speaks without waiting: what it sends is whatever the socket takes now.
int Connect(const QString& socket)
{
    sockaddr_un addr{};
    if (!UnixSocketAddress(Native(socket), addr))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void Send(int fd, const QByteArray& data)
{
    (void)::send(fd, data.constData(), static_cast<size_t>(data.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
}

}

// Random bytes, requests cut short, requests never confirmed, floods past any request's
// size and connections that say nothing: the QEL queues none of them, holds a bounded
// number of connections and bytes, drops the silent ones after a few seconds, and still
// takes a real start's case.
TEST(SingleInstanceSocket, RandomAndUnfinishedRequestsCostABoundedAmountAndOpenNothing)
{
    const QString socket = SocketPath();
    CInstanceServer first;
    QString error;
    ASSERT_EQ(first.ClaimOrHandOver(socket, {}, 1000, error), CInstanceServer::Claim::Listening);
    const int fdsBefore = OpenDescriptors();
    const long peakBefore = qeltest::PeakResidentKb();

    std::mt19937 rng(54);
    const QByteArray valid = QByteArrayLiteral("QEL-OPEN 2\n") +
                             QUrl::toPercentEncoding(QStringLiteral("/cases/x.qel")) + QByteArrayLiteral("\n\n");
    const QByteArray flood(1 << 20, 'a');
    std::vector<int> clients;
    int maxHeld = 0;
    for (int i = 0; i < 600; ++i) {
        const int fd = Connect(socket);
        if (fd < 0)
            continue;
        QByteArray data;
        switch (i % 6) {
        case 0: break; // says nothing
        case 1:
            data.resize(static_cast<qsizetype>(rng() % 300));
            for (char& c : data)
                c = static_cast<char>(rng());
            break;
        case 2: data = valid.left(static_cast<qsizetype>(rng() % valid.size())); break; // cut short
        case 3: data = valid; break;                                                    // never confirmed
        case 4: data = valid + QByteArrayLiteral("OPEN\n"); break;                      // confirmed before any answer
        case 5: data = QByteArrayLiteral("QEL-OPEN 2\n") + flood; break;
        }
        Send(fd, data);
        clients.push_back(fd);
        // Half of them hang on to their connection; a few close at once.
        if (rng() % 2 == 0) {
            ::close(clients.back());
            clients.pop_back();
        }
        ProcessEvents();
        maxHeld = std::max(maxHeld, first.GetConnectionCount());
    }
    for (int i = 0; i < 20; ++i)
        ProcessEvents();
    EXPECT_LE(maxHeld, CInstanceServer::kMaxConnections);
    EXPECT_TRUE(first.GetPending().isEmpty()) << "a request never confirmed was queued";
    // The clients' own descriptors are this process's too.
    EXPECT_LE(OpenDescriptors() - fdsBefore, static_cast<int>(clients.size()) + CInstanceServer::kMaxConnections + 4);
    // The address checker keeps freed blocks aside (256 MB at most) before reusing them.
    const long mostKb = (qeltest::kSlowBuild ? 400 : 100) * 1024;
    EXPECT_LT(qeltest::PeakResidentKb() - peakBefore, mostKb) << "kB more at the peak";

    // The silent ones go after a few seconds, and a real start is taken as before.
    // An idle wait uses no processor time: the wall bounds it, far past the few seconds.
    const CpuDeadline deadline(30.0, 120.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.GetConnectionCount() == 0 || deadline.Passed(); }, INT_MAX) &&
                first.GetConnectionCount() == 0);
    SecondStart second(socket, {QStringLiteral("/cases/a.qel")});
    EXPECT_EQ(second.Wait(), CInstanceServer::Claim::HandedOver);
    EXPECT_EQ(first.GetPending(), QStringList{QStringLiteral("/cases/a.qel")});
    for (const int fd : clients)
        ::close(fd);
}

// Starts beyond the queue's room are refused, and say so; the queue keeps what it took.
TEST(SingleInstanceSocket, AFullQueueRefusesMoreCases)
{
    const QString socket = SocketPath();
    CInstanceServer first;
    QString error;
    ASSERT_EQ(first.ClaimOrHandOver(socket, {}, 1000, error), CInstanceServer::Claim::Listening);
    for (int i = 0; i < CInstanceServer::kMaxPending; ++i) {
        SecondStart start(socket, {QStringLiteral("/cases/%1.qel").arg(i)});
        ASSERT_EQ(start.Wait(), CInstanceServer::Claim::HandedOver) << i;
    }
    SecondStart last(socket, {QStringLiteral("/cases/last.qel")});
    EXPECT_EQ(last.Wait(), CInstanceServer::Claim::Refused);
    EXPECT_EQ(first.GetPending().size(), CInstanceServer::kMaxPending);
    EXPECT_FALSE(first.GetPending().contains(QStringLiteral("/cases/last.qel")));
}

// A lock name that is a FIFO (its read would block for ever) or a folder (the lock would
// retry for a minute): the start goes on at once without the hand-over and says why.
TEST(SingleInstanceSocket, ALockNameThatIsNoFileIsPassedByAtOnce)
{
    const QString socket = SocketPath();
    const QString lock = socket + QStringLiteral(".lock");
    const QByteArray name = QFile::encodeName(lock);
    for (const bool bFifo : {true, false}) {
        SCOPED_TRACE(bFifo ? "a FIFO" : "a folder");
        QFile::remove(lock);
        ASSERT_EQ(bFifo ? ::mkfifo(name.constData(), 0600) : ::mkdir(name.constData(), 0700), 0);
        const auto clean = qScopeGuard([&] { bFifo ? ::unlink(name.constData()) : ::rmdir(name.constData()); });
        // A start that hangs on the name is left behind, not waited for.
        struct Outcome {
            std::atomic<bool> bDone{false};
            CInstanceServer::Claim claim = CInstanceServer::Claim::Listening;
            QString error;
        };
        const auto outcome = std::make_shared<Outcome>();
        std::thread start([outcome, socket] {
            CInstanceServer s;
            outcome->claim = s.ClaimOrHandOver(socket, {kFixture}, 1000, outcome->error);
            outcome->bDone = true;
        });
        const CpuDeadline deadline(5.0);
        QElapsedTimer wall;
        wall.start();
        while (!outcome->bDone && !deadline.Passed() && wall.elapsed() < 20000)
            QThread::msleep(10);
        if (!outcome->bDone) {
            start.detach();
            ADD_FAILURE() << "the start waited on the lock name";
            continue;
        }
        start.join();
        const CInstanceServer::Claim claim = outcome->claim;
        const QString error = outcome->error;
        EXPECT_EQ(claim, CInstanceServer::Claim::Failed);
        EXPECT_NE(error.indexOf(QStringLiteral("no regular file")), -1) << error.toStdString();
    }
}
