/*
 * Crosses every reference ensemble in m_vLME with every bridge set in m_vBS, builds one
 * CReferenceSet per pair, and later compares a proposed ensemble against each set to get critical
 * ratio ensembles. Calculate has to run before CompareProposed, because the comparison walks the
 * sets Calculate left behind. Each of the two runs first sizes itself through its Estimate method
 * and passes that to RefuseOversized. The collection's stepping is shared state: every run reads
 * it through GetStepping and writes back the stepping the analysis used. Finding and removing
 * inputs compares them by value, while proposed runs are reused by pointer.
 */
#include "core/reference/ReferenceCollection.h"

#include <algorithm>
#include <utility>

#include "core/analysis/MultiBridgeAnalysis.h"
#include "core/analysis/RunMemory.h"
#include "core/bounds/Subscript.h"
#include "core/bridge/BridgeSet.h"
#include "core/critical/CriticalRatioEnsemble.h"
#include "core/envelopes/EnvelopeResults.h"
#include "core/loads/LoadModel.h"
#include "core/loads/LoadModelEnsemble.h"
#include "core/reference/ReferenceSet.h"
#include "platform/base/CLocale.h"

namespace {

std::shared_ptr<CLoadModelEnsemble> MakeProposed()
{
    // Each call makes a new, empty ensemble, so the ensemble a proposed load model goes into is
    // never one held by another collection.
    return std::make_shared<CLoadModelEnsemble>(0, L"Proposed");
}

bool SameBridgeSet(const std::shared_ptr<CBridgeSet>& a, const std::shared_ptr<CBridgeSet>& b)
{
    // Two nulls are equal and a null never equals a set, since a == b then compares the pointers.
    if (!a || !b)
        return a == b;
    // Compares by value, so two distinct objects built alike count as the same bridge set.
    return a->m_StartL == b->m_StartL && a->m_EndL == b->m_EndL && a->m_nBridge == b->m_nBridge &&
           a->m_vBridges == b->m_vBridges && a->m_Config == b->m_Config;
}

bool SameLME(const std::shared_ptr<CLoadModelEnsemble>& a, const std::shared_ptr<CLoadModelEnsemble>& b)
{
    // The same null rule as SameBridgeSet.
    if (!a || !b)
        return a == b;
    return a->m_nLoadModels == b->m_nLoadModels && a->m_vLoadModel == b->m_vLoadModel;
}

} // namespace

void CReferenceCollection::RefuseOversized(const RunMemory& need) const
{
    // The converted description names the collection in the refusal message.
    if (!WithinResultBound(need))
        RefuseOversizedResults(need, "reference collection \"" + WideToUtf8(GetDescription()) + "\"");
}

CReferenceCollection::CReferenceCollection()
    : CReferenceCollection(0, L"Ref Collection", Stepping{.bByStep = false, .step = 1.0, .nSteps = 0})
{
}

// Starts with a fresh proposed ensemble, so m_pPropLME stays non-null until SetProposedEnsemble is
// given a null one.
CReferenceCollection::CReferenceCollection(int id, std::wstring name, const Stepping& stepping)
    : CElement(id, std::move(name), ET_REFCOLLECTION), m_pPropLME(MakeProposed())
{
    SetStepping(stepping);
    m_bIsEditable = true;
}

void CReferenceCollection::SetStepping(const Stepping& s)
{
    // The step size and count live in RefCollectionRun with the run's results, while m_bByStep
    // stays with the inputs.
    m_bByStep = s.bByStep;
    m_StepSize = s.step;
    m_nStepPoints = s.nSteps;
}

bool CReferenceCollection::operator!=(const std::shared_ptr<CReferenceCollection>& other) const
{
    // A null other counts as different.
    if (!other)
        return true;
    const CReferenceCollection& o = *other;
    // The vectors compare their shared_ptr elements by pointer, so a bridge set or ensemble
    // replaced by an equal copy still counts as a change; the proposed ensemble and m_bUseLM play
    // no part.
    return m_bByStep != o.m_bByStep || !(m_StepSize == o.m_StepSize) || m_nStepPoints != o.m_nStepPoints ||
           m_bIsCalculated != o.m_bIsCalculated || m_vLME != o.m_vLME || m_vBS != o.m_vBS ||
           m_bUseOverstress != o.m_bUseOverstress || !(m_OverstressFactor == o.m_OverstressFactor);
}

void CReferenceCollection::ClearResults()
{
    m_bIsCalculated = false;
    m_bFromEarlierVersion = false;
    m_vCritRatioEnsemble.clear();
    m_vRefSet.clear();
    // The count is reset together with the vector, because GetRefSet and ComparedSets read both.
    m_nRefSet = 0;
}

