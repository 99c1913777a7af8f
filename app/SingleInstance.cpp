#include "app/SingleInstance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/LineCoding.h"
#include "app/MainFrame.h"
#include "app/QELApp.h"
#include "platform/win/MessageBox.h"

namespace {

// The request: a header line, one percent-encoded path a line (a file name may hold a line
// break), and an empty line. The answer: one line, once the files have room in the queue.
// The start then confirms, and only a confirmed request is queued: a start that gave up
// before the answer came has handed over nothing, whenever the QEL reads it.
const QByteArray kHeader = QByteArrayLiteral("QEL-OPEN 2\n");
const QByteArray kTaken = QByteArrayLiteral("TAKEN\n");
const QByteArray kFull = QByteArrayLiteral("FULL\n");
const QByteArray kConfirm = QByteArrayLiteral("OPEN\n");
const QByteArray kQueued = QByteArrayLiteral("QUEUED\n");
// Far beyond any request (a path is at most a few kB); a peer that sends more is not a QEL.
constexpr qint64 kMaxRequest = 64 * 1024;
// A local connect completes at once, even when the other side is busy; the margin is for a
// machine under load.
constexpr int kConnectMs = 10000;
// Another start holds the lock only while it connects and listens.
constexpr int kLockMs = 60000;
// How long a start waits for the word that its confirmed case is queued, and a closing QEL
// for the confirmations of the starts it answered.
constexpr int kConfirmMs = 5000;
constexpr int kCloseWaitMs = 2000;

QByteArray EncodeRequest(const QStringList& files)
{
    QByteArray data = kHeader;
    for (const QString& f : files)
        data += EncodeLine(f) + '\n';
    return data + '\n';
}

// The files of a whole request; none (and bComplete false) while more is to come.
QStringList DecodeRequest(const QByteArray& data, bool& bComplete, bool& bBad)
{
    bComplete = bBad = false;
    if (!data.startsWith(kHeader)) {
        bBad = data.size() >= kHeader.size() || !kHeader.startsWith(data);
        return {};
    }
    QStringList files;
    qsizetype pos = kHeader.size();
    for (;;) {
        const qsizetype end = data.indexOf('\n', pos);
        if (end < 0)
            return {};
        if (end == pos) {
            bComplete = true;
            bBad = end + 1 != data.size();
            return files;
        }
        files << DecodeLine(QByteArrayView(data).sliced(pos, end - pos));
        pos = end + 1;
    }
}

}

QString InstanceDisplayKey()
{
    const QString platform = QGuiApplication::platformName();
    QString display;
    if (platform == QLatin1String("xcb")) {
        // ":0" and ":0.0" are one display; the screen number does not matter.
        display = qEnvironmentVariable("DISPLAY");
        display.remove(QRegularExpression(QStringLiteral("\\.\\d+$")));
    } else if (platform.startsWith(QLatin1String("wayland"))) {
        display = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    }
    return platform + u'|' + display;
}

