/*
 * The constructor copies the beam's spans, rigidities and restraints, refuses a beam without
 * spans, with a span length that is not finite and positive, or with mismatched sizes, and divides
 * every EI by 1e6. Analyse sums each span's fixed-end actions from its loads into a load vector,
 * then assembles, eliminates and substitutes the banded stiffness system for the node
 * displacements. From K and those displacements it takes the reactions and adds the end-support
 * loads. SpanResults then fills each span's stations, and the point loads on stations are tallied
 * into shears at loads.
 */
#include "core/beam/BeamAnalysis.h"

#include <cmath>
#include <stdexcept>

#include "core/beam/BeamFormulas.h"
#include "core/beam/LoadPL.h"

CBeamAnalysis::CBeamAnalysis(const CBeam& beam, std::vector<CLoad*> vLoads, int nPoints)
    : m_nPoints(ClampPointsAlongBeam(nPoints)),
      m_pBeam(&beam),
      m_vL(beam.m_vL),
      m_vEI(beam.m_vEI),
      m_vR(beam.m_vR),
      m_vLoads(std::move(vLoads))
{
    // A beam without spans, or with a span that is not a finite positive length, would
    // be "solved" into not-a-number results reported as success.
    if (m_vL.empty() || m_vEI.size() != m_vL.size())
        throw std::runtime_error("Incorrect span information");
    for (double L : m_vL)
        if (!std::isfinite(L) || !(L > 0.0))
            throw std::runtime_error("Incorrect span information");
    // Two degrees of freedom on each of nSpans + 1 nodes: three spans need 8 restraint values.
    if (m_vR.size() != 2 * m_vL.size() + 2)
        throw std::runtime_error("Incorrect restraint information");
    for (double& EI : m_vEI)
        EI /= 1e6;
}

CBeamResults CBeamAnalysis::Analyse() const
{
    const size_t nSpans = m_vL.size();
    const size_t N = 2 * nSpans + 2;

    // Fixed-end actions summed per span, in degree-of-freedom order (Va, Ma, Vb, Mb).
    std::vector<double> fea(4 * nSpans, 0.0);
    // Span i's actions land on degrees of freedom 2i to 2i + 3, so neighbouring spans overlap on
    // their shared node and sum there.
    std::vector<double> F(N, 0.0);
    for (size_t i = 0; i < nSpans; ++i) {
        double* e = &fea[4 * i];
        for (CLoad* load : m_vLoads) {
            if (load->m_nSpan != static_cast<int>(i))
                continue;
            const FixedEndActions a = load->GetFixedEndActions(m_vL[i]);
            e[0] += a.Va;
            e[1] += a.Ma;
            e[2] += a.Vb;
            e[3] += a.Mb;
        }
        for (int r = 0; r < 4; ++r)
            F[2 * i + r] -= e[r];
    }
    // A fixed degree of freedom has a bare 1 on Kr's diagonal, so a zero right-hand side there
    // solves to a zero displacement.
    std::vector<double> D = F;
    for (size_t j = 0; j < N; ++j)
        if (m_vR[j] < 0.0)
            D[j] = 0.0;

    BeamStiffness stiffness;
    stiffness.Assemble(m_vL, m_vEI, m_vR);
    // Only Kr is eliminated; K stays unrestrained, because AddReactions needs it.
    EliminateInPlace(stiffness.Kr.data(), N);
    Substitute(stiffness.Kr.data(), D.data(), N);

    std::vector<double> vReactions;
    AddReactions(stiffness.K.data(), m_vR, F.data(), D.data(), vReactions);
    m_EndLoads.AddTo(vReactions);

    // The point loads standing on stations are tallied span by span in load order, then the
    // end supports' loads, as the fast solver tallies them.
    CStationLoadTally tally;
    std::vector<CMbrResults> vMbrRes;
    vMbrRes.reserve(nSpans);
    double s = 0.0;
    for (size_t i = 0; i < nSpans; ++i) {
        const double* d = &D[2 * i];
        double f[4];
        MemberEndForces(&stiffness.km[16 * i], &fea[4 * i], d, f);
        CMbrResults mr = SpanResults(i, f, d);
        for (const CLoad* load : m_vLoads)
            if (load->m_nSpan == static_cast<int>(i) && load->m_nLoadType == LT_PL)
                if (const auto* pl = dynamic_cast<const CLoadPL*>(load))
                    tally.AddPointLoad(i, nSpans, SpanStations{mr.x.data(), nullptr, mr.x.size(), m_vL[i]},
                                       pl->m_P * pl->m_Factor, pl->m_A);
        for (double& x : mr.x)
            x += s;
        s += m_vL[i];
        vMbrRes.push_back(std::move(mr));
    }
    // Each span has m_nPoints + 3 stations: with 10 points, station 27 is span 2, station 1.
    const size_t nStations = static_cast<size_t>(m_nPoints) + 3;
    tally.AddEndSupportLoads(m_EndLoads, m_vR[0] == -1.0, nSpans, nStations);

    CBeamResults results(*m_pBeam, std::move(vMbrRes), std::move(vReactions));
    // The shears are read from the stored results, so Finish can only run after they are moved
    // into results.
    tally.Finish([&](size_t st) { return results.m_vMbrRes[st / nStations].V[st % nStations]; },
                 results.m_vShearAtLoads);
    return results;
}

CMbrResults CBeamAnalysis::SpanResults(size_t i, const double f[4], const double d[4]) const
{
    const double L = m_vL[i];
    const unsigned n = static_cast<unsigned>(m_nPoints);
    CMbrResults res(n + 3);
    SpanStationsAlong(L, n, res.x.data());
    // The squares are computed once and shared by the effects of every load on the span.
    std::vector<double> x2(res.x.size());
    for (size_t k = 0; k < x2.size(); ++k)
        x2[k] = res.x[k] * res.x[k];
    const SpanStations s{res.x.data(), x2.data(), res.x.size(), L};
    const SpanEffects e{res.M.data(), res.V.data(), res.R.data(), res.D.data()};
    // The end moments write, not add, so they must come before the loads, which add their effects.
    EndMomentEffects(f[1], f[3], s, e);
    for (CLoad* load : m_vLoads)
        if (load->m_nSpan == static_cast<int>(i))
            load->AddMemberEffects(s, e);
    // This zeroes M and V at the repeated end stations and divides R and D by the scaled EI.
    FinishSpanEffects(m_vEI[i], d, s, e);
    return res;
}
