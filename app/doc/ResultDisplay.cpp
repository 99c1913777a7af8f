// Turning an analysis output into result windows, and the "View" menu's result commands.
#include "app/doc/HostAccess.h"
#include "app/doc/QELDoc.h"
#include "core/beam/Beam.h"
#include "core/beam/BeamResults.h"
#include "core/loads/LoadModel.h"
#include "core/loads/LoadModelEnsemble.h"
#include "core/bridge/Bridge.h"
#include "core/bridge/BridgeSet.h"
#include "core/critical/CriticalRatioEnsemble.h"
#include "core/critical/CriticalValueEnsemble.h"
#include "core/envelopes/EnvelopeResults.h"
#include "core/outputs/AOBridgeRange.h"
#include "core/outputs/AOCompareRefSetEnvs.h"
#include "core/outputs/AOCriticalRatios.h"
#include "core/outputs/AOEnhanced.h"
#include "core/outputs/AOMovingLoad.h"
#include "core/outputs/AOMultiMovingLoad.h"
#include "core/outputs/AOReferenceSet.h"
#include "core/outputs/AOSinglePosition.h"
#include "core/reference/ReferenceCollection.h"
#include "core/reference/ReferenceSet.h"

namespace {

using dochost::Error;
using dochost::Warning;
// Every dialog-driven command goes through this; a null result makes those commands return without
// doing anything.
CDocAnalysisDialogs* Dialogs()
{
    return dochost::AnalysisDialogs();
}

// A single-position output has one bending-and-shear plot, whatever the options say.
constexpr int kSinglePositionPlot = -1;

// The beam of the first bridge of a set; none for a set without bridges (which a stop
// or an empty range leaves).
std::shared_ptr<CBeam> FirstBeam(const std::shared_ptr<CBridgeSet>& pBridgeSet)
{
    if (!pBridgeSet || pBridgeSet->m_vBridges.empty() || !pBridgeSet->m_vBridges.front())
        return nullptr;
    return pBridgeSet->m_vBridges.front()->GetBeam();
}

// A missing beam counts as zero supports, so its output gets no reaction charts.
int Restraints(const std::shared_ptr<CBeam>& pBeam)
{
    return pBeam ? pBeam->m_nRestraints : 0;
}

// Whether an output has anything to show, and how many reaction charts it has.
struct Shape {
    // Defaults to empty, so returning {} means nothing is shown and DisplayOutput reports the
    // empty message.
    bool bEmpty = true;
    // The support count of the beam, or kSinglePositionPlot, which switches DisplayOutput to its
    // single plot layout.
    int nReactionCharts = 0;
};

// Envelope results that a stop left before the first position have nothing to show.
Shape EnvelopeShape(const CAnalysisOutput* pOutput)
{
    // A null output and an output without envelope results both fall through to the empty shape.
    const auto pResults = pOutput ? pOutput->GetResults<CEnvelopeResults>() : nullptr;
    if (!pResults || !pResults->HasEnvelopes())
        return {};
    // For example, a beam with three restraints gives {false, 3}, which later asks for a
    // three-chart reaction window.
    return {false, Restraints(pResults->GetBeam())};
}

// Outputs over a bridge set count the supports of its first bridge.
Shape BridgeSetShape(const std::shared_ptr<CBridgeSet>& pBridgeSet)
{
    const auto pBeam = FirstBeam(pBridgeSet);
    // Empty exactly when no first beam exists, so a set whose first bridge is null counts as empty
    // even if later bridges exist.
    return {!pBeam, Restraints(pBeam)};
}

// Reference-set outputs take their shape from the bridge set held by their reference set; a
// missing output or set gives the empty shape.
Shape RefSetShape(const CAnalysisOutput* pOutput)
{
    const auto pSet = pOutput ? pOutput->GetReferenceSet<CReferenceSet>() : nullptr;
    return BridgeSetShape(pSet ? pSet->GetBridgeSet() : nullptr);
}

// Shared by the ratios and enhanced-grid commands; it ends in a newline, unlike most other
// messages here.
const wchar_t* const kNoRatios = L"There are no ratios calculated from a Reference Collection to display\n";

}