QString InstanceSocketPath(const QString& sRuntimeDir, const QString& sDisplayKey, QString& sError)
{
    // Another user must not reach the socket, nor put one of theirs in its place.
    struct stat st {};
    if (sRuntimeDir.isEmpty() || ::stat(QFile::encodeName(sRuntimeDir).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        sError = QStringLiteral("No runtime folder for the socket that hands cases to a running QEL");
        return {};
    }
    if (st.st_uid != ::getuid() || (st.st_mode & 077) != 0) {
        sError = QStringLiteral("The runtime folder ") + sRuntimeDir +
                 QStringLiteral(" is not this user's alone: cases are not handed to a running QEL");
        return {};
    }
    const QByteArray hash = QCryptographicHash::hash(sDisplayKey.toUtf8(), QCryptographicHash::Sha256).toHex();
    const QString path = sRuntimeDir + QStringLiteral("/qel-") + QString::fromLatin1(hash.left(16));
    // Room for the lock file's name is not the limit: the socket's address is.
    if (QFile::encodeName(path).size() >= static_cast<qsizetype>(sizeof(sockaddr_un::sun_path))) {
        sError = QStringLiteral("The runtime folder's path is too long for a socket: ") + sRuntimeDir;
        return {};
    }
    return path;
}

namespace {

enum class HandOverResult {
    Taken,    // the running QEL queued the files, or holds the confirmation that queues them
    NotThere, // nobody listens, or the QEL closed without taking them
    NoAnswer, // a QEL is there but did not answer in time
    Refused,  // the QEL has no room for more cases now
};

// One line from the other side, empty when none came by the deadline; bGone when the other
// side closed without one.
QByteArray ReadLine(QLocalSocket& socket, const QDeadlineTimer& deadline, bool& bGone)
{
    bGone = false;
    while (!socket.canReadLine()) {
        if (socket.state() != QLocalSocket::ConnectedState) {
            bGone = true;
            return {};
        }
        if (deadline.hasExpired())
            return {};
        const int ms = static_cast<int>(std::max<qint64>(1, deadline.remainingTime()));
        if (socket.bytesToWrite() > 0)
            socket.waitForBytesWritten(ms);
        else
            socket.waitForReadyRead(ms);
    }
    return socket.readLine();
}

// Gives the files to the QEL at the other end and waits up to nAnswerMs for its word. Once
// the confirmation has gone, the case is the running QEL's: it is never reported as not
// opened.
HandOverResult SendRequest(QLocalSocket& socket, const QStringList& files, int nAnswerMs)
{
    socket.write(EncodeRequest(files));
    bool bGone = false;
    const QByteArray answer = ReadLine(socket, QDeadlineTimer(nAnswerMs), bGone);
    if (answer == kFull)
        return HandOverResult::Refused;
    if (answer != kTaken)
        return answer.isEmpty() && !bGone ? HandOverResult::NoAnswer : HandOverResult::NotThere;
    socket.write(kConfirm);
    const QByteArray queued = ReadLine(socket, QDeadlineTimer(kConfirmMs), bGone);
    // Closed without its word: the QEL dropped the request unconfirmed, having waited for
    // the confirmation longer than it waits.
    if (queued.isEmpty() && bGone)
        return HandOverResult::NotThere;
    // Its word, or silence from a QEL stopped after its answer: the confirmation waits in
    // its socket and counts when it reads it.
    return HandOverResult::Taken;
}

}

CInstanceServer::CInstanceServer(QObject* pParent) : QObject(pParent)
{
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(100);
    connect(m_pTimer, &QTimer::timeout, this, [this] { CallHandlerGuarded([this] { OpenWhenFree(); }); });
}

CInstanceServer::~CInstanceServer()
{
    Close();
}

CInstanceServer::Claim CInstanceServer::ClaimOrHandOver(const QString& sSocket, const QStringList& files, int nAnswerMs,
                                                        QString& sError)
{
    QStringList absolute;
    for (const QString& f : files)
        absolute << QFileInfo(f).absoluteFilePath(); // the running QEL has a folder of its own
    const QString lockName = sSocket + QStringLiteral(".lock");
    // A FIFO there would block the lock's read for ever, a folder make it retry until its
    // time is up.
    struct stat st {};
    if (::lstat(QFile::encodeName(lockName).constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        sError = QStringLiteral("The lock ") + lockName +
                 QStringLiteral(" is no regular file: cases are not handed to a running QEL");
        return Claim::Failed;
    }
    QLockFile lock(lockName);
    // A QEL that holds the name closes it on the way out: a second try finds it gone.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!lock.tryLock(kLockMs)) {
            sError = QStringLiteral("Another start of QEL holds ") + sSocket + QStringLiteral(".lock");
            return Claim::Failed;
        }
        QLocalSocket probe;
        probe.connectToServer(sSocket);
        if (probe.waitForConnected(kConnectMs)) {
            if (absolute.isEmpty())
                return Claim::OtherRunning;
            lock.unlock(); // the running QEL may take a while to answer: other starts go on
            switch (SendRequest(probe, absolute, nAnswerMs)) {
            case HandOverResult::Taken: return Claim::HandedOver;
            case HandOverResult::NoAnswer: return Claim::NoAnswer;
            case HandOverResult::Refused: return Claim::Refused;
            case HandOverResult::NotThere: continue;
            }
        }
        // A QEL holds the name but takes no connection now.
        if (probe.error() == QLocalSocket::SocketTimeoutError)
            return absolute.isEmpty() ? Claim::OtherRunning : Claim::NoAnswer;
        // Nobody listens: what is there is a crashed QEL's socket, or nothing.
        QLocalServer::removeServer(sSocket);
        if (!m_pServer) {
            m_pServer = new QLocalServer(this);
            m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
            connect(m_pServer, &QLocalServer::newConnection, this,
                    [this] { CallHandlerGuarded([this] { OnNewConnection(); }); });
        }
        if (m_pServer->listen(sSocket))
            return Claim::Listening;
        sError = QStringLiteral("Cannot listen at ") + sSocket + QStringLiteral(": ") + m_pServer->errorString();
        return Claim::Failed;
    }
    sError = QStringLiteral("The running QEL closed while this start handed it its case");
    return Claim::NoAnswer;
}

