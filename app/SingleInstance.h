#pragma once
// One QEL per user and display takes the desktop's opens. The first start listens on a
// local socket in the user's own runtime folder; a later start with a case hands the case
// over and ends. The running QEL raises its window and opens the case as File > Open does,
// once nothing holds the case (CQELApp::CaseReplaceHold); until then the case waits in a
// queue, and the status log says what it waits for.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <unordered_map>

class QLocalServer;
class QLocalSocket;
class QTimer;
class CQELApp;

// What tells one desktop from another: the window system and its display.
QString InstanceDisplayKey();
// The socket of this user's QEL on the display sDisplayKey names, in sRuntimeDir; empty
// (and sError says why) when that folder is not this user's alone or the path is too long
// for a socket.
QString InstanceSocketPath(const QString& sRuntimeDir, const QString& sDisplayKey, QString& sError);

class CInstanceServer : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        Listening,    // this QEL takes the desktop's opens
        HandedOver,   // a running QEL took the files: this start ends
        OtherRunning, // a QEL takes the opens; this start, with no file, runs beside it
        NoAnswer,     // a QEL holds the name but did not take the files in time
        Refused,      // the running QEL has as many cases waiting as it takes
        Failed,       // no socket: this QEL runs on its own (sError says why)
    };

    // The window's side: what holds the case now (what the case waits for, empty when
    // nothing does), how a case opens and how the window comes to the front, and a line
    // for the status log.
    struct Host {
        std::function<QString()> hold;
        std::function<void(const QString&)> open;
        std::function<void()> raise;
        std::function<void(const QString&)> note;
    };

    // How long a start waits for a running QEL to take its files; a QEL that answers at
    // all does so at once, since even its dialogs keep the socket served.
    static constexpr int kAnswerMs = 30000;
    // A connection that has not finished its part of the exchange by then is dropped: a
    // start sends its request at once and confirms the moment it is answered.
    static constexpr int kRequestMs = 5000;
    // At most this many connections at once (more are closed at once), and this many cases
    // waiting to open (more are refused).
    static constexpr int kMaxConnections = 16;
    static constexpr int kMaxPending = 32;

    explicit CInstanceServer(QObject* pParent = nullptr);
    ~CInstanceServer() override;
    CInstanceServer(const CInstanceServer&) = delete;
    CInstanceServer& operator=(const CInstanceServer&) = delete;

    // Decides, with the other starts kept out meanwhile, whether this start listens at
    // sSocket or hands its files (made absolute here) to the QEL that does. A socket that
    // nobody answers is what a crashed QEL left: it is removed and taken over.
    Claim ClaimOrHandOver(const QString& sSocket, const QStringList& files, int nAnswerMs, QString& sError);
    // From now on, what arrives is opened, one case at a time, whenever nothing holds it.
    void Serve(Host host);
    // Stops listening and removes the socket; returns the files received and not opened
    // (a start whose confirmation is already on its way is counted in).
    QStringList Close();
    bool IsListening() const;
    const QStringList& GetPending() const { return m_Pending; }
    int GetConnectionCount() const { return static_cast<int>(m_Connections.size()); }

private:
    // One start's exchange: its request, then the answer, then its confirmation.
    struct Connection {
        QByteArray data;
        QStringList files; // answered as taken, not confirmed yet
        bool bTaken = false;
    };

    void OnNewConnection();
    void OnReadyRead(QLocalSocket* pSocket);
    // The exchange ended: the socket goes, its files with it unless they were confirmed.
    void Drop(QLocalSocket* pSocket);
    void OnExpired(QLocalSocket* pSocket);
    void Queue(const QStringList& files);
    void OpenWhenFree();
    QString Hold() const;
    // The status log says what the files wait for.
    void NoteHold(const QStringList& files, const QString& hold);

    QLocalServer* m_pServer = nullptr;
    QTimer* m_pTimer = nullptr;
    Host m_Host;
    bool m_bServing = false;
    bool m_bOpening = false;
    QStringList m_Pending;
    QString m_sNotedHold; // what the status log last said the queue waits for
    std::unordered_map<QLocalSocket*, Connection> m_Connections;
};

// The application as the host: a case from the desktop waits for what
// CQELApp::CaseReplaceHold names; it opens through CQELApp::OpenDocumentFile, with its save
// question.
CInstanceServer::Host MakeInstanceHost(CQELApp& app);
