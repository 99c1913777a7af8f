/*
 * Carries the case document's requests to the application's windows. Each method finds the main
 * frame through the app and does nothing, or returns null or zero, when there is none. Status,
 * title, progress and element-tree requests go to that frame, and questions and errors go to
 * message boxes. WhenFree holds callbacks back while the app's window hold is not empty, queues
 * them and polls every 100 ms. Result windows are made in, and closed from, the frame's child
 * frames of the document.
 */
#include "app/AppDocWindows.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMdiArea>
#include <QPointer>

#include "app/AppIds.h"
#include "app/CaseRecovery.h"
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/tree/ElementView.h"
#include "app/QELApp.h"
#include "app/ResultViewLinks.h"
#include "platform/win/MessageBox.h"

CAppDocWindows::CAppDocWindows(CQELApp& app) : m_App(app)
{
    m_WaitTimer.setInterval(100);
    // Each tick goes through CallHandlerGuarded. The timer itself is the connection's context, so
    // the connection ends with it.
    QObject::connect(&m_WaitTimer, &QTimer::timeout, &m_WaitTimer,
                     [this] { CallHandlerGuarded([this] { RunWhenFree(); }); });
}

void CAppDocWindows::AddStatus(const std::wstring& sText)
{
    if (CMainFrame* frame = m_App.GetMainFrame())
        frame->AddStatus(sText);
}

void CAppDocWindows::SetStatusText(const std::wstring& sText)
{
    if (CMainFrame* frame = m_App.GetMainFrame())
        frame->SetStatusText(sText);
}

void CAppDocWindows::ShowError(const std::wstring& sText)
{
    AfxMessageBox(sText, MB_OK | MB_ICONERROR);
}

