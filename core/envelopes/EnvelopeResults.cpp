/*
 * Builds bending, shear and reaction envelopes over many load positions. Each AddResults call
 * folds one position's beam results in, keeping for each station the largest and smallest effect
 * with the beam place, load-model place and load model behind it. Whole result sets can be merged
 * with Augment, added with a factor, scaled, combined, or compared as ratios against a reference.
 * Envelopes are held through shared pointers: the copy constructor gives a copy its own envelopes,
 * while SharingEnvelopes lets two objects use the same ones. The cached critical pairs are
 * recomputed by UpdateCritical at the end of each changing method, so the cache matches the
 * entries.
 */
#include "core/envelopes/EnvelopeResults.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "core/beam/Beam.h"
#include "core/beam/BeamResults.h"
#include "core/bounds/Subscript.h"
#include "core/bridge/Bridge.h"
#include "core/critical/CriticalRatioResults.h"

namespace {

// Deep copy of one envelope; a null pointer stays null, so a missing envelope is copied as
// missing.
std::shared_ptr<CEnvelope> CopyOf(const std::shared_ptr<CEnvelope>& p)
{
    return p ? std::make_shared<CEnvelope>(*p) : nullptr;
}

// Folds one position's effect at station i into the envelope: the maximum never drops
// below 0 nor the minimum rises above it, a zero entry carries no load model, and only a
// strictly larger (smaller) value replaces a stored entry.
inline void FoldStation(CEnvelope& env, size_t i, double val, double xBeam, double x, LoadEffectType type,
                        const std::shared_ptr<CLoadModel>& pLM)
{
    PointLoadEffect& mx = env.m_vMax[i];
    const double up = val >= 0.0 ? val : 0.0;
    if (up > mx.val) {
        mx.val = up;
        mx.xBeam = xBeam;
        mx.xLoadModel = x;
        mx.type = type;
        // A negative value still lifts a stored negative maximum to zero, but that zero entry then
        // holds no load model.
        mx.pLM = val >= 0.0 ? pLM : nullptr;
    }
    PointLoadEffect& mn = env.m_vMin[i];
    const double down = val <= 0.0 ? val : 0.0;
    if (down < mn.val) {
        mn.val = down;
        mn.xBeam = xBeam;
        mn.xLoadModel = x;
        mn.type = type;
        mn.pLM = val <= 0.0 ? pLM : nullptr;
    }
}

template <class Member>
void FoldBeamOutput(CEnvelope& env, const CBeamResults& res, Member values, double x, LoadEffectType type,
                    const std::shared_ptr<CLoadModel>& pLM)
{
    // Stations past the envelope's own are not folded: the envelope keeps its length.
    const size_t n = std::min(env.m_vMax.size(), env.m_vMin.size());
    // The index runs on across members, so it is the station's place in the envelope. With members
    // of 5 and 4 stations, the second member's first station is index 5.
    size_t i = 0;
    for (const CMbrResults& mr : res.m_vMbrRes) {
        const std::vector<double>& v = mr.*values;
        // Every station needs a value; a shorter value list throws rather than reading past its
        // end.
        if (v.size() < mr.x.size())
            ThrowInvalidSubscript();
        for (size_t k = 0; k < mr.x.size(); ++k, ++i) {
            if (i >= n)
                return;
            FoldStation(env, i, v[k], mr.x[k], x, type, pLM);
        }
    }
}

// Where point loads stand on stations, the shear on either side of them as well: both are
// limits of positions just beside the loads, so the envelope does not depend on the way the
// loads travel.
void FoldShearAtLoads(CEnvelope& env, const CBeamResults& res, double x, const std::shared_ptr<CLoadModel>& pLM)
{
    // Only stations inside both sides of the envelope are folded; further stations are skipped.
    const size_t n = std::min(env.m_vMax.size(), env.m_vMin.size());
    for (const ShearAtLoad& s : res.m_vShearAtLoads) {
        if (s.station >= n)
            continue;
        // The station's place along the beam, as the stations' own fold writes it.
        size_t k = s.station;
        // Turns the envelope-wide station into a member-local index by taking off each member's
        // station count in turn. With members of 5 and 4 stations, station 7 is index 2 of the
        // second member.
        const CMbrResults* mr = nullptr;
        for (const CMbrResults& m : res.m_vMbrRes) {
            if (k < m.x.size()) {
                mr = &m;
                break;
            }
            k -= m.x.size();
        }
        // A station past every member's stations has no beam place and is skipped.
        if (!mr)
            continue;
        FoldStation(env, s.station, s.justLeft, mr->x[k], x, LET_SHEAR, pLM);
        FoldStation(env, s.station, s.justRight, mr->x[k], x, LET_SHEAR, pLM);
    }
}

// Total stations over all members, which is the envelope length a position's results give.
size_t StationCount(const CBeamResults& res)
{
    size_t n = 0;
    for (const CMbrResults& mr : res.m_vMbrRes)
        n += mr.x.size();
    return n;
}

// The envelope's first content: this position's effects as they are.
template <class Member>
void FillBeamOutput(CEnvelope& env, const CBeamResults& res, Member values, double x, LoadEffectType type,
                    const std::shared_ptr<CLoadModel>& pLM)
{
    env.m_vMax.clear();
    // Each station appears on both sides; the minimum side is an exact copy, so the first position
    // is at once the largest and smallest seen.
    env.m_vMax.reserve(StationCount(res));
    for (const CMbrResults& mr : res.m_vMbrRes) {
        const std::vector<double>& v = mr.*values;
        if (v.size() < mr.x.size())
            ThrowInvalidSubscript();
        for (size_t k = 0; k < mr.x.size(); ++k)
            env.m_vMax.emplace_back(v[k], mr.x[k], x, type, pLM);
    }
    env.m_vMin = env.m_vMax;
}

} // namespace

