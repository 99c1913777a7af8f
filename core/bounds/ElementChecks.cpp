/*
 * Tests the values of case elements, and the numbers of stored results, against the ranges in
 * Bounds.h and turns the first failure into a message. Each check builds a CFirst, chains its
 * tests in a fixed order and takes the first refusal, so the order of the calls is the order in
 * which faults in the data are reported. Loops over lists stop at their first refusal. The results
 * checks look for numbers that are not finite and name the entry by its place, counted from 1.
 * ThrowIfRefused turns a non-empty refusal into a CElementValueError headed by the element's
 * label.
 */
#include "core/bounds/ElementChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "core/beam/Beam.h"
#include "core/beam/MbrResults.h"
#include "core/bounds/Bounds.h"
#include "core/bridge/Bridge.h"
#include "core/bridge/BridgeSet.h"
#include "core/envelopes/EnvelopeResults.h"
#include "core/loads/LoadModel.h"
#include "core/reference/ReferenceCollection.h"
#include "core/reference/ReferenceSet.h"
#include "platform/base/CLocale.h"

namespace {

// A chain of checks that keeps the first refusal.
class CFirst {
public:
    // Every test does nothing once a refusal is held, so a later test never replaces the first
    // message; each returns *this so that tests chain.
    CFirst& Real(const RealBound& b, double v, const std::wstring& what)
    {
        if (m_s.empty())
            m_s = BoundRefusal(b, v, what);
        return *this;
    }
    CFirst& Int(const IntBound& b, std::int64_t v, const std::wstring& what)
    {
        if (m_s.empty())
            m_s = BoundRefusal(b, v, what);
        return *this;
    }
    // A stored choice: one of the values listed.
    CFirst& Choice(std::int64_t v, std::initializer_list<std::int64_t> allowed, const std::wstring& what)
    {
        if (!m_s.empty())
            return *this;
        // An exact match against each listed value: a factor type of 4 against {0, 1, 2, 3} gives
        // "the dynamic load factor type is 4, which is no known choice".
        for (std::int64_t a : allowed)
            if (a == v)
                return *this;
        m_s = what + L" is " + std::to_wstring(v) + L", which is no known choice";
        return *this;
    }
    // A value the program computes and keeps: finite and not below zero.
    CFirst& Computed(double v, const std::wstring& what)
    {
        // The negated form refuses NaN too, since every comparison with NaN is false; infinities
        // fail isfinite.
        if (m_s.empty() && !(std::isfinite(v) && v >= 0.0))
            m_s = what + L" is not a number of zero or more";
        return *this;
    }
    // A stored result, a restraint: any finite number.
    CFirst& Finite(double v, const std::wstring& what)
    {
        if (m_s.empty() && !std::isfinite(v))
            m_s = what + L" is not a finite number";
        return *this;
    }
    CFirst& Fail(bool bFailed, const std::wstring& text)
    {
        if (m_s.empty() && bFailed)
            m_s = text;
        return *this;
    }
    // Moves the message out; each check calls it last, as its return value.
    std::wstring Take() { return std::move(m_s); }
    bool Ok() const { return m_s.empty(); }

private:
    std::wstring m_s;
};

// Names the item counting from 1: Nth(L"span ", 0) gives "span 1".
std::wstring Nth(const wchar_t* what, std::size_t i)
{
    return what + std::to_wstring(i + 1);
}

// Any type other than the five listed is labelled plain "Element".
const wchar_t* KindName(ElementType type)
{
    switch (type) {
    case ET_BRIDGE: return L"Bridge";
    case ET_BRIDGESET: return L"Bridge set";
    case ET_LOADMODEL: return L"Load model";
    case ET_LOADMODELENSEMBLE: return L"Load model ensemble";
    case ET_REFCOLLECTION: return L"Reference collection";
    default: return L"Element";
    }
}

// The value is tested before the type, so a factor with both out of range reports its value.
void CheckFactor(CFirst& c, const Factor& f, const wchar_t* name)
{
    c.Real(Bounds::Factor, f.value, std::wstring(name) + L" factor");
    c.Choice(f.type, {0, 1, 2, 3}, std::wstring(name) + L" factor type");
}

}

std::wstring ElementLabel(const CElement& element)
{
    return std::wstring(KindName(element.m_ElementType)) + L" " + std::to_wstring(element.m_ID) + L" \"" +
           element.m_Description + L"\"";
}