RunMemory CReferenceCollection::EstimateCalculation(const AnalysisOptions& options) const
{
    // Every reference set is kept: the live load's envelopes of every bridge, and with
    // the overstress lane load its envelopes and the combination as well.
    RunMemory need;
    for (const auto& lme : m_vLME)
        for (const auto& bs : m_vBS)
            need += CMultiBridgeAnalysis(bs, lme, options).Estimate(GetStepping(), m_bUseOverstress ? 2.0 : 1.0);
    return need;
}

size_t CReferenceCollection::ComparedSets() const
{
    // Clamps to the vector and to zero: m_nRefSet 5 with 3 sets gives 3, and a negative count
    // gives 0.
    return std::min(static_cast<size_t>(m_nRefSet > 0 ? m_nRefSet : 0), m_vRefSet.size());
}

RunMemory CReferenceCollection::EstimateComparison(const AnalysisOptions& options) const
{
    // The proposed item runs once per bridge set, whatever the reference sets of that set.
    RunMemory need;
    // Duplicates are found by pointer, the same test CompareProposed uses to reuse a run, so the
    // estimate counts the runs that the comparison would make.
    std::vector<std::shared_ptr<CBridgeSet>> counted;
    for (size_t i = 0, n = ComparedSets(); i < n; ++i) {
        // A missing reference set, or one without a bridge set, adds nothing.
        const std::shared_ptr<CBridgeSet> bs = m_vRefSet[i] ? m_vRefSet[i]->GetBridgeSet() : nullptr;
        if (bs && std::find(counted.begin(), counted.end(), bs) == counted.end()) {
            counted.push_back(bs);
            need += CMultiBridgeAnalysis(bs, m_pPropLME, options).Estimate(GetStepping());
        }
    }
    return need;
}

std::vector<std::shared_ptr<CEnvelopeResults>> CReferenceCollection::ReplacedResults(bool bCalculation) const
{
    std::vector<std::shared_ptr<CEnvelopeResults>> v;
    for (const auto& pSet : m_vRefSet) {
        if (!pSet)
            continue;
        for (const CReferenceSet::ResultList& list : CReferenceSet::kResultLists) {
            // pMember is a pointer to member, so this picks each list of the set in kResultLists
            // order.
            const CReferenceSet::EnvVector& w = (*pSet).*list.pMember;
            // A calculation replaces every list, a comparison only the lists flagged bComparison.
            // After comparing 2 sets of 3 bridges, that gives up to 6 proposed entries.
            if (bCalculation || list.bComparison)
                v.insert(v.end(), w.begin(), w.end());
        }
    }
    return v;
}

void CReferenceCollection::ClearComparison()
{
    m_vCritRatioEnsemble.clear();
    m_bIsCompared = false;
    // The ratios go together with each set's proposed envelopes, and the reference envelopes stay
    // for the next comparison.
    for (const auto& pSet : m_vRefSet)
        if (pSet)
            pSet->ClearProposed();
}

bool CReferenceCollection::Calculate(const CAnalysisFeedback& feedback, const AnalysisOptions& options)
{
    // Returns before anything is touched, so an empty input leaves the earlier results as they
    // were.
    if (m_vBS.empty() || m_vLME.empty())
        return false;
    // Sized over every pair, before the old sets are cleared.
    RefuseOversized(EstimateCalculation(options));
    m_vRefSet.clear();
    m_nRefSet = 0;
    for (const auto& lme : m_vLME) {
        for (const auto& bs : m_vBS) {
            // Ensembles are the outer loop and bridge sets the inner one: ensembles A, B with
            // bridge sets X, Y give AX, AY, BX, BY.
            auto rs = std::make_shared<CReferenceSet>(m_bUseOverstress, bs, lme, m_OverstressFactor);
            // Each set writes back the stepping its run used, so the next pair starts from that
            // stepping rather than the one the call began with.
            SetStepping(rs->Calculate(GetStepping(), feedback, options));
            m_vRefSet.push_back(std::move(rs));
            // The count grows with the vector and stays equal to its size.
            ++m_nRefSet;
        }
    }
    // Set even when feedback stopped a run early, because each set keeps the bridges analysed up
    // to then.
    m_bIsCalculated = true;
    m_bFromEarlierVersion = false;
    return true;
}

void CReferenceCollection::SetProposedLoadModel(std::shared_ptr<CLoadModel> pLM)
{
    // m_bUseLM makes GetProposedName report the model's own name, and it is passed to each set's
    // CalculateRatios.
    m_bUseLM = true;
    // Never the ensemble set before: it may be the document's, or shared with a copy.
    m_pPropLME = MakeProposed();
    m_pPropLME->AddLoadModel(std::move(pLM));
}

void CReferenceCollection::SetProposedEnsemble(std::shared_ptr<CLoadModelEnsemble> pLME)
{
    m_bUseLM = false;
    // The given ensemble is kept as it is and may be shared with the caller or be null; if null,
    // CompareProposed returns false.
    m_pPropLME = std::move(pLME);
}

