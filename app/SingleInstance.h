#pragma once
// One QEL per user and display takes the desktop's opens. The first start listens on a
// local socket in the user's own runtime folder; a later start with a case hands the case
// over and ends. The running QEL raises its window and opens the case as File > Open does,
// once no dialog, menu or file task holds the window; until then the case waits in a queue.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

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
        Failed,       // no socket: this QEL runs on its own (sError says why)
    };

    // The window's side: whether a dialog, a menu or a file task holds it, how a case opens
    // and how the window comes to the front, and a line for the status log.
    struct Host {
        std::function<bool()> isBusy;
        std::function<void(const QString&)> open;
        std::function<void()> raise;
        std::function<void(const QString&)> note;
    };

    // How long a start waits for a running QEL to take its files; a QEL that answers at
    // all does so at once, since even its dialogs keep the socket served.
    static constexpr int kAnswerMs = 30000;

    explicit CInstanceServer(QObject* pParent = nullptr);
    ~CInstanceServer() override;
    CInstanceServer(const CInstanceServer&) = delete;
    CInstanceServer& operator=(const CInstanceServer&) = delete;

    // Decides, with the other starts kept out meanwhile, whether this start listens at
    // sSocket or hands its files (made absolute here) to the QEL that does. A socket that
    // nobody answers is what a crashed QEL left: it is removed and taken over.
    Claim ClaimOrHandOver(const QString& sSocket, const QStringList& files, int nAnswerMs, QString& sError);
    // From now on, what arrives is opened, one case at a time, whenever the host is free.
    void Serve(Host host);
    // Stops listening and removes the socket; returns the files received and not opened.
    QStringList Close();
    bool IsListening() const;
    const QStringList& GetPending() const { return m_Pending; }

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* pSocket);
    void OpenWhenFree();

    QLocalServer* m_pServer = nullptr;
    QTimer* m_pTimer = nullptr;
    Host m_Host;
    bool m_bServing = false;
    bool m_bOpening = false;
    QStringList m_Pending;
};

// The application as the host: busy while a modal dialog, a menu or a file task holds the
// window; opens through CQELApp::OpenDocumentFile, with its save question.
CInstanceServer::Host MakeInstanceHost(CQELApp& app);