// Set is called once per opened window, with true for a bending-moment/shear window and false for
// a reactions window, so each caller decides how its view is filled.
template <class Output, class Set>
void CQELDoc::DisplayOutput(const wchar_t* pszName, const wchar_t* pszEmpty, const std::shared_ptr<Output>& pOutput,
                            bool bEmpty, int nReactionCharts, Set set)
{
    // The output is noted before any check, so even a rejected or empty output passes through
    // NoteShown.
    NoteShown(pOutput);
    // With both kinds of output switched off, nothing opens, even for an output that has results.
    if (!m_bOutGraphs && !m_bOutTables) {
        Error(L"Neither graph nor table output selected.");
        return;
    }
    // bEmpty comes from the caller's Shape, which lets each output type define its own idea of
    // empty.
    if (!pOutput || bEmpty) {
        Error(pszEmpty);
        return;
    }
    const std::wstring sName = pszName;
    if (m_bOutGraphs) {
        // A single-position output ignores m_bOutBMSF and m_bOutReactions for graphs and always
        // gets one plot window, filled with the bending/shear flag set.
        if (nReactionCharts == kSinglePositionPlot) {
            if (CDocPlotView* pView = OpenPlotView(sName + L" - Plot", 2, 1))
                set(*pView, true);
        } else {
            // For example, with graphs on, both flags on and three supports, this opens a
            // bending/shear plot and then a three-chart reactions plot.
            if (m_bOutBMSF)
                if (CDocPlotView* pView = OpenPlotView(sName + L" - Plot", 2, 1))
                    set(*pView, true);
            // No window for a count the layout cannot take (five or more supports).
            if (m_bOutReactions)
                if (CDocPlotView* pView = OpenPlotViewForCount(sName + L" - Plot", nReactionCharts))
                    set(*pView, false);
        }
    }
    // Tables follow both flags for every output type, including single position, opening separate
    // grids with the same title; a failed open just skips that grid.
    if (m_bOutTables) {
        if (m_bOutBMSF)
            if (CDocGridView* pView = OpenGridView(sName + L" - Grid"))
                set(*pView, true);
        if (m_bOutReactions)
            if (CDocGridView* pView = OpenGridView(sName + L" - Grid"))
                set(*pView, false);
    }
}

void CQELDoc::ShowSinglePositionOutput(std::shared_ptr<CAOSinglePosition> pOutput)
{
    // Without beam results there is nothing to plot, so the output counts as empty even when it
    // exists.
    const bool bEmpty = !pOutput || !pOutput->GetResults<CBeamResults>();
    DisplayOutput(L"Single Position Results", L"No Single Position results to display.", pOutput, bEmpty,
                  kSinglePositionPlot,
                  [&](CDocResultView& v, bool bBMSF) { v.SetSinglePositionOutput(bBMSF, pOutput); });
}

void CQELDoc::ShowMovingLoadOutput(bool bDisplayEach, std::shared_ptr<CAOMovingLoad> pOutput)
{
    // Shape is computed from the envelopes, so a moving load run stopped before its first position
    // shows the empty message.
    const Shape shape = EnvelopeShape(pOutput.get());
    DisplayOutput(L"MLA Envelopes", L"No Moving Load results to display.", pOutput, shape.bEmpty, shape.nReactionCharts,
                  [&](CDocResultView& v, bool bBMSF) { v.SetMovingLoadOutput(bDisplayEach, bBMSF, pOutput); });
}