// A null bridge leaves no beam and zero reactions; the envelopes stay empty until SetUp runs.
CEnvelopeResults::CEnvelopeResults(std::shared_ptr<CBridge> bridge)
    : m_pBridge(std::move(bridge)),
      m_pBeam(m_pBridge ? m_pBridge->GetBeam() : nullptr),
      m_nReactions(m_pBeam ? m_pBeam->m_nRestraints : 0)
{
}

// Starts as a shared copy and then gives it its own bending, shear and reaction envelopes, so
// changing the copy leaves the original unchanged. Kept beam results and critical pairs are taken
// as they stand.
CEnvelopeResults::CEnvelopeResults(const CEnvelopeResults& o) : CEnvelopeResults(o, Sharing{})
{
    m_pEnvBMD = CopyOf(m_pEnvBMD);
    m_pEnvSFD = CopyOf(m_pEnvSFD);
    for (auto& e : m_vEnvReaction)
        e = CopyOf(e);
}

CEnvelopeResults& CEnvelopeResults::operator=(const CEnvelopeResults& o)
{
    // Assigns a deep copy made by the copy constructor; self-assignment is left alone.
    if (this != &o)
        *this = CEnvelopeResults(o);
    return *this;
}

std::shared_ptr<CEnvelopeResults> CEnvelopeResults::SharingEnvelopes() const
{
    // The new object points to the very same envelope objects, so folding into either one changes
    // both.
    return std::shared_ptr<CEnvelopeResults>(new CEnvelopeResults(*this, Sharing{}));
}

CEnvelopeResults::CEnvelopeResults(const CEnvelopeResults& o, Sharing)
    : m_pBridge(o.m_pBridge),
      m_pBeam(o.m_pBeam),
      m_nReactions(o.m_nReactions),
      m_nAugments(o.m_nAugments),
      m_nBeamResults(o.m_nBeamResults),
      m_nAnalyses(o.m_nAnalyses),
      m_vBeamResults(o.m_vBeamResults),
      m_pEnvBMD(o.m_pEnvBMD),
      m_pEnvSFD(o.m_pEnvSFD),
      m_vEnvReaction(o.m_vEnvReaction),
      m_critBMD(o.m_critBMD),
      m_critSFD(o.m_critSFD),
      m_vCritReaction(o.m_vCritReaction),
      m_bKeepBeamResults(o.m_bKeepBeamResults)
{
}

