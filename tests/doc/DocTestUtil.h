/*
 * Test doubles for the windows and dialogs a CQELDoc reaches through its host. RecordingWindows
 * stores every status line, question, error and progress call in vectors and answers each yes/no
 * question from one flag. It creates and owns RecordingPlotView and RecordingGridView objects, and
 * each of those records the outputs handed to it. RecordingTree records the element pane's calls
 * in order. ScriptedDialogs builds each dialog with a copy of the test's script for that kind, so
 * a test sets the script before running the command that opens the dialog. DocTest installs both
 * through SetDocHost for one test and resets the global settings before and after.
 */
#pragma once
// Recording windows and scripted dialogs for the case document.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/doc/DocDialogs.h"
#include "app/doc/DocHost.h"
#include "app/doc/DocWindows.h"
#include "app/doc/QELDoc.h"
#include "core/beam/BeamResults.h"
#include "core/bridge/Bridge.h"
#include "core/bridge/BridgeSet.h"
#include "core/critical/CriticalRatioEnsemble.h"
#include "core/critical/CriticalValueEnsemble.h"
#include "core/envelopes/EnvelopeResults.h"
#include "core/loads/LoadModel.h"
#include "core/loads/LoadModelEnsemble.h"
#include "core/reference/ReferenceCollection.h"
#include "core/reference/ReferenceSet.h"
#include "core/outputs/AOBridgeRange.h"
#include "core/outputs/AOCompareRefSetEnvs.h"
#include "core/outputs/AOCriticalRatios.h"
#include "core/outputs/AOEnhanced.h"
#include "core/outputs/AOMovingLoad.h"
#include "core/outputs/AOMultiMovingLoad.h"
#include "core/outputs/AOReferenceSet.h"
#include "core/outputs/AOSinglePosition.h"
#include "core/settings/Settings.h"

namespace qeltest {

// Records each pane call by name in m_vCalls. Only the Add calls also push the element's address
// into m_vAdded, so m_vAdded lines up with the Add entries and not with the positions in m_vCalls.
class RecordingTree : public CDocElementTree {
public:
    void AddBridge(const std::shared_ptr<CBridge>& p) override { Note("AddBridge", p.get()); }
    void AddBridgeSet(const std::shared_ptr<CBridgeSet>& p) override { Note("AddBridgeSet", p.get()); }
    void AddLoadModel(const std::shared_ptr<CLoadModel>& p) override { Note("AddLoadModel", p.get()); }
    void AddLoadModelEnsemble(const std::shared_ptr<CLoadModelEnsemble>& p) override
    {
        Note("AddLoadModelEnsemble", p.get());
    }
    void AddRefCollection(const std::shared_ptr<CReferenceCollection>& p) override
    {
        Note("AddRefCollection", p.get());
    }
    // Redraw is stored as two distinct names so that a test can check the whole order of a
    // rebuild, not just that one happened.
    void SetRedraw(bool b) override { m_vCalls.push_back(b ? "RedrawOn" : "RedrawOff"); }
    void ClearTree() override { m_vCalls.push_back("Clear"); }
    void Populate(CQELDoc*) override { m_vCalls.push_back("Populate"); }
    void Invalidate() override { m_vCalls.push_back("Invalidate"); }

    void Note(const char* call, const void* p)
    {
        m_vCalls.push_back(call);
        m_vAdded.push_back(p);
    }
    // Counts exact matches among all recorded calls. After a rebuild recorded as RedrawOff, Clear,
    // Populate, RedrawOn, Invalidate, Count("Populate") gives 1 and Count("Add") gives 0, because
    // a prefix does not match.
    int Count(const std::string& call) const
    {
        int n = 0;
        for (const auto& c : m_vCalls)
            n += c == call;
        return n;
    }

