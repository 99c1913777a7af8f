// The analysis commands of the case document, what each worker run is given and does
// with its completion (the run itself is a CAnalysisRun), and the timing around every
// analysis.
#include <algorithm>
#include <functional>
#include <system_error>

#include "app/doc/AnalysisWorkers.h"
#include "app/doc/HostAccess.h"
#include "app/doc/PostingFeedback.h"
#include "app/doc/QELDoc.h"
#include "core/analysis/EnvelopeRunner.h"
#include "core/analysis/MovingLoadAnalysis.h"
#include "core/analysis/MultiBridgeAnalysis.h"
#include "core/analysis/RunMemory.h"
#include "core/analysis/SinglePosAnalysis.h"
#include "core/beam/BeamResults.h"
#include "core/bounds/Bounds.h"
#include "core/bounds/ElementChecks.h"
#include "core/bridge/Bridge.h"
#include "core/bridge/BridgeSet.h"
#include "core/critical/CriticalValueEnsemble.h"
#include "core/envelopes/EnvelopeResults.h"
#include "core/loads/LoadModel.h"
#include "core/loads/LoadModelEnsemble.h"
#include "core/outputs/AOBridgeRange.h"
#include "core/outputs/AOMovingLoad.h"
#include "core/outputs/AOMultiMovingLoad.h"
#include "core/outputs/AOSinglePosition.h"
#include "core/reference/ReferenceCollection.h"
#include "core/reference/ReferenceSet.h"
#include "core/settings/Settings.h"
#include "platform/base/CLocale.h"
#include "platform/base/Clock.h"
#include "platform/base/Messages.h"

namespace {

// Earlier results stay until the new ones are delivered, so that a stopped or failed run
// leaves them; only when both together would pass the memory bound do they go at the launch
// of a run that keeps within it alone (one that does not is refused and changes nothing).
bool MustLetGo(const std::vector<std::shared_ptr<CEnvelopeResults>>& vEarlier, const std::function<RunMemory()>& need)
{
    // The bytes the earlier results hold. When nothing is held, there is nothing to free and the
    // run goes as it is. The negated test also covers a value that is not a number.
    const double held = HeldEnvelopeBytes(vEarlier);
    if (!(held > 0.0))
        return false;
    try {
        // need() may throw, for example when an estimate fails. The catch below then leaves the
        // decision to the run itself.
        RunMemory both = need();
        // A run that passes the bound even on its own is refused anyway. Letting go of the earlier
        // results first would lose them for nothing.
        if (!WithinResultBound(both))
            return false;
        // Adds the held bytes to the run's own need. Suppose the bound is on bytes alone, say 1000
        // MB, the run needs 600 MB and 500 MB are held: the run fits alone, but together they make
        // 1100, so the earlier results go.
        both.bytes += held;
        return !WithinResultBound(both);
    } catch (...) {
        return false; // the run itself says what is wrong
    }
}

using dochost::Ask;
using dochost::Error;
using dochost::Windows;
// The host's analysis dialogs. When this is null, every caller returns without doing anything.
CDocAnalysisDialogs* Dialogs()
{
    return dochost::AnalysisDialogs();
}
// The dialogs, unless the command is disabled (a run goes on) or there are none.
CDocAnalysisDialogs* DialogsIfFree(const CQELDoc& doc)
{
    // Null while OnUpdateAnalysisCommand is false, that is while a run is on or pending or a file
    // is being read or written. Every command that starts through this helper does nothing then.
    return doc.OnUpdateAnalysisCommand() ? Dialogs() : nullptr;
}

// The entry at a dialog's index, or none when the index names no entry.
template <class T>
std::shared_ptr<T> At(const std::vector<std::shared_ptr<T>>& v, int i)
{
    // Guards both ends of a dialog's selection. -1 (nothing chosen) and any index at or past the
    // size give null; with three entries, 2 gives the last and 3 gives null.
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : nullptr;
}

template <class T>
std::shared_ptr<T> AtOrSay(const std::vector<std::shared_ptr<T>>& v, int i, const wchar_t* pszInvalid)
{
    // Same lookup as At, but a miss also shows the caller's message box. The command can then
    // simply return on null.
    std::shared_ptr<T> p = At(v, i);
    if (!p)
        Error(pszInvalid);
    return p;
}

// What a case file could not hold is not analysed either (a value can reach the case by
// other paths than the reader): the message names the element and the value.
bool RefusedValues(const CElement& element, const std::wstring& sRefusal)
{
    // An empty refusal text means the check found nothing. Only a non-empty one is shown, prefixed
    // by the element's label.
    if (sRefusal.empty())
        return false;
    Error(ElementLabel(element) + L": " + sRefusal);
    return true;
}
// One overload per element kind. Each passes the text of its own kind's check to the shared
// overload above.
bool RefusedValues(const CBridge& b)
{
    return RefusedValues(b, CheckBridgeValues(b));
}
bool RefusedValues(const CLoadModel& m)
{
    return RefusedValues(m, CheckLoadModelValues(m));
}
bool RefusedValues(const CBridgeSet& s)
{
    return RefusedValues(s, CheckBridgeSetValues(s));
}
bool RefusedValues(const CLoadModelEnsemble& e)
{
    // An ensemble is refused as soon as any of its load models is. Null entries are skipped, and
    // an empty ensemble passes.
    return std::any_of(e.m_vLoadModel.begin(), e.m_vLoadModel.end(),
                       [](const auto& p) { return p && RefusedValues(*p); });
}
bool RefusedValues(const CReferenceCollection& c)
{
    // The collection itself is checked first, then its bridge sets, its ensembles and finally its
    // proposed ensemble. The first refusal shows its box and ends the checks, so at most one
    // message appears.
    if (RefusedValues(c, CheckRefCollectionValues(c)))
        return true;
    for (const auto& p : c.m_vBS)
        if (p && RefusedValues(*p))
            return true;
    for (const auto& p : c.m_vLME)
        if (p && RefusedValues(*p))
            return true;
    return c.m_pPropLME && RefusedValues(*c.m_pPropLME);
}

// Says the message when the list a command needs is empty.
bool Refused(bool bEmpty, const wchar_t* pszMessage)
{
    // Returns bEmpty so that callers can chain checks with ||. The first empty list shows its
    // message and skips the checks after it.
    if (bEmpty)
        Error(pszMessage);
    return bEmpty;
}

// The dialogs start from the document's stepping defaults and, on OK, leave their choice
// there. True on OK.
template <class Dlg>
bool RunSteppedDialog(Dlg& dlg, CQELDoc& doc)
{
    // Dlg must derive from SteppingDlgData; this reference reaches the stepping fields of the
    // dialog.
    SteppingDlgData& stepping = dlg;
    stepping.m_Stepping = doc.m_DefStepping;
    // On cancel the document's defaults stay exactly as they were.
    if (dlg.DoModal() != DLG_IDOK)
        return false;
    // Written back only on OK, so the next stepped dialog of any kind starts from this choice.
    doc.m_DefStepping = stepping.m_Stepping;
    return true;
}

int Steps(int nBridges, int nLoadModels)
{
    // Negative counts are taken as zero, so the product is never negative. Steps(3, 4) gives 12;
    // Steps(-1, 5) gives 0.
    return std::max(nBridges, 0) * std::max(nLoadModels, 0);
}

// The end of a status line when result windows closed with the results they showed.
std::wstring WindowsClosed(int n)
{
    // Nothing for no windows, the singular wording for one, and the count for more. For example, 3
    // gives "; the 3 result windows that showed them were closed".
    if (n <= 0)
        return {};
    if (n == 1)
        return L"; the result window that showed them was closed";
    return L"; the " + std::to_wstring(n) + L" result windows that showed them were closed";
}

// Texts that AtOrSay shows when a dialog's selection names no entry of its list.
const wchar_t* const kInvalidBridge = L"Invalid bridge selected.";
const wchar_t* const kInvalidBridgeSet = L"Invalid bridge set selected.";
const wchar_t* const kInvalidLoadModel = L"Invalid load model selected.";
const wchar_t* const kInvalidLME = L"Invalid load model ensemble selected.";
const wchar_t* const kInvalidRefCollection = L"Invalid reference collection selected.";

}

