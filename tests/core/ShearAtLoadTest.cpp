// Shear where an axle stands exactly on a station. The shear jumps by the axle there, and
// both sides are limits of positions that the stepping approaches; the envelopes take both,
// so that they do not depend on the way the loads travel. A symmetric bridge under a load
// set that is its own mirror image gives an envelope that is its own mirror image, and a
// vehicle and its reversed copy give mirror images of each other, on both analysis paths.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AnalysisTestUtil.h"
#include "FastPathCases.h"
#include "TestOptions.h"
#include "core/analysis/MovingLoadAnalysis.h"
#include "core/analysis/SinglePosAnalysis.h"
#include "core/beam/BeamResults.h"
#include "core/bridge/Bridge.h"
#include "core/bridge/BridgeSet.h"
#include "core/critical/CriticalRatioEnsemble.h"
#include "core/critical/CriticalRatioResults.h"
#include "core/envelopes/Envelope.h"
#include "core/envelopes/EnvelopeResults.h"
#include "core/library/LMEFactory.h"
#include "core/loads/LoadModel.h"
#include "core/reference/ReferenceCollection.h"

namespace {

constexpr double kTol = 1e-9; // kN, kNm: rounding only

CLoadModel Axle()
{
    return *qeltest::PointLoad(100.0, L"100 kN axle");
}

// 100, 150, 150, 100 kN at spacings of 3, 1.5 and 3 m: its own mirror image.
CLoadModel SymmetricTruck()
{
    return *CLMEFactory::MakeVehicle(2, L"Symmetric truck", {100.0, 150.0, 150.0, 100.0}, {3.0, 1.5, 3.0});
}

// 60, 120, 120, 90 kN at spacings of 3.5, 1.5 and 6 m: a light front, a heavy tandem.
CLoadModel AsymmetricTruck()
{
    return *CLMEFactory::MakeVehicle(3, L"Asymmetric truck", {60.0, 120.0, 120.0, 90.0}, {3.5, 1.5, 6.0});
}

// a is b seen in a mirror: station i of one is station N - 1 - i of the other (the spans
// mirror each other, so do their stations), where moments keep their sign and the sides of
// the shear swap with it; reaction k is reaction K - 1 - k. Tolerance: rounding of the
// mirrored arithmetic.
void ExpectMirrored(const CEnvelopeResults& a, const CEnvelopeResults& b, const std::string& what)
{
    ASSERT_TRUE(a.HasEnvelopes() && b.HasEnvelopes()) << what;
    const CEnvelope& ma = *a.GetEnvBMD();
    const CEnvelope& mb = *b.GetEnvBMD();
    const CEnvelope& va = *a.GetEnvSFD();
    const CEnvelope& vb = *b.GetEnvSFD();
    const size_t n = va.m_vMax.size();
    ASSERT_EQ(vb.m_vMax.size(), n) << what;
    const double length = a.GetBeam()->m_Length;
    double worst = 0.0;
    size_t at = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = n - 1 - i;
        ASSERT_NEAR(va.m_vMax[i].xBeam, length - vb.m_vMax[j].xBeam, 1e-9) << what;
        const double d =
            std::max({std::abs(va.m_vMax[i].val + vb.m_vMin[j].val), std::abs(va.m_vMin[i].val + vb.m_vMax[j].val),
                      std::abs(ma.m_vMax[i].val - mb.m_vMax[j].val), std::abs(ma.m_vMin[i].val - mb.m_vMin[j].val)});
        if (d > worst) {
            worst = d;
            at = i;
        }
    }
    EXPECT_LT(worst, kTol * 1e3) << what << ": " << worst << " apart at x = " << va.m_vMax[at].xBeam << " (shear max "
                                 << va.m_vMax[at].val << ", mirror's min " << vb.m_vMin[n - 1 - at].val << ")";
    const auto ra = a.GetEnvReactions();
    const auto rb = b.GetEnvReactions();
    ASSERT_EQ(ra.size(), rb.size()) << what;
    for (size_t k = 0; k < ra.size(); ++k) {
        const size_t m = ra.size() - 1 - k;
        EXPECT_NEAR(ra[k]->GetMaxEffect().val, rb[m]->GetMaxEffect().val, kTol * 1e3) << what << ", reaction " << k;
        EXPECT_NEAR(ra[k]->GetMinEffect().val, rb[m]->GetMinEffect().val, kTol * 1e3) << what << ", reaction " << k;
    }
}

struct BridgeCase {
    const char* what;
    BridgeConfig config;
    double span;
    double step; // puts the axles on stations and on every support
};

