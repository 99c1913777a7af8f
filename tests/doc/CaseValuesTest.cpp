// Hostile numbers in a case file: every field the user or a file sets, every value a hand
// edit or a typing slip can produce, in both formats, through the reader and the writer.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/doc/CaseFile.h"
#include "core/bounds/Bounds.h"
#include "core/bounds/ElementChecks.h"
#include "core/bridge/Bridge.h"
#include "core/bridge/BridgeSet.h"
#include "core/loads/LoadModel.h"
#include "core/loads/LoadModelEnsemble.h"
#include "core/reference/ReferenceCollection.h"
#include "platform/base/CLocale.h"

namespace {

// Exactly representable and inside every range below, so it can be found in the file.
constexpr double kMarker = 7.625;

// One entry per numeric field under test: bound gives the accepted range, build makes a case with
// kMarker in that field so the archive can be searched for it, at reaches the same double in any
// case, and refusal is the text the error message must start with.
struct Field {
    const char* name;
    const RealBound* bound;
    std::function<void(CaseContents&)> build; // a case whose field holds kMarker
    // Returns a reference, so the one accessor both reads the value back after a file is opened
    // and writes a hostile value into a case before it is saved.
    std::function<double&(CaseContents&)> at;
    const wchar_t* refusal; // the start of the message for a refused value
    // A load model keeps its front at 0: reading moves every position by the same amount.
    bool bShifted = false;
};

// A small case with one bridge, one bridge set, one load model and one reference collection; the
// accessors in kFields index into these, so each must stay present for every entry to reach its
// field.
CaseContents Base()
{
    CaseContents c;
    c.m_vBridge.push_back(std::make_shared<CBridge>(1, L"One", BC_ONESPAN, 20.0));
    c.m_vBridgeSet.push_back(std::make_shared<CBridgeSet>(1, L"Set", 3, BC_TWOSPAN, 10.0, 30.0));
    auto lm = std::make_shared<CLoadModel>(1, L"Truck");
    // Two axles, so axle 2 (index 1) exists for the axle load and axle position entries; the
    // uniform and partial uniform loads give index 0 for their entries.
    lm->AddPointLoad(100.0, 0.0, 1.8);
    lm->AddPointLoad(120.0, 4.0, 1.8);
    lm->AddUDL(5.0);
    lm->AddPartialUDL(6.0, 1.0, 3.0);
    c.m_vLoadModel.push_back(lm);
    // Steps by length (0.5) with no step count given; the last two tests rely on this shape, where
    // the count is kept but not used.
    auto rc = std::make_shared<CReferenceCollection>(1, L"RC", Stepping{.bByStep = true, .step = 0.5, .nSteps = 0});
    c.m_vRefCollection.push_back(rc);
    return c;
}

// Shorthand for the only load model Base adds; it assumes the vector is not empty.
CLoadModel& Model(CaseContents& c)
{
    return *c.m_vLoadModel[0];
}

// Entries with a trailing true are positions that reading moves, so the test does not compare
// their read-back value with the one written.
const Field kFields[] = {
    {"span length", &Bounds::Span,
     [](CaseContents& c) { c.m_vBridge[0] = std::make_shared<CBridge>(1, L"One", BC_ONESPAN, kMarker); },
     [](CaseContents& c) -> double& { return c.m_vBridge[0]->m_SpanLength; }, L"Bridge 1 \"One\": the span length"},
    {"custom span", &Bounds::Span,
     [](CaseContents& c) {
         // The marker is the second span, and the refusal text counts spans from 1, so it names
         // span 2.
         auto b = std::make_shared<CBridge>(3, L"20 m single span", BC_CUSTOM, 20.0);
         b->m_vSpans = {20.0, kMarker};
         b->SetupBeam();
         c.m_vBridge[0] = b;
     },
     [](CaseContents& c) -> double& { return c.m_vBridge[0]->m_vSpans[1]; }, L"Bridge 3 \"20 m single span\": span 2"},
    {"set start", &Bounds::Span,
     [](CaseContents& c) {
         // Only the probed end holds the marker. The other end is 1000.0 here and 0.1 in the next
         // entry, so the first match of the marker in the archive is the field under test.
         c.m_vBridgeSet[0] = std::make_shared<CBridgeSet>(1, L"Set", 3, BC_TWOSPAN, kMarker, 1000.0);
     },
     [](CaseContents& c) -> double& { return c.m_vBridgeSet[0]->m_StartL; },
     L"Bridge set 1 \"Set\": the start span length"},
    {"set end", &Bounds::Span,
     [](CaseContents& c) { c.m_vBridgeSet[0] = std::make_shared<CBridgeSet>(1, L"Set", 3, BC_TWOSPAN, 0.1, kMarker); },
     [](CaseContents& c) -> double& { return c.m_vBridgeSet[0]->m_EndL; },
     L"Bridge set 1 \"Set\": the end span length"},
    {"axle load", &Bounds::AxleLoad, [](CaseContents& c) { Model(c).m_vPL[1].magnitude = kMarker; },
     [](CaseContents& c) -> double& { return Model(c).m_vPL[1].magnitude; }, L"Load model 1 \"Truck\": axle 2 load"},
    {"axle position", &Bounds::AxlePosition, [](CaseContents& c) { Model(c).m_vPL[1].location = kMarker; },
     [](CaseContents& c) -> double& { return Model(c).m_vPL[1].location; }, L"Load model 1 \"Truck\": axle 2 position",
     true},
    {"axle width", &Bounds::AxleWidth, [](CaseContents& c) { Model(c).m_vPL[0].width = kMarker; },
     [](CaseContents& c) -> double& { return Model(c).m_vPL[0].width; }, L"Load model 1 \"Truck\": axle 1 width"},
    {"axle factor", &Bounds::Factor, [](CaseContents& c) { Model(c).m_vPL[0].gamma = kMarker; },
     [](CaseContents& c) -> double& { return Model(c).m_vPL[0].gamma; }, L"Load model 1 \"Truck\": axle 1 factor"},
    {"uniform load", &Bounds::LaneLoad, [](CaseContents& c) { Model(c).m_vUDL[0].magnitude = kMarker; },
     [](CaseContents& c) -> double& { return Model(c).m_vUDL[0].magnitude; },
     L"Load model 1 \"Truck\": uniform load 1"},
    {"partial load", &Bounds::LaneLoad, [](CaseContents& c) { Model(c).m_vPUDL[0].magnitude = kMarker; },
     [](CaseContents& c) -> double& { return Model(c).m_vPUDL[0].magnitude; },
     L"Load model 1 \"Truck\": partial uniform load 1"},
    {"partial start", &Bounds::AxlePosition, [](CaseContents& c) { Model(c).m_vPUDL[0].location = kMarker; },
     [](CaseContents& c) -> double& { return Model(c).m_vPUDL[0].location; },
     L"Load model 1 \"Truck\": partial uniform load 1 start", true},
    {"partial cover", &Bounds::LoadCover, [](CaseContents& c) { Model(c).m_vPUDL[0].cover = kMarker; },
     [](CaseContents& c) -> double& { return Model(c).m_vPUDL[0].cover; },
     L"Load model 1 \"Truck\": partial uniform load 1 cover", true},
    {"DLA factor", &Bounds::Factor, [](CaseContents& c) { Model(c).m_gDLA.value = kMarker; },
     [](CaseContents& c) -> double& { return Model(c).m_gDLA.value; },
     L"Load model 1 \"Truck\": the dynamic load factor"},
    {"axle loads factor", &Bounds::Factor, [](CaseContents& c) { Model(c).m_GammaPL = kMarker; },
     [](CaseContents& c) -> double& { return Model(c).m_GammaPL; }, L"Load model 1 \"Truck\": the axle loads factor"},
    {"shortest length", &Bounds::ApplicableLength, [](CaseContents& c) { Model(c).m_minL = kMarker; },
     [](CaseContents& c) -> double& { return Model(c).m_minL; },
     L"Load model 1 \"Truck\": the shortest applicable length"},
    {"first axle position", &Bounds::AxlePosition, [](CaseContents& c) { Model(c).m_PointLoadStart = kMarker; },
     [](CaseContents& c) -> double& { return Model(c).m_PointLoadStart; },
     L"Load model 1 \"Truck\": the first axle position"},
    {"collection step", &Bounds::CollectionStep, [](CaseContents& c) { c.m_vRefCollection[0]->m_StepSize = kMarker; },
     [](CaseContents& c) -> double& { return c.m_vRefCollection[0]->m_StepSize; },
     L"Reference collection 1 \"RC\": the step"},
    {"overstress factor", &Bounds::OverstressFactor,
     [](CaseContents& c) { c.m_vRefCollection[0]->m_OverstressFactor = kMarker; },
     [](CaseContents& c) -> double& { return c.m_vRefCollection[0]->m_OverstressFactor; },
     L"Reference collection 1 \"RC\": the overstress factor"},
};

// Values a hand edit or typing slip can produce: NaN, both infinities, zero, a negative value,
// huge and tiny magnitudes, the bound's two ends, and the nearest doubles just beyond each end.
// This tests both sides of every end, whatever InBound does at the end itself.
std::vector<double> HostileValues(const RealBound& b)
{
    const double inf = std::numeric_limits<double>::infinity();
    return {std::nan(""),
            inf,
            -inf,
            0.0,
            -1.0,
            1e300,
            -1e300,
            1e-300,
            b.lo,
            b.hi,
            std::nextafter(b.lo, -inf),
            std::nextafter(b.hi, inf)};
}

// The archive of the case with the marker's first bytes or text replaced by v (a bridge of
// one arrangement also keeps the spans it builds, after its span length).
std::string WithValue(const std::string& archive, bool bBinary, double v)
{
    std::string out = archive;
    // The binary archive holds the double as raw bytes, so the marker's sizeof(double) bytes are
    // located and overwritten in place and the archive keeps its length.
    if (bBinary) {
        char from[sizeof(double)], to[sizeof(double)];
        std::memcpy(from, &kMarker, sizeof from);
        std::memcpy(to, &v, sizeof to);
        // The first match is taken, which is why the marker must not occur earlier in the archive.
        // A missing marker is reported as a failure, and the archive is then returned unchanged.
        const std::size_t at = out.find(std::string(from, sizeof from));
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos)
            out.replace(at, sizeof from, to, sizeof to);
        return out;
    }
    // In XML the value is element text, so '>' followed by the marker's text finds the start of
    // its content. 7.625 prints exactly, so this text is what the writer produced.
    const std::size_t at = out.find(">7.625");
    EXPECT_NE(at, std::string::npos);
    if (at == std::string::npos)
        return out;
    // Everything up to the next '<' is replaced, so a shorter or longer text still leaves the
    // closing tag intact.
    const std::size_t end = out.find('<', at);
    // Non-finite values are spelled as words the XML reader must refuse. Finite values get 17
    // significant digits, enough for the same double to read back exactly.
    const std::string text = std::isnan(v)   ? "nan"
                             : std::isinf(v) ? (v > 0 ? "inf" : "-inf")
                                             : FormatDoubleC("%.17g", v);
    out.replace(at + 1, end - at - 1, text);
    return out;
}