void CInstanceServer::Serve(Host host)
{
    m_Host = std::move(host);
    m_bServing = true;
    if (!m_Pending.isEmpty())
        m_pTimer->start();
}

QStringList CInstanceServer::Close()
{
    m_bServing = false;
    m_pTimer->stop();
    // A start that was answered may have confirmed already: its case goes with the rest.
    const QDeadlineTimer deadline(kCloseWaitMs);
    std::vector<QLocalSocket*> sockets;
    for (const auto& [socket, connection] : m_Connections)
        sockets.push_back(socket);
    for (QLocalSocket* socket : sockets) {
        while (m_Connections.count(socket) && m_Connections.at(socket).bTaken && !deadline.hasExpired() &&
               socket->state() == QLocalSocket::ConnectedState) {
            if (!socket->waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime()))))
                break;
            OnReadyRead(socket);
        }
        if (m_Connections.count(socket))
            OnReadyRead(socket); // what came with the close
        Drop(socket);
    }
    if (m_pServer)
        m_pServer->close();
    m_sNotedHold.clear();
    return std::exchange(m_Pending, {});
}

bool CInstanceServer::IsListening() const
{
    return m_pServer && m_pServer->isListening();
}

void CInstanceServer::OnNewConnection()
{
    while (QLocalSocket* socket = m_pServer->nextPendingConnection()) {
        if (static_cast<int>(m_Connections.size()) >= kMaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_Connections.emplace(socket, Connection{});
        // Qt stops reading once this much waits: a peer that floods is dropped at its limit.
        socket->setReadBufferSize(kMaxRequest + 1);
        connect(socket, &QLocalSocket::readyRead, this,
                [this, socket] { CallHandlerGuarded([this, socket] { OnReadyRead(socket); }); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            CallHandlerGuarded([this, socket] {
                OnReadyRead(socket); // its last words count
                Drop(socket);
            });
        });
        QTimer::singleShot(kRequestMs, socket,
                           [this, socket] { CallHandlerGuarded([this, socket] { OnExpired(socket); }); });
        if (socket->bytesAvailable() > 0)
            OnReadyRead(socket);
    }
}

void CInstanceServer::OnReadyRead(QLocalSocket* pSocket)
{
    const auto it = m_Connections.find(pSocket);
    if (it == m_Connections.end())
        return;
    Connection& c = it->second;
    if (pSocket->isOpen())
        c.data += pSocket->readAll();
    if (c.bTaken) {
        if (c.data.size() < kConfirm.size() && kConfirm.startsWith(c.data))
            return;
        if (c.data != kConfirm) {
            Drop(pSocket);
            return;
        }
        const QStringList files = std::move(c.files);
        pSocket->write(kQueued);
        Drop(pSocket);
        Queue(files);
        return;
    }
    if (c.data.size() > kMaxRequest) {
        Drop(pSocket);
        return;
    }
    bool bComplete = false, bBad = false;
    const QStringList files = DecodeRequest(c.data, bComplete, bBad);
    if (bBad) {
        Drop(pSocket);
        return;
    }
    if (!bComplete)
        return;
    // Room is kept for every case answered and not yet confirmed.
    qsizetype nWaiting = m_Pending.size() + files.size();
    for (const auto& [socket, other] : m_Connections)
        nWaiting += other.files.size();
    if (nWaiting > kMaxPending) {
        pSocket->write(kFull);
        Drop(pSocket);
        return;
    }
    c.data.clear();
    c.files = files;
    c.bTaken = true;
    pSocket->write(kTaken);
    pSocket->flush();
}

void CInstanceServer::Drop(QLocalSocket* pSocket)
{
    if (m_Connections.erase(pSocket) == 0)
        return;
    QObject::disconnect(pSocket, nullptr, this, nullptr);
    // A last line already written reaches the start: the other side reads what came
    // before the close.
    pSocket->flush();
    pSocket->abort();
    pSocket->deleteLater();
}

void CInstanceServer::OnExpired(QLocalSocket* pSocket)
{
    if (!m_Connections.count(pSocket))
        return;
    // What arrived before the deadline counts: a confirmation read late is still one.
    if (pSocket->state() == QLocalSocket::ConnectedState)
        pSocket->waitForReadyRead(0);
    OnReadyRead(pSocket);
    Drop(pSocket);
}

void CInstanceServer::Queue(const QStringList& files)
{
    QStringList added;
    for (const QString& f : files)
        if (!m_Pending.contains(f)) {
            m_Pending << f;
            added << f;
        }
    if (!m_bServing || added.isEmpty())
        return;
    if (m_Host.raise)
        m_Host.raise();
    if (const QString hold = Hold(); !hold.isEmpty())
        NoteHold(added, hold);
    m_pTimer->start();
}

QString CInstanceServer::Hold() const
{
    return m_Host.hold ? m_Host.hold() : QString();
}

void CInstanceServer::NoteHold(const QStringList& files, const QString& hold)
{
    if (m_Host.note)
        for (const QString& f : files)
            m_Host.note(f + QStringLiteral(": opens from the desktop once ") + hold);
    m_sNotedHold = hold;
}

void CInstanceServer::OpenWhenFree()
{
    if (m_Pending.isEmpty()) {
        m_pTimer->stop();
        m_sNotedHold.clear();
        return;
    }
    // The open's own save question runs a loop of its own, in which this timer goes on.
    if (!m_bServing || m_bOpening)
        return;
    if (const QString hold = Hold(); !hold.isEmpty()) {
        // Said again when the case waits for something else now (the dialog closed, the
        // analysis still runs).
        if (hold != m_sNotedHold)
            NoteHold(m_Pending, hold);
        return;
    }
    m_sNotedHold.clear();
    const QString file = m_Pending.takeFirst();
    if (m_Pending.isEmpty())
        m_pTimer->stop();
    m_bOpening = true;
    const auto reset = qScopeGuard([this] { m_bOpening = false; });
    if (m_Host.raise)
        m_Host.raise();
    if (m_Host.open)
        m_Host.open(file);
}

CInstanceServer::Host MakeInstanceHost(CQELApp& app)
{
    CInstanceServer::Host host;
    host.hold = [&app] { return QString::fromStdWString(app.CaseReplaceHold(CQELApp::CaseRequest::Desktop)); };
    host.open = [&app](const QString& f) { app.OpenDocumentFile(f.toStdWString()); };
    host.raise = [&app] {
        CMainFrame* frame = app.GetMainFrame();
        if (!frame || app.IsClosing())
            return;
        frame->setWindowState(frame->windowState() & ~Qt::WindowMinimized);
        frame->show();
        frame->raise();
        frame->activateWindow();
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->raise();
            modal->activateWindow();
        }
    };
    host.note = [](const QString& s) { AddStatusMessage(s.toStdWString()); };
    return host;
}