// ---------------------------------------------------------------- timing

std::uint32_t CQELDoc::StartTiming(const std::wstring& sLine)
{
    // The status bar shows "Calculating..." and the log gets the line. The millisecond clock is
    // cut to 32 bits, the form StopTiming subtracts from.
    SetStatusText(L"Calculating...");
    AddStatus(sLine);
    return static_cast<std::uint32_t>(GetTickCountMs());
}

void CQELDoc::StopTiming(std::uint32_t dwStart)
{
    // Unsigned 32-bit: a wrap of the counter still gives the right difference.
    const std::uint32_t elapsed = static_cast<std::uint32_t>(GetTickCountMs()) - dwStart;
    // Example: a start of 4294967000 and a wrapped clock reading 200 give 200 - 4294967000 mod
    // 2^32 = 496 ms.
    AddStatus(L"Elapsed time: " + std::to_wstring(elapsed) + L" ms");
    SetStatusText(L"Ready");
}

void CQELDoc::ReportFailure(const std::wstring& sError)
{
    // Only the error box is shown; the status line is left to the caller.
    Error(sError);
}

void CQELDoc::ResetProgress()
{
    // Posts, rather than sends, the progress message with both values zero. The bar therefore
    // changes only when the main window's message loop reaches the message.
    PostMainWindowMessage(MsgPBarUpdate(), 0, 0);
}

// ---------------------------------------------------------------- synchronous analyses