std::wstring CheckBridgeValues(const CBridge& bridge)
{
    CFirst c;
    // An unknown arrangement ends the check at once, because the later tests depend on which
    // arrangement it is.
    c.Choice(bridge.m_Config, {BC_ONESPAN, BC_TWOSPAN, BC_THREESPAN, BC_CUSTOM}, L"the span arrangement");
    if (!c.Ok())
        return c.Take();
    // A custom bridge builds nothing from its span length, but the bridge rules and the
    // overstress load read it: in range, or 0 when none was given.
    if (bridge.m_Config != BC_CUSTOM || bridge.m_SpanLength != 0.0)
        c.Real(Bounds::Span, bridge.m_SpanLength, L"the span length");
    // Only a custom bridge keeps its own span list; a fixed arrangement is complete once its span
    // length is in range.
    if (bridge.m_Config != BC_CUSTOM || !c.Ok())
        return c.Take();
    // An empty list fails here, the lower limit being 1, and the loop below then checks no span.
    c.Int(Bounds::SpansPerBridge, static_cast<std::int64_t>(bridge.m_vSpans.size()), L"the number of spans");
    for (std::size_t i = 0; i < bridge.m_vSpans.size() && c.Ok(); ++i)
        c.Real(Bounds::Span, bridge.m_vSpans[i], Nth(L"span ", i));
    return c.Take();
}

std::wstring CheckBridgeSetValues(const CBridgeSet& set)
{
    CFirst c;
    // A set builds only the three fixed arrangements, so a custom one is refused.
    c.Choice(set.m_Config, {BC_ONESPAN, BC_TWOSPAN, BC_THREESPAN}, L"the span arrangement");
    c.Real(Bounds::Span, set.m_StartL, L"the start span length");
    c.Real(Bounds::Span, set.m_EndL, L"the end span length");
    // A NaN length makes this comparison false, but its range test above has already refused it.
    c.Fail(set.m_EndL < set.m_StartL, L"the end span length is below the start span length");
    // Each set is kept to its own range here; the total over all sets of a case is counted while
    // the case is read and written.
    c.Int(Bounds::BridgesPerSet, set.m_nBridge, L"the number of bridges");
    return c.Take();
}

std::wstring CheckLoadModelValues(const CLoadModel& model)
{
    CFirst c;
    // The counts come first, so a list of a vast size is refused before any of its entries is
    // looked at.
    c.Int(Bounds::LoadsPerModel, static_cast<std::int64_t>(model.m_vPL.size()), L"the number of axles");
    c.Int(Bounds::LoadsPerModel, static_cast<std::int64_t>(model.m_vUDL.size()), L"the number of uniform loads");
    c.Int(Bounds::LoadsPerModel, static_cast<std::int64_t>(model.m_vPUDL.size()),
          L"the number of partial uniform loads");
    for (std::size_t i = 0; i < model.m_vPL.size() && c.Ok(); ++i) {
        const CLoadModel::PointLoad& p = model.m_vPL[i];
        const std::wstring axle = Nth(L"axle ", i);
        c.Real(Bounds::AxleLoad, p.magnitude, axle + L" load")
            .Real(Bounds::AxlePosition, p.location, axle + L" position")
            .Real(Bounds::AxleWidth, p.width, axle + L" width")
            .Real(Bounds::Factor, p.gamma, axle + L" factor");
    }
    for (std::size_t i = 0; i < model.m_vUDL.size() && c.Ok(); ++i) {
        const std::wstring udl = Nth(L"uniform load ", i);
        c.Real(Bounds::LaneLoad, model.m_vUDL[i].magnitude, udl)
            .Real(Bounds::Factor, model.m_vUDL[i].gamma, udl + L" factor");
    }
    for (std::size_t i = 0; i < model.m_vPUDL.size() && c.Ok(); ++i) {
        const CLoadModel::PartialUDLoad& p = model.m_vPUDL[i];
        const std::wstring pudl = Nth(L"partial uniform load ", i);
        c.Real(Bounds::LaneLoad, p.magnitude, pudl)
            .Real(Bounds::AxlePosition, p.location, pudl + L" start")
            .Real(Bounds::LoadCover, p.cover, pudl + L" cover")
            .Real(Bounds::Factor, p.gamma, pudl + L" factor");
    }
    // The length is measured only once every position and cover has passed, so no NaN or
    // out-of-range number enters the sums. Rear and front start at 0, so the origin always counts:
    // axles at -3 m and -15 m give a length of 15 m, and a partial load from -20 m covering 30 m
    // reaches 10 m, giving 30 m.
    if (c.Ok()) {
        double rear = 0.0, front = 0.0;
        for (const CLoadModel::PointLoad& p : model.m_vPL) {
            rear = std::min(rear, p.location);
            front = std::max(front, p.location);
        }
        for (const CLoadModel::PartialUDLoad& p : model.m_vPUDL) {
            rear = std::min(rear, p.location);
            front = std::max(front, p.location + p.cover);
        }
        c.Real(Bounds::ModelLength, front - rear, L"the length from the rearmost to the foremost load");
    }
    // These run on the same chain; once anything above has refused, they do nothing and the first
    // message stands.
    CheckFactor(c, model.m_gDLA, L"the dynamic load");
    CheckFactor(c, model.m_gLiveLoad, L"the live load");
    CheckFactor(c, model.m_gUnits, L"the units");
    CheckFactor(c, model.m_gArbitrary, L"the arbitrary");
    c.Real(Bounds::Factor, model.m_GammaPL, L"the axle loads factor")
        .Real(Bounds::Factor, model.m_GammaUDL, L"the uniform loads factor")
        .Real(Bounds::Factor, model.m_GammaPUDL, L"the partial uniform loads factor")
        .Real(Bounds::ApplicableLength, model.m_minL, L"the shortest applicable length")
        .Real(Bounds::ApplicableLength, model.m_maxL, L"the longest applicable length")
        .Real(Bounds::AxlePosition, model.m_PointLoadStart, L"the first axle position")
        .Choice(model.m_WidthFactor, {0, 1, 2}, L"the width factor")
        .Choice(model.m_lmBridge, {0, 1, 2, 3, 4, 5, 6, 7, 8}, L"the bridge rule")
        .Choice(model.m_Direction, {TD_FORWARD, TD_REVERSE}, L"the direction");
    return c.Take();
}