    std::vector<std::string> m_vCalls;
    std::vector<const void*> m_vAdded;
};

// One output handed to a result view.
struct OutputCall {
    std::string kind; // "SinglePosition", "MovingLoad", ... as in the Set<Kind>Output name
    bool bBMSF = false;
    // Only the moving-load outputs pass a count here; every other kind is recorded with 0.
    int nShowEach = 0;
    // Kept only to compare addresses. The object stays alive through m_spKept, and only for the
    // latest output.
    const void* pOutput = nullptr;
};

// Adds recording to either view base. Every Set...Output call goes through Note, so m_vOutputs
// grows with each call while m_spKept holds only the most recent output.
template <class Base>
class RecordingResultView : public Base {
public:
    void SetFrameTitle(const std::wstring& s) override { m_sTitle = s; }
    void SetSinglePositionOutput(bool b, std::shared_ptr<CAOSinglePosition> p) override
    {
        Note("SinglePosition", b, 0, p);
    }
    void SetMovingLoadOutput(int n, bool b, std::shared_ptr<CAOMovingLoad> p) override { Note("MovingLoad", b, n, p); }
    void SetMultiMovingLoadOutput(int n, bool b, std::shared_ptr<CAOMultiMovingLoad> p) override
    {
        Note("MultiMovingLoad", b, n, p);
    }
    void SetBridgeRangeOutput(bool b, std::shared_ptr<CAOBridgeRange> p) override { Note("BridgeRange", b, 0, p); }
    void SetRefSetOutput(bool b, std::shared_ptr<CAOReferenceSet> p) override { Note("RefSet", b, 0, p); }
    void SetCompareEnvelopesOutput(bool b, std::shared_ptr<CAOCompareRefSetEnvs> p) override
    {
        Note("CompareEnvelopes", b, 0, p);
    }
    void SetCriticalRatiosOutput(bool b, std::shared_ptr<CAOCriticalRatios> p) override
    {
        Note("CriticalRatios", b, 0, p);
    }

    // The assignment to m_spKept compiles only for a P that converts to CAnalysisOutput, so every
    // output kind recorded here must derive from it.
    template <class P>
    void Note(const char* kind, bool b, int n, const std::shared_ptr<P>& p)
    {
        m_vOutputs.push_back({kind, b, n, p.get()});
        m_spKept = p; // the view keeps its output, as the real ones do
    }

    std::wstring m_sTitle;
    std::vector<OutputCall> m_vOutputs;
    std::shared_ptr<CAnalysisOutput> m_spKept;
    bool m_bClosed = false; // closed by the document, which let go of what it showed
};

// Rows and columns start at -1, so a test can tell that SetLayout was never called apart from any
// layout the document passed.
class RecordingPlotView : public RecordingResultView<CDocPlotView> {
public:
    void SetLayout(int rows, int cols) override
    {
        m_nRows = rows;
        m_nCols = cols;
    }
    int m_nRows = -1;
    int m_nCols = -1;
};

class RecordingGridView : public RecordingResultView<CDocGridView> {
public:
    // The enhanced grid call carries no BMSF flag or count, so it is recorded with false and 0.
    void FillEnhancedGridOutput(std::shared_ptr<CAOEnhanced> p) override { Note("Enhanced", false, 0, p); }
};

class RecordingMainView : public CDocMainView {
public:
    void FillAxleGrid(const std::shared_ptr<CLoadModel>& p) override { m_vFilled.push_back(p.get()); }
    std::vector<const void*> m_vFilled;
};

class RecordingWindows : public CDocWindows {
public:
    // The line is logged before the hook runs. This lets a test act in the middle of a long
    // operation when a chosen status line appears.
    void AddStatus(const std::wstring& s) override
    {
        m_vLog.push_back(s);
        if (m_OnStatus)
            m_OnStatus(s);
    }
    void SetStatusText(const std::wstring& s) override { m_vStatus.push_back(s); }
    void ShowError(const std::wstring& s) override { m_vErrors.push_back(s); }
    void ShowWarning(const std::wstring& s) override { m_vWarnings.push_back(s); }
    void SetProgressRange(int nMin, int nMax) override { m_vProgressRanges.push_back({nMin, nMax}); }
    void SetLongFileTask(bool bRunning) override { m_vLongFileTask.push_back(bRunning); }
    // Counts each yield to painting and runs the hook, so a test can step in while the document is
    // busy.
    void KeepPainting() override
    {
        ++m_nPaints;
        if (m_OnPaint)
            m_OnPaint();
    }
    bool AskYesNo(const std::wstring& s) override
    {
        m_vQuestions.push_back(s);
        return m_bAnswerYes;
    }
    // Returns null when m_bHasTree is cleared, to exercise the document's path with no element
    // pane.
    CDocElementTree* GetElementTree() override { return m_bHasTree ? &m_Tree : nullptr; }
    // When creation is off, nothing is recorded and null is returned. Otherwise the view lives on
    // the heap under m_vPlots, so the pointer handed to the document stays valid as more views are
    // added, for as long as the fixture lives.
    CDocPlotView* CreatePlotView(CQELDoc&) override
    {
        if (!m_bCanCreate)
            return nullptr;
        m_vPlots.push_back(std::make_unique<RecordingPlotView>());
        m_vOpened.push_back(m_vPlots.back().get());
        return m_vPlots.back().get();
    }
    CDocGridView* CreateGridView(CQELDoc&) override
    {
        if (!m_bCanCreate)
            return nullptr;
        m_vGrids.push_back(std::make_unique<RecordingGridView>());
        m_vOpened.push_back(m_vGrids.back().get());
        return m_vGrids.back().get();
    }
    // Closes each open view whose kept output the predicate matches, marks it closed, drops its
    // output and counts it, plots before grids. A view that is already closed, or was never given
    // an output, is skipped, so a second call with the same predicate returns 0.
    int CloseResultViews(CQELDoc&, const std::function<bool(const CAnalysisOutput&)>& shows) override
    {
        int n = 0;
        const auto close = [&](auto& views) {
            for (auto& v : views)
                if (!v->m_bClosed && v->m_spKept && shows(*v->m_spKept)) {
                    v->m_bClosed = true;
                    v->m_spKept.reset();
                    ++n;
                }
        };
        close(m_vPlots);
        close(m_vGrids);
        return n;
    }
    CDocMainView* FindMainView(const CQELDoc&) override { return m_bHasMainView ? &m_MainView : nullptr; }
    CQELDoc* GetActiveDoc() override { return m_pActiveDoc; }