void CQELDoc::OnAnalysisSinglePosition()
{
    CDocAnalysisDialogs* dialogs = DialogsIfFree(*this);
    if (!dialogs)
        return;
    // Both lists must hold something before the dialog is made. The first empty one shows its
    // message.
    if (Refused(m_vBridge.empty(), L"There are no bridges to analyze.") ||
        Refused(m_vLoadModel.empty(), L"There are no load models to analyze."))
        return;
    auto dlg = dialogs->MakeSinglePositionDlg();
    if (!dlg)
        return;
    // The dialog picks by index into these lists. The indices are then resolved against the
    // document's own lists after it closes.
    dlg->m_vBridges = m_vBridge;
    dlg->m_vLoadModels = m_vLoadModel;
    if (dlg->DoModal() != DLG_IDOK)
        return;
    const auto pBridge = AtOrSay(m_vBridge, dlg->m_nSelBridge, kInvalidBridge);
    if (!pBridge)
        return;
    const auto pLoadModel = AtOrSay(m_vLoadModel, dlg->m_nSelLoadModel, kInvalidLoadModel);
    if (!pLoadModel)
        return;
    // The location is taken from the dialog before the value checks, and it is captured by the run
    // below.
    const double location = dlg->m_dLocation;
    // Only the two chosen elements are checked, and only after the dialog has closed with OK.
    if (RefusedValues(*pBridge) || RefusedValues(*pLoadModel))
        return;

    // Timing starts only once every check has passed, so a refused command writes no
    // "Calculating..." line.
    const std::uint32_t t = StartTiming(L"Single Position Analysis called");
    try {
        // When RunHere returns false, the command ends here: no elapsed-time line, no result
        // shown, the case not marked modified.
        if (!m_Run.RunHere([&] {
                CSinglePosAnalysis analysis(pBridge, pLoadModel, AnalysisOptionsFromSettings(*g_pSettings));
                // The held output is replaced only when Analyse returns. A throw leaves the
                // earlier single-position result in place.
                m_spAOSinglePosition = std::make_shared<CAOSinglePosition>(
                    analysis.Analyse(location, CPostingFeedback(nullptr)), pBridge, pLoadModel, location);
            }))
            return;
    } catch (...) {
        // A throw from the analysis lands here. The status goes back to Ready with no elapsed
        // line, and the error text is shown.
        SetStatusText(L"Ready");
        ReportFailure(CurrentExceptionText());
        return;
    }
    // Only a run that succeeded reaches this point. The time is logged, the result shown, the tree
    // refreshed and the case marked modified.
    StopTiming(t);
    OnResultsSinglePosition();
    RefreshElementView();
    SetModifiedFlag();
}

void CQELDoc::RunMovingLoadAnalysis(const Stepping& stepping, bool bDisplayEach, std::shared_ptr<CBridge> pBridge,
                                    std::shared_ptr<CLoadModel> pLoadModel)
{
    // Null elements and refused values end this before timing starts, so a run that never begins
    // writes no status line.
    if (!pBridge || !pLoadModel || RefusedValues(*pBridge) || RefusedValues(*pLoadModel))
        return;
    const std::uint32_t t = StartTiming(L"Moving Load Analysis called");
    try {
        if (!m_Run.RunHere([&] {
                // Inside the run, the memory estimate for this stepping decides whether the
                // earlier moving-load output and its windows go before the new one is built.
                LetGoIfPastBound(
                    {ResultKind::MovingLoad},
                    [&] {
                        return EstimateMovingLoad(*pBridge, *pLoadModel, stepping,
                                                  AnalysisOptionsFromSettings(*g_pSettings));
                    },
                    L"the moving load analysis");
                CMovingLoadAnalysis analysis(pBridge, pLoadModel, AnalysisOptionsFromSettings(*g_pSettings));
                // The window waits for this run and cannot stop it.
                analysis.m_MostStationVisits = Bounds::MostWindowStationVisits;
                // The analysis is given the running flag as its feedback flag.
                auto pResults = analysis.Analyse(stepping, CPostingFeedback(&m_bAnalysisRunning));
                // The step count the analysis settled on is stored in the output, narrowed to int.
                m_spAOMovingLoad = std::make_shared<CAOMovingLoad>(std::move(pResults), pBridge, pLoadModel,
                                                                   static_cast<int>(analysis.m_nSteps));
            }))
            return;
    } catch (...) {
        SetStatusText(L"Ready");
        ReportFailure(CurrentExceptionText());
        return;
    }
    StopTiming(t);
    // Refreshing the tree and marking the case modified are left to OnAnalysisMovingLoad, which
    // does both after this returns.
    ShowMovingLoadOutput(bDisplayEach, m_spAOMovingLoad);
}

// ---------------------------------------------------------------- analysis commands

void CQELDoc::OnAnalysisMovingLoad()
{
    CDocAnalysisDialogs* dialogs = DialogsIfFree(*this);
    if (!dialogs)
        return;
    // Either a load model or an ensemble will do; the dialog chooses which one is analysed.
    if (Refused(m_vBridge.empty(), L"There are no bridges to analyze.") ||
        Refused(m_vLoadModel.empty() && m_vLoadModelEnsemble.empty(), L"There is no load model or LME to analyze"))
        return;
    auto dlg = dialogs->MakeMovingLoadDlg();
    if (!dlg)
        return;
    dlg->m_vBridges = m_vBridge;
    dlg->m_vLoadModels = m_vLoadModel;
    dlg->m_vLMEs = m_vLoadModelEnsemble;
    // RunSteppedDialog has already stored the chosen stepping in m_DefStepping, which both
    // branches below pass on.
    if (!RunSteppedDialog(*dlg, *this))
        return;

    const auto pBridge = AtOrSay(m_vBridge, dlg->m_nSelBridge, kInvalidBridge);
    if (!pBridge)
        return;
    // A single load model runs here on this thread. An ensemble goes to a worker, whose results
    // arrive later through a posted message.
    if (dlg->m_bUseLoadModel) {
        const auto pLoadModel = AtOrSay(m_vLoadModel, dlg->m_nSelLoadModel, kInvalidLoadModel);
        if (!pLoadModel)
            return;
        RunMovingLoadAnalysis(m_DefStepping, dlg->m_bShowEachResult, pBridge, pLoadModel);
    } else {
        const auto pLME = AtOrSay(m_vLoadModelEnsemble, dlg->m_nSelLME, kInvalidLME);
        if (!pLME)
            return;
        StartMultiMovingLoad(m_DefStepping, dlg->m_bShowEachResult, pBridge, pLME);
    }
    // These run right after either branch, whatever it did. For an ensemble they run at launch,
    // before the worker delivers anything.
    RefreshElementView();
    SetModifiedFlag();
}