// 2 x 20 m at 0.5 m steps; 12 + 16 + 12 m at 0.25 m. With 100 points a span (stations every
// 0.2, 0.12 and 0.16 m) the axles stop on stations every metre, every 3 m and every 4 m.
const BridgeCase kBridges[] = {
    {"2 x 20 m", BC_TWOSPAN, 20.0, 0.5},
    {"12 + 16 + 12 m", BC_THREESPAN, 16.0, 0.25},
};

// Index of the first or the last station at x: at a support the span's ends repeat, the
// real values on the outer two (the inner two are the zeros that close the diagrams).
size_t StationAt(const CEnvelope& env, double x, bool bLast)
{
    size_t found = env.m_vMax.size();
    for (size_t i = 0; i < env.m_vMax.size(); ++i)
        if (std::abs(env.m_vMax[i].xBeam - x) < 1e-9) {
            found = i;
            if (!bLast)
                break;
        }
    EXPECT_LT(found, env.m_vMax.size()) << "no station at " << x;
    return found;
}

} // namespace

// One 100 kN axle over 2 x 20 m (EI constant) at 0.5 m steps. With the axle at a from the
// left end of span 1 (t = a / L), three moments give the middle support's moment
// M = -P a (L^2 - a^2) / (4 L^2), and just left of that support
//   V = R_A - P = P (1 - t) + M / L - P = -P t (5 - t^2) / 4,
// which falls steadily with t to -P at t = 1: the axle on the support, counted left of the
// station. With the axle on the support but counted right of it, nothing bends: V = 0; with
// the axle on span 2 the section carries the left reaction M / L, below 0. So just left of
// the middle support the shear runs from -100 to 0, and by symmetry just right of it from
// 0 to +100. Stepping, the nearest the axle comes on span 2 is 0.5 m (t = 0.975 mirrored):
// 100 x 0.975 x (5 - 0.975^2) / 4 = 98.70 kN, which is what counting the axle on one side
// of the support only leaves.
TEST(ShearAtLoad, OneAxleOverTwoSpansTakesBothSidesAtTheMiddleSupport)
{
    auto bridge = CBridge::Create(1, L"2 x 20 m", BC_TWOSPAN, 20.0);
    auto res = fastcases::RunBothPaths(bridge, Axle(), 0.5, qeltest::TestPoints(), "axle");
    const CEnvelope& v = *res->GetEnvSFD();
    const size_t left = StationAt(v, 20.0, false), right = StationAt(v, 20.0, true);
    EXPECT_NEAR(v.m_vMin.at(left).val, -100.0, kTol);
    EXPECT_NEAR(v.m_vMax.at(left).val, 0.0, kTol);
    EXPECT_NEAR(v.m_vMax.at(right).val, 100.0, kTol);
    EXPECT_NEAR(v.m_vMin.at(right).val, 0.0, kTol);
    EXPECT_NEAR(v.m_vMin.at(left).xLoadModel, 20.0, 1e-12);
    EXPECT_NEAR(v.m_vMax.at(right).xLoadModel, 20.0, 1e-12);

    // At a station inside a span, the axle's own jump. At t = 0.5 the middle support's
    // moment is -100 x 10 x 300 / 1600 = -187.5 kNm and the left reaction 50 - 9.375 =
    // 40.625 kN: the shear at 10 m with the axle just right of the station, the most it
    // reaches there (the reaction falls as the axle moves on); with the axle just left of
    // it 100 less, the least.
    const size_t mid = StationAt(v, 10.0, false);
    EXPECT_NEAR(v.m_vMax.at(mid).val, 40.625, kTol);
    EXPECT_NEAR(v.m_vMin.at(mid).val, 40.625 - 100.0, kTol);
}

// A load set that is its own mirror image on a symmetric bridge: the envelopes are their own
// mirror image, Vmax(x) = -Vmin(L - x) and Mmax(x) = Mmax(L - x), on both paths.
TEST(ShearAtLoad, MirrorSymmetricLoadsGiveMirrorSymmetricEnvelopes)
{
    for (const BridgeCase& b : kBridges) {
        auto bridge = CBridge::Create(1, L"B", b.config, b.span);
        for (const CLoadModel& lm : {Axle(), SymmetricTruck()}) {
            const std::string what = std::string(b.what) + ", " + (lm.m_nPL == 1 ? "axle" : "symmetric truck");
            auto res = fastcases::RunBothPaths(bridge, lm, b.step, qeltest::TestPoints(), what);
            ExpectMirrored(*res, *res, what);
        }
    }
}