// bDisplayEach is captured by reference and passed on to every view this opens.
void CQELDoc::ShowMultiMovingLoadOutput(bool bDisplayEach, std::shared_ptr<CAOMultiMovingLoad> pOutput)
{
    const Shape shape = EnvelopeShape(pOutput.get());
    DisplayOutput(L"Multi MLA Envelopes", L"No Moving Load of LME results to display.", pOutput, shape.bEmpty,
                  shape.nReactionCharts,
                  [&](CDocResultView& v, bool bBMSF) { v.SetMultiMovingLoadOutput(bDisplayEach, bBMSF, pOutput); });
}

void CQELDoc::ShowBridgeRangeOutput(std::shared_ptr<CAOBridgeRange> pOutput)
{
    // The critical value ensemble supplies both the bridge set for the shape and the envelope list
    // checked below.
    const auto pValues = pOutput ? pOutput->GetResults<CCriticalValueEnsemble>() : nullptr;
    Shape shape = BridgeSetShape(pValues ? pValues->GetBridgeSet() : nullptr);
    // When pValues is null, BridgeSetShape has already returned empty, so the || stops before
    // pValues is read; otherwise an ensemble without envelope results also counts as empty.
    shape.bEmpty = shape.bEmpty || pValues->m_vEnvResults.empty();
    DisplayOutput(L"Critical Values", L"No Bridge Range results to display.", pOutput, shape.bEmpty,
                  shape.nReactionCharts,
                  [&](CDocResultView& v, bool bBMSF) { v.SetBridgeRangeOutput(bBMSF, pOutput); });
}

void CQELDoc::ShowRefValuesOutput(std::shared_ptr<CAOReferenceSet> pOutput)
{
    const Shape shape = RefSetShape(pOutput.get());
    DisplayOutput(L"Reference Values", L"No Reference Set results to display.", pOutput, shape.bEmpty,
                  shape.nReactionCharts, [&](CDocResultView& v, bool bBMSF) { v.SetRefSetOutput(bBMSF, pOutput); });
}

// The empty message suggests an uncalculated collection because a set with no bridges leaves
// RefSetShape empty.
void CQELDoc::ShowCompareEnvelopesOutput(std::shared_ptr<CAOCompareRefSetEnvs> pOutput)
{
    const Shape shape = RefSetShape(pOutput.get());
    DisplayOutput(L"Compare Envelopes", L"No envelopes to compare - Reference Collection not calculated?", pOutput,
                  shape.bEmpty, shape.nReactionCharts,
                  [&](CDocResultView& v, bool bBMSF) { v.SetCompareEnvelopesOutput(bBMSF, pOutput); });
}

void CQELDoc::ShowCriticalRatiosOutput(std::shared_ptr<CAOCriticalRatios> pOutput)
{
    // The ratio ensemble's bridge set decides both emptiness and the reaction chart count.
    const auto pRatios = pOutput ? pOutput->GetReferenceSet<CCriticalRatioEnsemble>() : nullptr;
    const Shape shape = BridgeSetShape(pRatios ? pRatios->GetBridgeSet() : nullptr);
    DisplayOutput(L"Critical Ratios", L"No Critical Ratio results to display.", pOutput, shape.bEmpty,
                  shape.nReactionCharts,
                  [&](CDocResultView& v, bool bBMSF) { v.SetCriticalRatiosOutput(bBMSF, pOutput); });
}

void CQELDoc::ShowEnhancedCriticalRatiosGrid(std::shared_ptr<CAOEnhanced> pOutput)
{
    // The enhanced grid skips DisplayOutput, so it opens whatever the graph, table and empty
    // settings are.
    NoteShown(pOutput);
    if (CDocGridView* pView = OpenGridView(L"Critical Ratios Grid"))
        pView->FillEnhancedGridOutput(std::move(pOutput));
}