void CQELDoc::OnAnalysisBridgeRange()
{
    CDocAnalysisDialogs* dialogs = DialogsIfFree(*this);
    if (!dialogs)
        return;
    if (Refused(m_vBridgeSet.empty(), L"There are no bridge sets to analyze.") ||
        Refused(m_vLoadModel.empty(), L"There are no load models to analyze."))
        return;
    auto dlg = dialogs->MakeBridgeRangeDlg();
    if (!dlg)
        return;
    dlg->m_vBridgeSets = m_vBridgeSet;
    dlg->m_vLoadModels = m_vLoadModel;
    if (!RunSteppedDialog(*dlg, *this))
        return;

    const auto pBridgeSet = AtOrSay(m_vBridgeSet, dlg->m_nSelBridgeSet, kInvalidBridgeSet);
    if (!pBridgeSet)
        return;
    const auto pLoadModel = AtOrSay(m_vLoadModel, dlg->m_nSelLoadModel, kInvalidLoadModel);
    if (!pLoadModel)
        return;
    // The stepping the run uses is read from m_DefStepping, where the dialog just left it.
    StartBridgeRange(pBridgeSet, pLoadModel);
}

void CQELDoc::OnAnalysisRefCollection()
{
    CDocAnalysisDialogs* dialogs = DialogsIfFree(*this);
    if (!dialogs)
        return;
    if (Refused(m_vRefCollection.empty(), L"There are no reference collections to analyze."))
        return;
    auto dlg = dialogs->MakeAnalyzeRefCollectionDlg();
    if (!dlg)
        return;
    dlg->m_vRefCollections = m_vRefCollection;
    if (dlg->DoModal() != DLG_IDOK)
        return;
    const auto pRefCollection = AtOrSay(m_vRefCollection, dlg->m_nSelRefCollection, kInvalidRefCollection);
    // A bad selection has already been reported by AtOrSay; nothing starts then.
    if (pRefCollection)
        StartRefCollection(pRefCollection);
}

void CQELDoc::OnAnalysisCriticalRatios()
{
    CDocAnalysisDialogs* dialogs = DialogsIfFree(*this);
    if (!dialogs)
        return;
    // Unlike the other analysis commands, the empty-list check comes after the dialog, so the
    // dialog opens even with no collection.
    auto dlg = dialogs->MakeCritRatioRefCollDlg();
    if (!dlg)
        return;
    dlg->m_vLoadModels = m_vLoadModel;
    dlg->m_vLoadModelEnsembles = m_vLoadModelEnsemble;
    dlg->m_vRefCollections = m_vRefCollection;
    dlg->m_dMultiplier = m_dCritRatioParam;
    if (dlg->DoModal() != DLG_IDOK)
        return;
    if (Refused(m_vRefCollection.empty(), L"Cannot complete - there is no Reference Collection."))
        return;
    const auto pRefCollection = AtOrSay(m_vRefCollection, dlg->m_nRefCollection, kInvalidRefCollection);
    if (!pRefCollection)
        return;
    std::shared_ptr<CLoadModel> pLoadModel;
    std::shared_ptr<CLoadModelEnsemble> pLME;
    if (dlg->m_bUseLoadModel) {
        if (!(pLoadModel = AtOrSay(m_vLoadModel, dlg->m_nLoadModel, kInvalidLoadModel)))
            return;
    } else if (!(pLME = AtOrSay(m_vLoadModelEnsemble, dlg->m_nLoadModelEnsemble, kInvalidLME))) {
        return;
    }
    // The multiplier is kept only once every selection has resolved. A cancelled dialog or an
    // invalid choice keeps the old value.
    m_dCritRatioParam = dlg->m_dMultiplier;
    // The proposed item is set on the stored collection itself, before the run, whatever the run
    // later does.
    if (pLoadModel)
        pRefCollection->SetProposedLoadModel(pLoadModel);
    else
        pRefCollection->SetProposedEnsemble(pLME);
    StartCriticalRatios(pRefCollection);
}

void CQELDoc::OnStopAnalysis()
{
    // Does nothing unless a run is on.
    if (!m_bAnalysisRunning)
        return;
    // Stop only asks the worker to end. It runs on until its next poll, and its completion still
    // arrives and ends the pending state.
    m_Run.Stop();
    AddStatus(L"Analysis execution stopped");
}

