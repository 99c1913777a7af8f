/*
 * Checks a loaded case and the settings against the README's range table, and writes every stored
 * value out as text or as a hash of that text. The check walks the document's lists in a fixed
 * order: bridges, bridge sets, load models, ensembles, then collections. Before each element it
 * gives one CJudge a location with Where, then calls a Judge function. CJudge records only the
 * first failure, and the loops test Ok so they stop once one is found. The value text walks the
 * same lists through the Values overloads into one CText. The settings functions walk
 * GetSettingEntries and read each field as the type its kind names.
 */
#include "tests/fuzz/DocumentedValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "app/doc/QELDoc.h"
#include "core/beam/Beam.h"
#include "core/bridge/Bridge.h"
#include "core/bridge/BridgeSet.h"
#include "core/envelopes/Envelope.h"
#include "core/envelopes/EnvelopeResults.h"
#include "core/loads/LoadModel.h"
#include "core/loads/LoadModelEnsemble.h"
#include "core/reference/ReferenceCollection.h"
#include "core/reference/ReferenceSet.h"
#include "core/settings/SettingEntries.h"
#include "core/settings/Settings.h"
#include "platform/base/CLocale.h"

namespace {

// ---------------------------------------------------------------- the README's table

struct Range {
    // Both limits are inclusive. The test is written as !(v >= lo && v <= hi), so a NaN fails
    // every range: both comparisons are false for it.
    double lo, hi;
    const char* row; // the README's row
};

// "Accepted values" in README.md, row by row; both limits are allowed.
constexpr Range kSpan{0.1, 1000, "span length"};
// Also bounds the number of beam spans and of custom spans. Counts are converted to double before
// the test.
constexpr Range kSpans{1, 1000, "spans of one bridge"};
constexpr Range kEI{1e-6, 1e12, "flexural rigidity EI"};
// Tested against the set's stored bridge count, m_nBridge, not against the size of its list of
// bridges.
constexpr Range kBridges{1, 10000, "bridges of a bridge set"};
constexpr Range kSetStep{0.01, 1000, "bridge-set step"};
constexpr Range kAxleLoad{-10000, 10000, "axle load"};
// Used for axle positions, partial-load starts and the model's first axle position.
constexpr Range kPosition{-1000, 1000, "axle position, partial-load start"};
// Bounds the distance from the rearmost load to the front of the foremost one, computed in
// JudgeLoadModel.
constexpr Range kModelLength{0, 1000, "load model length"};
constexpr Range kAxleWidth{0, 20, "axle width"};
constexpr Range kLaneLoad{-1000, 1000, "uniform and partial uniform load"};
constexpr Range kCover{0, 2000, "partial-load cover"};
// Used for each load's gamma, the three per-kind load factors and the value of each Factor.
constexpr Range kFactor{0, 1000, "factors"};
constexpr Range kApplicable{0, 1e6, "applicable bridge lengths"};
// Each of the three load lists of a model is counted against this separately.
constexpr Range kLoadsOfAKind{0, 1000, "loads of each kind in one load model"};
constexpr Range kOverstress{0.1, 10, "overstress factor"};
constexpr Range kCollectionStep{0.001, 1000, "reference-collection step"};
constexpr Range kStepPoints{1, 100000, "reference-collection step points"};
// The settings' rows.
constexpr Range kPointsPerSpan{21, 10000, "points per span"};
constexpr Range kAxleSpacings{3, 1000, "axle spacings"};
constexpr Range kDecimals{1, 10, "decimal places"};
constexpr Range kDefaultSteps{1, 10000, "default number of steps"};
constexpr Range kStep{0.001, 1000, "stepping step"};
constexpr Range kLineWidth{1, 20, "line width"};
// This range and the plot gaps are found by setting name in the map of
// SettingsOutsideDocumentedRanges.
constexpr Range kDataTip{501, 60000, "data-tip delay"};
constexpr Range kPlotGap{1, 200, "plot gaps"};
// Not a row: a colour is 0x00BBGGRR.
constexpr Range kColour{0, 0xFFFFFF, "colour"};

// The shortest text that reads back as the same double.
std::string Num(double v)
{
    // std::to_chars with no format gives the shortest text that reads back exactly. The longest
    // such form of a double is 24 characters, for example -2.2250738585072014e-308, so 40 is
    // enough and r.ec is not tested. NaN and infinity come out as "nan" and "inf".
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Keeps the first value found outside its range.
class CJudge {
public:
    // Sets the prefix of any later message. Callers set it before each element so that a failure
    // names that element.
    void Where(std::string where) { m_where = std::move(where); }
    // Once m_s holds a message, no later call changes it. The first failure is therefore the one
    // reported, whatever follows it.
    void In(const Range& r, double v, const std::string& what)
    {
        if (m_s.empty() && !(v >= r.lo && v <= r.hi))
            m_s = m_where + ": " + what + " is " + Num(v) + ", outside " + Num(r.lo) + " to " + Num(r.hi) + " (" +
                  r.row + ")";
    }
    // Enum values arrive converted to a 64-bit integer and are compared with the listed choices.
    void OneOf(std::int64_t v, std::initializer_list<std::int64_t> allowed, const std::string& what)
    {
        if (m_s.empty() && std::find(allowed.begin(), allowed.end(), v) == allowed.end())
            m_s = m_where + ": " + what + " is " + std::to_string(v) + ", no choice of the program";
    }
    // A bool is one byte that must hold 0 or 1.
    void Flag(const bool& b, const std::string& what)
    {
        // The byte is copied out instead of reading the bool as a value. A stored 2 is then
        // reported as 2, rather than as whatever the bool would read as.
        unsigned char byte = 0;
        std::memcpy(&byte, &b, 1);
        if (m_s.empty() && byte > 1)
            m_s = m_where + ": the yes/no " + what + " holds " + std::to_string(byte);
    }
    // Used for envelope entries, which have no range but must hold finite numbers.
    void Finite(double v, const std::string& what)
    {
        if (m_s.empty() && !std::isfinite(v))
            m_s = m_where + ": " + what + " is " + Num(v) + ", not a finite number";
    }
    // A failed condition: what is the whole message after the location.
    void True(bool b, const std::string& what)
    {
        if (m_s.empty() && !b)
            m_s = m_where + ": " + what;
    }
    // Ok goes false at the first failure. Loops test it so they stop there, and it guards any
    // dereference that an earlier True check covers.
    bool Ok() const { return m_s.empty(); }
    // Called once, at the end of a top-level check. An empty result means every value passed.
    std::string Take() { return std::move(m_s); }

private:
    // m_where is the location prefix. m_s is empty until the first failure and holds that
    // failure's message after it.
    std::string m_where, m_s;
};

// The position is 1-based and followed by the element's id. For i = 2 and id 7 this gives "bridge
// 3 (id 7)".
std::string Label(const char* kind, size_t i, const CElement& e)
{
    return std::string(kind) + " " + std::to_string(i + 1) + " (id " + std::to_string(e.m_ID) + ")";
}

// A beam must have one EI per span. Each span is bounded below by 0.75 × 0.1 = 0.075, so a side
// span of 0.08 passes although it is below the table's 0.1.
void JudgeBeam(CJudge& j, const CBeam& beam)
{
    j.In(kSpans, static_cast<double>(beam.m_vL.size()), "the number of beam spans");
    j.True(beam.m_vEI.size() == beam.m_vL.size(), "the beam has not one EI per span");
    for (size_t i = 0; i < beam.m_vL.size() && j.Ok(); ++i) {
        // A three-span bridge's side spans are 0.75 of the span length the table bounds.
        j.In({0.75 * kSpan.lo, kSpan.hi, kSpan.row}, beam.m_vL[i], "beam span " + std::to_string(i + 1));
        if (i < beam.m_vEI.size())
            j.In(kEI, beam.m_vEI[i], "EI " + std::to_string(i + 1));
    }
}

// A custom bridge is judged by its span list, and its span length only when it is non-zero. Any
// other arrangement is judged by the span length alone.
void JudgeBridge(CJudge& j, const CBridge& b)
{
    j.OneOf(b.m_Config, {BC_ONESPAN, BC_TWOSPAN, BC_THREESPAN, BC_CUSTOM}, "the span arrangement");
    if (b.m_Config == BC_CUSTOM) {
        // None given: 0.
        if (b.m_SpanLength != 0.0)
            j.In(kSpan, b.m_SpanLength, "the span length");
        j.In(kSpans, static_cast<double>(b.m_vSpans.size()), "the number of spans");
        for (size_t i = 0; i < b.m_vSpans.size() && j.Ok(); ++i)
            j.In(kSpan, b.m_vSpans[i], "span " + std::to_string(i + 1));
    } else {
        j.In(kSpan, b.m_SpanLength, "the span length");
    }
    j.True(b.m_pBeam != nullptr, "no beam");
    // Besides stopping at an earlier failure, this keeps a null m_pBeam from being dereferenced:
    // True has already recorded it as a failure.
    if (j.Ok())
        JudgeBeam(j, *b.m_pBeam);
}

// Example: start 10, end 20, 3 bridges. This passes the range tests, and the step is (20 − 10) /
// (3 − 1) = 5.
void JudgeBridgeSet(CJudge& j, const CBridgeSet& s)
{
    j.OneOf(s.m_Config, {BC_ONESPAN, BC_TWOSPAN, BC_THREESPAN}, "the span arrangement");
    j.In(kSpan, s.m_StartL, "the start span");
    j.In(kSpan, s.m_EndL, "the end span");
    j.True(s.m_StartL <= s.m_EndL, "the end span is below the start span");
    j.In(kBridges, s.m_nBridge, "the number of bridges");
    // The step between two bridges of the set, however the set was made. A file may hold a
    // finer one than the dialogs allow (earlier dialogs wrote any), so only the top binds.
    constexpr Range kStoredSetStep{0.0, kSetStep.hi, kSetStep.row};
    // A single bridge has no step. Testing n > 1 also keeps the division off zero. Ok ensures n is
    // already within 1 to 10000.
    if (j.Ok() && s.m_nBridge > 1)
        j.In(kStoredSetStep, (s.m_EndL - s.m_StartL) / (s.m_nBridge - 1), "the step");
}

// A factor's value uses the common factor range. Its type must be one of four codes.
void JudgeFactor(CJudge& j, const Factor& f, const std::string& what)
{
    j.In(kFactor, f.value, what);
    j.OneOf(f.type, {0, 1, 2, 3}, what + " type");
}

// Counts come first. The loops then stop at the first load out of range, and the model-wide
// factors and choices follow. Only the first failure of all of these is kept.
void JudgeLoadModel(CJudge& j, const CLoadModel& m)
{
    j.In(kLoadsOfAKind, static_cast<double>(m.m_vPL.size()), "the number of axles");
    j.In(kLoadsOfAKind, static_cast<double>(m.m_vUDL.size()), "the number of uniform loads");
    j.In(kLoadsOfAKind, static_cast<double>(m.m_vPUDL.size()), "the number of partial uniform loads");
    // Starting at plus and minus infinity lets the first load set both ends. With no axles and no
    // partial loads, front stays below rear, so the length test is skipped.
    double rear = HUGE_VAL, front = -HUGE_VAL;
    for (size_t i = 0; i < m.m_vPL.size() && j.Ok(); ++i) {
        const auto& p = m.m_vPL[i];
        const std::string n = "axle " + std::to_string(i + 1);
        j.In(kAxleLoad, p.magnitude, n + " load");
        j.In(kPosition, p.location, n + " position");
        j.In(kAxleWidth, p.width, n + " width");
        j.In(kFactor, p.gamma, n + " factor");
        rear = std::min(rear, p.location);
        front = std::max(front, p.location);
    }
    for (size_t i = 0; i < m.m_vUDL.size() && j.Ok(); ++i) {
        j.In(kLaneLoad, m.m_vUDL[i].magnitude, "uniform load " + std::to_string(i + 1));
        j.In(kFactor, m.m_vUDL[i].gamma, "uniform load " + std::to_string(i + 1) + " factor");
    }
    for (size_t i = 0; i < m.m_vPUDL.size() && j.Ok(); ++i) {
        const auto& p = m.m_vPUDL[i];
        const std::string n = "partial load " + std::to_string(i + 1);
        j.In(kLaneLoad, p.magnitude, n);
        j.In(kPosition, p.location, n + " start");
        j.In(kCover, p.cover, n + " cover");
        j.In(kFactor, p.gamma, n + " factor");
        rear = std::min(rear, p.location);
        // A partial load reaches forward by its cover. Axles at 0 and 12 plus a partial load from
        // 5 with cover 20 give rear 0, front 25, length 25.
        front = std::max(front, p.location + p.cover);
    }
    // A failure stops the loops early, leaving rear and front incomplete. The length is then not
    // tested.
    if (j.Ok() && front >= rear)
        j.In(kModelLength, front - rear, "the length from the rearmost to the foremost load");
    JudgeFactor(j, m.m_gDLA, "the dynamic load factor");
    JudgeFactor(j, m.m_gLiveLoad, "the live load factor");
    JudgeFactor(j, m.m_gUnits, "the units factor");
    JudgeFactor(j, m.m_gArbitrary, "the arbitrary factor");
    j.In(kFactor, m.m_GammaPL, "the axle loads factor");
    j.In(kFactor, m.m_GammaUDL, "the uniform loads factor");
    j.In(kFactor, m.m_GammaPUDL, "the partial loads factor");
    j.In(kApplicable, m.m_minL, "the shortest applicable length");
    j.In(kApplicable, m.m_maxL, "the longest applicable length");
    j.In(kPosition, m.m_PointLoadStart, "the first axle position");
    j.OneOf(m.m_WidthFactor, {0, 1, 2}, "the width factor");
    j.OneOf(m.m_lmBridge, {0, 1, 2, 3, 4, 5, 6, 7, 8}, "the bridge rule");
    j.OneOf(m.m_Direction, {TD_FORWARD, TD_REVERSE}, "the direction");
    // The flags are passed by pointer so that Flag can read each one's stored byte.
    for (const auto& [b, name] :
         std::initializer_list<std::pair<const bool*, const char*>>{{&m.m_bAppliesBM, "moments"},
                                                                    {&m.m_bAppliesSF, "shears"},
                                                                    {&m.m_bAppliesR, "reactions"},
                                                                    {&m.m_bUseMinL, "use shortest length"},
                                                                    {&m.m_bUseMaxL, "use longest length"},
                                                                    {&m.m_bAdjustToBridge, "adjust to bridge"},
                                                                    {&m.m_bIsMoving, "moving"}})
        j.Flag(*b, name);
}

// A missing envelope has nothing to judge. The max side is walked first, then the min side.
void JudgeEnvelope(CJudge& j, const CEnvelope* env, const std::string& what)
{
    if (!env)
        return;
    for (const auto* side : {&env->m_vMax, &env->m_vMin})
        for (size_t i = 0; i < side->size() && j.Ok(); ++i) {
            const PointLoadEffect& e = (*side)[i];
            // Named only when one fails: a case holds millions.
            if (std::isfinite(e.val) && std::isfinite(e.xBeam) && std::isfinite(e.xLoadModel))
                continue;
            // The side is told apart by comparing addresses with the max list.
            const std::string n = what + (side == &env->m_vMax ? " max " : " min ") + std::to_string(i + 1);
            j.Finite(e.val, n + " value");
            j.Finite(e.xBeam, n + " station");
            j.Finite(e.xLoadModel, n + " load position");
        }
}

// The beam and bridge of a result are judged like those of the case. The envelope loops test Ok
// themselves, so they run nothing after a failure.
void JudgeResults(CJudge& j, const CEnvelopeResults& r, const std::string& what)
{
    if (r.m_pBeam)
        JudgeBeam(j, *r.m_pBeam);
    if (r.m_pBridge && j.Ok())
        JudgeBridge(j, *r.m_pBridge);
    JudgeEnvelope(j, r.m_pEnvBMD.get(), what + " moment");
    JudgeEnvelope(j, r.m_pEnvSFD.get(), what + " shear");
    for (size_t k = 0; k < r.m_vEnvReaction.size(); ++k)
        JudgeEnvelope(j, r.m_vEnvReaction[k].get(), what + " reaction " + std::to_string(k + 1));
}

// Null models in the ensemble are skipped. The location is set per model so that a message names
// the model within the ensemble.
void JudgeEnsemble(CJudge& j, const CLoadModelEnsemble& e, const std::string& where)
{
    for (size_t k = 0; k < e.m_vLoadModel.size() && j.Ok(); ++k)
        if (e.m_vLoadModel[k]) {
            j.Where(where + ", load model " + std::to_string(k + 1));
            JudgeLoadModel(j, *e.m_vLoadModel[k]);
        }
}

// The step, overstress and flag checks run while the location is still the caller's collection
// label. The member loops below change it with Where, so this order keeps those messages under the
// collection itself.
void JudgeCollection(CJudge& j, const CReferenceCollection& c, const std::string& where)
{
    if (c.m_bByStep) {
        j.In(kCollectionStep, c.m_StepSize, "the step");
        if (c.m_nStepPoints != 0) // a collection stepping by length may keep none
            j.In(kStepPoints, c.m_nStepPoints, "the step points");
    } else {
        j.In(kStepPoints, c.m_nStepPoints, "the step points");
    }
    j.In(kOverstress, c.m_OverstressFactor, "the overstress factor");
    for (const bool* b : {&c.m_bByStep, &c.m_bIsCalculated, &c.m_bUseOverstress, &c.m_bFromEarlierVersion})
        j.Flag(*b, "of the collection");
    // Its members, though each list of the case holds them too, may be stored here alone.
    for (size_t k = 0; k < c.m_vBS.size() && j.Ok(); ++k)
        if (c.m_vBS[k]) {
            j.Where(where + ", bridge set " + std::to_string(k + 1));
            JudgeBridgeSet(j, *c.m_vBS[k]);
        }
    for (size_t k = 0; k < c.m_vLME.size() && j.Ok(); ++k)
        if (c.m_vLME[k])
            JudgeEnsemble(j, *c.m_vLME[k], where + ", ensemble " + std::to_string(k + 1));
    for (size_t i = 0; i < c.m_vRefSet.size() && j.Ok(); ++i) {
        const auto& set = c.m_vRefSet[i];
        if (!set)
            continue;
        const std::string w = where + ", reference set " + std::to_string(i + 1);
        j.Where(w);
        j.In(kOverstress, set->m_OverstressFactor, "the overstress factor");
        // The five lists of results in a reference set, each holding one result per bridge. Null
        // entries are skipped.
        const std::pair<const CReferenceSet::EnvVector*, const char*> lists[] = {
            {&set->m_vLiveLoadCritEnv, "live-load"},
            {&set->m_vOverstressCritEnv, "overstress"},
            {&set->m_vRefCritEnv, "reference"},
            {&set->m_vPropCritEnv, "proposed"},
            {&set->m_vRatios, "ratio"},
        };
        for (const auto& [list, name] : lists)
            for (size_t b = 0; b < list->size() && j.Ok(); ++b)
                if ((*list)[b]) {
                    j.Where(w + ", " + name + " results of bridge " + std::to_string(b + 1));
                    JudgeResults(j, *(*list)[b], "the");
                }
        if (set->m_pBridgeSet && j.Ok()) {
            j.Where(w + ", its bridge set");
            JudgeBridgeSet(j, *set->m_pBridgeSet);
        }
        // The reference and the proposed ensemble of the set, when present.
        for (const auto* pLME : {set->m_pRefLME.get(), set->m_pPropLME.get()})
            if (pLME && j.Ok())
                JudgeEnsemble(j, *pLME, w);
    }
}

// ---------------------------------------------------------------- values as text

// The values as text, or only a hash of them: a case of 25 MB has 200 MB of text.
class CText {
public:
    explicit CText(bool bHash) : m_bHash(bHash) {}

    // In text mode, a value appears as "name=value ", for example "span=12.5 ". Ints and bools
    // arrive converted to double. In hash mode, the name's address and the double's bits are mixed
    // in, so +0 and −0 hash differently.
    CText& operator()(const char* name, double v)
    {
        if (m_bHash) {
            std::uint64_t bits = 0;
            std::memcpy(&bits, &v, sizeof bits);
            Mix(reinterpret_cast<std::uintptr_t>(name)); // the same literal within one process
            Mix(bits);
            return *this;
        }
        m_s += name;
        m_s += '=';
        m_s += Num(v);
        m_s += ' ';
        return *this;
    }
    // The length is mixed in before the characters. The boundary between two strings therefore
    // changes the hash, for example "ab" and "c" against "a" and "bc".
    CText& Str(const char* name, const std::wstring& s)
    {
        if (m_bHash) {
            Mix(reinterpret_cast<std::uintptr_t>(name));
            Mix(s.size());
            for (wchar_t c : s)
                Mix(static_cast<std::uint64_t>(c));
            return *this;
        }
        m_s += name;
        m_s += "=\"" + WideToUtf8(s) + "\" ";
        return *this;
    }
    // The load model an envelope entry names, by its description.
    CText& Model(const CLoadModel* pLM)
    {
        // Each model's part is computed once, through a fresh CText in the same mode, and cached
        // by pointer. The millions of entries that name a model then reuse it. In hash mode, the
        // cached sub-hash is mixed in as a single word.
        const auto [it, bNew] = m_models.try_emplace(pLM);
        if (bNew) {
            CText one(m_bHash);
            one.Str("by", pLM ? pLM->m_Description : L"none");
            // Only one member of the pair is meaningful: m_h in hash mode, m_s in text mode.
            it->second = {one.m_h, one.m_s};
        }
        if (m_bHash)
            Mix(it->second.first);
        else
            m_s += it->second.second;
        return *this;
    }
    CText& Line()
    {
        // Hash mode mixes a fixed word in place of the newline, so the split into lines still
        // changes the hash.
        if (m_bHash)
            Mix(0x0A);
        else
            m_s += '\n';
        return *this;
    }
    // In hash mode, the result is the 64-bit state written in decimal.
    std::string Take() { return m_bHash ? std::to_string(m_h) : std::move(m_s); }

private:
    void Mix(std::uint64_t x)
    {
        // Each word is multiplied into the state and the high bits are folded down. The order of
        // the words therefore changes the result, and so do the values themselves.
        m_h = (m_h ^ (x * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
        m_h ^= m_h >> 31;
    }

    bool m_bHash;
    std::uint64_t m_h = 0x243F6A8885A308D3ull;
    std::string m_s;
    // Keyed by load model address. It maps each address to that model's sub-hash and text, filled
    // by Model.
    std::map<const CLoadModel*, std::pair<std::uint64_t, std::string>> m_models;
};

// Each element starts a new line, so text mode puts one element per line.
void Element(CText& t, const char* kind, const CElement& e)
{
    t.Line();
    t.Str(kind, e.m_Description)("id", e.m_ID)("type", e.m_ElementType)("editable", e.m_bIsEditable);
}

void Values(CText& t, const CBeam& beam)
{
    t("beam", beam.m_Length);
    for (size_t i = 0; i < beam.m_vL.size(); ++i)
        t("L", beam.m_vL[i])("EI", i < beam.m_vEI.size() ? beam.m_vEI[i] : NAN);
    for (double r : beam.m_vR)
        t("R", r);
}

void Values(CText& t, const CBridge& b)
{
    Element(t, "bridge", b);
    t("config", b.m_Config)("span", b.m_SpanLength);
    for (double s : b.m_vSpans)
        t("s", s);
    if (b.m_pBeam)
        Values(t, *b.m_pBeam);
}

void Values(CText& t, const CBridgeSet& s)
{
    Element(t, "set", s);
    // Writes the count of bridges held, not the bridges themselves.
    t("config", s.m_Config)("start", s.m_StartL)("end", s.m_EndL)("n", s.m_nBridge)(
        "bridges", static_cast<double>(s.m_vBridges.size()));
}

void Values(CText& t, const Factor& f)
{
    t.Str("factor", f.desc)("value", f.value)("type", f.type);
}

// The fields are written in a fixed order. Changing that order changes every text and hash made
// from it.
void Values(CText& t, const CLoadModel& m)
{
    Element(t, "model", m);
    t("gamma", m.m_Gamma)("gPL", m.m_GammaPL)("gUDL", m.m_GammaUDL)("gPUDL", m.m_GammaPUDL)("width", m.m_WidthFactor);
    t("BM", m.m_bAppliesBM)("SF", m.m_bAppliesSF)("R", m.m_bAppliesR)("useMin", m.m_bUseMinL)("useMax", m.m_bUseMaxL);
    t("minL", m.m_minL)("maxL", m.m_maxL)("adjust", m.m_bAdjustToBridge)("rule", m.m_lmBridge)("moving", m.m_bIsMoving);
    t("start", m.m_PointLoadStart)("direction", m.m_Direction);
    for (const Factor* f : {&m.m_gDLA, &m.m_gLiveLoad, &m.m_gUnits, &m.m_gArbitrary})
        Values(t, *f);
    for (const auto& u : m.m_vUDL)
        t.Line()("udl", u.magnitude)("g", u.gamma);
    for (const auto& p : m.m_vPL)
        t.Line()("pl", p.magnitude)("at", p.location)("w", p.width)("g", p.gamma);
    for (const auto& p : m.m_vPUDL)
        t.Line()("pudl", p.magnitude)("at", p.location)("cover", p.cover)("g", p.gamma);
}

void Values(CText& t, const CLoadModelEnsemble& e)
{
    Element(t, "ensemble", e);
    for (const auto& m : e.m_vLoadModel)
        if (m)
            Values(t, *m);
}

void Values(CText& t, const CEnvelope* env, const char* name)
{
    if (!env)
        return;
    t.Line();
    t(name, env->m_Type);
    for (const auto* side : {&env->m_vMax, &env->m_vMin})
        for (const PointLoadEffect& e : *side) {
            // Each entry ends with the description of the load model it names, taken from the
            // cache in Model.
            t("v", e.val)("x", e.xBeam)("lm", e.xLoadModel)("t", e.type).Model(e.pLM.get());
        }
}

void Values(CText& t, const CEnvelopeResults& r)
{
    t.Line()("results", static_cast<double>(r.m_nAnalyses))("reactions", r.m_nReactions)("augments", r.m_nAugments)(
        "beamResults", r.m_nBeamResults);
    if (r.m_pBridge)
        Values(t, *r.m_pBridge);
    if (r.m_pBeam)
        Values(t, *r.m_pBeam);
    Values(t, r.m_pEnvBMD.get(), "BMD");
    Values(t, r.m_pEnvSFD.get(), "SFD");
    for (const auto& env : r.m_vEnvReaction)
        Values(t, env.get(), "R");
}

// Collection members are written here, where the collection holds them, as well as in the case's
// own lists.
void Values(CText& t, const CReferenceCollection& c)
{
    Element(t, "collection", c);
    t("byStep", c.m_bByStep)("step", c.m_StepSize)("points", c.m_nStepPoints)("calculated", c.m_bIsCalculated)(
        "earlier", c.m_bFromEarlierVersion)("compared", c.m_bIsCompared)("overstress", c.m_bUseOverstress)(
        "factor", c.m_OverstressFactor)("useLM", c.m_bUseLM)("multiplier", c.m_Multiplier);
    for (const auto& s : c.m_vBS)
        if (s)
            Values(t, *s);
    for (const auto& e : c.m_vLME)
        if (e)
            Values(t, *e);
    for (const auto& set : c.m_vRefSet) {
        if (!set)
            continue;
        t.Line()("refset", set->m_bIsCalculated)("overstress", set->m_bUseOverstress)(
            "factor", set->m_OverstressFactor)("useLM", set->m_bUseLM)("ratios", set->m_bIsRatioCalculated)(
            "combined", set->m_bRefCombined);
        if (set->m_pBridgeSet)
            Values(t, *set->m_pBridgeSet);
        for (const auto* e : {set->m_pRefLME.get(), set->m_pPropLME.get()})
            if (e)
                Values(t, *e);
        for (const auto* list : {&set->m_vLiveLoadCritEnv, &set->m_vOverstressCritEnv, &set->m_vRefCritEnv,
                                 &set->m_vPropCritEnv, &set->m_vRatios}) {
            // Each list's size is written even when it is zero, so moving results between lists
            // changes the text.
            t.Line()("list", static_cast<double>(list->size()));
            for (const auto& r : *list)
                if (r)
                    Values(t, *r);
        }
    }
}

}

// The document's own lists are dereferenced without a null test, so each entry must point to an
// element. Each list is visited only while no failure has been found.
std::string CaseOutsideDocumentedRanges(const CQELDoc& doc)
{
    CJudge j;
    for (size_t i = 0; i < doc.m_vBridge.size() && j.Ok(); ++i) {
        j.Where(Label("bridge", i, *doc.m_vBridge[i]));
        JudgeBridge(j, *doc.m_vBridge[i]);
    }
    for (size_t i = 0; i < doc.m_vBridgeSet.size() && j.Ok(); ++i) {
        j.Where(Label("bridge set", i, *doc.m_vBridgeSet[i]));
        JudgeBridgeSet(j, *doc.m_vBridgeSet[i]);
    }
    for (size_t i = 0; i < doc.m_vLoadModel.size() && j.Ok(); ++i) {
        j.Where(Label("load model", i, *doc.m_vLoadModel[i]));
        JudgeLoadModel(j, *doc.m_vLoadModel[i]);
    }
    for (size_t i = 0; i < doc.m_vLoadModelEnsemble.size() && j.Ok(); ++i)
        JudgeEnsemble(j, *doc.m_vLoadModelEnsemble[i], Label("ensemble", i, *doc.m_vLoadModelEnsemble[i]));
    for (size_t i = 0; i < doc.m_vRefCollection.size() && j.Ok(); ++i) {
        const std::string where = Label("collection", i, *doc.m_vRefCollection[i]);
        j.Where(where);
        JudgeCollection(j, *doc.m_vRefCollection[i], where);
    }
    return j.Take();
}

// Each entry's pField gives the address of its field in s, read as the type its kind names.
// Booleans are judged as bytes and colours by the colour range. Files are not judged. An integer
// or real without a row in the map is itself a failure.
std::string SettingsOutsideDocumentedRanges(CSettings& s)
{
    const std::map<std::wstring, Range> rows = {
        {L"General.DecimalPlaces.FACTOR", kDecimals},
        {L"General.DecimalPlaces.DISTANCE", kDecimals},
        {L"General.DecimalPlaces.SPAN", kDecimals},
        {L"General.DecimalPlaces.GVW", kDecimals},
        {L"General.DecimalPlaces.VEHLENGTH", kDecimals},
        {L"Analysis.NPOINTS_ALONG_BEAM", kPointsPerSpan},
        {L"Analysis.NO_AXLE_SPACINGS", kAxleSpacings},
        {L"Analysis.Stepping.STEPSIZE", kStep},
        {L"Analysis.Stepping.NSTEPS", kDefaultSteps},
        {L"Plot.LINEWIDTH", kLineWidth},
        {L"Plot.DATATIPDELAY", kDataTip},
        {L"Plot.Gap.TOP", kPlotGap},
        {L"Plot.Gap.BTM", kPlotGap},
        {L"Plot.Gap.LEFT", kPlotGap},
        {L"Plot.Gap.RIGHT", kPlotGap},
        {L"Plot.Gap.BETWN", kPlotGap},
    };
    CJudge j;
    j.Where("settings");
    for (const SettingEntry& e : GetSettingEntries()) {
        const std::string name = WideToUtf8(e.sName);
        void* p = e.pField(s);
        const auto row = rows.find(e.sName);
        switch (e.kind) {
        case SettingKind::Bool: j.Flag(*static_cast<const bool*>(p), name); break;
        case SettingKind::Colour: j.In(kColour, *static_cast<const std::uint32_t*>(p), name); break;
        case SettingKind::Integer:
        case SettingKind::Real:
            if (row == rows.end()) {
                j.True(false, name + " has no row in the runner's table of the README's ranges");
                break;
            }
            j.In(row->second,
                 e.kind == SettingKind::Real ? *static_cast<const double*>(p) : *static_cast<const int*>(p), name);
            break;
        case SettingKind::File: break;
        }
    }
    return j.Take();
}

// The case's reference and notes come first. The lists follow in the same order as in the range
// check.
std::string CaseValueText(const CQELDoc& doc, bool bHash)
{
    CText t(bHash);
    t.Str("case", doc.m_sCaseRef).Str("notes", doc.m_sCaseNotes);
    for (const auto& p : doc.m_vBridge)
        Values(t, *p);
    for (const auto& p : doc.m_vBridgeSet)
        Values(t, *p);
    for (const auto& p : doc.m_vLoadModel)
        Values(t, *p);
    for (const auto& p : doc.m_vLoadModelEnsemble)
        Values(t, *p);
    for (const auto& p : doc.m_vRefCollection)
        Values(t, *p);
    return t.Take();
}

// Always plain text, one "name=value" line per entry in GetSettingEntries order. Booleans are
// written by value, as 1 or 0, unlike Flag, which reads the byte.
std::string SettingsValueText(CSettings& s)
{
    std::string text;
    for (const SettingEntry& e : GetSettingEntries()) {
        const void* p = e.pField(s);
        text += WideToUtf8(e.sName) + "=";
        switch (e.kind) {
        case SettingKind::Bool: text += *static_cast<const bool*>(p) ? "1" : "0"; break;
        case SettingKind::Integer: text += std::to_string(*static_cast<const int*>(p)); break;
        case SettingKind::Real: text += Num(*static_cast<const double*>(p)); break;
        case SettingKind::Colour: text += std::to_string(*static_cast<const std::uint32_t*>(p)); break;
        case SettingKind::File: text += WideToUtf8(*static_cast<const std::wstring*>(p)); break;
        }
        text += '\n';
    }
    return text;
}
