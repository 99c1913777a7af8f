/*
 * Tests bridges, bridge sets, the Linspace helpers and their archives. A CBridge turns its
 * configuration and span length into a span list, and SetupBeam builds a beam with one restraint
 * pair per support from that list, refusing unknown configurations and overlong lists. A
 * CBridgeSet builds a family of bridges between a start and an end span, either by count or by
 * step, and refuses families that are empty, malformed or too large. Archives store a set only as
 * its range, count and configuration and rebuild the bridges on reading. That reading counts
 * bridges across all sets so a small file cannot demand unbounded memory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "ArchiveTestUtil.h"
#include "core/beam/BeamAnalysis.h"
#include "core/beam/LoadUDL.h"
#include "core/bridge/Bridge.h"
#include "core/bridge/BridgeSet.h"
#include "core/bridge/Linspace.h"
#include "core/bounds/ElementChecks.h"
#include "platform/base/CLocale.h"
#include "TestOptions.h"
#include "common/CpuDeadline.h"

namespace {

using qeltest::Kind;

// Passes only if f throws a std::runtime_error, or a derived type, whose message matches exactly.
// If f returns normally, a failure is recorded under the label what; exceptions of other types are
// not caught here.
void ExpectError(const std::function<void()>& f, const char* message, const std::string& what)
{
    try {
        f();
        ADD_FAILURE() << what << ": no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), message) << what;
    }
}

TEST(Bridge, ConfigurationsBuildTheirSpansAndBeam)
{
    struct Case {
        BridgeConfig config;
        std::vector<double> spans;
    };
    // Three-span bridges get side spans of 0.75 S, so S = 20 gives 15, 20, 15 and a beam length of
    // 2.5 x 20 = 50 m.
    for (const Case& c :
         {Case{BC_ONESPAN, {20.0}}, Case{BC_TWOSPAN, {20.0, 20.0}}, Case{BC_THREESPAN, {15.0, 20.0, 15.0}}}) {
        CBridge b(3, L"B", c.config, 20.0);
        EXPECT_EQ(b.m_vSpans, c.spans);
        std::shared_ptr<CBeam> beam = b.GetBeam();
        ASSERT_TRUE(beam);
        const int n = static_cast<int>(c.spans.size());
        EXPECT_EQ(beam->m_nSpans, n);
        EXPECT_EQ(beam->m_vL, c.spans);
        EXPECT_EQ(beam->m_Length, 20.0 * (c.config == BC_THREESPAN ? 2.5 : n));
        EXPECT_EQ(beam->m_vEI, std::vector<double>(c.spans.size(), 1e11));
        std::vector<double> R;
        // Every one of the n + 1 supports gets the pair -1, 0, so two spans expect -1, 0, -1, 0,
        // -1, 0.
        for (int i = 0; i <= n; ++i)
            R.insert(R.end(), {-1.0, 0.0});
        EXPECT_EQ(beam->m_vR, R);
        EXPECT_EQ(beam->m_nRestraints, n + 1);
    }
}

TEST(Bridge, DefaultCustomAndCopy)
{
    CBridge d;
    EXPECT_EQ(d.m_ID, 0);
    EXPECT_EQ(d.GetDescription(), L"Bridge");
    EXPECT_EQ(d.m_ElementType, ET_BRIDGE);
    EXPECT_EQ(d.m_Config, BC_ONESPAN);
    EXPECT_EQ(d.m_SpanLength, 0.0);
    EXPECT_TRUE(d.m_vSpans.empty());
    // A default bridge has no span list, so no beam exists until SetupBeam is called.
    EXPECT_FALSE(d.GetBeam());

    CBridge custom;
    custom.m_Config = BC_CUSTOM;
    custom.m_vSpans = {12.0, 18.0, 9.0};
    custom.SetupBeam();
    EXPECT_EQ(custom.GetBeam()->m_vL, custom.m_vSpans);
    EXPECT_EQ(custom.GetBeam()->m_nRestraints, 4);

    // The copy shares the beam: its pointer compares equal to the original's.
    CBridge copy(custom);
    EXPECT_EQ(copy.GetBeam(), custom.GetBeam());
    // Create returns a shared pointer with the beam already built, here two 12.5 m spans giving 25
    // m.
    auto created = CBridge::Create(4, L"C", BC_TWOSPAN, 12.5);
    EXPECT_EQ(created->m_ID, 4);
    EXPECT_EQ(created->GetBeam()->m_Length, 25.0);
}

TEST(Bridge, UnknownConfigurationIsRefused)
{
    // Codes 0, 5 and -1 name no configuration, and the constructor throws the generic
    // configuration message.
    for (int code : {0, 5, -1})
        ExpectError([&] { CBridge(1, L"B", static_cast<BridgeConfig>(code), 10.0); }, "Error in bridge config",
                    std::to_string(code));
}

TEST(Bridge, CustomSpanListBeyondTheLimitIsRefused)
{
    // The solver's stiffness matrix is dense, (2n + 2)^2 values: 30000 spans would ask
    // for 29 GB at the first analysis. A list that long comes only from a damaged file.
    CBridge custom(1, L"B", BC_CUSTOM, 10.0);
    // Exactly MaxSpans spans is accepted; one more is refused by SetupBeam.
    custom.m_vSpans.assign(CBridge::MaxSpans, 10.0);
    custom.SetupBeam();
    EXPECT_EQ(custom.GetBeam()->m_nSpans, CBridge::MaxSpans);
    custom.m_vSpans.push_back(10.0);
    ExpectError([&] { custom.SetupBeam(); }, "Error in bridge config", "one span too many");

    // A one-span custom bridge is saved as XML so the stored span list can be rewritten as text.
    const std::string xml = qeltest::SaveTo(Kind::Xml, "item", [] {
        CBridge b(1, L"B", BC_CUSTOM, 10.0);
        b.m_vSpans = {10.0};
        b.SetupBeam();
        return b;
    }());
    std::string many = xml;
    // The count tag is searched only after the start of m_vSpans, so no earlier count element is
    // hit.
    const size_t at = many.find("<count>1</count>", many.find("<m_vSpans"));
    ASSERT_NE(at, std::string::npos);
    std::string items;
    for (int i = 0; i < 30000; ++i)
        items += "<item>10</item>";
    const size_t first = many.find("<item>", at);
    // The +7 moves past "</item>", so the whole first item is swapped for the 30000 new ones.
    const size_t firstEnd = many.find("</item>", first) + 7;
    many.replace(first, firstEnd - first, items);
    // The 16 is the length of "<count>1</count>". The items were replaced first, and they all lie
    // after at, so that offset is still correct here.
    many.replace(at, 16, "<count>30000</count>");
    CBridge back;
    ExpectError([&] { qeltest::LoadFrom(Kind::Xml, many, "item", back); },
                "Bridge 1 \"B\": the number of spans is 30,000; it must be from 1 to 1,000", "file");
}

TEST(Bridge, ItsBeamSolvesAsAContinuousBeam)
{
    // Two 10 m spans under 10 kN/m: 3wL/8, 10wL/8, 3wL/8.
    auto b = CBridge::Create(1, L"B", BC_TWOSPAN, 10.0);
    CLoadUDL u0(0, 10.0), u1(1, 10.0);
    // One 10 kN/m load is placed on each span and the beam is solved at the test's standard
    // points.
    CBeamResults r = CBeamAnalysis(*b->GetBeam(), {&u0, &u1}, qeltest::TestPoints()).Analyse();
    ASSERT_EQ(r.m_vReactions.size(), 3u);
    // The reactions are 3wL/8 = 3 x 10 x 10 / 8 = 37.5 kN at each end and 10wL/8 = 125 kN in the
    // middle. Together they make 200 kN, the whole load.
    EXPECT_NEAR(r.m_vReactions[0], 37.5, 1e-6);
    EXPECT_NEAR(r.m_vReactions[1], 125.0, 1e-6);
    EXPECT_NEAR(r.m_vReactions[2], 37.5, 1e-6);
}

// First checks that the bridge count and the span-length list both match expected in size. Then
// each entry of the set's list and each bridge's own span length must agree with expected within
// 1e-9.
void ExpectSpanLengths(const CBridgeSet& s, const std::vector<double>& expected)
{
    ASSERT_EQ(s.m_vBridges.size(), expected.size());
    ASSERT_EQ(s.GetSpanLengths().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(s.GetSpanLengths()[i], expected[i], 1e-9) << i;
        EXPECT_NEAR(s.GetBridge(static_cast<int>(i))->m_SpanLength, expected[i], 1e-9) << i;
    }
}

TEST(BridgeSet, ByCountNamesAndNumbersItsBridges)
{
    // Five bridges by count from 10 to 30 m give a step of (30 - 10) / 4 = 5, with the bridges
    // numbered from 0.
    CBridgeSet s(2, L"Set", 5, BC_ONESPAN, 10.0, 30.0);
    EXPECT_FALSE(s.m_bByStep);
    EXPECT_EQ(s.m_ElementType, ET_BRIDGESET);
    ExpectSpanLengths(s, {10, 15, 20, 25, 30});
    EXPECT_EQ(s.m_Step, 5.0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s.GetBridge(i)->m_ID, i);
    // Descriptions join the configuration name and the span printed to three decimals.
    EXPECT_EQ(s.GetBridge(0)->GetDescription(), L"1-span - 10.000 m span");
    EXPECT_EQ(s.GetBridge(4)->GetDescription(), L"1-span - 30.000 m span");
    EXPECT_EQ(s.GetBridgeLengths(), (std::vector<double>{10, 15, 20, 25, 30}));
    EXPECT_EQ(s.GetFirstBeam(), s.GetBridge(0)->GetBeam());

    CBridgeSet two(0, L"Two", 3, BC_TWOSPAN, 12.5, 13.5);
    EXPECT_EQ(two.GetBridge(0)->GetDescription(), L"2-span - 12.500 m span");
    // Bridge lengths are spans times the span count: 2 x 12.5, 13 and 13.5 give 25, 26 and 27.
    EXPECT_EQ(two.GetBridgeLengths(), (std::vector<double>{25, 26, 27}));
    CBridgeSet three(0, L"Three", 2, BC_THREESPAN, 20.0, 40.0);
    // A three-span bridge is 0.75 S + S + 0.75 S = 2.5 S long, so 20 and 40 m spans give 50 and
    // 100 m.
    EXPECT_EQ(three.GetBridgeLengths(), (std::vector<double>{50, 100}));
    EXPECT_EQ(three.GetFirstBeam()->m_nSpans, 3);
}

TEST(BridgeSet, ByStepPullsTheEndBackOntoTheLastWholeStep)
{
    // An end of 31 lies off the whole steps of 5 from 10. The end falls back to 30, giving (30 -
    // 10) / 5 + 1 = 5 bridges.
    CBridgeSet s(1, L"Set", BC_ONESPAN, 10.0, 31.0, 5.0);
    EXPECT_TRUE(s.m_bByStep);
    EXPECT_EQ(s.m_nBridge, 5);
    EXPECT_EQ(s.m_EndL, 30.0);
    ExpectSpanLengths(s, {10, 15, 20, 25, 30});

    // 0.7 / 0.1 is just below 7 in floating point: the last bridge must not be lost.
    CBridgeSet fine(1, L"Fine", BC_TWOSPAN, 10.0, 10.7, 0.1);
    // The 0.7 m range holds seven steps of 0.1, so eight bridges, and the end stays at 10.7 rather
    // than slipping to 10.6.
    EXPECT_EQ(fine.m_nBridge, 8);
    EXPECT_NEAR(fine.m_EndL, 10.7, 1e-12);
    EXPECT_NEAR(fine.m_Step, 0.1, 1e-12);
    ExpectSpanLengths(fine, {10.0, 10.1, 10.2, 10.3, 10.4, 10.5, 10.6, 10.7});

    // 0.1 + 9999 x 0.1 is 1000.0000000000001 in floating point: the widest set still ends
    // at 1000 m, the longest span any file or dialog takes.
    CBridgeSet widest(1, L"Widest", BC_ONESPAN, 0.1, 1000.0, 0.1);
    EXPECT_EQ(widest.m_nBridge, 10000);
    EXPECT_EQ(widest.m_EndL, 1000.0);
    EXPECT_EQ(widest.m_vSpanLengths.back(), 1000.0);
}

TEST(BridgeSet, OneBridgeSetHoldsOneBridgeOfTheStartLength)
{
    // With one bridge by count, only the start length is built and the step is 0.
    CBridgeSet byCount(0, L"One", 1, BC_ONESPAN, 12.0, 20.0);
    ExpectSpanLengths(byCount, {12.0});
    EXPECT_EQ(byCount.m_Step, 0.0);
    // A step of 5 from 12 overshoots 14, so only the start remains and the end is pulled back to
    // 12.
    CBridgeSet shortRange(0, L"Short", BC_ONESPAN, 12.0, 14.0, 5.0);
    EXPECT_EQ(shortRange.m_nBridge, 1);
    EXPECT_EQ(shortRange.m_EndL, 12.0);
    ExpectSpanLengths(shortRange, {12.0});
    CBridgeSet equalEnds(0, L"Equal", BC_ONESPAN, 12.0, 12.0, 1.0);
    ExpectSpanLengths(equalEnds, {12.0});
}

TEST(BridgeSet, BadConfigurationsAreRefused)
{
    const double nan = std::nan("");
    struct StepCase {
        const char* name;
        BridgeConfig config;
        double start, end, step;
    };
    // Each by-step case must throw the same message: a zero, negative, NaN or infinite step, an
    // end below the start, a NaN end, or a custom or unknown configuration.
    for (const StepCase& c :
         {StepCase{"zero step", BC_ONESPAN, 10, 20, 0}, StepCase{"negative step", BC_ONESPAN, 10, 20, -1},
          StepCase{"NaN step", BC_ONESPAN, 10, 20, nan}, StepCase{"infinite step", BC_ONESPAN, 10, 20, INFINITY},
          StepCase{"end below start", BC_ONESPAN, 20, 10, 1}, StepCase{"NaN end", BC_ONESPAN, 10, nan, 1},
          StepCase{"custom", BC_CUSTOM, 10, 20, 5}, StepCase{"code 7", static_cast<BridgeConfig>(7), 10, 20, 5}})
        ExpectError([&] { CBridgeSet(0, L"S", c.config, c.start, c.end, c.step); }, "Error in bridge config", c.name);
    // By count, zero bridges, custom and code 0 are refused in the same way.
    ExpectError([] { CBridgeSet(0, L"S", 0, BC_ONESPAN, 10, 20); }, "Error in bridge config", "no bridges");
    ExpectError([] { CBridgeSet(0, L"S", 3, BC_CUSTOM, 10, 20); }, "Error in bridge config", "custom by count");
    ExpectError([] { CBridgeSet(0, L"S", 3, static_cast<BridgeConfig>(0), 10, 20); }, "Error in bridge config",
                "code 0");
    // A family too large to hold or run is refused before any bridge is built.
    ExpectError([] { CBridgeSet(0, L"S", CBridgeSet::MaxBridges + 1, BC_ONESPAN, 10, 20); }, "Error in bridge config",
                "count above the limit");
    // A step of 1e-6 over 10 m would need 10 / 1e-6 + 1 = 10,000,001 bridges, which must be
    // refused.
    ExpectError([] { CBridgeSet(0, L"S", BC_ONESPAN, 10, 20, 1e-6); }, "Error in bridge config",
                "step giving too many bridges");
    // Exactly MaxBridges is still accepted, and every one of those bridges is built.
    CBridgeSet most(0, L"S", CBridgeSet::MaxBridges, BC_ONESPAN, 10, 20);
    EXPECT_EQ(most.m_vBridges.size(), static_cast<size_t>(CBridgeSet::MaxBridges));
}

TEST(BridgeSet, AccessorsDefaultsAndCopies)
{
    CBridgeSet s(0, L"S", 3, BC_ONESPAN, 10, 20);
    // GetBridge checks its index on both sides and throws std::out_of_range for 3 and for -1.
    EXPECT_THROW(s.GetBridge(3), std::out_of_range);
    EXPECT_THROW(s.GetBridge(-1), std::out_of_range);
    // The copy shares its bridge objects: the pointers compare equal.
    CBridgeSet copy(s);
    EXPECT_EQ(copy.GetBridge(2), s.GetBridge(2));

    CBridgeSet d;
    EXPECT_EQ(d.m_ID, 0);
    EXPECT_EQ(d.GetDescription(), L"Bridge Set");
    EXPECT_EQ(d.m_nBridge, 0);
    EXPECT_TRUE(d.m_vBridges.empty());
    // A default set has no bridges, so GetFirstBeam throws instead of returning a beam.
    EXPECT_THROW(d.GetFirstBeam(), std::out_of_range);

    struct Case {
        int code;
        const wchar_t* name;
    };
    // Codes 1 to 3 give n-span names; code 4, custom here, and the unknown code 0 both give
    // X-span.
    for (const Case& c :
         {Case{1, L"1-span"}, Case{2, L"2-span"}, Case{3, L"3-span"}, Case{4, L"X-span"}, Case{0, L"X-span"}}) {
        d.m_Config = static_cast<BridgeConfig>(c.code);
        EXPECT_EQ(d.GetConfigName(), c.name);
    }
}

TEST(Linspace, CountAndStepSequences)
{
    struct Case {
        const char* name;
        std::vector<double> got, expected;
    };
    // Linspace takes the count first and returns nothing for fewer than two points. LinspaceStep
    // always appends the end after the whole steps, so an end on a step appears twice (10, 10).
    // Where no whole step fits, the step is zero, or the end is below the start, only the end is
    // returned.
    const std::vector<Case> cases = {
        {"count", Linspace(5, 10, 30), {10, 15, 20, 25, 30}},
        {"descending", Linspace(3, 5, 1), {5, 3, 1}},
        {"tiny spacing", Linspace(3, 1, 1 + 1e-7), {1, 1 + 0.5e-7, 1 + 1e-7}},
        {"count 2", Linspace(2, 0, 1), {0, 1}},
        {"count 1", Linspace(1, 3, 7), {}},
        {"count 0", Linspace(0, 3, 7), {}},
        {"negative count", Linspace(-4, 3, 7), {}},
        {"whole steps", LinspaceStep(0, 10, 2.5), {0, 2.5, 5, 7.5, 10, 10}},
        {"part step", LinspaceStep(0, 11, 2.5), {0, 2.5, 5, 7.5, 10, 11}},
        {"one step", LinspaceStep(0, 2.5, 2.5), {0, 2.5, 2.5}},
        {"shorter than a step", LinspaceStep(0, 1, 2), {1}},
        {"end below start", LinspaceStep(5, 1, 2), {1}},
        {"zero step", LinspaceStep(0, 1, 0), {1}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.got.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < c.got.size(); ++i)
            EXPECT_NEAR(c.got[i], c.expected[i], 1e-12) << c.name << " " << i;
    }
    // Ends are exact.
    std::vector<double> v = Linspace(8, 10.0, 10.7);
    EXPECT_EQ(v.front(), 10.0);
    EXPECT_EQ(v.back(), 10.7);
}

// The parameter is the archive kind, so each test below runs once in binary and once in XML.
class BridgeArchive : public ::testing::TestWithParam<Kind> {};

TEST_P(BridgeArchive, BridgesRebuildTheirBeamAfterLoading)
{
    // The non-ASCII name and the cleared editable flag check that both survive the round trip.
    CBridge custom(7, L"Custom \u00e9", BC_CUSTOM, 0.0);
    custom.m_vSpans = {12.0, 18.0};
    custom.SetupBeam();
    custom.m_bIsEditable = false;
    // The loaded bridge rebuilds its beam from the span list, 12 + 18 = 30 m long.
    CBridge back = qeltest::RoundTrip(GetParam(), custom);
    EXPECT_EQ(back.m_ID, 7);
    EXPECT_EQ(back.GetDescription(), L"Custom \u00e9");
    EXPECT_FALSE(back.m_bIsEditable);
    EXPECT_EQ(back.m_Config, BC_CUSTOM);
    EXPECT_EQ(back.m_vSpans, (std::vector<double>{12.0, 18.0}));
    ASSERT_TRUE(back.GetBeam());
    EXPECT_EQ(back.GetBeam()->m_Length, 30.0);

    // A stale span list on a two-span bridge is replaced by S, S.
    CBridge two(1, L"Two", BC_TWOSPAN, 20.0);
    // The span list is set by hand and does not match the two-span configuration.
    two.m_vSpans = {1.0, 2.0, 3.0};
    std::string data = qeltest::SaveTo(GetParam(), "item", two);
    // A save writes nothing into what it stores (a run may be reading it).
    EXPECT_EQ(two.m_vSpans, (std::vector<double>{1.0, 2.0, 3.0}));
    CBridge loaded;
    qeltest::LoadFrom(GetParam(), data, "item", loaded);
    // On loading, a two-span bridge rebuilds its spans from S = 20, whatever list was stored.
    EXPECT_EQ(loaded.m_vSpans, (std::vector<double>{20.0, 20.0}));
    EXPECT_EQ(loaded.GetBeam()->m_nSpans, 2);
}

TEST_P(BridgeArchive, BridgeSetsRegenerateTheirBridgesAfterLoading)
{
    // 31 by 5 from 20 pulls back to 30, giving three bridges. Read back, the set has m_bByStep
    // false yet keeps the count of three and the step of 5.
    CBridgeSet s(3, L"Set", BC_THREESPAN, 20.0, 31.0, 5.0);
    CBridgeSet back = qeltest::RoundTrip(GetParam(), s);
    EXPECT_EQ(back.m_ID, 3);
    EXPECT_EQ(back.GetDescription(), L"Set");
    EXPECT_FALSE(back.m_bByStep);
    EXPECT_EQ(back.m_nBridge, 3);
    EXPECT_EQ(back.m_StartL, 20.0);
    EXPECT_EQ(back.m_EndL, 30.0);
    EXPECT_EQ(back.m_Config, BC_THREESPAN);
    EXPECT_EQ(back.m_Step, 5.0);
    ExpectSpanLengths(back, {20, 25, 30});
    // The three-span lengths are 2.5 S: 50, 62.5 and 75.
    EXPECT_EQ(back.GetBridgeLengths(), (std::vector<double>{50, 62.5, 75}));
    EXPECT_EQ(back.GetBridge(1)->GetDescription(), L"3-span - 25.000 m span");
}

TEST_P(BridgeArchive, BridgeThroughAnElementPointer)
{
    // Saved through a base pointer, the object must read back as a CBridge with its beam rebuilt,
    // 2 x 15 = 30 m long.
    std::shared_ptr<CElement> e = CBridge::Create(2, L"Poly", BC_TWOSPAN, 15.0);
    std::shared_ptr<CElement> back = qeltest::RoundTrip(GetParam(), e);
    auto b = std::dynamic_pointer_cast<CBridge>(back);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetBeam()->m_Length, 30.0);
}

TEST_P(BridgeArchive, WrongKindAndTruncationAreErrors)
{
    CBridge b(1, L"B", BC_ONESPAN, 10.0);
    std::string data = qeltest::SaveTo(GetParam(), "item", b);
    CBridgeSet asSet;
    // Reading a bridge's data into a set must throw the archive library's exception.
    EXPECT_THROW(qeltest::LoadFrom(GetParam(), data, "item", asSet), boost::archive::archive_exception);
    CBridgeSet s(0, L"S", 4, BC_ONESPAN, 10, 20);
    std::string setData = qeltest::SaveTo(GetParam(), "item", s);
    // The data is cut at half its length and 12 bytes short of its end, and either cut must throw.
    for (size_t cut : {setData.size() / 2, setData.size() - 12}) {
        CBridgeSet t;
        EXPECT_ANY_THROW(qeltest::LoadFrom(GetParam(), setData.substr(0, cut), "item", t)) << cut;
    }
}

// Each instance is named after its kind, which keeps the test names readable.
INSTANTIATE_TEST_SUITE_P(Kinds, BridgeArchive, ::testing::Values(Kind::Binary, Kind::Xml),
                         [](const auto& info) { return std::string(qeltest::KindName(info.param)); });

// Only the first match is replaced. A missing pattern records a failure and the string comes back
// unchanged.
std::string Replace(std::string s, const std::string& from, const std::string& to)
{
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        s.replace(at, from.size(), to);
    return s;
}

// A bridge set is stored as its range and count and builds its bridges when it is read:
// 350 sets of 10,000 three-span bridges are a file of a few hundred kilobytes that would
// build 3,500,000 bridges, over 2 GB. The bridges of all sets are counted as they are
// read, and the set that passes 100,000 is refused before it builds any, however many sets
// follow; the writer refuses the same case.
TEST(BridgeArchiveXml, TheBridgesOfAllSetsOfACaseTogetherAreBounded)
{
    // About 0.5 s on an idle machine.
    constexpr double kMostCpuSeconds = qeltest::kSlowBuild ? 60.0 : 10.0;
    // Ten sets of 10,000 make exactly the 100,000 bound. The eleventh set passes it, so both 11
    // and 350 sets are refused with the same message naming set 11.
    const struct {
        int nSets;
        const wchar_t* refusal;
    } rows[] = {
        {10, nullptr}, // exactly the bound
        {11, L"Bridge set 11 \"S\": its 10,000 bridges make 110,000 with the bridge sets before it; the "
             L"bridge sets of a case make at most 100,000 bridges together"},
        {350, L"Bridge set 11 \"S\": its 10,000 bridges make 110,000 with the bridge sets before it; the "
              L"bridge sets of a case make at most 100,000 bridges together"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.nSets);
        // Sets of two bridges, written and then given 10,000 each in the file.
        std::vector<std::shared_ptr<CBridgeSet>> small;
        for (int i = 1; i <= r.nSets; ++i)
            small.push_back(std::make_shared<CBridgeSet>(i, L"S", 2, BC_THREESPAN, 10.0, 10.5));
        // Two-bridge sets are written, and then each stored count of 2 is edited to 10000. The
        // file therefore claims 10,000 bridges a set without holding them.
        std::string xml = qeltest::SaveTo(Kind::Xml, "item", small);
        small.clear();
        // The 13 is the length of "<m_nBridge>2<". The search resumes at the edited spot, which
        // now reads 10000 and no longer matches.
        for (size_t at = xml.find("<m_nBridge>2<"); at != std::string::npos; at = xml.find("<m_nBridge>2<", at))
            xml.replace(at, 13, "<m_nBridge>10000<");

        std::vector<std::shared_ptr<CBridgeSet>> sets;
        // The peak is reset first so that only this load's allocations count against the limit
        // below.
        qeltest::ResetPeakBytes();
        const long long before = qeltest::LiveBytes();
        const double t0 = qeltest::ThreadCpuSeconds();
        std::wstring refusal;
        try {
            qeltest::LoadFrom(Kind::Xml, xml, "item", sets);
        } catch (const CElementValueError& e) {
            refusal = Utf8ToWide(e.what());
        }
        const double cpu = qeltest::ThreadCpuSeconds() - t0;
        // 100,000 bridges of about 600 bytes each (the bridge, its description, spans and
        // beam) are some 60 MB; the 350 sets unbounded would need over 2 GB.
        EXPECT_LT(static_cast<double>(qeltest::PeakBytes() - before), 160e6);
        EXPECT_LT(cpu, kMostCpuSeconds);
        if (!r.refusal) {
            EXPECT_EQ(refusal, L"");
            ASSERT_EQ(sets.size(), 10u);
            // The tenth set is built in full, and its last bridge has the end span 10.5.
            EXPECT_EQ(sets[9]->m_vBridges.size(), 10000u);
            EXPECT_DOUBLE_EQ(sets[9]->GetBridge(9999)->m_SpanLength, 10.5);
            continue;
        }
        EXPECT_EQ(refusal, r.refusal);
    }

    // The writer refuses eleven full sets, as the reader would.
    std::vector<std::shared_ptr<CBridgeSet>> full;
    // Eleven sets of 10,000 can be built in memory, so the refusal must come from saving them,
    // with the same message in both formats.
    for (int i = 1; i <= 11; ++i)
        full.push_back(std::make_shared<CBridgeSet>(i, L"S", 10000, BC_ONESPAN, 10.0, 60.0));
    for (Kind kind : {Kind::Binary, Kind::Xml})
        ExpectError([&] { qeltest::SaveTo(kind, "item", full); },
                    "Bridge set 11 \"S\": its 10,000 bridges make 110,000 with the bridge sets before it; the "
                    "bridge sets of a case make at most 100,000 bridges together",
                    qeltest::KindName(kind));
}

TEST(BridgeArchiveXml, ItemsInOrderAndBadStoredValues)
{
    CBridge b(1, L"B", BC_TWOSPAN, 10.0);
    std::string xml = qeltest::SaveTo(Kind::Xml, "item", b);
    size_t pos = 0;
    // The XML must list the base element, then the configuration, span length and span list, in
    // that order.
    for (const char* item : {"<CElement", "<m_Config>2</m_Config>", "<m_SpanLength>", "<m_vSpans"}) {
        pos = xml.find(item, pos);
        ASSERT_NE(pos, std::string::npos) << item << "\n" << xml;
    }
    // The beam is not stored and is rebuilt on reading.
    EXPECT_EQ(xml.find("m_pBeam"), std::string::npos);
    CBridge loaded;
    // An unknown code 9 read from the file gives a message naming the bridge and the bad value.
    ExpectError([&] { qeltest::LoadFrom(Kind::Xml, Replace(xml, "<m_Config>2<", "<m_Config>9<"), "item", loaded); },
                "Bridge 1 \"B\": the span arrangement is 9, which is no known choice", "bridge code 9");

    CBridgeSet s(0, L"S", 5, BC_ONESPAN, 10, 30);
    std::string sx = qeltest::SaveTo(Kind::Xml, "item", s);
    pos = 0;
    for (const char* item :
         {"<CElement", "<m_StartL>", "<m_EndL>", "<m_nBridge>5</m_nBridge>", "<m_Config>1</m_Config>"}) {
        pos = sx.find(item, pos);
        ASSERT_NE(pos, std::string::npos) << item << "\n" << sx;
    }
    // A set writes only its range, count and configuration; its bridges, step and derived lists
    // are absent.
    for (const char* hidden : {"m_vBridges", "m_bByStep", "m_Step", "m_vBridgeLengths", "m_vSpanLengths"})
        EXPECT_EQ(sx.find(hidden), std::string::npos) << hidden;
    // Zero, negative and the largest int counts must all be refused with CElementValueError.
    for (const char* count : {"<m_nBridge>0<", "<m_nBridge>-3<", "<m_nBridge>2147483647<"}) {
        CBridgeSet t;
        EXPECT_THROW(qeltest::LoadFrom(Kind::Xml, Replace(sx, "<m_nBridge>5<", count), "item", t), CElementValueError)
            << count;
    }
    CBridgeSet t;
    // A set refuses code 4, the case labelled custom, with a message naming the set and the value.
    ExpectError([&] { qeltest::LoadFrom(Kind::Xml, Replace(sx, "<m_Config>1<", "<m_Config>4<"), "item", t); },
                "Bridge set 0 \"S\": the span arrangement is 4, which is no known choice", "custom set");
}

}