bool CReferenceCollection::CompareProposed(const CAnalysisFeedback& feedback, double multiplier,
                                           const AnalysisOptions& options)
{
    // Nothing changes when there is nothing to run, not even the previous ratios.
    if (!m_pPropLME || m_pPropLME->m_vLoadModel.empty())
        return false;
    m_Multiplier = multiplier;
    m_vCritRatioEnsemble.clear();

    // The proposed item's run over a bridge set is the same for every reference ensemble:
    // run it once per set and share it between the reference sets of that bridge set.
    std::vector<std::pair<std::shared_ptr<CBridgeSet>, CReferenceSet::EnvVector>> runs;
    const size_t n = ComparedSets();
    // Sized over the distinct bridge sets only, since the runs below are reused per bridge set.
    RefuseOversized(EstimateComparison(options));
    // A stop ends the loop, so m_vCritRatioEnsemble can hold fewer ensembles than there are
    // compared sets.
    for (size_t i = 0; i < n && feedback.KeepRunning(); ++i) {
        CReferenceSet& rs = *m_vRefSet[i];
        const std::shared_ptr<CBridgeSet> bs = rs.GetBridgeSet();
        // Matched by pointer, so reference sets AX and BX, which share bridge set X, share one
        // proposed run.
        auto done = std::find_if(runs.begin(), runs.end(), [&](const auto& r) { return r.first == bs; });
        CReferenceSet::EnvVector proposed;
        if (done != runs.end()) {
            // Copies the vector, whose entries point to the same envelope objects as the first
            // run.
            proposed = done->second;
        } else {
            CMultiBridgeAnalysis mba(bs, m_pPropLME, options);
            try {
                proposed = mba.Run(GetStepping(), feedback);
            } catch (...) {
                // The stepping the analysis used is kept even when the run throws, and the
                // exception still propagates.
                SetStepping(mba.GetUsedStepping());
                throw;
            }
            SetStepping(mba.GetUsedStepping());
            // A run stopped partway holds fewer bridges, and reusing it would hand that short list
            // to later sets.
            if (feedback.KeepRunning()) // only a complete run is reused
                runs.emplace_back(bs, proposed);
        }
        // Ratios are formed even after a stopped run, over the bridges it finished.
        m_vCritRatioEnsemble.push_back(
            rs.CalculateRatios(m_bUseLM, std::move(proposed), m_pPropLME, multiplier, options));
    }
    // Returns true even after a stop; only m_bIsCompared shows that the comparison is complete.
    m_bIsCompared = feedback.KeepRunning();
    return true;
}

std::shared_ptr<CReferenceSet> CReferenceCollection::GetRefSet(unsigned int i) const
{
    // A negative count, or an index at or past it, gives an empty pointer; only an index below
    // m_nRefSet but past the end of the vector reaches ThrowInvalidSubscript.
    if (m_nRefSet < 0 || i >= static_cast<unsigned int>(m_nRefSet))
        return nullptr;
    if (i >= m_vRefSet.size())
        ThrowInvalidSubscript();
    return m_vRefSet[i];
}

std::wstring CReferenceCollection::GetProposedName() const
{
    if (!m_pPropLME)
        return {};
    // When a single load model was set, the model's description names the proposed item;
    // otherwise, or without a usable first model, the ensemble's description does.
    if (m_bUseLM && !m_pPropLME->m_vLoadModel.empty() && m_pPropLME->m_vLoadModel.front())
        return m_pPropLME->m_vLoadModel.front()->GetDescription();
    return m_pPropLME->GetDescription();
}

bool CReferenceCollection::FindBridgeSet(const std::shared_ptr<CBridgeSet>& pBS) const
{
    return std::any_of(m_vBS.begin(), m_vBS.end(), [&](const auto& p) { return SameBridgeSet(p, pBS); });
}

bool CReferenceCollection::FindLME(const std::shared_ptr<CLoadModelEnsemble>& pLME) const
{
    return std::any_of(m_vLME.begin(), m_vLME.end(), [&](const auto& p) { return SameLME(p, pLME); });
}

void CReferenceCollection::RemoveBridgeSet(const std::shared_ptr<CBridgeSet>& pBS)
{
    auto it = std::find_if(m_vBS.begin(), m_vBS.end(), [&](const auto& p) { return SameBridgeSet(p, pBS); });
    // Only the first set equal by value is removed; a second equal one stays.
    if (it != m_vBS.end())
        m_vBS.erase(it);
}

void CReferenceCollection::RemoveLME(const std::shared_ptr<CLoadModelEnsemble>& pLME)
{
    auto it = std::find_if(m_vLME.begin(), m_vLME.end(), [&](const auto& p) { return SameLME(p, pLME); });
    // As with bridge sets, only the first equal ensemble goes.
    if (it != m_vLME.end())
        m_vLME.erase(it);
}