void CQELDoc::OnOutputOptions()
{
    // Not gated on a run: the dialog only reads and writes the document's four output flags.
    CDocAnalysisDialogs* dialogs = Dialogs();
    if (!dialogs)
        return;
    auto dlg = dialogs->MakeOutputOptionsDlg();
    if (!dlg)
        return;
    dlg->m_bBMSF = m_bOutBMSF;
    dlg->m_bReactions = m_bOutReactions;
    dlg->m_bGraphs = m_bOutGraphs;
    dlg->m_bTables = m_bOutTables;
    if (dlg->DoModal() != DLG_IDOK)
        return;
    m_bOutBMSF = dlg->m_bBMSF;
    m_bOutReactions = dlg->m_bReactions;
    m_bOutGraphs = dlg->m_bGraphs;
    m_bOutTables = dlg->m_bTables;
    AddStatus(L"Updated Output Options");
}

// ---------------------------------------------------------------- tools

void CQELDoc::OnToolsFilterLME()
{
    CDocAnalysisDialogs* dialogs = DialogsIfFree(*this);
    if (!dialogs)
        return;
    auto dlg = dialogs->MakeFilterLMEDlg();
    if (!dlg)
        return;
    dlg->m_vLoadModelEnsembles = m_vLoadModelEnsemble;
    if (dlg->DoModal() != DLG_IDOK)
        return;
    // A new filtered ensemble is added like any tool ensemble. Otherwise the chosen ensemble is
    // looked up only to name it in the log.
    if (dlg->m_bCreateNew) {
        if (dlg->m_pResult)
            AddToolEnsemble(dlg->m_pResult, L"Added filtered LME: ");
        return;
    }
    const auto pLME = AtOrSay(m_vLoadModelEnsemble, dlg->m_nLoadModelEnsemble, kInvalidLME);
    if (!pLME)
        return;
    AddStatus(L"Filtered LME: " + pLME->GetDescription());
    RefreshElementView();
    SetModifiedFlag();
}

void CQELDoc::AddToolEnsemble(const std::shared_ptr<CLoadModelEnsemble>& pLME, const wchar_t* pszLine)
{
    // Appends the ensemble with the id it already has, then logs it, refreshes the tree and marks
    // the case modified.
    AddLoadModelEnsemble(pLME);
    AddStatus(pszLine + pLME->GetDescription());
    RefreshElementView();
    SetModifiedFlag();
}

void CQELDoc::OnToolsGenerateLME()
{
    CDocAnalysisDialogs* dialogs = DialogsIfFree(*this);
    if (!dialogs)
        return;
    auto dlg = dialogs->MakeGenerateLMEDlg();
    if (!dlg)
        return;
    dlg->m_vLoadModels = m_vLoadModel;
    // The dialog is given the current number of ensembles.
    dlg->m_nLMECount = static_cast<int>(m_vLoadModelEnsemble.size());
    if (dlg->DoModal() == DLG_IDOK && dlg->m_spGeneratedLME)
        AddToolEnsemble(dlg->m_spGeneratedLME, L"Added generated LME: ");
}

void CQELDoc::OnToolsGenerateBiDirLME()
{
    CDocAnalysisDialogs* dialogs = DialogsIfFree(*this);
    if (!dialogs)
        return;
    auto dlg = dialogs->MakeGenerateBiDirLME();
    if (!dlg)
        return;
    dlg->m_vLoadModels = m_vLoadModel;
    dlg->m_vLoadModelEnsembles = m_vLoadModelEnsemble;
    dlg->m_nLMECount = static_cast<int>(m_vLoadModelEnsemble.size());
    if (dlg->DoModal() == DLG_IDOK && dlg->m_pResult)
        AddToolEnsemble(dlg->m_pResult, L"Added generated bidirection LME: ");
}

void CQELDoc::OnToolsPurgeResults()
{
    // Gated like the analyses, then confirmed by the user before anything is freed.
    if (!OnUpdateAnalysisCommand() || !Ask(L"Are you sure you wish to purge all analysis results?"))
        return;
    // The windows that show the results go with them, or they would keep them.
    int nClosed = 0;
    // Each collection's own results go first. Then the holder of every kind goes, the last kind
    // being RefCollection with no collection, which closes the windows of every collection's
    // outputs but clears no collection.
    for (const auto& pRefCollection : m_vRefCollection)
        nClosed += LetGo({ResultKind::RefCollection, pRefCollection.get()});
    for (const ResultKind kind : kResultKinds)
        nClosed += LetGo({kind});
    // The count is the total of windows closed over all these let-gos.
    AddStatus(L"Purged analysis results" + WindowsClosed(nClosed));
}

// ---------------------------------------------------------------- launchers

template <class Block>
std::unique_ptr<Block> CQELDoc::NewBlock()
{
    // Every block starts from the analysis options currently in the settings.
    auto pBlock = std::make_unique<Block>(AnalysisOptionsFromSettings(*g_pSettings));
    return pBlock;
}