    std::vector<std::wstring> m_vLog;
    std::vector<std::wstring> m_vStatus;
    std::vector<std::wstring> m_vErrors;
    std::vector<std::wstring> m_vQuestions;
    std::vector<std::wstring> m_vWarnings;
    std::vector<std::pair<int, int>> m_vProgressRanges;
    std::vector<bool> m_vLongFileTask;
    int m_nPaints = 0;
    std::function<void()> m_OnPaint;
    std::function<void(const std::wstring&)> m_OnStatus; // after the line is logged
    // These defaults make every host call succeed; a test clears one flag to see how the document
    // copes with that failure.
    bool m_bAnswerYes = true;
    bool m_bHasTree = true;
    bool m_bCanCreate = true;
    bool m_bHasMainView = true;
    RecordingTree m_Tree;
    RecordingMainView m_MainView;
    std::vector<std::unique_ptr<RecordingPlotView>> m_vPlots;
    std::vector<std::unique_ptr<RecordingGridView>> m_vGrids;
    std::vector<CDocResultView*> m_vOpened; // plots and grids in the order they were opened
    CQELDoc* m_pActiveDoc = nullptr;
};

// Each dialog runs its script, which sees the dialog as the document filled it and
// returns the DoModal result. Without a script a dialog is cancelled.
class ScriptedConfigDlg : public CConfigDlgInterface {
public:
    std::function<int(ScriptedConfigDlg&)> script;
    int DoModal() override { return script ? script(*this) : DLG_IDCANCEL; }
};

class ScriptedBridgeDlg : public CBridgeDlgInterface {
public:
    std::function<int(ScriptedBridgeDlg&)> script;
    // GetBridge hands back whatever the script left here. A script that does not replace it
    // therefore returns the bridge the document passed in.
    void SetBridge(std::shared_ptr<CBridge> p) override { m_spBridge = std::move(p); }
    int DoModal() override { return script ? script(*this) : DLG_IDCANCEL; }
    std::shared_ptr<CBridge> GetBridge() const override { return m_spBridge; }
    std::shared_ptr<CBridge> m_spBridge; // a script replaces it with the dialog's new bridge
};

class ScriptedBridgeSetDlg : public CBridgeSetDlgInterface {
public:
    std::function<int(ScriptedBridgeSetDlg&)> script;
    void SetBridgeSet(std::shared_ptr<CBridgeSet> p) override { m_spBridgeSet = std::move(p); }
    int DoModal() override { return script ? script(*this) : DLG_IDCANCEL; }
    std::shared_ptr<CBridgeSet> GetBridgeSet() const override { return m_spBridgeSet; }
    std::shared_ptr<CBridgeSet> m_spBridgeSet;
};

class ScriptedPropSheetLM : public CPropSheetLMInterface {
public:
    std::function<int(ScriptedPropSheetLM&)> script;
    void SetLoadModel(std::shared_ptr<CLoadModel> p) override { m_pLoadModel = std::move(p); }
    int DoModal() override { return script ? script(*this) : DLG_IDCANCEL; }
    std::shared_ptr<CLoadModel> m_pLoadModel;
};

class ScriptedLMEDlg : public CLoadModelEnsembleDlgInterface {
public:
    std::function<int(ScriptedLMEDlg&)> script;
    int DoModal() override { return script ? script(*this) : DLG_IDCANCEL; }
};

class ScriptedRefCollectionDlg : public CRefCollectionDlgInterface {
public:
    std::function<int(ScriptedRefCollectionDlg&)> script;
    void SetData(std::shared_ptr<CReferenceCollection> p) override { m_spRefCollection = std::move(p); }
    int DoModal() override { return script ? script(*this) : DLG_IDCANCEL; }
    std::shared_ptr<CReferenceCollection> m_spRefCollection;
};

// Each Make call copies the current script into a new dialog, so changing a script afterwards does
// not affect a dialog already made. The document receives sole ownership of the dialog.
class ScriptedDialogs : public CDocDialogs {
public:
    std::unique_ptr<CConfigDlgInterface> MakeConfigDlg() override { return Make<ScriptedConfigDlg>(config); }
    std::unique_ptr<CBridgeDlgInterface> MakeBridgeDlg() override { return Make<ScriptedBridgeDlg>(bridge); }
    std::unique_ptr<CBridgeSetDlgInterface> MakeBridgeSetDlg() override
    {
        return Make<ScriptedBridgeSetDlg>(bridgeSet);
    }
    std::unique_ptr<CPropSheetLMInterface> MakePropSheetLM() override { return Make<ScriptedPropSheetLM>(loadModel); }
    std::unique_ptr<CLoadModelEnsembleDlgInterface> MakeLoadModelEnsembleDlg() override
    {
        return Make<ScriptedLMEDlg>(lme);
    }
    std::unique_ptr<CRefCollectionDlgInterface> MakeRefCollectionDlg() override
    {
        return Make<ScriptedRefCollectionDlg>(refCollection);
    }