std::shared_ptr<CEnvelope> CEnvelopeResults::GetEnvReaction(int i) const
{
    // A negative or out-of-range index gives null rather than throwing.
    if (i < 0 || static_cast<size_t>(i) >= m_vEnvReaction.size())
        return nullptr;
    return m_vEnvReaction[static_cast<size_t>(i)];
}

void CEnvelopeResults::RequireEnvelopes() const
{
    if (!HasEnvelopes())
        throw std::runtime_error("Envelope results hold no envelopes");
}

// Discards any earlier envelopes and starts empty ones, with one reaction envelope per restraint
// of the beam.
void CEnvelopeResults::SetUp(const std::shared_ptr<CBridge>& bridge, const std::shared_ptr<CBeam>& beam)
{
    m_pBridge = bridge;
    m_pBeam = beam;
    m_nReactions = m_pBeam ? m_pBeam->m_nRestraints : 0;
    m_pEnvBMD = std::make_shared<CEnvelope>(m_pBridge, LET_MOMENT);
    m_pEnvSFD = std::make_shared<CEnvelope>(m_pBridge, LET_SHEAR);
    m_vEnvReaction.clear();
    for (int i = 0; i < m_nReactions; ++i)
        m_vEnvReaction.push_back(std::make_shared<CEnvelope>(m_pBridge, LET_REACTION));
}

void CEnvelopeResults::AddResults(const std::shared_ptr<CBeamResults>& pResults, const std::shared_ptr<CLoadModel>& pLM,
                                  double x)
{
    if (!pResults)
        throw std::invalid_argument("No beam results to add");
    const CBeamResults& res = *pResults;
    // The envelopes are (re)started on the first position, or whenever none exist.
    const bool first = m_nBeamResults == 0 || !HasEnvelopes();
    if (first && !(m_pBridge && m_pBridge->GetBeam()))
        throw std::runtime_error("Envelope results have no bridge to set up from");
    // Later positions must cover every station the envelope already has.
    if (!first && StationCount(res) < m_pEnvBMD->m_vMax.size())
        ThrowInvalidSubscript();

    // After filling, the same results are folded in too. So a negative first maximum is raised to
    // zero with no load model, and a positive first minimum is lowered to zero.
    if (first) {
        SetUp(m_pBridge, m_pBridge->GetBeam());
        FillBeamOutput(*m_pEnvBMD, res, &CMbrResults::M, x, LET_MOMENT, pLM);
        FillBeamOutput(*m_pEnvSFD, res, &CMbrResults::V, x, LET_SHEAR, pLM);
    }
    // Each reaction envelope reads one value per restraint, so the results must carry at least
    // that many.
    if (res.m_vReactions.size() < static_cast<size_t>(m_nReactions))
        ThrowInvalidSubscript();

    ++m_nAnalyses;
    ++m_nBeamResults;
    // Beam results are kept only on request; otherwise only the envelopes are held.
    if (m_bKeepBeamResults)
        m_vBeamResults.push_back(pResults);

    FoldBeamOutput(*m_pEnvBMD, res, &CMbrResults::M, x, LET_MOMENT, pLM);
    FoldBeamOutput(*m_pEnvSFD, res, &CMbrResults::V, x, LET_SHEAR, pLM);
    // Runs after the plain shear fold, so the values beside the loads can still replace station
    // values.
    FoldShearAtLoads(*m_pEnvSFD, res, x, pLM);

    // Reaction envelopes are not folded by station: each position adds one entry, so their length
    // is the number of positions. A reaction of 12 adds 12 to the maximum side and 0 to the
    // minimum side.
    for (int i = 0; i < m_nReactions; ++i) {
        const double r = res.m_vReactions[static_cast<size_t>(i)];
        const double xb = m_pBeam->GetReactionPosition(i);
        CEnvelope& env = *m_vEnvReaction[static_cast<size_t>(i)];
        // Reaction zero entries keep the load model.
        env.m_vMax.emplace_back(r > 0.0 ? r : 0.0, xb, x, LET_REACTION, pLM);
        env.m_vMin.emplace_back(r < 0.0 ? r : 0.0, xb, x, LET_REACTION, pLM);
    }

    UpdateCritical();
}