std::wstring CheckRefCollectionValues(const CReferenceCollection& collection)
{
    CFirst c;
    // Which number is tested as typed depends on the mode: stepping by length takes the step from
    // the user, and the count may be unset; stepping by count takes the count, and the step is
    // then a kept value that only has to be finite and not negative.
    if (collection.m_bByStep) {
        c.Real(Bounds::CollectionStep, collection.m_StepSize, L"the step");
        // Unused while the collection steps by length: 0 when no count was ever given.
        if (collection.m_nStepPoints != 0)
            c.Int(Bounds::CollectionStepPoints, collection.m_nStepPoints, L"the number of step points");
    } else {
        c.Int(Bounds::CollectionStepPoints, collection.m_nStepPoints, L"the number of step points");
        c.Computed(collection.m_StepSize, L"the step");
    }
    c.Real(Bounds::OverstressFactor, collection.m_OverstressFactor, L"the overstress factor");
    // Empty slots are skipped, but they still count in a set's place, so a refusal names the set
    // by its position in the list.
    for (std::size_t i = 0; i < collection.m_vRefSet.size() && c.Ok(); ++i)
        if (const auto& set = collection.m_vRefSet[i])
            c.Real(Bounds::OverstressFactor, set->m_OverstressFactor,
                   Nth(L"reference set ", i) + L" overstress factor");
    return c.Take();
}

namespace {

// The envelope is named what, or what and k + 1 when k is given (reaction 2). A message is
// formatted only for an entry that fails: a collection holds millions of them.
void CheckEnvelope(CFirst& c, const CEnvelope* env, const wchar_t* what, std::size_t k = SIZE_MAX)
{
    // There is nothing to check for a missing envelope, and nothing once an earlier envelope has
    // refused.
    if (!env || !c.Ok())
        return;
    // The maxima are searched before the minima, and only the first non-finite entry of the first
    // failing side is reported.
    for (const auto* side : {&env->m_vMax, &env->m_vMin}) {
        const auto bad =
            std::find_if(side->begin(), side->end(), [](const PointLoadEffect& e) { return !e.IsFinite(); });
        if (bad == side->end())
            continue;
        // An entry is named by its side and its place counted from 1, as "reaction 2 minimum 4".
        // The Finite chain then says which of the value, the bridge position or the load position
        // is not finite, tested in that order.
        const std::wstring entry = (k == SIZE_MAX ? std::wstring(what) : Nth(what, k)) +
                                   (side == &env->m_vMax ? L" maximum " : L" minimum ") +
                                   std::to_wstring(bad - side->begin() + 1);
        c.Finite(bad->val, entry + L" value")
            .Finite(bad->xBeam, entry + L" position on the bridge")
            .Finite(bad->xLoadModel, entry + L" load position");
        // One failing entry is enough: the minima are not searched when the maxima fail.
        return;
    }
}

std::wstring CheckResults(const CEnvelopeResults& r)
{
    CFirst c;
    CheckEnvelope(c, r.m_pEnvBMD.get(), L"bending moment");
    CheckEnvelope(c, r.m_pEnvSFD.get(), L"shear force");
    // Reactions are numbered from 1 in the message: k = 0 gives "reaction 1".
    for (std::size_t k = 0; k < r.m_vEnvReaction.size() && c.Ok(); ++k)
        CheckEnvelope(c, r.m_vEnvReaction[k].get(), L"reaction ", k);
    return c.Take();
}

}