template <class Block>
void CQELDoc::Launch(const wchar_t* pszLine, unsigned int nMessage, std::unique_ptr<Block> pBlock, int nProgressMax,
                     bool (*work)(Block&), void (CQELDoc::*done)(std::unique_ptr<Block>, const CRunOutcome&))
{
    // A second launch while one is pending is dropped without any message.
    if (m_Run.IsPending())
        return; // one run at a time
    if (CDocWindows* w = Windows())
        w->OnWorkerRunLaunching(*this);
    // Kept in a 64-bit field though StartTiming gives 32 bits. OnRunEnded narrows it back for
    // StopTiming.
    m_dwStartTime = StartTiming(pszLine);
    if (CDocWindows* w = Windows())
        w->SetProgressRange(0, nProgressMax);
    try {
        // The done member is wrapped in a lambda that captures this. The run calls it at
        // completion with the block handed back and the outcome.
        m_Run.Start<Block>(nMessage, std::move(pBlock), work,
                           [this, done](std::unique_ptr<Block> p, const CRunOutcome& outcome) {
                               (this->*done)(std::move(p), outcome);
                           });
    } catch (const std::system_error& e) {
        // Only std::system_error is caught here; the timing is closed at once and the error text
        // shown. Any other exception leaves this method.
        StopTiming(static_cast<std::uint32_t>(m_dwStartTime));
        ReportFailure(Utf8ToWide(e.what()));
    }
}

void CQELDoc::StartMultiMovingLoad(const Stepping& stepping, bool bDisplayEach, std::shared_ptr<CBridge> pBridge,
                                   std::shared_ptr<CLoadModelEnsemble> pLME)
{
    // One run at a time: a launch refused later must not have let go of anything.
    if (m_Run.IsPending() || !pBridge || !pLME || RefusedValues(*pBridge) || RefusedValues(*pLME))
        return;
    // The block is built only after every check has passed.
    auto pBlock = NewBlock<AnalysisThreadParams>();
    // GiveModels is given the ensemble before the block takes it over.
    pBlock->GiveModels(pLME);
    pBlock->pBridge = std::move(pBridge);
    pBlock->pLME = std::move(pLME);
    pBlock->stepping = stepping;
    pBlock->bDisplayEach = bDisplayEach;
    // The estimate reads the block's own bridge, ensemble and options, which are already set
    // above.
    LetGoIfPastBound(
        {ResultKind::MultiMovingLoad},
        [&] { return CEnvelopeRunner(pBlock->pBridge, pBlock->pLME, pBlock->options).Estimate(stepping); },
        L"the moving load analysis of an LME");
    // One progress step per load model of the ensemble, read before the block is moved into
    // Launch.
    const int nMax = pBlock->pLME->m_nLoadModels;
    Launch(L"Moving Load Analysis of LME called", MsgTFMultiML(), std::move(pBlock), nMax, &MultiMovingLoadWork,
           &CQELDoc::OnMultiMovingLoadDone);
}

void CQELDoc::StartBridgeRange(std::shared_ptr<CBridgeSet> pBridgeSet, std::shared_ptr<CLoadModel> pLoadModel)
{
    if (m_Run.IsPending() || !pBridgeSet || !pLoadModel || RefusedValues(*pBridgeSet) || RefusedValues(*pLoadModel))
        return;
    auto pBlock = NewBlock<BridgeRangeThreadParams>();
    pBlock->GiveModels(pLoadModel);
    pBlock->pBridgeSet = std::move(pBridgeSet);
    pBlock->pLoadModel = std::move(pLoadModel);
    // The stepping comes from the defaults the dialog left, not from a parameter.
    pBlock->stepping = m_DefStepping;
    LetGoIfPastBound(
        {ResultKind::BridgeRange},
        [&] {
            return CMultiBridgeAnalysis(pBlock->pBridgeSet, pBlock->pLoadModel, pBlock->options)
                .Estimate(pBlock->stepping);
        },
        L"the bridge range analysis");
    // One progress step per bridge in the set.
    const int nMax = pBlock->pBridgeSet->m_nBridge;
    Launch(L"Bridge Range Analysis called", MsgTFBridgeRange(), std::move(pBlock), nMax, &BridgeRangeWork,
           &CQELDoc::OnBridgeRangeDone);
}

void CQELDoc::StartRefCollection(std::shared_ptr<CReferenceCollection> pRefCollection)
{
    if (!pRefCollection || m_Run.IsPending())
        return;
    // A refusal here also drops a critical-ratio request that was waiting for this run.
    if (RefusedValues(*pRefCollection)) {
        DropPendingCritRatios(); // nothing runs, so nothing is to follow it either
        return;
    }
    int nMax = 0;
    // Progress counts bridges times models for each pair of ensemble and bridge set; null entries
    // add nothing. For example, ensembles of 4 and 6 models with one set of 3 bridges give 12 + 18
    // = 30.
    for (const auto& pLME : pRefCollection->m_vLME)
        for (const auto& pBS : pRefCollection->m_vBS)
            if (pLME && pBS)
                nMax += Steps(pBS->m_nBridge, pLME->m_nLoadModels);
    auto pBlock = NewBlock<RefCollectionThreadParams>();
    LetGoIfPastBound(
        {ResultKind::RefCollection, pRefCollection.get()},
        [&] { return pRefCollection->EstimateCalculation(pBlock->options); },
        L"reference collection \"" + pRefCollection->GetDescription() + L"\"");
    // The collection goes to the block only after the estimate, which still reads it through
    // pRefCollection.
    GiveCollection(*pBlock, std::move(pRefCollection));
    Launch(L"Make Reference Collection called", MsgTFRefValues(), std::move(pBlock), nMax, &RefCollectionWork,
           &CQELDoc::OnRefCollectionDone);
}

