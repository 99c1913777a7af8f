#include "app/doc/AnalysisWorkers.h"

#include <unordered_map>

#include "app/doc/PostingFeedback.h"
#include "core/analysis/EnvelopeRunner.h"
#include "core/bridge/Bridge.h"
#include "core/loads/LoadModelEnsemble.h"
#include "core/analysis/MultiBridgeAnalysis.h"
#include "core/critical/CriticalValueEnsemble.h"
#include "core/envelopes/EnvelopeResults.h"
#include "core/outputs/AOMultiMovingLoad.h"
#include "core/reference/ReferenceCollection.h"
#include "core/reference/ReferenceSet.h"

namespace {

// Registered once each, on first use; a name gives the same number wherever it is asked for.
template <const wchar_t* Name>
unsigned int Registered()
{
    static const unsigned int n = RegisterWindowMessage(Name);
    return n;
}
constexpr wchar_t kPBarUpdate[] = L"UWM_PBAR_UPDATE";
constexpr wchar_t kTFMultiML[] = L"UWM_TF_MULTIML";
constexpr wchar_t kTFBridgeRange[] = L"UWM_TF_BRIDGERANGE";
constexpr wchar_t kTFRefValues[] = L"UWM_TF_REFVALUES";
constexpr wchar_t kTFCritRatios[] = L"UWM_TF_CRITRATIOS";

} // namespace

unsigned int MsgPBarUpdate()
{
    return Registered<kPBarUpdate>();
}
unsigned int MsgTFMultiML()
{
    return Registered<kTFMultiML>();
}
unsigned int MsgTFBridgeRange()
{
    return Registered<kTFBridgeRange>();
}
unsigned int MsgTFRefValues()
{
    return Registered<kTFRefValues>();
}
unsigned int MsgTFCritRatios()
{
    return Registered<kTFCritRatios>();
}

std::shared_ptr<CReferenceCollection> MakeWorkingCopy(const CReferenceCollection& collection)
{
    auto pWork = std::make_shared<CReferenceCollection>(collection);
    // One copy per results object, so that the lists of a set that share one (the
    // reference results that are the live-load ones) still do.
    std::unordered_map<const CEnvelopeResults*, std::shared_ptr<CEnvelopeResults>> own;
    for (auto& pSet : pWork->m_vRefSet) {
        if (!pSet)
            continue;
        pSet = std::make_shared<CReferenceSet>(*pSet);
        // Each results object is copied, its envelopes shared: what the run or its
        // delivery sets in one reaches the case only by the delivery.
        for (const CReferenceSet::ResultList& list : CReferenceSet::kResultLists)
            for (auto& pResults : (*pSet).*list.pMember) {
                if (!pResults)
                    continue;
                std::shared_ptr<CEnvelopeResults>& pOwn = own[pResults.get()];
                if (!pOwn)
                    pOwn = pResults->SharingEnvelopes();
                pResults = pOwn;
            }
    }
    return pWork;
}

void GiveCollection(RefCollectionThreadParams& block, std::shared_ptr<CReferenceCollection> pCollection)
{
    block.pWork = MakeWorkingCopy(*pCollection);
    // A calculation makes its reference sets anew from the ensembles; a comparison runs
    // only the proposed ensemble.
    block.GiveModels(pCollection->m_vLME, pCollection->m_pPropLME);
    block.pRefCollection = std::move(pCollection);
}

void TakeRunResults(CReferenceCollection& collection, CReferenceCollection& work)
{
    collection.RunResults() = std::move(work.RunResults());
}

bool MultiMovingLoadWork(AnalysisThreadParams& b)
{
    CEnvelopeRunner runner(b.pBridge, b.pLME, b.options);
    b.spResults = runner.Run(b.stepping, CPostingFeedback(b.pbKeepRunning));
    b.spAO = std::make_shared<CAOMultiMovingLoad>(b.spResults, runner.GetResults(), b.pBridge, b.pLME,
                                                  runner.GetNoAnalyses());
    return true;
}

bool BridgeRangeWork(BridgeRangeThreadParams& b)
{
    CMultiBridgeAnalysis analysis(b.pBridgeSet, b.pLoadModel, b.options);
    auto vResults = analysis.Run(b.stepping, CPostingFeedback(b.pbKeepRunning));
    b.used = analysis.GetUsedStepping();
    b.spCriticalValues = std::make_shared<CCriticalValueEnsemble>(std::move(vResults), b.pBridgeSet);
    return true;
}

bool RefCollectionWork(RefCollectionThreadParams& b)
{
    b.bOK = b.pWork->Calculate(CPostingFeedback(b.pbKeepRunning), b.options);
    return b.bOK;
}

bool CriticalRatiosWork(RefCollectionThreadParams& b)
{
    b.bOK = b.pWork->CompareProposed(CPostingFeedback(b.pbKeepRunning), b.dMultiplier, b.options);
    return b.bOK;
}
