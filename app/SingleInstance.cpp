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
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

#include "app/LineCoding.h"
#include "app/MainFrame.h"
#include "app/QELApp.h"
#include "app/doc/QELDoc.h"
#include "platform/win/MessageBox.h"

namespace {

// The request: a header line, one percent-encoded path a line (a file name may hold a line
// break), and an empty line. The answer: one line, once the files are queued.
const QByteArray kHeader = QByteArrayLiteral("QEL-OPEN 1\n");
const QByteArray kTaken = QByteArrayLiteral("TAKEN\n");
// Far beyond any request; a peer that sends more is not a QEL.
constexpr qint64 kMaxRequest = 1 << 20;
// A local connect completes at once, even when the other side is busy; the margin is for a
// machine under load.
constexpr int kConnectMs = 10000;
// Another start holds the lock only while it connects and listens.
constexpr int kLockMs = 60000;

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
    Taken,    // the running QEL said it took the files
    NotThere, // nobody listens, or the QEL closed without taking them
    NoAnswer, // a QEL is there but did not answer in time
};

// Gives the files to the QEL at the other end and waits up to nAnswerMs for its word.
HandOverResult SendRequest(QLocalSocket& socket, const QStringList& files, int nAnswerMs)
{
    socket.write(EncodeRequest(files));
    const QDeadlineTimer deadline(nAnswerMs);
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() == 0)
            return HandOverResult::NotThere; // it went away before it took the files
        if (deadline.hasExpired())
            return HandOverResult::NoAnswer;
        const int ms = static_cast<int>(std::max<qint64>(1, deadline.remainingTime()));
        if (socket.bytesToWrite() > 0)
            socket.waitForBytesWritten(ms);
        else
            socket.waitForReadyRead(ms);
        answer += socket.readAll();
    }
    return answer == kTaken ? HandOverResult::Taken : HandOverResult::NotThere;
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
    QLockFile lock(sSocket + QStringLiteral(".lock"));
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
    if (m_pServer)
        m_pServer->close();
    return std::exchange(m_Pending, {});
}

bool CInstanceServer::IsListening() const
{
    return m_pServer && m_pServer->isListening();
}

void CInstanceServer::OnNewConnection()
{
    while (QLocalSocket* socket = m_pServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this,
                [this, socket] { CallHandlerGuarded([this, socket] { OnReadyRead(socket); }); });
        if (socket->bytesAvailable() > 0)
            OnReadyRead(socket);
    }
}

void CInstanceServer::OnReadyRead(QLocalSocket* pSocket)
{
    QByteArray data = pSocket->property("request").toByteArray() + pSocket->readAll();
    bool bComplete = false, bBad = false;
    const QStringList files = DecodeRequest(data, bComplete, bBad);
    if (bBad || data.size() > kMaxRequest) {
        pSocket->abort();
        return;
    }
    if (!bComplete) {
        pSocket->setProperty("request", data);
        return;
    }
    pSocket->setProperty("request", QByteArray());
    m_Pending << files;
    pSocket->write(kTaken);
    pSocket->disconnectFromServer();
    if (!m_bServing || files.isEmpty())
        return;
    if (m_Host.raise)
        m_Host.raise();
    if (m_Host.isBusy && m_Host.isBusy() && m_Host.note)
        for (const QString& f : files)
            m_Host.note(f + QStringLiteral(": opens from the desktop once QEL is free (a dialog or menu is open)"));
    m_pTimer->start();
}

void CInstanceServer::OpenWhenFree()
{
    if (m_Pending.isEmpty()) {
        m_pTimer->stop();
        return;
    }
    // The open's own save question runs a loop of its own, in which this timer goes on.
    if (!m_bServing || m_bOpening || (m_Host.isBusy && m_Host.isBusy()))
        return;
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
    host.isBusy = [&app] {
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
            return true;
        // An open or a save shows the wait cursor and keeps the window painting.
        if (QGuiApplication::overrideCursor())
            return true;
        if (const CQELDoc* doc = app.GetDocument(); doc && doc->IsFileBusy())
            return true;
        // A loop inside a handler (a drag, a menu of its own): the handler is not done.
        return QThread::currentThread()->loopLevel() > 1;
    };
    host.open = [&app](const QString& f) { app.OpenDocumentFile(f.toStdWString()); };
    host.raise = [&app] {
        CMainFrame* frame = app.GetMainFrame();
        if (!frame)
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