void CEnvelopeResults::Augment(const CEnvelopeResults& other)
{
    // Both counts grow even when the other set adds no envelopes.
    ++m_nAugments;
    m_nAnalyses += other.m_nAnalyses;
    if (!other.HasEnvelopes())
        return; // a run stopped before its first position adds nothing

    // With nothing of its own yet, this object takes the other's entries as they are. Its reaction
    // envelopes are copies, so the other stays untouched.
    if (!HasEnvelopes()) {
        SetUp(other.m_pBridge, other.m_pBridge ? other.m_pBridge->GetBeam() : other.m_pBeam);
        m_pEnvBMD->m_vMax = other.m_pEnvBMD->m_vMax;
        m_pEnvBMD->m_vMin = other.m_pEnvBMD->m_vMin;
        m_pEnvSFD->m_vMax = other.m_pEnvSFD->m_vMax;
        m_pEnvSFD->m_vMin = other.m_pEnvSFD->m_vMin;
        m_nReactions = static_cast<int>(other.m_vEnvReaction.size());
        m_vEnvReaction.clear();
        for (const auto& e : other.m_vEnvReaction)
            m_vEnvReaction.push_back(CopyOf(e));
        UpdateCritical();
        return;
    }

    // Every reaction this object tracks must have a partner in the other set.
    if (other.m_vEnvReaction.size() < static_cast<size_t>(m_nReactions))
        ThrowInvalidSubscript();
    auto bmMax = StationMax(m_pEnvBMD->m_vMax, other.m_pEnvBMD->m_vMax);
    auto bmMin = StationMin(m_pEnvBMD->m_vMin, other.m_pEnvBMD->m_vMin);
    auto sfMax = StationMax(m_pEnvSFD->m_vMax, other.m_pEnvSFD->m_vMax);
    auto sfMin = StationMin(m_pEnvSFD->m_vMin, other.m_pEnvSFD->m_vMin);
    m_pEnvBMD->m_vMax = std::move(bmMax);
    m_pEnvBMD->m_vMin = std::move(bmMin);
    m_pEnvSFD->m_vMax = std::move(sfMax);
    m_pEnvSFD->m_vMin = std::move(sfMin);

    for (int i = 0; i < m_nReactions; ++i) {
        // Reaction entries pair by index: the i-th position of one load model with the i-th of the other.
        const std::shared_ptr<CEnvelope>& mine = m_vEnvReaction[static_cast<size_t>(i)];
        const std::shared_ptr<CEnvelope>& theirs = other.m_vEnvReaction[static_cast<size_t>(i)];
        if (!mine || !theirs)
            throw std::runtime_error("Envelope results hold no envelopes");
        // Works on a copy, so extending it to this envelope's length never changes the other set.
        auto c = std::make_shared<CEnvelope>(*theirs);
        // Only the maximum side's lengths are compared; each envelope is extended to the other
        // before they are merged.
        if (mine->m_vMax.size() != c->m_vMax.size()) {
            mine->ExtendToMatch(c);
            c->ExtendToMatch(mine);
        }
        mine->m_vMax = StationMax(mine->m_vMax, c->m_vMax);
        mine->m_vMin = StationMin(mine->m_vMin, c->m_vMin);
    }
    UpdateCritical();
}

CEnvelopeResults& CEnvelopeResults::operator+=(const CEnvelopeResults& other)
{
    return AddScaled(other, 1.0);
}