void CQELDoc::StartCriticalRatios(std::shared_ptr<CReferenceCollection> pRefCollection)
{
    if (!pRefCollection || RefusedValues(*pRefCollection))
        return;
    // Results of an earlier version were announced as recalculated when the case opened.
    const bool bStale = pRefCollection->m_bIsCalculated && pRefCollection->m_bFromEarlierVersion;
    // A stale collection is recalculated without asking; one never calculated is recalculated only
    // if the user agrees.
    if (!pRefCollection->m_bIsCalculated || bStale) {
        if (!bStale && !Ask(L"Ref. Collection: " + pRefCollection->GetDescription() + L"\n" +
                            L"This collection has not yet been computed.\n" + L"Do you wish to compute it now?"))
            return;
        // This may be refused, for a pending run or refused values. The flag checked below then
        // stays down and no request is left.
        StartRefCollection(pRefCollection);
        // Its completion is a posted message, handled after this command returns.
        if (m_bAnalysisRunning) {
            // Only a launched run leaves the request. OnRefCollectionDone then launches the ratios
            // on this collection.
            m_bCritRatiosPending = true;
            m_spPendingRefCollection = pRefCollection;
        }
        return;
    }
    // A calculated, current collection goes straight to the ratio run.
    LaunchCriticalRatios(std::move(pRefCollection));
}

void CQELDoc::LaunchCriticalRatios(std::shared_ptr<CReferenceCollection> pRefCollection)
{
    if (m_Run.IsPending())
        return;
    // No proposed ensemble means zero models, so every step count below is zero.
    const int nProposed = pRefCollection->m_pPropLME ? pRefCollection->m_pPropLME->m_nLoadModels : 0;
    // The proposed item runs once per bridge set, however many reference ensembles share it.
    int nMax = 0;
    // Bridge sets already counted. For example, two reference sets on one bridge set of 5 bridges,
    // with a proposed ensemble of 3 models, give 15 steps, not 30.
    std::vector<const CBridgeSet*> counted;
    for (const auto& pSet : pRefCollection->GetRefSets()) {
        const CBridgeSet* pBS = pSet ? pSet->GetBridgeSet().get() : nullptr;
        if (pBS && std::find(counted.begin(), counted.end(), pBS) == counted.end()) {
            counted.push_back(pBS);
            nMax += Steps(pBS->m_nBridge, nProposed);
        }
    }
    auto pBlock = NewBlock<RefCollectionThreadParams>();
    LetGoIfPastBound(
        {ResultKind::RefCollection, pRefCollection.get(), true},
        [&] { return pRefCollection->EstimateComparison(pBlock->options); },
        L"the critical ratios of reference collection \"" + pRefCollection->GetDescription() + L"\"");
    GiveCollection(*pBlock, std::move(pRefCollection));
    // The multiplier accepted in the last critical-ratio dialog.
    pBlock->dMultiplier = m_dCritRatioParam;
    Launch(L"Calculate Critical Ratios called", MsgTFCritRatios(), std::move(pBlock), nMax, &CriticalRatiosWork,
           &CQELDoc::OnCriticalRatiosDone);
}

void CQELDoc::LetGoIfPastBound(const ResultSource& source, const std::function<RunMemory()>& need,
                               const std::wstring& sWhat)
{
    // Nothing goes unless earlier results exist and MustLetGo finds that both together pass the
    // bound. LetGo also closes the windows that show them.
    if (!MustLetGo(EarlierResults(source), need))
        return;
    const int nClosed = LetGo(source);
    AddStatus(L"The earlier results of " + sWhat +
              L" were let go at the start of the run, to keep within the memory bound" + WindowsClosed(nClosed));
}

void CQELDoc::StopAnalysisAndWait()
{
    // Progress and status are reset only when StopAndWait reports a run. A pending critical-ratio
    // request is dropped either way.
    if (m_Run.StopAndWait()) {
        // The run is abandoned: its completion, if already posted, will find no taker.
        ResetProgress();
        SetStatusText(L"Ready");
    }
    DropPendingCritRatios();
}

// A request left pending would start critical ratios on its collection after some
// later, unrelated run.
void CQELDoc::DropPendingCritRatios()
{
    m_bCritRatiosPending = false;
    m_spPendingRefCollection.reset();
}

// ---------------------------------------------------------------- completions

bool CQELDoc::DeliverAnalysisCompletion(CPostedMessage& message)
{
    const unsigned int n = message.message;
    // Only the four completion messages are taken; any other message is left to the main window's
    // other handlers.
    if (n != MsgTFMultiML() && n != MsgTFBridgeRange() && n != MsgTFRefValues() && n != MsgTFCritRatios())
        return false;
    CAnalysisRun::Deliver(message);
    return true;
}