// The parameter is true for the binary format and false for XML, so each test runs once per
// format.
class CaseValues : public ::testing::TestWithParam<bool> {};

TEST_P(CaseValues, EveryFieldReadsBackInRangeAndIsRefusedOutOfItNamingElementAndField)
{
    const bool bBinary = GetParam();
    for (const Field& f : kFields) {
        CaseContents marked = Base();
        f.build(marked);
        // Written once per field; each hostile value is patched into a fresh copy of this archive.
        std::string archive = MakeCaseFileData(marked, bBinary);
        if (bBinary)
            archive.resize(archive.size() - CaseTrailerSize); // a plain archive, as older files are
        for (const double v : HostileValues(*f.bound)) {
            SCOPED_TRACE(std::string(f.name) + " = " + FormatDoubleC("%.17g", v));
            const std::string crafted = WithValue(archive, bBinary, v);
            CaseContents back;
            // An in-range value must open. The only refusal allowed is the check on the model's
            // whole length, which a shifted position can trip.
            if (InBound(*f.bound, v)) {
                try {
                    ReadCaseFileData(crafted, back);
                } catch (const CElementValueError& e) {
                    // A position in range alone can still make the model longer than any is.
                    EXPECT_TRUE(f.bShifted) << e.what();
                    EXPECT_NE(Utf8ToWide(e.what()).find(L"the length from the rearmost to the foremost load is"),
                              std::wstring::npos)
                        << e.what();
                    continue;
                }
                // Shifted fields move on reading, so only the round trip below checks them.
                if (!f.bShifted) {
                    EXPECT_EQ(f.at(back), v);
                }
                // What opened saves and reopens as the same case.
                const std::string saved = MakeCaseFileData(back, bBinary);
                CaseContents again;
                ASSERT_NO_THROW(ReadCaseFileData(saved, again));
                EXPECT_EQ(f.at(again), f.at(back));
                // The second save must match the first byte for byte, so writing and reading
                // settle after a single read.
                EXPECT_EQ(MakeCaseFileData(again, bBinary), saved);
                continue;
            }
            // Only out-of-range values get here. Binary carries NaN and the infinities as bytes,
            // so they reach the element check. In XML they are words the reader does not parse.
            if (!bBinary && !std::isfinite(v)) {
                // The XML reader takes no text that is not a number: the file is damaged.
                EXPECT_THROW(ReadCaseFileData(crafted, back), CCaseArchiveError);
                continue;
            }
            try {
                ReadCaseFileData(crafted, back);
                ADD_FAILURE() << "read";
            } catch (const CElementValueError& e) {
                const std::wstring what = Utf8ToWide(e.what());
                // rfind at position 0 checks that the message begins with the field's refusal
                // text.
                EXPECT_EQ(what.rfind(f.refusal, 0), 0u) << e.what();
                // The range text comes from BoundText, so the expectation follows any change to
                // the bound.
                EXPECT_NE(what.find(L"it must be from " + BoundText(*f.bound)), std::wstring::npos) << e.what();
            }
            // The writer refuses what the reader would, before anything is written.
            CaseContents bad = Base();
            f.build(bad);
            // The bad value is set straight through the accessor, so the writer's own check is
            // what refuses it.
            f.at(bad) = v;
            EXPECT_THROW(MakeCaseFileData(bad, bBinary), CElementValueError);
        }
    }
}