    std::function<int(ScriptedConfigDlg&)> config;
    std::function<int(ScriptedBridgeDlg&)> bridge;
    std::function<int(ScriptedBridgeSetDlg&)> bridgeSet;
    std::function<int(ScriptedPropSheetLM&)> loadModel;
    std::function<int(ScriptedLMEDlg&)> lme;
    std::function<int(ScriptedRefCollectionDlg&)> refCollection;

private:
    template <class Dlg, class Script>
    static std::unique_ptr<Dlg> Make(const Script& script)
    {
        auto dlg = std::make_unique<Dlg>();
        dlg->script = script;
        return dlg;
    }
};

// Installs the recorders for one test and puts the settings back afterwards.
class DocTest : public ::testing::Test {
protected:
    // Defaults are set before any document is built, because CQELDoc takes its stepping and output
    // options from the settings when it is constructed, as the first test in QELDocTest checks.
    void SetUp() override
    {
        g_pSettings->SetDefaults();
        SetDocHost({&m_Windows, &m_Dialogs});
    }
    void TearDown() override
    {
        // The host is cleared while m_Windows and m_Dialogs still exist, so that no host pointer
        // is left to them once the fixture members are destroyed.
        SetDocHost({});
        g_pSettings->SetDefaults();
    }

    RecordingWindows m_Windows;
    ScriptedDialogs m_Dialogs;
};

}
