// The document's results by kind: what an earlier run left, counted as its let-go frees it.
// A result window keeps the output it shows, and with it the results; so the outputs of a
// kind still shown count with its holder, and a let-go closes their windows.
#include <algorithm>
#include <unordered_set>

#include "app/doc/HostAccess.h"
#include "app/doc/QELDoc.h"
#include "core/bridge/Bridge.h"
#include "core/bridge/BridgeSet.h"
#include "core/loads/LoadModel.h"
#include "core/loads/LoadModelEnsemble.h"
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

ResultKind KindOf(const CAnalysisOutput& output)
{
    switch (output.m_Type) {
    case AO_SINGLEPOSITION: return ResultKind::SinglePosition;
    case AO_MOVINGLOAD: return ResultKind::MovingLoad;
    case AO_MULTIMOVINGLOAD: return ResultKind::MultiMovingLoad;
    case AO_BRIDGERANGE: return ResultKind::BridgeRange;
    default: return ResultKind::RefCollection;
    }
}

// The reference set an output of a collection shows (a ratio output's is in its third slot).
std::shared_ptr<CReferenceSet> RefSetOf(const CAnalysisOutput& output)
{
    if (output.m_Type == AO_CRITICALRATIOS)
        return output.GetResults<CReferenceSet>();
    return output.GetReferenceSet<CReferenceSet>();
}

bool Holds(const CReferenceCollection& collection, const std::shared_ptr<CReferenceSet>& pSet)
{
    return pSet && std::ranges::find(collection.m_vRefSet, pSet) != collection.m_vRefSet.end();
}

// The envelope results an output keeps alive.
void AddResultsOf(const CAnalysisOutput& output, std::vector<std::shared_ptr<CEnvelopeResults>>& v)
{
    switch (output.m_Type) {
    case AO_MOVINGLOAD: v.push_back(output.GetResults<CEnvelopeResults>()); return;
    case AO_MULTIMOVINGLOAD: {
        v.push_back(output.GetResults<CEnvelopeResults>());
        const auto models = static_cast<const CAOMultiMovingLoad&>(output).GetModelResults();
        v.insert(v.end(), models.begin(), models.end());
        return;
    }
    case AO_BRIDGERANGE:
        if (const auto pValues = output.GetResults<CCriticalValueEnsemble>())
            v.insert(v.end(), pValues->m_vEnvResults.begin(), pValues->m_vEnvResults.end());
        return;
    case AO_REFERENCESET:
    case AO_COMPAREREFSETENVS:
    case AO_CRITICALRATIOS:
        if (const auto pSet = RefSetOf(output))
            for (const CReferenceSet::ResultList& list : CReferenceSet::kResultLists) {
                const CReferenceSet::EnvVector& w = (*pSet).*list.pMember;
                v.insert(v.end(), w.begin(), w.end());
            }
        return;
    default: return; // a single position keeps no envelopes; the enhanced table reads its collection's
    }
}

// The collection an output shows results of, as the case holds it now.
std::shared_ptr<CReferenceCollection> CollectionOf(const CAnalysisOutput& output,
                                                   const std::vector<std::shared_ptr<CReferenceCollection>>& v)
{
    if (output.m_Type == AO_ENHANCED)
        return output.GetReferenceSet<CReferenceCollection>();
    if (output.m_Type == AO_CRITICALRATIOS)
        if (auto p = static_cast<const CAOCriticalRatios&>(output).GetReferenceCollection())
            return p;
    const auto pSet = RefSetOf(output);
    for (const auto& p : v)
        if (p && Holds(*p, pSet))
            return p;
    return nullptr;
}

// Each latest output the document holds, one holder per kind (a collection's kind has three).
template <class Doc, class F>
void ForEachHolder(Doc& doc, F f)
{
    f(doc.m_spAOSinglePosition);
    f(doc.m_spAOMovingLoad);
    f(doc.m_spAOMultiMovingLoad);
    f(doc.m_spAOBridgeRange);
    f(doc.m_spAOReferenceSet);
    f(doc.m_spAOCriticalRatios);
    f(doc.m_spAOEnhanced);
}