CEnvelopeResults& CEnvelopeResults::AddScaled(const CEnvelopeResults& other, double factor)
{
    // Both sets need envelopes before any entry is touched.
    RequireEnvelopes();
    other.RequireEnvelopes();
    // Every length is checked first, so a failure leaves this object unchanged.
    if (other.m_pEnvBMD->m_vMax.size() < m_pEnvBMD->m_vMax.size() ||
        other.m_pEnvBMD->m_vMin.size() < m_pEnvBMD->m_vMin.size() ||
        other.m_pEnvSFD->m_vMax.size() < m_pEnvSFD->m_vMax.size() ||
        other.m_pEnvSFD->m_vMin.size() < m_pEnvSFD->m_vMin.size() ||
        other.m_vEnvReaction.size() < m_vEnvReaction.size())
        ThrowInvalidSubscript();
    for (size_t i = 0; i < m_vEnvReaction.size(); ++i) {
        if (!m_vEnvReaction[i] || !other.m_vEnvReaction[i])
            throw std::runtime_error("Envelope results hold no envelopes");
        // A reaction envelope with one entry cannot take an empty partner.
        if (m_vEnvReaction[i]->m_vMax.size() == 1 && other.m_vEnvReaction[i]->m_vMax.empty())
            ThrowInvalidSubscript();
    }

    // The analysis counts add up as they are; the factor scales only values.
    m_nAnalyses += other.m_nAnalyses;
    m_pEnvBMD->AddScaled(*other.m_pEnvBMD, factor);
    m_pEnvSFD->AddScaled(*other.m_pEnvSFD, factor);
    for (size_t i = 0; i < m_vEnvReaction.size(); ++i)
        m_vEnvReaction[i]->AddScaled(*other.m_vEnvReaction[i], factor);
    UpdateCritical();
    return *this;
}

CEnvelopeResults CEnvelopeResults::operator+(const CEnvelopeResults& other) const
{
    // The copy owns its envelopes, so the sum leaves this object unchanged.
    CEnvelopeResults sum(*this);
    sum += other;
    return sum;
}

// Only the values change; places and load models stay. Null envelopes are skipped, and the
// critical pairs are left for the caller to recompute.
void CEnvelopeResults::ScaleValues(double factor)
{
    auto scale = [factor](const std::shared_ptr<CEnvelope>& env) {
        if (!env)
            return;
        for (auto& e : env->m_vMax)
            e.val *= factor;
        for (auto& e : env->m_vMin)
            e.val *= factor;
    };
    scale(m_pEnvBMD);
    scale(m_pEnvSFD);
    for (const auto& env : m_vEnvReaction)
        scale(env);
}

CEnvelopeResults CEnvelopeResults::operator*(double factor) const
{
    RequireEnvelopes();
    CEnvelopeResults out(*this);
    out.ScaleValues(factor);
    // The critical pairs are not left stale: the scaled copy is compared straight away.
    out.UpdateCritical();
    return out;
}

std::shared_ptr<CEnvelopeResults> CEnvelopeResults::Combine(const CEnvelopeResults& a, double fa,
                                                            const CEnvelopeResults& b, double fb)
{
    // The checks of the two scaled copies, b's first, as its copy is made first where
    // this replaces the expression.
    b.RequireEnvelopes();
    b.RequireCriticalPairs();
    a.RequireEnvelopes();
    a.RequireCriticalPairs();
    // Sum is a copy of a scaled by fa. AddScaled then adds b times fb and recomputes the critical
    // pairs, so neither a nor b changes.
    auto sum = std::make_shared<CEnvelopeResults>(a);
    sum->ScaleValues(fa);
    sum->AddScaled(b, fb);
    return sum;
}

void CEnvelopeResults::RequireCriticalPairs() const
{
    // An envelope passes only when it exists and both of its sides hold entries.
    const auto require = [](const std::shared_ptr<CEnvelope>& env) {
        if (!env)
            throw std::runtime_error("Envelope results hold no envelopes");
        if (env->m_vMax.empty() || env->m_vMin.empty())
            throw std::runtime_error("Envelope has no load effects");
    };
    require(m_pEnvBMD);
    require(m_pEnvSFD);
    for (const auto& env : m_vEnvReaction)
        require(env);
}

void CEnvelopeResults::UpdateCritical()
{
    // No envelopes means no critical pairs: the cache is cleared to match.
    if (!HasEnvelopes()) {
        m_critBMD = {};
        m_critSFD = {};
        m_vCritReaction.clear();
        return;
    }
    m_critBMD = m_pEnvBMD->GetCriticalPair();
    m_critSFD = m_pEnvSFD->GetCriticalPair();
    m_vCritReaction.clear();
    m_vCritReaction.reserve(m_vEnvReaction.size());
    // A reaction slot left null is an error here, though bending and shear were read already.
    for (const auto& env : m_vEnvReaction) {
        if (!env)
            throw std::runtime_error("Envelope results hold no envelopes");
        m_vCritReaction.push_back(env->GetCriticalPair());
    }
}

