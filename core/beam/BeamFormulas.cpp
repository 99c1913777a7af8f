/*
 * Builds and solves a continuous beam's banded stiffness system. Assemble adds each span's member
 * matrix into the unrestrained band K, then copies it into Kr and applies fixed and spring
 * restraints there. EliminateInPlace factors Kr, Substitute solves with that factor in place, and
 * AddReactions uses the untouched K. The calls must come in that order.
 */
#include "core/beam/BeamFormulas.h"

#include <algorithm>

void MemberStiffness(double EI, double L, double k[16])
{
    // With EI = 1 and L = 2, a = 1.5, b = 1.5, c = 2 and d = 1.
    const double a = 12.0 * EI / (L * L * L);
    const double b = 6.0 * EI / (L * L);
    const double c = 4.0 * EI / L;
    const double d = 2.0 * EI / L;
    const double m[16] = {a, b, -a, b, b, c, -b, d, -a, -b, a, -b, b, d, -b, c};
    std::copy(m, m + 16, k);
}

// With L = 6 and n = 3 the stations are 0, 0, 2, 4, 6, 6.
void SpanStationsAlong(double L, unsigned nPoints, double* x)
{
    const double dx = L / nPoints;
    x[0] = 0.0;
    for (unsigned k = 1; k <= nPoints + 1; ++k)
        x[k] = (k - 1) * dx;
    x[nPoints + 2] = L;
}

void BeamStiffness::Assemble(const std::vector<double>& vL, const std::vector<double>& vEI,
                             const std::vector<double>& vR)
{
    const size_t nSpans = vL.size();
    const size_t N = 2 * nSpans + 2;
    K.assign(N * kBandRow, 0.0);
    km.assign(16 * nSpans, 0.0);
    for (size_t i = 0; i < nSpans; ++i) {
        double* k = &km[16 * i];
        MemberStiffness(vEI[i], vL[i], k);
        // Span i's local degrees of freedom are global 2i to 2i + 3.
        for (size_t r = 0; r < 4; ++r)
            for (size_t c = 0; c < 4; ++c)
                K[BandAt(2 * i + r, 2 * i + c)] += k[4 * r + c];
    }

    // A fixed degree of freedom keeps only a 1 on the diagonal: its row and its column
    // leave the system.
    Kr = K;
    // Any negative value, not only -1, fixes the degree of freedom; a positive one adds a spring
    // to the diagonal.
    for (size_t j = 0; j < N; ++j) {
        if (vR[j] < 0.0) {
            const size_t last = std::min(N, j + kBeamBandwidth + 1);
            for (size_t c = j > kBeamBandwidth ? j - kBeamBandwidth : 0; c < last; ++c) {
                Kr[BandAt(j, c)] = 0.0;
                Kr[BandAt(c, j)] = 0.0;
            }
            Kr[BandAt(j, j)] = 1.0;
        }
        if (vR[j] > 0.0)
            Kr[BandAt(j, j)] += vR[j];
    }
}

void EliminateInPlace(double* K, size_t N)
{
    // Without pivoting nothing fills in outside the band, so a long beam is linear in its
    // spans, in time and in memory.
    for (size_t k = 0; k < N; ++k) {
        const double pivot = K[BandAt(k, k)];
        const size_t last = std::min(N, k + kBeamBandwidth + 1);
        for (size_t i = k + 1; i < last; ++i) {
            // Each multiplier replaces the entry it eliminates, which the forward pass of
            // Substitute reads back.
            const double m = K[BandAt(i, k)] / pivot;
            K[BandAt(i, k)] = m;
            for (size_t c = k + 1; c < last; ++c)
                K[BandAt(i, c)] -= m * K[BandAt(k, c)];
        }
    }
}

void Substitute(const double* LU, double* D, size_t N)
{
    // The forward pass uses the unit lower multipliers; the back pass uses the upper band and
    // divides by the pivots.
    for (size_t i = 1; i < N; ++i)
        for (size_t c = i > kBeamBandwidth ? i - kBeamBandwidth : 0; c < i; ++c)
            D[i] -= LU[BandAt(i, c)] * D[c];
    for (size_t i = N; i-- > 0;) {
        const size_t last = std::min(N, i + kBeamBandwidth + 1);
        for (size_t c = i + 1; c < last; ++c)
            D[i] -= LU[BandAt(i, c)] * D[c];
        D[i] /= LU[BandAt(i, i)];
    }
}

void AddReactions(const double* K, const std::vector<double>& vR, const double* F, const double* D,
                  std::vector<double>& vReactions)
{
    const size_t N = vR.size();
    for (size_t j = 0; j < N; ++j) {
        // Only exactly -1 reports a reaction: a fixed restraint with any other negative value adds
        // no entry.
        if (vR[j] != -1.0)
            continue;
        double r = -F[j];
        const size_t last = std::min(N, j + kBeamBandwidth + 1);
        for (size_t c = j > kBeamBandwidth ? j - kBeamBandwidth : 0; c < last; ++c)
            r += K[BandAt(j, c)] * D[c];
        vReactions.push_back(r);
    }
}
