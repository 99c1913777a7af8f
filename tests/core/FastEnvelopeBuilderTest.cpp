/*
 * Holds the fast envelope builder against the literal single-position analysis: each test feeds
 * the same positions, one at a time, both to a CSinglePosAnalysis, whose results are added to a
 * CEnvelopeResults, and to a CFastEnvelopeBuilder. It then compares what the builder hands over
 * through TakeResults entry by entry. Each path runs its own copy of the model, because bridge
 * rules change the model they run on, and the map given to the comparison pairs the two copies.
 * Further tests cover a bridge with many supports, a builder given no positions, a beam with a
 * support removed, and allocation while stepping.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "FastPathCases.h"
#include "core/analysis/FastEnvelopeBuilder.h"
#include "core/analysis/SinglePosAnalysis.h"
#include "core/beam/BeamResults.h"
#include "TestOptions.h"

using namespace fastcases;

namespace {

// Positions in the order a moving load visits them, with the ones where ties and
// borderline cases live: the beam's ends, every support, the event points.
std::vector<double> Positions(const CBridge& bridge, double modelLength)
{
    const CBeam& beam = *bridge.GetBeam();
    // First a position that is not a number: no point or partial load, only the lanes.
    std::vector<double> p{std::nan("")};
    // The range runs one past the model leaving the far end, cut into 57 steps. For a 20 m beam
    // and a 10 m model, end is 31 and step is about 0.544, so x runs from -1 up to about 30.6,
    // giving some 59 positions.
    const double end = beam.m_Length + modelLength + 1.0;
    const double step = end / 57.0;
    for (double x = -1.0; x < end; x += step)
        p.push_back(x);
    // s is the running support position. Each span adds a point 1 inside its start, one 1 before
    // its end and the support itself, so two 20 m spans add 1, 19, 20, 21, 39 and 40 after 0.
    double s = 0.0;
    p.push_back(0.0);
    for (double L : beam.m_vL) {
        p.push_back(s + 1.0);
        s += L;
        p.push_back(s - 1.0);
        p.push_back(s);
    }
    // Added exactly, because the accumulated steps need not land on it.
    p.push_back(beam.m_Length + modelLength);
    return p;
}

TEST(FastEnvelopeBuilder, GivesTheLiteralEnvelopesPositionsAndModelsForEveryCase)
{
    for (const BridgeCase& bc : Bridges()) {
        auto bridge = CBridge::Create(1, L"B", bc.config, bc.S);
        for (const ModelCase& mc : Models()) {
            const std::string what = bc.name + ", " + mc.name;
            auto lmLiteral = std::make_shared<CLoadModel>(mc.make());
            auto lmFast = std::make_shared<CLoadModel>(*lmLiteral);
            // The positions come from the model's length before any run, so a rule that later
            // changes that length does not change which positions either path sees.
            const std::vector<double> positions = Positions(*bridge, lmLiteral->m_Length);

            qeltest::RecordingFeedback literalStatus;
            CEnvelopeResults literal(bridge);
            CSinglePosAnalysis spa(bridge, lmLiteral, qeltest::TestOptions());
            for (double p : positions)
                literal.AddResults(spa.Analyse(p, literalStatus), lmLiteral, p);
            const auto literalLines = literalStatus.StatusLines();

            qeltest::RecordingFeedback fastStatus;
            CFastEnvelopeBuilder builder(bridge, lmFast, qeltest::TestPoints());
            for (double p : positions)
                builder.AnalyseAt(p, fastStatus);
            // Every AnalyseAt counts, including the first one at NaN.
            EXPECT_EQ(builder.GetPositionCount(), positions.size());
            const auto fast = builder.TakeResults();
            EXPECT_EQ(fastStatus.StatusLines(), literalLines) << what << ": status lines";

            ExpectSameResults(literal, *fast, {{lmLiteral.get(), lmFast.get()}}, what);
            // The rules left both models in the same state.
            EXPECT_EQ(lmLiteral->m_vPL.size(), lmFast->m_vPL.size()) << what;
            EXPECT_EQ(lmLiteral->m_gDLA.value, lmFast->m_gDLA.value) << what;
            EXPECT_EQ(lmLiteral->m_Gamma, lmFast->m_Gamma) << what;
        }
    }
}

// The reaction histories are built a block of supports at a time: a bridge of 70 spans has
// supports past the first block, and a last block that is not full.
TEST(FastEnvelopeBuilder, GivesTheLiteralReactionsOnABridgeOfManySupports)
{
    auto bridge = std::make_shared<CBridge>(1, L"Viaduct", BC_CUSTOM, 10.0);
    // Seventy spans of 1 m give 71 supports, so there are 71 reaction envelopes.
    bridge->SetSpans(std::vector<double>(70, 1.0), 10.0);
    auto lmLiteral = std::make_shared<CLoadModel>(FiveAxles());
    auto lmFast = std::make_shared<CLoadModel>(*lmLiteral);
    CEnvelopeResults literal(bridge);
    CSinglePosAnalysis spa(bridge, lmLiteral, qeltest::TestOptions());
    CFastEnvelopeBuilder builder(bridge, lmFast, qeltest::TestPoints());
    for (double p : Positions(*bridge, lmLiteral->m_Length)) {
        literal.AddResults(spa.Analyse(p, CAnalysisFeedback::None()), lmLiteral, p);
        builder.AnalyseAt(p, CAnalysisFeedback::None());
    }
    const auto fast = builder.TakeResults();
    ASSERT_EQ(fast->m_vEnvReaction.size(), 71u);
    ExpectSameResults(literal, *fast, {{lmLiteral.get(), lmFast.get()}}, "70 spans");
}

TEST(FastEnvelopeBuilder, WithoutPositionsGivesTheBridgesEmptyResults)
{
    auto bridge = CBridge::Create(1, L"B", BC_TWOSPAN, 20.0);
    CFastEnvelopeBuilder builder(bridge, std::make_shared<CLoadModel>(FiveAxles()), qeltest::TestPoints());
    const auto r = builder.TakeResults();
    EXPECT_FALSE(r->HasEnvelopes());
    EXPECT_EQ(r->m_pBridge, bridge);
    // Even with no positions, the results know the bridge's three supports.
    EXPECT_EQ(r->m_nReactions, 3);
    EXPECT_EQ(r->m_nBeamResults, 0);
}

TEST(FastEnvelopeBuilder, ARefusedBeamFailsAtTheFirstPositionAsTheLiteralPathDoes)
{
    auto bridge = CBridge::Create(1, L"B", BC_TWOSPAN, 20.0);
    bridge->GetBeam()->m_vR.pop_back();
    auto lm = std::make_shared<CLoadModel>(FiveAxles());
    CFastEnvelopeBuilder builder(bridge, lm, qeltest::TestPoints()); // nothing solved yet, nothing refused
    EXPECT_THROW(CSinglePosAnalysis(bridge, lm, qeltest::TestOptions()).Analyse(10.0, CAnalysisFeedback::None()),
                 std::runtime_error);
    // The builder fails with the same exception type, but only when it is first asked to analyse a
    // position.
    EXPECT_THROW(builder.AnalyseAt(10.0, CAnalysisFeedback::None()), std::runtime_error);
}

TEST(FastEnvelopeBuilder, StepsWithoutAllocating)
{
    auto bridge = CBridge::Create(1, L"B", BC_THREESPAN, 20.0);
    auto lm = std::make_shared<CLoadModel>(FiveAxles());
    lm->AddPartialUDL(5.0, -9.0, 4.0);
    lm->Update();
    CFastEnvelopeBuilder builder(bridge, lm, qeltest::TestPoints());
    // The reservation covers all 901 positions. After the first call has sized the envelopes, the
    // remaining 900 calls must allocate nothing.
    builder.Reserve(1000);
    builder.AnalyseAt(-0.5, CAnalysisFeedback::None()); // the first position sizes the envelopes
    qeltest::AllocationScope scope;
    for (int i = 0; i < 900; ++i)
        builder.AnalyseAt(i * 0.1, CAnalysisFeedback::None());
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_EQ(builder.GetPositionCount(), 901u);
}

} // namespace