CCriticalRatioResults CEnvelopeResults::GetCriticalRatios(const std::shared_ptr<CEnvelopeResults>& pRef,
                                                          double multiplier) const
{
    // Both this set and the reference must hold envelopes, and each must have a reaction envelope
    // for every reaction counted here.
    RequireEnvelopes();
    if (!pRef)
        throw std::runtime_error("Envelope results hold no envelopes");
    pRef->RequireEnvelopes();
    if (pRef->m_vEnvReaction.size() < static_cast<size_t>(m_nReactions) ||
        m_vEnvReaction.size() < static_cast<size_t>(m_nReactions))
        ThrowInvalidSubscript();

    const CriticalPair<RatioLoadEffect> bm = m_pEnvBMD->GetCriticalRatioPair(pRef->m_pEnvBMD, multiplier);
    const CriticalPair<RatioLoadEffect> sf = m_pEnvSFD->GetCriticalRatioPair(pRef->m_pEnvSFD, multiplier);
    std::vector<CriticalPair<RatioLoadEffect>> reactions;
    reactions.reserve(static_cast<size_t>(m_nReactions));
    for (int i = 0; i < m_nReactions; ++i) {
        const auto& refEnv = pRef->m_vEnvReaction[static_cast<size_t>(i)];
        const auto& p = m_vEnvReaction[static_cast<size_t>(i)];
        if (!refEnv || !p)
            throw std::runtime_error("Envelope results hold no envelopes");
        // Paired by load position index: the shorter history counts zero entries at the
        // other's further positions (the proposed one first, then the reference against it).
        const CriticalPair<PointLoadEffect> prop = p->GetCriticalPairMatching(*refEnv);
        const CriticalPair<PointLoadEffect> ref = refEnv->GetCriticalPairMatching(*p);
        // Each ratio takes the reference side first and this set's side second, with this set's
        // bridge and the same multiplier.
        reactions.push_back({RatioLoadEffect(ref.max, prop.max, p->m_pBridge, multiplier),
                             RatioLoadEffect(ref.min, prop.min, p->m_pBridge, multiplier)});
    }
    return CCriticalRatioResults(std::move(reactions), bm, sf);
}

// What a file may hold: no envelopes at all (a run stopped before its first position),
// or bending, shear and every reaction envelope, each with both sides filled and of one
// length, as the views and the comparisons index them.
bool CEnvelopeResults::LoadedEnvelopesConsistent() const
{
    // Only both bending and shear missing counts as empty; one missing makes the set inconsistent.
    if (!m_pEnvBMD && !m_pEnvSFD)
        return m_vEnvReaction.empty();
    const auto whole = [](const std::shared_ptr<CEnvelope>& env) {
        return env && !env->m_vMax.empty() && env->m_vMax.size() == env->m_vMin.size();
    };
    return whole(m_pEnvBMD) && whole(m_pEnvSFD) && std::all_of(m_vEnvReaction.begin(), m_vEnvReaction.end(), whole);
}

void CEnvelopeResults::AfterArchive()
{
    // Rebuilds what is not stored: the beam comes from the bridge and the reaction count from the
    // loaded envelopes, then the critical pairs are recomputed.
    m_pBeam = m_pBridge ? m_pBridge->GetBeam() : nullptr;
    m_nReactions = static_cast<int>(m_vEnvReaction.size());
    UpdateCritical();
}

double HeldEnvelopeBytes(const std::vector<std::shared_ptr<CEnvelopeResults>>& vResults)
{
    // Envelopes are counted once by address, so sets that share envelopes through SharingEnvelopes
    // are not counted twice.
    std::unordered_set<const CEnvelope*> seen;
    double bytes = 0.0;
    const auto count = [&](const std::shared_ptr<CEnvelope>& p) {
        if (p && seen.insert(p.get()).second)
            bytes += static_cast<double>(p->m_vMax.capacity() + p->m_vMin.capacity()) * sizeof(PointLoadEffect);
    };
    for (const auto& pResults : vResults) {
        if (!pResults)
            continue;
        count(pResults->m_pEnvBMD);
        count(pResults->m_pEnvSFD);
        for (const auto& p : pResults->m_vEnvReaction)
            count(p);
    }
    return bytes;
}