void CQELDoc::ShowRefCollectionValues(std::shared_ptr<CReferenceCollection> pRefCollection)
{
    if (!pRefCollection)
        return;
    // One Reference Values display per reference set; a collection with no sets shows nothing and
    // reports nothing.
    for (int i = 0; i < pRefCollection->m_nRefSet; ++i) {
        const auto pSet = pRefCollection->GetRefSet(static_cast<unsigned int>(i));
        // The member is replaced on each pass, so after the loop it holds only the output of the
        // last set.
        m_spAOReferenceSet = std::make_shared<CAOReferenceSet>(pSet, pRefCollection->m_bUseOverstress);
        ShowRefValuesOutput(m_spAOReferenceSet);
    }
}

void CQELDoc::ShowCriticalRatios(std::shared_ptr<CReferenceCollection> pRefCollection)
{
    if (!pRefCollection)
        return;
    // The ensembles are read once and paired with reference sets by index, ensemble i with set i.
    const auto vRatios = pRefCollection->GetCriticalRatioEnsembles();
    for (size_t i = 0; i < vRatios.size(); ++i) {
        // As with reference values, only the last ratio output stays in the member afterwards.
        m_spAOCriticalRatios = std::make_shared<CAOCriticalRatios>(
            vRatios[i], pRefCollection, pRefCollection->GetRefSet(static_cast<unsigned int>(i)));
        ShowCriticalRatiosOutput(m_spAOCriticalRatios);
    }
}

// ---------------------------------------------------------------- result commands

void CQELDoc::OnResultsSinglePosition()
{
    // Shows the output stored from the last single position analysis, if any.
    if (!m_spAOSinglePosition)
        Error(L"There are no results from a single position analysis to display.");
    else
        ShowSinglePositionOutput(m_spAOSinglePosition);
}

void CQELDoc::OnResultsMovingLoad()
{
    // The error is raised only when neither kind of moving load output exists; if both exist, both
    // are shown, each without per-position display.
    if (!m_spAOMovingLoad && !m_spAOMultiMovingLoad) {
        Error(L"There are no results from a moving load analysis to display.");
        return;
    }
    if (m_spAOMovingLoad)
        ShowMovingLoadOutput(false, m_spAOMovingLoad);
    if (m_spAOMultiMovingLoad)
        ShowMultiMovingLoadOutput(false, m_spAOMultiMovingLoad);
}

// Shows the stored bridge range output, if any.
void CQELDoc::OnResultsBridgeRange()
{
    if (!m_spAOBridgeRange)
        Error(L"There are no results from a bridge range to display.");
    else
        ShowBridgeRangeOutput(m_spAOBridgeRange);
}

namespace {

// Runs "View Reference Collection" and returns the chosen collection; none when the
// dialog is cancelled or its index names no collection (then the user is told).
std::shared_ptr<CReferenceCollection> ChooseRefCollection(const std::vector<std::shared_ptr<CReferenceCollection>>& v)
{
    CDocAnalysisDialogs* dialogs = Dialogs();
    if (!dialogs)
        return nullptr;
    auto dlg = dialogs->MakeViewRefCollectionDlg();
    if (!dlg)
        return nullptr;
    dlg->m_vRefCollections = v;
    // Any result other than OK is a cancel, which ends the choice without a message.
    if (dlg->DoModal() != DLG_IDOK)
        return nullptr;
    const int i = dlg->m_nSelRefCollection;
    // Rejects indices outside the vector, such as -1 or v.size(), before indexing.
    if (i < 0 || static_cast<size_t>(i) >= v.size()) {
        Error(L"Invalid reference collection selected.");
        return nullptr;
    }
    return v[static_cast<size_t>(i)];
}

}

void CQELDoc::OnResultsRefCollectionValues()
{
    // When the analysis command is not available, the command quietly does nothing.
    if (!OnUpdateAnalysisCommand())
        return;
    if (m_vRefCollection.empty()) {
        Error(L"There are no results from a reference collection to display.");
        return;
    }
    const auto pRefCollection = ChooseRefCollection(m_vRefCollection);
    if (!pRefCollection)
        return;
    // A collection can be chosen before it is calculated; then an error is reported instead of
    // opening empty windows.
    if (pRefCollection->m_bIsCalculated)
        ShowRefCollectionValues(pRefCollection);
    else
        Error(L"There are no results from the reference collection to display.");
}

