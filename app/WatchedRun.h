#pragma once
// The watched QEL's side of its watcher (app/Watcher.h), on the window thread: a beat
// every second while that thread answers (the loops of dialogs and menus keep the timer
// going), the case a restart is to open, and the word that it leaves on purpose. Watched
// or not, it also writes the recovery copy at once when the case changes after a long
// quiet time, rather than up to an interval later.
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>

class CQELApp;
class CQELDoc;

class CWatchedRun : public QObject {
public:
    // nLink: the end of the link to the watcher, or -1 when nobody watches. From now on the
    // watcher takes a silence as a hang.
    CWatchedRun(CQELApp& app, int nLink);
    ~CWatchedRun() override;
    CWatchedRun(const CWatchedRun&) = delete;
    CWatchedRun& operator=(const CWatchedRun&) = delete;

    // The event loop has ended: what follows (the settings saved, a run stopped) is no
    // hang, and nothing starts again.
    void Leave();

    static constexpr int kBeatMs = 1000;

private:
    void Beat();
    void Send(const QByteArray& line);

    CQELApp& m_App;
    int m_nLink;
    QTimer m_Timer;
    bool m_bCaseSent = false;
    QString m_LastCase;
    // The last change seen, and how long ago.
    const CQELDoc* m_pDoc = nullptr;
    std::uint64_t m_nChange = 0;
    QElapsedTimer m_SinceChange;
    qint64 m_nQuietMs;
};
