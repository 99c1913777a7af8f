/*
 * Makes one copy of each case element per run and records the pair both ways, original to copy in
 * copyOf and copy to original in originalOf. A second request for the same element returns the
 * stored copy, so shared elements stay shared among the copies. Ensembles and bridge sets are
 * copied whole, and then each member is passed through the same lookup. After a complete run,
 * LeaveModelsAsRun gives each original model its copy's run state. NameOriginals then walks a
 * collection's results with a Renamer that turns every pointer to a copy back into its original.
 */
#include "app/doc/RunCopies.h"

#include <unordered_set>

#include "core/bridge/Bridge.h"
#include "core/bridge/BridgeSet.h"
#include "core/critical/CriticalRatioEnsemble.h"
#include "core/critical/CriticalValueEnsemble.h"
#include "core/envelopes/Envelope.h"
#include "core/envelopes/EnvelopeResults.h"
#include "core/loads/LoadModel.h"
#include "core/loads/LoadModelEnsemble.h"
#include "core/reference/ReferenceCollection.h"
#include "core/reference/ReferenceSet.h"

// Keyed by the original's address: the first call makes and records the copy, and later calls
// return that same object. An empty pointer gives an empty one and records nothing.
template <class T, class Make>
std::shared_ptr<T> CRunCopies::Find(Pairs<T>& pairs, const std::shared_ptr<T>& p, Make make)
{
    if (!p)
        return nullptr;
    if (const auto it = pairs.copyOf.find(p.get()); it != pairs.copyOf.end())
        return it->second;
    // The maker may call Of for members, which writes only the map of another element type, so
    // this map is not touched between the find and the emplace.
    std::shared_ptr<T> copy = make(*p);
    pairs.copyOf.emplace(p.get(), copy);
    // originalOf holds the original by shared pointer, so it stays alive as long as this object
    // does, and the Renamer can hand it back.
    pairs.originalOf.emplace(copy.get(), p);
    return copy;
}

std::shared_ptr<CLoadModel> CRunCopies::Of(const std::shared_ptr<CLoadModel>& p)
{
    return Find(m_Models, p, [](const CLoadModel& m) { return std::make_shared<CLoadModel>(m); });
}

std::shared_ptr<CLoadModelEnsemble> CRunCopies::Of(const std::shared_ptr<CLoadModelEnsemble>& p)
{
    // The ensemble is copied first, and then each member in the copy is replaced by its model
    // copy. A model listed twice, or listed in two ensembles, therefore ends up as one copy.
    return Find(m_Ensembles, p, [this](const CLoadModelEnsemble& e) {
        auto copy = std::make_shared<CLoadModelEnsemble>(e);
        for (auto& pModel : copy->m_vLoadModel)
            pModel = Of(pModel);
        return copy;
    });
}

std::shared_ptr<CBridge> CRunCopies::Of(const std::shared_ptr<CBridge>& p)
{
    return Find(m_Bridges, p, [](const CBridge& b) { return std::make_shared<CBridge>(b); });
}

std::shared_ptr<CBridgeSet> CRunCopies::Of(const std::shared_ptr<CBridgeSet>& p)
{
    // As for ensembles: each bridge pointer in the copied set goes through Of, so a bridge in two
    // sets gets one copy.
    return Find(m_Sets, p, [this](const CBridgeSet& s) {
        auto copy = std::make_shared<CBridgeSet>(s);
        for (auto& pBridge : copy->m_vBridges)
            pBridge = Of(pBridge);
        return copy;
    });
}

void CRunCopies::LeaveModelsAsRun() const
{
    // Only models hand back a run state; the order over the unordered map is unspecified.
    for (const auto& [pCopy, pOriginal] : m_Models.originalOf)
        pOriginal->RestoreRunState(pCopy->RunState());
}

// Puts pointers to copies back to their originals. Results hold millions of entries that
// name a few models: the last model looked up is kept, and each results object (shared
// between a reference set's lists and its critical ensembles) is visited once.
class CRunCopies::Renamer {
public:
    explicit Renamer(const CRunCopies& copies) : m_Copies(copies) {}

    // A pointer that is not a known copy is left as it is, whether it is already an original or
    // was never copied.
    template <class T>
    void Name(const Pairs<T>& pairs, std::shared_ptr<T>& p) const
    {
        if (!p)
            return;
        if (const auto it = pairs.originalOf.find(p.get()); it != pairs.originalOf.end())
            p = it->second;
    }