// An asymmetric vehicle and its reversed copy mirror each other; against a reference that
// is its own mirror image their critical ratios are the same, the shear's maximum and
// minimum swapping places. Directly, and through a reference collection of two-span bridges.
TEST(ShearAtLoad, AVehicleAndItsReversedCopyGiveMirroredEnvelopesAndEqualRatios)
{
    CLoadModel forwards = AsymmetricTruck();
    CLoadModel reversed = AsymmetricTruck();
    reversed.m_Direction = TD_REVERSE;
    for (const BridgeCase& b : kBridges) {
        auto bridge = CBridge::Create(1, L"B", b.config, b.span);
        auto fwd = fastcases::RunBothPaths(bridge, forwards, b.step, qeltest::TestPoints(),
                                           std::string(b.what) + ", forwards");
        auto rev = fastcases::RunBothPaths(bridge, reversed, b.step, qeltest::TestPoints(),
                                           std::string(b.what) + ", reversed");
        ExpectMirrored(*fwd, *rev, b.what);

        auto ref = fastcases::RunBothPaths(bridge, SymmetricTruck(), b.step, qeltest::TestPoints(),
                                           std::string(b.what) + ", reference");
        const CCriticalRatioResults f = fwd->GetCriticalRatios(ref, 1.0);
        const CCriticalRatioResults r = rev->GetCriticalRatios(ref, 1.0);
        EXPECT_NEAR(f.m_BMPair.max.ratio, r.m_BMPair.max.ratio, 1e-9) << b.what;
        EXPECT_NEAR(f.m_BMPair.min.ratio, r.m_BMPair.min.ratio, 1e-9) << b.what;
        EXPECT_NEAR(f.m_SFPair.max.ratio, r.m_SFPair.min.ratio, 1e-9) << b.what;
        EXPECT_NEAR(f.m_SFPair.min.ratio, r.m_SFPair.max.ratio, 1e-9) << b.what;
    }

    // 10, 15 and 20 m two-span bridges against one 100 kN axle with the overstress lane load.
    CReferenceCollection coll(1, L"Coll", Stepping{.bByStep = true, .step = 0.5, .nSteps = 0});
    coll.m_vLME = {qeltest::Ensemble({std::make_shared<CLoadModel>(Axle())})};
    coll.m_vBS = {std::make_shared<CBridgeSet>(1, L"2-span", BC_TWOSPAN, 10.0, 20.0, 5.0)};
    coll.m_bUseOverstress = true;
    ASSERT_TRUE(coll.Calculate(CAnalysisFeedback::None(), qeltest::TestOptions()));
    const auto ratios = [&](const CLoadModel& lm) {
        coll.SetProposedLoadModel(std::make_shared<CLoadModel>(lm));
        EXPECT_TRUE(coll.CompareProposed(CAnalysisFeedback::None(), 1.0, qeltest::TestOptions()));
        std::vector<double> vMax, vMin;
        coll.GetCriticalRatioEnsembles().at(0)->GetShearValues(vMax, vMin);
        return std::pair{vMax, vMin};
    };
    const auto [fMax, fMin] = ratios(forwards);
    const auto [rMax, rMin] = ratios(reversed);
    ASSERT_EQ(fMax.size(), 3u);
    ASSERT_EQ(rMax.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(fMax[i], rMin[i], 1e-9) << "bridge " << i;
        EXPECT_NEAR(fMin[i], rMax[i], 1e-9) << "bridge " << i;
    }
}

// A single position shows one value per station: an axle standing on a station counts as
// passed, so the station shows the shear just right of it. The other side travels with the
// results for the envelopes. 2 x 20 m, one 100 kN axle at 10 m: left reaction 40.625 kN
// (above).
TEST(ShearAtLoad, ASinglePositionShowsTheShearJustRightOfAnAxle)
{
    auto bridge = CBridge::Create(1, L"2 x 20 m", BC_TWOSPAN, 20.0);
    CSinglePosAnalysis single(bridge, std::make_shared<CLoadModel>(Axle()), qeltest::TestOptions());
    const auto r = single.Analyse(10.0, CAnalysisFeedback::None());
    std::vector<double> x, v;
    r->GetResults(x, v, BRT_SHEAR);
    const auto at = std::find_if(x.begin(), x.end(), [](double s) { return std::abs(s - 10.0) < 1e-9; });
    ASSERT_NE(at, x.end());
    const size_t i = static_cast<size_t>(at - x.begin());
    EXPECT_NEAR(v[i], 40.625 - 100.0, kTol);
    ASSERT_EQ(r->m_vShearAtLoads.size(), 1u);
    EXPECT_EQ(r->m_vShearAtLoads[0].station, i);
    EXPECT_NEAR(r->m_vShearAtLoads[0].justLeft, 40.625, kTol);
    EXPECT_EQ(r->m_vShearAtLoads[0].justRight, v[i]);
}