// Each case spoils one enum or count, and the writer must refuse it with exactly the message
// given. Only writing is exercised here.
TEST_P(CaseValues, StoredChoicesOutsideTheirListAreRefused)
{
    const bool bBinary = GetParam();
    struct Case {
        std::function<void(CaseContents&)> spoil;
        const wchar_t* message;
    };
    // static_cast forces enum fields to numbers outside their lists. Counts appear in the messages
    // with thousands separators, as in 10,001.
    const Case cases[] = {
        {[](CaseContents& c) { Model(c).m_lmBridge = static_cast<BridgeRule>(9); },
         L"Load model 1 \"Truck\": the bridge rule is 9, which is no known choice"},
        {[](CaseContents& c) { Model(c).m_Direction = static_cast<TravelDirection>(-1); },
         L"Load model 1 \"Truck\": the direction is -1, which is no known choice"},
        {[](CaseContents& c) { Model(c).m_WidthFactor = 3; },
         L"Load model 1 \"Truck\": the width factor is 3, which is no known choice"},
        {[](CaseContents& c) { Model(c).m_gUnits.type = 7; },
         L"Load model 1 \"Truck\": the units factor type is 7, which is no known choice"},
        {[](CaseContents& c) { c.m_vBridgeSet[0]->m_nBridge = 10001; },
         L"Bridge set 1 \"Set\": the number of bridges is 10,001; it must be from 1 to 10,000"},
        {[](CaseContents& c) {
             // bByStep is cleared first, because with it set a count of 0 is accepted as none
             // given (see the last test).
             c.m_vRefCollection[0]->m_bByStep = false;
             c.m_vRefCollection[0]->m_nStepPoints = 0;
         },
         L"Reference collection 1 \"RC\": the number of step points is 0; it must be from 1 to 100,000"},
    };
    for (const Case& c : cases) {
        CaseContents bad = Base();
        c.spoil(bad);
        // ADD_FAILURE is reached only if the write did not throw. The message must match in full,
        // not just as a prefix.
        try {
            MakeCaseFileData(bad, bBinary);
            ADD_FAILURE() << WideToUtf8(c.message);
        } catch (const CElementValueError& e) {
            EXPECT_EQ(Utf8ToWide(e.what()), c.message);
        }
    }
}