    // Effects run into the millions but name few models, so the last address looked up is cached
    // with its answer. For example, a thousand effects in a row naming one copy cost one map
    // lookup.
    void Name(PointLoadEffect& e)
    {
        if (!e.pLM)
            return;
        if (e.pLM.get() != m_pLastSeen) {
            m_pLastSeen = e.pLM.get();
            const auto it = m_Copies.m_Models.originalOf.find(m_pLastSeen);
            // A miss is cached as well: effects naming a model that is no copy skip the lookup and
            // keep their pointer.
            m_pLastOriginal = it == m_Copies.m_Models.originalOf.end() ? nullptr : it->second;
        }
        if (m_pLastOriginal)
            e.pLM = m_pLastOriginal;
    }

    void Name(CriticalPair<PointLoadEffect>& pair)
    {
        Name(pair.max);
        Name(pair.min);
    }

    void Name(CEnvelope& env)
    {
        Name(m_Copies.m_Bridges, env.m_pBridge);
        for (auto* side : {&env.m_vMax, &env.m_vMin})
            for (PointLoadEffect& e : *side)
                Name(e);
    }

    void Name(const std::shared_ptr<CEnvelopeResults>& p)
    {
        // m_Visited holds results and envelopes alike, so an object reached through several lists
        // or ensembles is renamed once, and a repeat visit returns at once.
        if (!p || !m_Visited.insert(p.get()).second)
            return;
        CEnvelopeResults& r = *p;
        Name(m_Copies.m_Bridges, r.m_pBridge);
        for (const auto& env : {r.m_pEnvBMD, r.m_pEnvSFD})
            if (env && m_Visited.insert(env.get()).second)
                Name(*env);
        for (const auto& env : r.m_vEnvReaction)
            if (env && m_Visited.insert(env.get()).second)
                Name(*env);
        // The critical pairs are renamed directly, because they don't go through the visited set.
        Name(r.m_critBMD);
        Name(r.m_critSFD);
        for (auto& pair : r.m_vCritReaction)
            Name(pair);
    }

    void Name(const std::vector<std::shared_ptr<CEnvelopeResults>>& v)
    {
        for (const auto& p : v)
            Name(p);
    }

    void Name(CCriticalValueEnsemble& e)
    {
        Name(m_Copies.m_Sets, e.m_pBridgeSet);
        Name(e.m_vEnvResults);
        // A member's results that already came through m_vEnvResults are skipped by the visited
        // set.
        for (CCriticalValueResults& m : e.m_vMembers) {
            Name(m.m_pEnvResults);
            Name(m.m_BMPair);
            Name(m.m_SFPair);
            for (auto& pair : m.m_vReactionPairs)
                Name(pair);
        }
    }

    void Name(RatioLoadEffect& e)
    {
        Name(e.reference);
        Name(e.proposed);
        Name(m_Copies.m_Bridges, e.pBridge);
    }

    void Name(CCriticalRatioEnsemble& e)
    {
        Name(m_Copies.m_Sets, e.m_pBridgeSet);
        for (CCriticalRatioResults& m : e.m_vMembers) {
            for (auto* pair : {&m.m_BMPair, &m.m_SFPair}) {
                Name(pair->max);
                Name(pair->min);
            }
            for (auto& pair : m.m_vReactionPairs) {
                Name(pair.max);
                Name(pair.min);
            }
        }
    }

    // The bridge set and both ensembles come first, then the five results lists, then the four
    // critical ensembles. The ensembles may hold the same results objects as the lists, and those
    // are renamed once.
    void Name(CReferenceSet& s)
    {
        Name(m_Copies.m_Sets, s.m_pBridgeSet);
        Name(m_Copies.m_Ensembles, s.m_pRefLME);
        Name(m_Copies.m_Ensembles, s.m_pPropLME);
        for (const auto* v :
             {&s.m_vOverstressCritEnv, &s.m_vLiveLoadCritEnv, &s.m_vRefCritEnv, &s.m_vPropCritEnv, &s.m_vRatios})
            Name(*v);
        for (const auto& p : {s.GetOverstressCritEnsemble(), s.GetLiveLoadCritEnsemble(), s.GetRefCritEnsemble(),
                              s.GetPropCritEnsemble()})
            if (p)
                Name(*p);
    }

private:
    const CRunCopies& m_Copies;
    // Addresses of different types share one set, hence const void*.
    std::unordered_set<const void*> m_Visited;
    const CLoadModel* m_pLastSeen = nullptr;
    std::shared_ptr<CLoadModel> m_pLastOriginal;
};

void CRunCopies::NameOriginals(CReferenceCollection& collection) const
{
    // One Renamer serves the whole collection, so its visited set and model cache span every
    // reference set and ratio ensemble, and results shared between two sets are renamed once.
    Renamer renamer(*this);
    for (const auto& pSet : collection.m_vRefSet)
        if (pSet)
            renamer.Name(*pSet);
    for (const auto& pRatios : collection.m_vCritRatioEnsemble)
        if (pRatios)
            renamer.Name(*pRatios);
}