bool CAppDocWindows::AskYesNo(const std::wstring& sText)
{
    return AfxMessageBox(sText, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CAppDocWindows::WhenFree(const CQELDoc& doc, std::function<void()> fn)
{
    // The callback runs at once only when nothing already waits. A queue that is not empty keeps
    // later callbacks behind earlier ones, even after the hold has ended.
    if (m_Waiting.empty() && m_App.WindowHold().empty()) {
        fn();
        return;
    }
    m_Waiting.push_back({&doc, std::move(fn)});
    m_WaitTimer.start();
}

void CAppDocWindows::Forget(const CQELDoc& doc)
{
    // Entries are matched by the document's address only, and the timer stops when none remain.
    std::erase_if(m_Waiting, [&doc](const Waiting& w) { return w.pDoc == &doc; });
    if (m_Waiting.empty())
        m_WaitTimer.stop();
}

void CAppDocWindows::RunWhenFree()
{
    if (m_Waiting.empty()) {
        m_WaitTimer.stop();
        return;
    }
    if (!m_App.WindowHold().empty())
        return;
    // The entry is taken off the queue before it runs, so a callback that calls WhenFree or Forget
    // finds the queue without itself. One entry runs per tick: with two waiting, the first tick
    // runs one and the second runs the other and stops the timer.
    const Waiting w = std::move(m_Waiting.front());
    m_Waiting.pop_front();
    if (m_Waiting.empty())
        m_WaitTimer.stop();
    // A callback whose document is no longer the app's current one is dropped without running.
    if (w.pDoc == m_App.GetDocument())
        w.fn();
}

void CAppDocWindows::ShowWarning(const std::wstring& sText)
{
    AfxMessageBox(sText, MB_OK | MB_ICONWARNING);
}

void CAppDocWindows::OnModifiedChanged(const CQELDoc& doc)
{
    CMainFrame* frame = m_App.GetMainFrame();
    if (frame && m_App.GetDocument() == &doc)
        frame->UpdateFrameTitle();
}

void CAppDocWindows::OnWorkerRunLaunching(CQELDoc& doc)
{
    // Only the current document's recovery copy is written, just before its worker run starts.
    if (CCaseRecovery* pRecovery = m_App.GetCaseRecovery(); pRecovery && m_App.GetDocument() == &doc)
        pRecovery->SaveNow();
}

void CAppDocWindows::SetProgressRange(int nMin, int nMax)
{
    if (CMainFrame* frame = m_App.GetMainFrame()) {
        frame->m_nProgressMin = nMin;
        frame->m_nProgressMax = nMax;
        // Setting a range restarts the step count at zero.
        frame->m_nProgressSteps = 0;
    }
}

void CAppDocWindows::SetLongFileTask(bool bRunning)
{
    // Qt stacks override cursors, so each true needs a matching false, or the wait cursor stays.
    if (bRunning)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

// Paint events and posted messages (the progress steps among them) are handled; input
// from the user stays queued until the open or save has ended.
void CAppDocWindows::KeepPainting()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

CDocElementTree* CAppDocWindows::GetElementTree()
{
    CMainFrame* frame = m_App.GetMainFrame();
    // qobject_cast yields null when the pane holds something other than a CElementView.
    auto* pane = frame ? qobject_cast<CElementView*>(frame->GetPaneContent(ID_PANE_ELEMENTS)) : nullptr;
    return pane ? pane->GetDocElementTree() : nullptr;
}

namespace {

// A new result window of the case holding a fresh view; none when the view cannot be made.
template <class Link, class View>
Link* OpenResultWindow(CMainFrame* pFrame, CQELDoc& doc)
{
    if (!pFrame)
        return nullptr;
    auto pView = std::make_unique<View>();
    if (!pView->CreateView(pFrame->GetMdiArea()))
        return nullptr;
    // The view's widget is tagged and given its child frame before OnInitialUpdate runs, and the
    // link takes ownership of the view.
    QWidget* pWidget = pView->GetSafeHwnd();
    pWidget->setProperty("viewKind", pView->GetViewKind()); // Save Grid reads it
    CChildFrame* pChild = pFrame->AddChildFrame(&doc, pWidget, false, L"");
    pView->OnInitialUpdate();
    return new Link(std::move(pView), pChild);
}

}

CDocPlotView* CAppDocWindows::CreatePlotView(CQELDoc& doc)
{
    return OpenResultWindow<CPlotViewLink, CPlotView>(m_App.GetMainFrame(), doc);
}

CDocGridView* CAppDocWindows::CreateGridView(CQELDoc& doc)
{
    return OpenResultWindow<CGridViewLink, CGridView>(m_App.GetMainFrame(), doc);
}

int CAppDocWindows::CloseResultViews(CQELDoc& doc, const std::function<bool(const CAnalysisOutput&)>& shows)
{
    CMainFrame* frame = m_App.GetMainFrame();
    if (!frame)
        return 0;
    const std::vector<CChildFrame*> frames = frame->GetChildFrames(&doc);
    // The frames are held as QPointer, so a frame deleted while another closes reads null and is
    // skipped below.
    std::vector<QPointer<CChildFrame>> closing;
    for (CChildFrame* f : frames) {
        // Case windows are never closed here; only views holding an output that the predicate
        // picks are.
        const auto* pView = f->IsCaseWindow() ? nullptr : dynamic_cast<CQELViewBase*>(CWnd::FromHandle(f->GetView()));
        if (pView && pView->m_spOutput && shows(*pView->m_spOutput))
            closing.emplace_back(f);
    }
    if (closing.empty())
        return 0;
    // Closing the case's last window would close the case.
    if (closing.size() == frames.size() && m_App.GetDocument() == &doc)
        m_App.CreateCaseWindow();
    int nClosed = 0;
    for (const QPointer<CChildFrame>& f : closing) {
        // A frame whose close() returns false stays open and is not counted.
        if (!f || !f->close())
            continue;
        ++nClosed;
        // Its view, and the output it keeps, go now: a run starts next.
        delete f.data();
    }
    return nClosed;
}

CDocMainView* CAppDocWindows::FindMainView(const CQELDoc& doc)
{
    CMainFrame* frame = m_App.GetMainFrame();
    if (!frame)
        return nullptr;
    // The first child frame whose view is a CQELView wins. The single adapter member is repointed
    // at that view on each call, so every caller gets the same object.
    for (CChildFrame* f : frame->GetChildFrames(&doc))
        if (auto* pView = qobject_cast<CQELView*>(f->GetView())) {
            m_MainView.SetView(pView);
            return &m_MainView;
        }
    return nullptr;
}

CQELDoc* CAppDocWindows::GetActiveDoc()
{
    CMainFrame* frame = m_App.GetMainFrame();
    return frame ? frame->GetActiveDoc() : nullptr;
}