template <class T, class U>
bool Same(const std::weak_ptr<T>& a, const U* b)
{
    const auto p = a.lock();
    return p && p.get() == b;
}

}

void CQELDoc::NoteShown(const std::shared_ptr<CAnalysisOutput>& pOutput)
{
    if (!pOutput)
        return;
    std::erase_if(m_vShown, [&](const ShownOutput& s) { return s.pOutput.expired(); });
    for (const ShownOutput& s : m_vShown)
        if (Same(s.pOutput, pOutput.get()))
            return;
    m_vShown.push_back({pOutput, CollectionOf(*pOutput, m_vRefCollection)});
}

bool CQELDoc::IsOfSource(const CAnalysisOutput& output, const ResultSource& source) const
{
    if (KindOf(output) != source.kind)
        return false;
    if (source.kind != ResultKind::RefCollection || !source.pCollection)
        return true;
    const auto it = std::ranges::find_if(m_vShown, [&](const ShownOutput& s) { return Same(s.pOutput, &output); });
    const bool bOfIt = it != m_vShown.end() ? Same(it->pCollection, source.pCollection)
                                            : CollectionOf(output, m_vRefCollection).get() == source.pCollection;
    if (!bOfIt)
        return false;
    // A comparison leaves the reference values: their windows stay while they show the
    // collection's present sets, which keep them.
    return !(source.bComparison && output.m_Type == AO_REFERENCESET && Holds(*source.pCollection, RefSetOf(output)));
}

std::vector<std::shared_ptr<CAnalysisOutput>> CQELDoc::HeldOutputs(const ResultSource& source) const
{
    std::vector<std::shared_ptr<CAnalysisOutput>> v;
    const auto add = [&](std::shared_ptr<CAnalysisOutput> p) {
        if (p && IsOfSource(*p, source) && std::ranges::find(v, p) == v.end())
            v.push_back(std::move(p));
    };
    ForEachHolder(*this, add);
    for (const ShownOutput& s : m_vShown)
        add(s.pOutput.lock());
    return v;
}

std::vector<std::shared_ptr<CEnvelopeResults>> CQELDoc::EarlierResults(const ResultSource& source) const
{
    std::vector<std::shared_ptr<CEnvelopeResults>> v;
    for (const auto& pOutput : HeldOutputs(source))
        AddResultsOf(*pOutput, v);
    if (source.kind != ResultKind::RefCollection || !source.pCollection)
        return v;
    const CReferenceCollection& collection = *source.pCollection;
    const auto replaced = collection.ReplacedResults(!source.bComparison);
    v.insert(v.end(), replaced.begin(), replaced.end());
    if (!source.bComparison)
        return v;
    // What the windows hold of the sets the collection keeps stays with it.
    const auto all = collection.ReplacedResults(true);
    std::unordered_set<const CEnvelopeResults*> kept;
    for (const auto& p : all)
        kept.insert(p.get());
    for (const auto& p : replaced)
        kept.erase(p.get());
    std::erase_if(v, [&](const auto& p) { return kept.contains(p.get()); });
    return v;
}

int CQELDoc::LetGo(const ResultSource& source)
{
    // Held here until the end, so that no other output can take the address of one let go.
    const auto held = HeldOutputs(source);
    std::unordered_set<const CAnalysisOutput*> shown;
    for (const auto& p : held)
        shown.insert(p.get());
    int nClosed = 0;
    if (CDocWindows* w = dochost::Windows(); w && !shown.empty())
        nClosed = w->CloseResultViews(*this, [&](const CAnalysisOutput& o) { return shown.contains(&o); });

    ForEachHolder(*this, [&](auto& holder) {
        if (holder && shown.contains(holder.get()))
            holder.reset();
    });
    if (source.kind == ResultKind::RefCollection && source.pCollection) {
        if (source.bComparison)
            source.pCollection->ClearComparison();
        else
            source.pCollection->ClearResults();
    }
    std::erase_if(m_vShown, [](const ShownOutput& s) { return s.pOutput.expired(); });
    return nClosed;
}
