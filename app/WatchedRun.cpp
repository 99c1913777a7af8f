#include "app/WatchedRun.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

#include "app/CaseRecovery.h"
#include "app/LineCoding.h"
#include "app/QELApp.h"
#include "app/Watcher.h"
#include "app/doc/QELDoc.h"
#include "platform/win/MessageBox.h"

// The quiet time is as long as the copy's own interval: a change after that much quiet
// would otherwise wait up to a whole interval for its copy.
CWatchedRun::CWatchedRun(CQELApp& app, int nLink)
    : m_App(app),
      m_nLink(nLink),
      m_nQuietMs(MsFromEnvironment("QEL_RECOVERY_QUIET_MS", CCaseRecovery::kDefaultIntervalMs))
{
    m_SinceChange.start();
    m_pDoc = app.GetDocument();
    m_nChange = m_pDoc ? m_pDoc->GetChangeCount() : 0;
    connect(&m_Timer, &QTimer::timeout, this, [this] { CallHandlerGuarded([this] { Beat(); }); });
    m_Timer.start(kBeatMs);
    Send(QByteArrayLiteral("U\n"));
}

CWatchedRun::~CWatchedRun()
{
    if (m_nLink >= 0)
        ::close(m_nLink);
}

void CWatchedRun::Leave()
{
    m_Timer.stop();
    Send(QByteArrayLiteral("X\n"));
}

void CWatchedRun::Send(const QByteArray& line)
{
    if (m_nLink < 0)
        return;
    // A watcher that has gone (killed on its own) costs QEL nothing: it goes on unwatched.
    if (::send(m_nLink, line.constData(), static_cast<std::size_t>(line.size()), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 &&
        errno != EAGAIN && errno != EINTR) {
        ::close(m_nLink);
        m_nLink = -1;
    }
}

void CWatchedRun::Beat()
{
    const QString sCase = m_App.GetSessionRestartCommand().value(1);
    if (!m_bCaseSent || sCase != m_LastCase) {
        Send('C' + EncodeLine(sCase) + '\n');
        m_LastCase = sCase;
        m_bCaseSent = true;
    } else {
        Send(QByteArrayLiteral("H\n"));
    }

    const CQELDoc* pDoc = m_App.GetDocument();
    const std::uint64_t nChange = pDoc ? pDoc->GetChangeCount() : 0;
    if (pDoc == m_pDoc && nChange == m_nChange)
        return;
    const bool bAfterQuiet = pDoc == m_pDoc && m_SinceChange.elapsed() >= m_nQuietMs;
    m_pDoc = pDoc;
    m_nChange = nChange;
    m_SinceChange.restart();
    if (bAfterQuiet)
        if (CCaseRecovery* pRecovery = m_App.GetCaseRecovery())
            pRecovery->SaveNow();
}
