/*
 * Declares the CDocWindows implementation bound to one application object. It also declares the
 * queue and timer that WhenFree and RunWhenFree share, and the one main-view adapter that
 * FindMainView hands out.
 */
#pragma once
// The windows of the program as the case document sees them.
#include <QTimer>
#include <deque>

#include "app/DocMainViewAdapter.h"
#include "app/doc/DocWindows.h"

class CQELApp;

class CAppDocWindows : public CDocWindows {
public:
    explicit CAppDocWindows(CQELApp& app);

    void AddStatus(const std::wstring& sText) override;
    void SetStatusText(const std::wstring& sText) override;
    void ShowError(const std::wstring& sText) override;
    bool AskYesNo(const std::wstring& sText) override;
    void WhenFree(const CQELDoc& doc, std::function<void()> fn) override;
    // The case closes: what waited for the window on its behalf goes.
    void Forget(const CQELDoc& doc);
    void ShowWarning(const std::wstring& sText) override;
    void OnModifiedChanged(const CQELDoc& doc) override;
    void OnWorkerRunLaunching(CQELDoc& doc) override;
    void SetProgressRange(int nMin, int nMax) override;
    void SetLongFileTask(bool bRunning) override;
    void KeepPainting() override;
    CDocElementTree* GetElementTree() override;
    CDocPlotView* CreatePlotView(CQELDoc& doc) override;
    CDocGridView* CreateGridView(CQELDoc& doc) override;
    int CloseResultViews(CQELDoc& doc, const std::function<bool(const CAnalysisOutput&)>& shows) override;
    CDocMainView* FindMainView(const CQELDoc& doc) override;
    CQELDoc* GetActiveDoc() override;

private:
    void RunWhenFree();

    // Held by reference, so the app has to outlive this object.
    CQELApp& m_App;
    // One adapter serves all calls; FindMainView returns its address, repointed each time.
    CDocMainViewAdapter m_MainView;
    struct Waiting {
        // Only compared against documents, never dereferenced here.
        const CQELDoc* pDoc;
        std::function<void()> fn;
    };
    std::deque<Waiting> m_Waiting;
    // Started by WhenFree and stopped once m_Waiting is empty.
    QTimer m_WaitTimer;
};