void CQELDoc::OnCompareEnvelopes()
{
    // Both a missing dialog host and an unavailable analysis command end the command without a
    // message.
    CDocAnalysisDialogs* dialogs = Dialogs();
    if (!dialogs || !OnUpdateAnalysisCommand())
        return;
    if (m_vRefCollection.empty()) {
        Warning(L"No reference collections to compare against.");
        return;
    }
    auto dlg = dialogs->MakeCompareEnvelopesDlg();
    if (!dlg)
        return;
    dlg->m_vRefCollections = m_vRefCollection;
    if (dlg->DoModal() != DLG_IDOK)
        return;
    const int i = dlg->m_nSelRefCollection;
    // The dialog's collection index is checked against the document's own vector before use.
    if (i < 0 || static_cast<size_t>(i) >= m_vRefCollection.size()) {
        Error(L"Invalid reference collection selected.");
        return;
    }
    const auto pRefCollection = m_vRefCollection[static_cast<size_t>(i)];
    if (!pRefCollection->m_bIsCalculated)
        return; // the dialog has told the user
    // Comparing envelopes needs critical ratios for a proposed vehicle, which m_bIsCompared marks.
    if (!pRefCollection->m_bIsCompared) {
        Warning(L"No critical ratios for a proposed vehicle have been calculated.");
        return;
    }
    // A negative set index means no set was chosen; a null set from GetRefSet also ends the
    // command without a message.
    const auto pSet =
        dlg->m_nSelRefSet < 0 ? nullptr : pRefCollection->GetRefSet(static_cast<unsigned int>(dlg->m_nSelRefSet));
    if (!pSet)
        return;
    const auto pBridgeSet = pSet->GetBridgeSet();
    // Without a bridge set the count is zero, so any bridge index is rejected below.
    const int nBridges = pBridgeSet ? static_cast<int>(pBridgeSet->m_vBridges.size()) : 0;
    if (dlg->m_nSelBridge < 0 || dlg->m_nSelBridge >= nBridges) {
        Error(L"Invalid bridge selected.");
        return;
    }
    // The comparison output is built fresh and not stored on the document, unlike the other result
    // outputs.
    ShowCompareEnvelopesOutput(
        std::make_shared<CAOCompareRefSetEnvs>(pRefCollection->m_bUseOverstress, dlg->m_nSelBridge, pSet));
}

void CQELDoc::OnResultsRefCollectionRatios()
{
    if (!OnUpdateAnalysisCommand())
        return;
    if (m_vRefCollection.empty()) {
        Error(kNoRatios);
        return;
    }
    const auto pRefCollection = ChooseRefCollection(m_vRefCollection);
    if (!pRefCollection)
        return;
    // Ratios exist only after the proposed vehicle comparison; the message names the menu path
    // that runs it.
    if (!pRefCollection->m_bIsCompared) {
        Error(L"Calculations for the proposed vehicle must be performed.\nAnalysis > Critical Ratios (F5).\n");
        return;
    }
    ShowCriticalRatios(pRefCollection);
}

void CQELDoc::OnResultsEnhancedGrid()
{
    // Unlike the other collection commands, this one does not first check OnUpdateAnalysisCommand.
    if (m_vRefCollection.empty()) {
        Error(kNoRatios);
        return;
    }
    const auto pRefCollection = ChooseRefCollection(m_vRefCollection);
    if (!pRefCollection)
        return;
    // The enhanced output is kept in m_spAOEnhanced and then shown as a grid.
    if (pRefCollection->m_bIsCompared) {
        m_spAOEnhanced = std::make_shared<CAOEnhanced>(pRefCollection);
        ShowEnhancedCriticalRatiosGrid(m_spAOEnhanced);
    } else {
        Error(L"There are no ratios calculated for the selected reference collection.");
    }
}