std::wstring CheckRefCollectionResults(const CReferenceCollection& collection)
{
    for (std::size_t i = 0; i < collection.m_vRefSet.size(); ++i) {
        const auto& set = collection.m_vRefSet[i];
        if (!set)
            continue;
        // Each kind of result list of a set is reached through the member pointer and name that
        // kResultLists pairs up.
        for (const CReferenceSet::ResultList& l : CReferenceSet::kResultLists) {
            const CReferenceSet::EnvVector* list = &((*set).*l.pMember);
            const wchar_t* name = l.name;
            // The reference results are often the live-load results themselves.
            if (list == &set->m_vRefCritEnv && set->m_vRefCritEnv == set->m_vLiveLoadCritEnv)
                continue;
            for (std::size_t j = 0; j < list->size(); ++j) {
                if (!(*list)[j])
                    continue;
                // The message is built only for the first bridge whose results fail. It names the
                // set and the bridge counted from 1 and the list's name, then the failing envelope
                // entry.
                const std::wstring s = CheckResults(*(*list)[j]);
                if (!s.empty())
                    return Nth(L"reference set ", i) + L", " + name + L" results of bridge " + std::to_wstring(j + 1) +
                           L": the " + s;
            }
        }
    }
    return {};
}

std::wstring CheckMemberResultValues(const CMbrResults& results)
{
    // The columns are searched in this order, and the first non-finite number of the first failing
    // column is named counting from 1: a NaN as the third moment gives "moment 3 is not a finite
    // number". Empty columns pass.
    const std::pair<const std::vector<double>*, const wchar_t*> columns[] = {
        {&results.x, L"station "},  {&results.M, L"moment "},     {&results.V, L"shear "},
        {&results.R, L"rotation "}, {&results.D, L"deflection "},
    };
    for (const auto& [column, name] : columns) {
        const auto bad = std::find_if(column->begin(), column->end(), [](double v) { return !std::isfinite(v); });
        if (bad != column->end())
            return Nth(name, static_cast<std::size_t>(bad - column->begin())) + L" is not a finite number";
    }
    return {};
}

// The spans are tested against a lower limit of 0.75 × 0.1 = 0.075 m, the shortest side span that
// a bridge within Bounds::Span builds.
std::wstring CheckBeamValues(const CBeam& beam)
{
    // A three-span bridge's side spans are three quarters of its main span.
    constexpr RealBound beamSpan{0.75 * Bounds::Span.lo, Bounds::Span.hi, L"m"};
    CFirst c;
    c.Int(Bounds::SpansPerBridge, static_cast<std::int64_t>(beam.m_vL.size()), L"the number of spans");
    // This size test comes before the loop, and the loop runs only while nothing is refused, so
    // m_vEI[i] is read only when both lists have the same length.
    c.Fail(beam.m_vEI.size() != beam.m_vL.size(), L"the stiffness list does not match the spans");
    for (std::size_t i = 0; i < beam.m_vL.size() && c.Ok(); ++i)
        c.Real(beamSpan, beam.m_vL[i], Nth(L"span ", i)).Real(Bounds::EI, beam.m_vEI[i], Nth(L"EI ", i));
    // The total length is kept, not typed, so it only has to be finite and not negative.
    c.Computed(beam.m_Length, L"the length");
    for (std::size_t i = 0; i < beam.m_vR.size() && c.Ok(); ++i)
        c.Finite(beam.m_vR[i], Nth(L"restraint ", i));
    return c.Take();
}

void ThrowIfRefused(const CElement& element, const std::wstring& sRefusal)
{
    if (!sRefusal.empty())
        throw CElementValueError(WideToUtf8(ElementLabel(element) + L": " + sRefusal));
}