// A custom bridge builds nothing from its span length, but the bridge rules and the
// overstress load read it: a NaN there opened, saved, and the saved file was refused. It
// is in range or 0 (none given), on reading and writing alike.
TEST_P(CaseValues, ACustomBridgesSpanLengthIsInRangeOrNone)
{
    const bool bBinary = GetParam();
    CaseContents marked = Base();
    // The span length carries the marker, and the spans hold other values, so the patch lands on
    // the span length alone.
    auto b = std::make_shared<CBridge>(3, L"Odd spans", BC_CUSTOM, kMarker);
    b->m_vSpans = {12.0, 18.0};
    b->SetupBeam();
    marked.m_vBridge[0] = b;
    std::string archive = MakeCaseFileData(marked, bBinary);
    if (bBinary)
        archive.resize(archive.size() - CaseTrailerSize);
    const double inf = std::numeric_limits<double>::infinity();
    // 0 stands for none given; the rest mix values Bounds::Span takes and refuses, plus NaN and
    // the infinities.
    for (const double v : {0.0, 0.1, 1000.0, std::nan(""), inf, -inf, -1.0, 0.05, 1000.5}) {
        SCOPED_TRACE(v);
        // Acceptance is computed from the bound, so a change to Bounds::Span moves which listed
        // values must pass.
        const bool bAccepted = v == 0.0 || InBound(Bounds::Span, v);
        CaseContents back;
        if (bAccepted) {
            ASSERT_NO_THROW(ReadCaseFileData(WithValue(archive, bBinary, v), back));
            EXPECT_EQ(back.m_vBridge[0]->m_SpanLength, v);
            // Reading must keep the custom spans and not rebuild them from the span length.
            EXPECT_EQ(back.m_vBridge[0]->m_vSpans, (std::vector<double>{12.0, 18.0}));
            CaseContents again;
            EXPECT_NO_THROW(ReadCaseFileData(MakeCaseFileData(back, bBinary), again));
            continue;
        }
        if (bBinary || std::isfinite(v)) {
            try {
                ReadCaseFileData(WithValue(archive, bBinary, v), back);
                ADD_FAILURE() << "read";
            } catch (const CElementValueError& e) {
                EXPECT_EQ(std::string(e.what()).rfind("Bridge 3 \"Odd spans\": the span length is ", 0), 0u)
                    << e.what();
            }
        } else {
            EXPECT_THROW(ReadCaseFileData(WithValue(archive, bBinary, v), back), CCaseArchiveError);
        }
        // b is shared with marked, so this changes the case written next. The archive was made
        // before the loop, so later patches are unaffected.
        b->m_SpanLength = v;
        EXPECT_THROW(MakeCaseFileData(marked, bBinary), CElementValueError);
    }
}

