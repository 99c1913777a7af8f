/*
 * Builds the reference results of one bridge set under one reference ensemble and compares a
 * proposed ensemble against them. Calculate runs the live load through CMultiBridgeAnalysis,
 * optionally adds an overstress run and combines the two bridge by bridge into the reference
 * envelopes. It then rebuilds the four critical value ensembles from the lists. CalculateRatios
 * takes proposed envelopes, either run here or handed in, pairs them with the reference envelopes
 * over the bridges both hold, and returns the ratio ensemble without storing it. kResultLists
 * names the five result lists once, and ClearProposed walks the same table.
 */
#include "core/reference/ReferenceSet.h"

#include <algorithm>

#include "core/analysis/MultiBridgeAnalysis.h"
#include "core/analysis/OverstressAnalysis.h"
#include "core/analysis/ParallelRuns.h"
#include "core/bridge/BridgeSet.h"
#include "core/critical/CriticalRatioEnsemble.h"
#include "core/critical/CriticalValueEnsemble.h"
#include "core/envelopes/EnvelopeResults.h"
#include "core/loads/LoadModelEnsemble.h"

namespace {

bool Filled(const std::shared_ptr<CEnvelopeResults>& r)
{
    // A null entry and one without envelopes both count as missing, so either one ends the common
    // part of two lists.
    return r && r->HasEnvelopes();
}

} // namespace

// Only the proposed list has bComparison set, so a comparison clears or replaces that list alone
// and a calculation produces the other four.
const std::array<CReferenceSet::ResultList, 5> CReferenceSet::kResultLists = {{
    {&CReferenceSet::m_vOverstressCritEnv, "m_vOverstressCritEnv", L"overstress", false},
    {&CReferenceSet::m_vLiveLoadCritEnv, "m_vLiveLoadCritEnv", L"live-load", false},
    {&CReferenceSet::m_vRefCritEnv, "m_vRefCritEnv", L"reference", false},
    {&CReferenceSet::m_vPropCritEnv, "m_vPropCritEnv", L"proposed", true},
    {&CReferenceSet::m_vRatios, "m_vRatios", L"ratio", false},
}};

CReferenceSet::CReferenceSet()
{
    // Even a default-built set has four non-null critical value ensembles for its getters to
    // return.
    MakeEmptyCritEnsembles();
}

// A null bridge set or a bridge count of zero or less gives m_nBridges 0.
CReferenceSet::CReferenceSet(bool bUseOverstress, std::shared_ptr<CBridgeSet> pBridgeSet,
                             std::shared_ptr<CLoadModelEnsemble> pRefLME, double overstressFactor)
    : m_pBridgeSet(std::move(pBridgeSet)),
      m_pRefLME(std::move(pRefLME)),
      m_bUseOverstress(bUseOverstress),
      m_OverstressFactor(overstressFactor),
      m_nBridges(m_pBridgeSet && m_pBridgeSet->m_nBridge > 0 ? static_cast<std::uint32_t>(m_pBridgeSet->m_nBridge) : 0u)
{
    MakeEmptyCritEnsembles();
}

void CReferenceSet::MakeEmptyCritEnsembles()
{
    m_pOverstressCritEnsemble = std::make_shared<CCriticalValueEnsemble>();
    m_pLiveLoadCritEnsemble = std::make_shared<CCriticalValueEnsemble>();
    m_pRefCritEnsemble = std::make_shared<CCriticalValueEnsemble>();
    m_pPropCritEnsemble = std::make_shared<CCriticalValueEnsemble>();
}

void CReferenceSet::ClearProposed()
{
    for (const ResultList& list : kResultLists)
        if (list.bComparison)
            (this->*list.pMember).clear();
    // A new empty ensemble replaces the old one instead of emptying it, so whoever still holds the
    // old pointer keeps its values.
    m_pPropCritEnsemble = std::make_shared<CCriticalValueEnsemble>();
    m_bIsRatioCalculated = false;
}

void CReferenceSet::RebuildCritEnsembles()
{
    MakeEmptyCritEnsembles();
    // Every list is read into fresh ensembles, so values from an earlier run never mix in.
    m_pOverstressCritEnsemble->MakeCriticalValueEnsemble(m_vOverstressCritEnv, m_pBridgeSet);
    m_pLiveLoadCritEnsemble->MakeCriticalValueEnsemble(m_vLiveLoadCritEnv, m_pBridgeSet);
    m_pRefCritEnsemble->MakeCriticalValueEnsemble(m_vRefCritEnv, m_pBridgeSet);
    m_pPropCritEnsemble->MakeCriticalValueEnsemble(m_vPropCritEnv, m_pBridgeSet);
    // Counts the reference bridges actually present: a 10-bridge set whose run stopped after 4
    // gives 4, not the set's m_nBridge.
    m_nBridges = static_cast<std::uint32_t>(m_vRefCritEnv.size());
}

