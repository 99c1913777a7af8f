#include "app/doc/FileProgress.h"

#include "app/doc/AnalysisWorkers.h"
#include "app/doc/DocWindows.h"
#include "app/doc/HostAccess.h"
#include "app/doc/QELDoc.h"
#include "platform/base/Clock.h"
#include "platform/base/Messages.h"

#include <algorithm>

CFileProgress::CFileProgress() : m_nStart(GetTickCountMs()) {}

CFileProgress::~CFileProgress()
{
    if (!m_bShown)
        return;
    PostMainWindowMessage(MsgPBarUpdate(), 0, 0);
    if (CDocWindows* w = dochost::Windows())
        w->SetLongFileTask(false);
}

void CFileProgress::operator()(std::uint64_t nDone, std::uint64_t nTotal) noexcept
{
    CDocWindows* w = dochost::Windows();
    const std::uint64_t now = GetTickCountMs();
    if (!w || (!m_bShown && now - m_nStart < CQELDoc::s_nFileProgressAfterMs))
        return;
    try {
        if (!m_bShown) {
            m_bShown = true;
            w->SetLongFileTask(true);
            w->SetProgressRange(0, 100);
        }
        const std::uint64_t percent = nTotal ? std::min<std::uint64_t>(100, nDone * 100 / nTotal) : 0;
        const bool bMoved = m_nPercent < percent;
        for (; m_nPercent < percent; ++m_nPercent)
            PostMainWindowMessage(MsgPBarUpdate(), 1, 0);
        // The bar shows each percent as it comes, however fast the file runs.
        if (bMoved || now - m_nLastPaint >= 40) {
            m_nLastPaint = now;
            w->KeepPainting();
        }
    } catch (...) {
        // The bar is only a view of the work: the work goes on without it.
    }
}