// A collection that steps by length keeps a count it does not use: 0 (none given, as
// earlier programs wrote) or one in range; never a count no dialog takes.
TEST_P(CaseValues, TheStepPointsOfACollectionThatStepsByLengthAreRead)
{
    const bool bBinary = GetParam();
    CaseContents c = Base();
    // An in-range count, so the writer takes it, chosen so its text and bytes can be found and
    // replaced.
    c.m_vRefCollection[0]->m_nStepPoints = 77777;
    std::string archive = MakeCaseFileData(c, bBinary);
    if (bBinary)
        archive.resize(archive.size() - CaseTrailerSize);
    // 0, 1 and 100000 must be read; 100001, -1 and the largest int32 must be refused, per the
    // range in the expected message.
    for (const std::int32_t n : {0, 1, 100000, 100001, -1, 2147483647}) {
        SCOPED_TRACE(n);
        std::string crafted = archive;
        if (bBinary) {
            const std::int32_t from = 77777;
            // The count is stored as a 32-bit integer, and its bytes are taken from memory in
            // native order, so the search matches them directly.
            const size_t at = crafted.find(std::string(reinterpret_cast<const char*>(&from), sizeof from));
            ASSERT_NE(at, std::string::npos);
            crafted.replace(at, sizeof n, reinterpret_cast<const char*>(&n), sizeof n);
        } else {
            const size_t at = crafted.find(">77777<");
            ASSERT_NE(at, std::string::npos);
            // Five characters replace exactly the digits of 77777 and leave '>' and '<' in place;
            // a longer number such as 2147483647 simply lengthens the text.
            crafted.replace(at + 1, 5, std::to_string(n));
        }
        CaseContents back;
        if (n == 0 || InBound(Bounds::CollectionStepPoints, n)) {
            ASSERT_NO_THROW(ReadCaseFileData(crafted, back));
            EXPECT_EQ(back.m_vRefCollection[0]->m_nStepPoints, n);
            continue;
        }
        try {
            ReadCaseFileData(crafted, back);
            ADD_FAILURE() << "read";
        } catch (const CElementValueError& e) {
            EXPECT_EQ(Utf8ToWide(e.what()), L"Reference collection 1 \"RC\": the number of step points is " +
                                                BoundNumber(n) + L"; it must be from 1 to 100,000");
        }
        // c is reused. Only refused counts are set into it, and the archive patched above was
        // built before the loop.
        c.m_vRefCollection[0]->m_nStepPoints = n;
        EXPECT_THROW(MakeCaseFileData(c, bBinary), CElementValueError);
    }
}

// Test names end in Binary or Xml instead of the parameter's index.
INSTANTIATE_TEST_SUITE_P(Kinds, CaseValues, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Binary" : "Xml"); });

}