Stepping CReferenceSet::Calculate(const Stepping& stepping, const CAnalysisFeedback& feedback,
                                  const AnalysisOptions& options)
{
    MakeEmptyCritEnsembles();
    CMultiBridgeAnalysis live(m_pBridgeSet, m_pRefLME, options);
    m_vLiveLoadCritEnv = live.Run(stepping, feedback);
    if (m_bUseOverstress) {
        RunOverstress(feedback, options);
        // The combination covers only bridges filled in both runs, so it can be shorter than the
        // live-load list.
        m_vRefCritEnv = CombineEnvelopes(m_vLiveLoadCritEnv, m_vOverstressCritEnv);
    } else {
        // Without overstress the reference list holds the same envelope objects as the live-load
        // list.
        m_vRefCritEnv = m_vLiveLoadCritEnv;
    }
    m_bRefCombined = m_bUseOverstress;
    // Every list's critical values, as a file of these results gives them.
    RebuildCritEnsembles();
    m_bIsCalculated = true;
    // The stepping passed back is the live-load run's, not the overstress run's.
    return live.GetUsedStepping();
}

void CReferenceSet::RunOverstress(const CAnalysisFeedback& feedback, const AnalysisOptions& options)
{
    COverstressAnalysis overstress(m_pBridgeSet, m_OverstressFactor, options);
    m_vOverstressCritEnv = overstress.Run(feedback);
}

size_t CReferenceSet::CommonBridges(const EnvVector& vLive, const EnvVector& vOverstress)
{
    size_t n = 0;
    // Live load with 5 filled bridges and overstress filled for 3 followed by a null gives 3; a
    // gap at bridge 1 gives 1 even if later bridges are filled.
    while (n < vLive.size() && n < vOverstress.size() && Filled(vLive[n]) && Filled(vOverstress[n]))
        ++n;
    return n;
}

std::shared_ptr<CEnvelopeResults> CReferenceSet::CombineBridge(const CEnvelopeResults& live,
                                                               const CEnvelopeResults& overstress) const
{
    const double f = m_OverstressFactor;
    // Weights overstress by f - 1 and live load by f: the default 1.4 gives 0.4 and 1.4, and f = 1
    // drops the overstress part.
    return CEnvelopeResults::Combine(overstress, f - 1.0, live, f);
}

CReferenceSet::EnvVector CReferenceSet::CombineEnvelopes(const EnvVector& vLive, const EnvVector& vOverstress) const
{
    // On one thread: the entries copied from the live load all count references to the
    // same few load models, and threads copying them at once spend more than they share.
    EnvVector out(CommonBridges(vLive, vOverstress));
    // Every entry below CommonBridges is filled and non-null, which these dereferences rely on.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = CombineBridge(*vLive[i], *vOverstress[i]);
    return out;
}

std::shared_ptr<CCriticalRatioEnsemble> CReferenceSet::CalculateRatios(bool bUseLM, const Stepping& stepping,
                                                                       const CAnalysisFeedback& feedback,
                                                                       std::shared_ptr<CLoadModelEnsemble> pProposed,
                                                                       double multiplier,
                                                                       const AnalysisOptions& options)
{
    CMultiBridgeAnalysis prop(m_pBridgeSet, pProposed, options);
    // The proposed run uses the stepping as given, and the stepping it used is not reported back.
    EnvVector vProposed = prop.Run(stepping, feedback);
    return CalculateRatios(bUseLM, std::move(vProposed), std::move(pProposed), multiplier, options);
}

std::shared_ptr<CCriticalRatioEnsemble> CReferenceSet::CalculateRatios(bool bUseLM, EnvVector vProposed,
                                                                       std::shared_ptr<CLoadModelEnsemble> pProposed,
                                                                       double multiplier,
                                                                       const AnalysisOptions& options)
{
    m_bUseLM = bUseLM;
    m_pPropLME = std::move(pProposed);
    m_vPropCritEnv = std::move(vProposed);
    // Built over every proposed bridge, including those past the common part that get no ratio.
    m_pPropCritEnsemble = std::make_shared<CCriticalValueEnsemble>(m_vPropCritEnv, m_pBridgeSet);

    size_t n = 0;
    // 4 proposed and 3 reference envelopes allow at most n = 3, and an unfilled entry at index 1
    // gives n = 1.
    for (; n < m_vPropCritEnv.size() && n < m_vRefCritEnv.size(); ++n) {
        if (!Filled(m_vPropCritEnv[n]) || !Filled(m_vRefCritEnv[n]))
            break;
        // A reference with fewer supports than the proposed bridge (only a damaged file
        // holds one) cannot be paired; it ends the common part like a missing one.
        if (m_vRefCritEnv[n]->m_vEnvReaction.size() < static_cast<size_t>(m_vPropCritEnv[n]->m_nReactions))
            break;
    }
    // The proposed envelopes are only read: a collection shares them between its sets.
    std::vector<CCriticalRatioResults> ratios(n);
    // Each task writes only its own slot of ratios and reads entries that no task changes.
    RunTasks(n, options.nThreads,
             [&](size_t i) { ratios[i] = m_vPropCritEnv[i]->GetCriticalRatios(m_vRefCritEnv[i], multiplier); });
    m_bIsRatioCalculated = true;
    // The set keeps the proposed envelopes but not this ensemble, which belongs to the caller.
    return std::make_shared<CCriticalRatioEnsemble>(std::move(ratios), m_pBridgeSet);
}