void CQELDoc::OnRunEnded()
{
    // Narrowed back to the 32 bits StartTiming returned, so the wrap-safe subtraction still holds.
    StopTiming(static_cast<std::uint32_t>(m_dwStartTime));
}

void CQELDoc::OnRunFailed(const std::wstring& sError)
{
    // A failed run also drops the critical-ratio request, so no ratio run follows a failed
    // calculation.
    DropPendingCritRatios();
    ResetProgress();
    ReportFailure(sError);
}

void CQELDoc::OnRunCompleted()
{
    ResetProgress();
}

void CQELDoc::OnRunSettled()
{
    // The step every completion ends with: the tree is refreshed and the case marked modified.
    RefreshElementView();
    SetModifiedFlag();
}

void CQELDoc::OnMultiMovingLoadDone(std::unique_ptr<AnalysisThreadParams> pBlock, const CRunOutcome& outcome)
{
    // The output is taken before the stopped check, so a stopped run's output also replaces the
    // held one. Only leaving the models as run and showing the output are skipped.
    m_spAOMultiMovingLoad = std::move(pBlock->spAO);
    if (outcome.bStopped)
        return;
    pBlock->LeaveModelsAsRun();
    ShowMultiMovingLoadOutput(pBlock->bDisplayEach, m_spAOMultiMovingLoad);
}

void CQELDoc::OnBridgeRangeDone(std::unique_ptr<BridgeRangeThreadParams> pBlock, const CRunOutcome& outcome)
{
    // A stopped run's values go with its block: nothing shows them, and the earlier output stays.
    if (outcome.bStopped)
        return;
    // The run derived the count or the step of its last bridge: the next dialogs start from it.
    m_DefStepping.nSteps = pBlock->used.nSteps;
    m_DefStepping.step = pBlock->used.step;
    // The load models' run state is left only for a run that finished.
    pBlock->LeaveModelsAsRun();
    // The new output replaces the held one; windows that still show the earlier one keep it.
    m_spAOBridgeRange = std::make_shared<CAOBridgeRange>(std::move(pBlock->spCriticalValues), pBlock->pBridgeSet,
                                                         std::static_pointer_cast<CElement>(pBlock->pLoadModel));
    OnResultsBridgeRange();
}

namespace {

// A finished run's question waits for a modal window that is open, as a case from the
// desktop does: what the user types there must not answer it.
void AskToDisplay(const CQELDoc& doc, std::function<void()> show)
{
    // With no windows host, no question is asked and nothing is shown.
    if (CDocWindows* w = Windows())
        w->WhenFree(doc, [show = std::move(show)] {
            // The question waits until the windows are free, and show runs only on yes.
            if (Ask(L"Display grids/plots for the analysis?"))
                show();
        });
}

}

void CQELDoc::OnRefCollectionDone(std::unique_ptr<RefCollectionThreadParams> pBlock, const CRunOutcome& outcome)
{
    // A failure or a stop drops any waiting critical-ratio request, as there are no fresh values
    // for it to use.
    if (!outcome.bOK || outcome.bStopped)
        DropPendingCritRatios();
    if (!outcome.bOK) {
        m_Run.LowerRunningFlag(); // the commands come back before the box
        Error(L"There are either zero bridge sets or load model ensembles.\nin the selected Reference Collection. "
              L"Please check.");
        return;
    }
    // A stopped run's working copy holds part of a collection: the collection keeps what
    // it had, results of an earlier run and their state included.
    if (outcome.bStopped)
        return;
    // Only a completed run's working copy passes its results into the document's collection.
    TakeRunResults(*pBlock->pRefCollection, *pBlock->pWork);
    pBlock->LeaveModelsAsRun();
    // A waiting ratio request launches at once, without asking whether to display the collection's
    // values.
    if (m_bCritRatiosPending) {
        // The critical-ratio run goes on with the running flag raised.
        m_bCritRatiosPending = false;
        const auto pPending = std::move(m_spPendingRefCollection);
        m_spPendingRefCollection.reset();
        if (pPending)
            LaunchCriticalRatios(pPending);
    } else {
        // The lambda holds the collection by shared_ptr, so it lives until the deferred question
        // has run, even if the case drops it first.
        AskToDisplay(*this, [this, pColl = pBlock->pRefCollection] { ShowRefCollectionValues(pColl); });
    }
}

void CQELDoc::OnCriticalRatiosDone(std::unique_ptr<RefCollectionThreadParams> pBlock, const CRunOutcome& outcome)
{
    // A failed ratio run shows its box and leaves the collection's earlier ratios untouched.
    if (!outcome.bOK) {
        Error(L"Critical ratios could not be calculated.");
        return;
    }
    if (outcome.bStopped)
        return; // the ratios of an earlier run stay, as a stopped collection run keeps its values
    // The ratios reach the collection only from a completed run, and the display question follows.
    TakeRunResults(*pBlock->pRefCollection, *pBlock->pWork);
    pBlock->LeaveModelsAsRun();
    AskToDisplay(*this, [this, pColl = pBlock->pRefCollection] { ShowCriticalRatios(pColl); });
}
