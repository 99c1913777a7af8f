// The table of each kind of analysis output, each given as the cells of its row i, which
// the grid asks for as it builds a row. Every read is bounded by the list it reads: a cell
// that a shorter list lacks stays blank (a later reference set may have fewer bridges, a
// compare index may lie outside the set). A table of load positions has a row for each.
#include "ui/views/GridView.h"

#include "controls/grid/GridCtrl.h"
#include "core/settings/Settings.h"
#include "ui/views/Outputs.h"
#include "ui/views/ResultCell.h"
#include "ui/views/Stations.h"

#include <algorithm>
#include <optional>

namespace {

// Bounded read: a pointer to entry i, or nullptr past the end. The row functions write a cell only
// when it is non-null, so a shorter list leaves its cells blank instead of indexing out of range.
template <class T>
const T* At(const std::vector<T>& v, std::size_t i)
{
    return i < v.size() ? &v[i] : nullptr;
}

// The by-value form, for lists of shared pointers: past the end it returns the given none, which
// is an empty pointer at every call here.
template <class T>
T At(const std::vector<T>& v, std::size_t i, T none)
{
    return i < v.size() ? v[i] : none;
}

// The number of maximum entries, 0 for a null envelope. The reaction tables take their row count
// from it, so a missing reaction envelope 0 gives a table with headings and no rows.
std::size_t MaxCount(const std::shared_ptr<CEnvelope>& pEnv)
{
    return pEnv ? pEnv->m_vMax.size() : 0;
}

// Where the load model stood for an effect; none for the envelope's zero, which no load
// position produced: the entry no model caused, or a value that shows as 0 (the first
// position's zero off the beam, or rounding noise a later one left, would name an
// arbitrary position).
void LoadPosition(CGridView::CRowCells& cells, int col, const PointLoadEffect& e)
{
    // The test uses the GVW places, the same places Decimals gives Q_EFFECT, so it judges the
    // value as its own cell shows it. The position itself goes in with the distance places
    // (Q_LENGTH).
    if (e.pLM && !ShowsAsZero(e.val, g_pSettings->General.DecimalPlaces.GVW))
        cells.Number(col, e.xLoadModel, CGridView::Q_LENGTH);
}

// One entry per support, in support order, so entry j goes under the headings of support j + 1. A
// null p gives an empty list; an entry may still be null, and readers skip those.
std::vector<std::shared_ptr<CEnvelope>> Reactions(const std::shared_ptr<CEnvelopeResults>& p, int nSupports)
{
    std::vector<std::shared_ptr<CEnvelope>> v;
    for (int j = 0; p && j < nSupports; ++j)
        v.push_back(p->GetEnvReaction(j));
    return v;
}

// Null-tolerant accessor: no results give no envelope, and EnvelopeColumns then writes nothing.
std::shared_ptr<CEnvelope> Moments(const std::shared_ptr<CEnvelopeResults>& p)
{
    return p ? p->GetEnvBMD() : nullptr;
}

std::shared_ptr<CEnvelope> Shears(const std::shared_ptr<CEnvelopeResults>& p)
{
    return p ? p->GetEnvSFD() : nullptr;
}

std::shared_ptr<CEnvelope> Reaction(const std::shared_ptr<CEnvelopeResults>& p, int i)
{
    return p ? p->GetEnvReaction(i) : nullptr;
}

// A negative restraint count is taken as 0, so column counts such as 2 * n + 1 never fall below
// their fixed part: with -1 restraints a reaction table gets 1 column.
int Supports(const std::shared_ptr<CBeam>& pBeam)
{
    return pBeam ? std::max(0, pBeam->m_nRestraints) : 0;
}

int Supports(const std::shared_ptr<CEnvelopeResults>& p)
{
    return p ? Supports(p->GetBeam()) : 0;
}

// A bridge set counts the supports of its first beam only; a set with no bridges counts 0.
int Supports(const std::shared_ptr<CBridgeSet>& pSet)
{
    return pSet && !pSet->m_vBridges.empty() ? Supports(pSet->GetFirstBeam()) : 0;
}

// The stations of the envelopes a table shows: every station but the closing ones.
std::vector<std::size_t> ShownStations(const std::shared_ptr<CEnvelopeResults>& p)
{
    // Indices into the envelope lists, not positions: row r shows station shown[r]. With 5
    // stations where only index 4 is closing, shown is {0, 1, 2, 3}: 4 rows, and row 3 reads
    // station 3.
    const auto pBMD = Moments(p);
    if (!pBMD)
        return {};
    const std::vector<double> x = pBMD->GetStations(true);
    const std::vector<bool> closing = ClosingStations(x, SpanCount(*p));
    std::vector<std::size_t> shown;
    shown.reserve(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        if (!closing[i])
            shown.push_back(i);
    return shown;
}

// A bridge table has m_nBridge rows, clamped at 0, not the length of any list; rows past a shorter
// list are left blank by the bounded reads.
unsigned Bridges(const std::shared_ptr<CBridgeSet>& pSet)
{
    return pSet ? static_cast<unsigned>(std::max(0, pSet->m_nBridge)) : 0;
}

// For each support j: "Reaction j - Max", then after (when given), "Reaction j - Min", after.
void AppendReactionHeadings(CGridView::Headings& headings, int nSupports, const std::wstring& after = {})
{
    // With 2 supports and after "Critical LM": "Reaction 1 - Max", "Critical LM", "Reaction 1 -
    // Min", "Critical LM", then the same for support 2, making 8 headings, 4 per support. Without
    // after there are 4, 2 per support.
    for (int j = 1; j <= nSupports; ++j) {
        headings.push_back(L"Reaction " + std::to_wstring(j) + L" - Max");
        if (!after.empty())
            headings.push_back(after);
        headings.push_back(L"Reaction " + std::to_wstring(j) + L" - Min");
        if (!after.empty())
            headings.push_back(after);
    }
}

// Span and bridge length of bridge i of a set, in columns 1 and 2.
struct BridgeColumns {
    // The lists are copied in when the table starts, so the row function holds its own; a null set
    // leaves both empty and every row's columns 1 and 2 blank.
    explicit BridgeColumns(const std::shared_ptr<CBridgeSet>& pSet)
        : spans(pSet ? pSet->GetSpanLengths() : std::vector<double>()),
          lengths(pSet ? pSet->GetBridgeLengths() : std::vector<double>())
    {
    }
    void Write(std::size_t i, CGridView::CRowCells& cells) const
    {
        if (const double* span = At(spans, i))
            cells.Number(1, *span, CGridView::Q_SPAN);
        if (const double* length = At(lengths, i))
            cells.Number(2, *length, CGridView::Q_LENGTH);
    }
    std::vector<double> spans;
    std::vector<double> lengths;
};

// The envelopes of one station from column col0: x Beam, then the value (and with
// bWithLoad the load model's position) of the moment maximum and minimum and the shear
// maximum and minimum (9 cells, else 5).
struct EnvelopeColumns {
    // Holding the envelopes as shared pointers keeps them alive for as long as the row function
    // that captures this object.
    explicit EnvelopeColumns(const std::shared_ptr<CEnvelopeResults>& pResults)
        : pBMD(Moments(pResults)), pSFD(Shears(pResults))
    {
    }
    void Write(std::size_t i, int col0, bool bWithLoad, CGridView::CRowCells& cells) const
    {
        if (!pBMD)
            return;
        int col = col0;
        // The column moves on even when e is null, so every later effect keeps its column. With
        // col0 1 and bWithLoad: x Beam 1, moment max 2 and its load 3, moment min 4 and 5, shear
        // max 6 and 7, shear min 8 and 9. Without bWithLoad: x Beam 1, then values in 2 to 5.
        auto put = [&](const PointLoadEffect* e, bool bFirst) {
            // x Beam is written only from the moment maximum entry; the other three effects have
            // no x Beam column.
            if (e && bFirst)
                cells.Number(col, e->xBeam, CGridView::Q_LENGTH);
            if (bFirst)
                ++col;
            if (e)
                cells.Number(col, e->val, CGridView::Q_EFFECT);
            ++col;
            if (bWithLoad) {
                if (e)
                    LoadPosition(cells, col, *e);
                ++col;
            }
        };
        // This order fixes the column layout; it must match the order of the heading list given to
        // StartTable.
        put(At(pBMD->m_vMax, i), true);
        put(At(pBMD->m_vMin, i), false);
        put(pSFD ? At(pSFD->m_vMax, i) : nullptr, false);
        put(pSFD ? At(pSFD->m_vMin, i) : nullptr, false);
    }
    std::shared_ptr<CEnvelope> pBMD;
    std::shared_ptr<CEnvelope> pSFD;
};

// The reactions at one load position from column col0: where the load model stood (by
// reaction envelope 0), then the maximum and minimum of each support.
struct ReactionColumns {
    explicit ReactionColumns(const std::shared_ptr<CEnvelopeResults>& pResults)
        : envelopes(Reactions(pResults, Supports(pResults)))
    {
    }
    void Write(std::size_t i, int col0, CGridView::CRowCells& cells) const
    {
        // Without reaction envelope 0 the whole row stays blank, other supports included, as that
        // envelope also gives the load position in col0.
        if (envelopes.empty() || !envelopes[0])
            return;
        if (const PointLoadEffect* e = At(envelopes[0]->m_vMax, i))
            cells.Number(col0, e->xLoadModel, CGridView::Q_LENGTH);
        for (std::size_t j = 0; j < envelopes.size(); ++j) {
            const auto& pEnv = envelopes[j];
            if (!pEnv)
                continue;
            // Two columns per support after the position: with col0 1, support 0 fills 2 and 3,
            // support 1 fills 4 and 5.
            const int col = col0 + 1 + 2 * static_cast<int>(j);
            if (const PointLoadEffect* e = At(pEnv->m_vMax, i))
                cells.Number(col, e->val, CGridView::Q_EFFECT);
            if (const PointLoadEffect* e = At(pEnv->m_vMin, i))
                cells.Number(col + 1, e->val, CGridView::Q_EFFECT);
        }
    }
    std::vector<std::shared_ptr<CEnvelope>> envelopes;
};

// Member i of an ensemble, none past its end (a later reference set may have fewer bridges).
template <class Ensemble>
const auto* Member(const std::shared_ptr<Ensemble>& pEnsemble, std::size_t i)
{
    // Null ensemble or an index past m_vMembers gives nullptr, and the row's result columns stay
    // blank.
    return pEnsemble ? At(pEnsemble->m_vMembers, i) : nullptr;
}

} // namespace

void CGridView::OutputSinglePositionBMSF(std::shared_ptr<CAOSinglePosition> pOutput)
{
    // Held by the view, so the output outlives this call while the grid shows it.
    m_spGridOutput = pOutput;
    std::vector<double> x, moment, shear;
    if (const auto pResults = pOutput ? pOutput->GetResults<CBeamResults>() : nullptr) {
        // Both calls write into the same x, so x holds the stations of the second call.
        pResults->GetResults(x, shear, BRT_SHEAR);
        pResults->GetResults(x, moment, BRT_MOMENT);
        // The same closing mask is taken out of all three lists, so entry i of each still belongs
        // to the same station after removal.
        const std::vector<bool> closing = ClosingStations(*pResults);
        x = Without(x, closing);
        moment = Without(moment, closing);
        shear = Without(shear, closing);
    }
    // Rows follow x; the moment and shear reads are bounded, so a shorter list leaves its column
    // blank.
    const auto n = static_cast<unsigned>(x.size());
    StartTable(
        n, 3, m_saSinglePosBMSF,
        [x = std::move(x), moment = std::move(moment), shear = std::move(shear)](std::size_t i, CRowCells& cells) {
            cells.Number(1, x[i], Q_LENGTH);
            if (const double* m = At(moment, i))
                cells.Number(2, *m, Q_EFFECT);
            if (const double* v = At(shear, i))
                cells.Number(3, *v, Q_EFFECT);
        });
    AutoFit();
}

void CGridView::OutputSinglePositionReactions(std::shared_ptr<CAOSinglePosition> pOutput)
{
    m_spGridOutput = pOutput;
    std::vector<double> reactions;
    if (const auto pResults = pOutput ? pOutput->GetResults<CBeamResults>() : nullptr)
        reactions = pResults->GetReactions();
    Headings headings;
    for (std::size_t j = 1; j <= reactions.size(); ++j)
        headings.push_back(L"Reaction - " + std::to_wstring(j));
    const auto n = static_cast<unsigned>(reactions.size());
    // A single data row. Its heading "Value" replaces the row number that FillRow writes in column
    // 0 first. With no reactions the table has only column 0.
    StartTable(1, n, headings, [reactions = std::move(reactions)](std::size_t, CRowCells& cells) {
        cells.Heading(L"Value");
        for (std::size_t j = 0; j < reactions.size(); ++j)
            cells.Number(static_cast<int>(j) + 1, reactions[j], Q_EFFECT);
    });
    AutoFit();
}

// The show-each argument is not used: every shown station gets a row.
void CGridView::OutputMovingLoadBMSF(std::shared_ptr<CEnvelopeResults> pResults, int)
{
    std::vector<std::size_t> stations = ShownStations(pResults);
    const auto n = static_cast<unsigned>(stations.size());
    StartTable(n, 9, m_saMovingLoadBMSF,
               [columns = EnvelopeColumns(pResults), stations = std::move(stations)](std::size_t r, CRowCells& cells) {
                   columns.Write(stations[r], 1, true, cells);
               });
    AutoFit();
}

void CGridView::OutputMovingLoadReactions(std::shared_ptr<CEnvelopeResults> pResults)
{
    const int nSupports = Supports(pResults);
    // Column 1 is where the load model stood, followed by a max and min pair per support.
    Headings headings{m_saMovingLoadReactions[1]};
    AppendReactionHeadings(headings, nSupports);
    // One position column plus two per support: 3 supports give 7 columns.
    const unsigned nCols = static_cast<unsigned>(2 * nSupports + 1);
    // One row per entry of support 0's maximum envelope, that is per load position.
    const auto nRows = static_cast<unsigned>(MaxCount(Reaction(pResults, 0)));
    StartTable(nRows, nCols, headings,
               [columns = ReactionColumns(pResults)](std::size_t i, CRowCells& cells) { columns.Write(i, 1, cells); });
    AutoFit();
}

void CGridView::OutputMultiMovingLoadBMSF(std::shared_ptr<CAOMultiMovingLoad> pOutput, int)
{
    const auto pResults = pOutput ? pOutput->GetResults<CEnvelopeResults>() : nullptr;
    std::vector<std::size_t> stations = ShownStations(pResults);
    const auto n = static_cast<unsigned>(stations.size());
    StartTable(n, 9, m_saMultiMLBMSF,
               [pBMD = Moments(pResults), pSFD = Shears(pResults), stations = std::move(stations)](std::size_t r,
                                                                                                   CRowCells& cells) {
                   const std::size_t i = stations[r];
                   cells.Number(1, pBMD->m_vMax[i].xBeam, Q_LENGTH);
                   const PointLoadEffect* effects[4] = {&pBMD->m_vMax[i], At(pBMD->m_vMin, i),
                                                        pSFD ? At(pSFD->m_vMax, i) : nullptr,
                                                        pSFD ? At(pSFD->m_vMin, i) : nullptr};
                   // Effect k fills columns 2 + 2k and 3 + 2k, its value and then its load model's
                   // name as a text cell: k = 2, the shear maximum, fills 6 and 7. A null effect
                   // leaves both blank.
                   for (int k = 0; k < 4; ++k) {
                       if (!effects[k])
                           continue;
                       cells.Number(2 + 2 * k, effects[k]->val, Q_EFFECT);
                       cells.Text(3 + 2 * k, GetLoadModelName(*effects[k]));
                   }
               });
    AutoFit();
}

void CGridView::OutputMultiMovingLoadReactions(std::shared_ptr<CAOMultiMovingLoad> pOutput, int)
{
    const auto pResults = pOutput ? pOutput->GetResults<CEnvelopeResults>() : nullptr;
    const int nSupports = Supports(pResults);
    // Per support, four columns (max, its model, min, its model), plus the point column.
    const unsigned nCols = static_cast<unsigned>(4 * nSupports + 1);
    auto envelopes = Reactions(pResults, nSupports);
    const auto nRows = static_cast<unsigned>(MaxCount(Reaction(pResults, 0)));
    Headings headings{m_saMultiMLReactions[2]};
    AppendReactionHeadings(headings, nSupports, L"Critical LM");
    StartTable(nRows, nCols, headings, [envelopes = std::move(envelopes)](std::size_t i, CRowCells& cells) {
        // Points count from 1, while i counts from 0.
        cells.Text(1, L"Point " + std::to_wstring(i + 1));
        for (std::size_t j = 0; j < envelopes.size(); ++j) {
            const auto& pEnv = envelopes[j];
            if (!pEnv)
                continue;
            // Support j starts at column 4j + 2: support 0 fills 2 to 5, support 1 fills 6 to 9.
            const int col = 4 * static_cast<int>(j) + 2;
            if (const PointLoadEffect* e = At(pEnv->m_vMax, i)) {
                cells.Number(col, e->val, Q_EFFECT);
                cells.Text(col + 1, GetLoadModelName(*e));
            }
            if (const PointLoadEffect* e = At(pEnv->m_vMin, i)) {
                cells.Number(col + 2, e->val, Q_EFFECT);
                cells.Text(col + 3, GetLoadModelName(*e));
            }
        }
    });
    AutoFit();
}

void CGridView::OutputBridgeRangeBMSF(std::shared_ptr<CCriticalValueEnsemble> pEnsemble)
{
    const auto pSet = pEnsemble ? pEnsemble->GetBridgeSet() : nullptr;
    // 14 columns: span and length, then value, x Beam and load position for each of the four
    // effects.
    StartTable(Bridges(pSet), 14, m_saBridgeRangeBMSF,
               [bridges = BridgeColumns(pSet), pEnsemble](std::size_t i, CRowCells& cells) {
                   bridges.Write(i, cells);
                   const CCriticalValueResults* pMember = Member(pEnsemble, i);
                   if (!pMember)
                       return;
                   int col = 3;
                   // Moment max, moment min, shear max, shear min, in columns 3-5, 6-8, 9-11 and
                   // 12-14. col advances even when LoadPosition writes nothing, so the columns
                   // stay fixed.
                   for (const auto& pair : {pMember->GetMomentPair(), pMember->GetShearPair()})
                       for (const PointLoadEffect* e : {&pair.max, &pair.min}) {
                           cells.Number(col++, e->val, Q_EFFECT);
                           cells.Number(col++, e->xBeam, Q_LENGTH);
                           LoadPosition(cells, col++, *e);
                       }
               });
    AutoFit();
}

void CGridView::OutputBridgeRangeReactions(std::shared_ptr<CCriticalValueEnsemble> pEnsemble)
{
    const auto pSet = pEnsemble ? pEnsemble->GetBridgeSet() : nullptr;
    // The column count follows the first bridge's supports; every row is laid out with it.
    const int nSupports = Supports(pSet);
    Headings headings{m_saBridgeReactions[0], m_saBridgeReactions[1]};
    // The heading after each max and each min is "x Load Model", making four columns per support.
    AppendReactionHeadings(headings, nSupports, m_saBridgeReactions[4]);
    StartTable(Bridges(pSet), static_cast<unsigned>(4 * nSupports + 2), headings,
               [bridges = BridgeColumns(pSet), pEnsemble, nSupports](std::size_t i, CRowCells& cells) {
                   bridges.Write(i, cells);
                   const CCriticalValueResults* pMember = Member(pEnsemble, i);
                   // The first support without a pair ends the row, so every later support of that
                   // bridge stays blank.
                   for (int j = 0; pMember && j < nSupports; ++j) {
                       const auto* pPair = At(pMember->m_vReactionPairs, static_cast<std::size_t>(j));
                       if (!pPair)
                           break;
                       // Support j fills columns 3 + 4j to 6 + 4j: support 0 fills 3 to 6, support
                       // 1 fills 7 to 10.
                       cells.Number(3 + 4 * j, pPair->max.val, Q_EFFECT);
                       LoadPosition(cells, 4 + 4 * j, pPair->max);
                       cells.Number(5 + 4 * j, pPair->min.val, Q_EFFECT);
                       LoadPosition(cells, 6 + 4 * j, pPair->min);
                   }
               });
    AutoFit();
}

// One table for critical values and for critical ratios: quantity picks the decimals, and the
// RatioLoadEffect overload of Effect writes "n/a" for an undefined ratio.
template <class Ensemble>
void CGridView::FillCriticalTable(const std::shared_ptr<Ensemble>& pEnsemble, Quantity quantity)
{
    const auto pSet = pEnsemble ? pEnsemble->GetBridgeSet() : nullptr;
    StartTable(Bridges(pSet), 6, m_saBridgeValues,
               [bridges = BridgeColumns(pSet), pEnsemble, quantity](std::size_t i, CRowCells& cells) {
                   bridges.Write(i, cells);
                   const auto* pMember = Member(pEnsemble, i);
                   if (!pMember)
                       return;
                   int col = 3;
                   // Columns 3 and 4 take the moment max and min, 5 and 6 the shear max and min.
                   for (const auto& pair : {pMember->GetMomentPair(), pMember->GetShearPair()}) {
                       cells.Effect(col++, pair.max, quantity);
                       cells.Effect(col++, pair.min, quantity);
                   }
               });
    AutoFit();
}

template <class Ensemble>
void CGridView::FillCriticalReactionTable(const std::shared_ptr<Ensemble>& pEnsemble, Quantity quantity)
{
    const auto pSet = pEnsemble ? pEnsemble->GetBridgeSet() : nullptr;
    const int nSupports = Supports(pSet);
    Headings headings{m_saBridgeReactions[0], m_saBridgeReactions[1]};
    // No heading after each max and min here, so two columns per support.
    AppendReactionHeadings(headings, nSupports);
    // A member with fewer supports than the first bridge leaves its cells blank.
    StartTable(Bridges(pSet), static_cast<unsigned>(2 * nSupports + 2), headings,
               [bridges = BridgeColumns(pSet), pEnsemble, quantity, nSupports](std::size_t i, CRowCells& cells) {
                   bridges.Write(i, cells);
                   const auto* pMember = Member(pEnsemble, i);
                   // A missing pair skips only that support; unlike the bridge-range reactions,
                   // later supports are still written.
                   for (int j = 0; pMember && j < nSupports; ++j)
                       if (const auto* pPair = At(pMember->m_vReactionPairs, static_cast<std::size_t>(j))) {
                           // Support j fills columns 3 + 2j and 4 + 2j.
                           cells.Effect(3 + 2 * j, pPair->max, quantity);
                           cells.Effect(4 + 2 * j, pPair->min, quantity);
                       }
               });
    AutoFit();
}

void CGridView::OutputRefSetBMSF(std::shared_ptr<CReferenceSet> pRefSet)
{
    FillCriticalTable(pRefSet ? pRefSet->GetRefCritEnsemble() : nullptr, Q_EFFECT);
}

void CGridView::OutputRefSetReactions(std::shared_ptr<CReferenceSet> pRefSet)
{
    FillCriticalReactionTable(pRefSet ? pRefSet->GetRefCritEnsemble() : nullptr, Q_EFFECT);
}

namespace {

struct CompareInputs {
    std::shared_ptr<CEnvelopeResults> pRef;
    std::shared_ptr<CEnvelopeResults> pProp;
    std::shared_ptr<CBridge> pBridge;
};

// Envelope results k of the reference and the proposed critical ensembles; none for an
// index outside the lists.
CompareInputs CompareResults(const std::shared_ptr<CAOCompareRefSetEnvs>& pOutput)
{
    CompareInputs in;
    const auto pRefSet = pOutput ? pOutput->GetReferenceSet<CReferenceSet>() : nullptr;
    // A negative index leaves every pointer empty, and both compare tables then have no rows.
    if (!pRefSet || pOutput->GetIndex() < 0)
        return in;
    const auto k = static_cast<std::size_t>(pOutput->GetIndex());
    if (const auto pRef = pRefSet->GetRefCritEnsemble())
        in.pRef = At(pRef->m_vEnvResults, k, std::shared_ptr<CEnvelopeResults>());
    if (const auto pProp = pRefSet->GetPropCritEnsemble())
        in.pProp = At(pProp->m_vEnvResults, k, std::shared_ptr<CEnvelopeResults>());
    if (const auto pSet = pRefSet->GetBridgeSet())
        in.pBridge = At(pSet->m_vBridges, k, std::shared_ptr<CBridge>());
    return in;
}

} // namespace

void CGridView::OutputCompareEnvelopesBMSF(std::shared_ptr<CAOCompareRefSetEnvs> pOutput)
{
    const CompareInputs in = CompareResults(pOutput);
    std::vector<std::size_t> refStations = ShownStations(in.pRef);
    std::vector<std::size_t> propStations = ShownStations(in.pProp);
    // As many rows as the longer side, but none without the reference side. With 40 reference and
    // 42 proposed stations there are 42 rows, and rows 40 and 41 hold only the proposed values.
    const std::size_t nRows = in.pRef ? std::max(refStations.size(), propStations.size()) : 0;
    StartTable(static_cast<unsigned>(nRows), 9, m_saCompareBMSF,
               [ref = EnvelopeColumns(in.pRef), prop = EnvelopeColumns(in.pProp), refStations = std::move(refStations),
                propStations = std::move(propStations)](std::size_t r, CRowCells& cells) {
                   // The reference side fills columns 1 to 5: x Beam and its four values, without
                   // load positions.
                   if (r < refStations.size())
                       ref.Write(refStations[r], 1, false, cells);
                   if (!prop.pBMD || r >= propStations.size())
                       return;
                   const std::size_t i = propStations[r];
                   const PointLoadEffect* effects[4] = {At(prop.pBMD->m_vMax, i), At(prop.pBMD->m_vMin, i),
                                                        prop.pSFD ? At(prop.pSFD->m_vMax, i) : nullptr,
                                                        prop.pSFD ? At(prop.pSFD->m_vMin, i) : nullptr};
                   // The proposed side has no x Beam: its four values go to columns 6 to 9.
                   for (int k = 0; k < 4; ++k)
                       if (effects[k])
                           cells.Number(6 + k, effects[k]->val, Q_EFFECT);
               });
    AutoFit();
}

void CGridView::OutputCompareEnvelopesReactions(std::shared_ptr<CAOCompareRefSetEnvs> pOutput)
{
    const CompareInputs in = CompareResults(pOutput);
    const int nSupports = in.pBridge ? Supports(in.pBridge->GetBeam()) : 0;
    const std::size_t nRows = in.pRef ? std::max(MaxCount(Reaction(in.pRef, 0)), MaxCount(Reaction(in.pProp, 0))) : 0;
    Headings headings;
    // Each side gets its position heading, e.g. "Ref x Load Model", followed by its reaction
    // headings, matching the two equal halves the row function writes.
    for (const wchar_t* prefix : {L"Ref ", L"Prop "}) {
        headings.push_back(prefix + m_saCompareReactions[1]);
        AppendReactionHeadings(headings, nSupports);
    }
    // Each side takes 2n + 1 columns, so the proposed side starts at 2n + 2: with 2 supports the
    // reference side fills 1 to 5 and the proposed side 6 to 10.
    const unsigned nCols = static_cast<unsigned>(4 * nSupports + 2);
    StartTable(static_cast<unsigned>(nRows), nCols, headings,
               [ref = ReactionColumns(in.pRef), prop = ReactionColumns(in.pProp), propCol = 2 * nSupports + 2](
                   std::size_t i, CRowCells& cells) {
                   ref.Write(i, 1, cells);
                   prop.Write(i, propCol, cells);
               });
    AutoFit();
}

void CGridView::OutputCriticalRatiosBMSF(std::shared_ptr<CAOCriticalRatios> pOutput)
{
    // The same tables as a reference set's, with ratio decimals and "n/a" for undefined ratios.
    FillCriticalTable(pOutput ? pOutput->GetReferenceSet<CCriticalRatioEnsemble>() : nullptr, Q_RATIO);
}

void CGridView::OutputCriticalRatiosReactions(std::shared_ptr<CAOCriticalRatios> pOutput)
{
    FillCriticalReactionTable(pOutput ? pOutput->GetReferenceSet<CCriticalRatioEnsemble>() : nullptr, Q_RATIO);
}

namespace {

// The larger defined ratio of the pairs (the shear pair, or the reaction pairs of the given
// supports); none when every one of them is undefined.
std::optional<double> GoverningOf(const CCriticalRatioResults& member, const std::vector<int>& supports, bool bShear)
{
    // A ratio counts only when defined; an index past the reaction list is skipped rather than
    // treated as undefined.
    std::optional<double> best;
    auto take = [&](const CriticalPair<RatioLoadEffect>& pair) {
        for (const RatioLoadEffect* e : {&pair.max, &pair.min})
            if (e->IsDefined() && (!best || e->ratio > *best))
                best = e->ratio;
    };
    if (bShear)
        take(member.GetShearPair());
    for (int j : supports)
        if (const auto* pPair = At(member.m_vReactionPairs, static_cast<std::size_t>(j)))
            take(*pPair);
    return best;
}

// The abutments and the piers of the standard arrangements, as the summary counts them.
std::vector<int> EndSupports(BridgeConfig config)
{
    // For the one-, two- and three-span arrangements the last support's index is the
    // configuration's own value; any other arrangement counts support 0 alone.
    const int last = (config == BC_ONESPAN || config == BC_TWOSPAN || config == BC_THREESPAN) ? config : 0;
    return last ? std::vector<int>{0, last} : std::vector<int>{0};
}

// Only the two- and three-span arrangements have piers here; every other arrangement has none.
std::vector<int> InteriorSupports(BridgeConfig config)
{
    if (config == BC_TWOSPAN)
        return {1};
    if (config == BC_THREESPAN)
        return {1, 2};
    return {};
}

} // namespace

void CGridView::FillEnhancedGridOutput(std::shared_ptr<CAOEnhanced> pOutput)
{
    m_spOutput = pOutput;
    const auto pCollection = pOutput ? pOutput->GetReferenceSet<CReferenceCollection>() : nullptr;
    const auto ensembles =
        pCollection ? pCollection->GetCriticalRatioEnsembles() : std::vector<std::shared_ptr<CCriticalRatioEnsemble>>();
    // The title is the print header that CreateGrid gives the grid, so it is set before
    // CreateGrid.
    m_sTitle = L"Enhanced Grid Output |" + (pOutput ? pOutput->Describe() : std::wstring());

    // One block of columns per reference set, the span in column 1 before them.
    struct Block {
        std::shared_ptr<CCriticalRatioEnsemble> pEnsemble;
        std::wstring name;
        bool bOneSpan;
        std::vector<int> ends;
        std::vector<int> piers;
        // The block's first column; its headings and its reference set's name start there.
        int col;
    };
    std::vector<Block> blocks;
    // Counts the last column used, starting at the span column. A one-span first set with 3
    // headings gets columns 2 to 4; a pier set after it with 5 headings gets 5 to 9, leaving nCols
    // at 9.
    int nCols = 1;
    for (std::size_t k = 0; k < ensembles.size(); ++k) {
        const auto& pEnsemble = ensembles[k];
        // A null ensemble is skipped, but k still counts it, so a set keeps the number of its
        // place in the list.
        if (!pEnsemble)
            continue;
        const auto pSet = pEnsemble->GetBridgeSet();
        // A set without a bridge set is laid out as one span.
        const BridgeConfig config = pSet ? pSet->m_Config : BC_ONESPAN;
        const bool bOneSpan = config == BC_ONESPAN;
        // Named as the reference sets are listed elsewhere, with the bridge set they hold.
        std::wstring name = L"Reference set " + std::to_wstring(k + 1);
        if (pSet)
            name += L": " + pSet->GetDescription();
        blocks.push_back(
            {pEnsemble, std::move(name), bOneSpan, EndSupports(config), InteriorSupports(config), nCols + 1});
        nCols += static_cast<int>((bOneSpan ? m_saSummaryEffects : m_saSummaryEffectsPier).size());
    }

    // No reference set gives an empty table with its first heading.
    const auto pFirstSet = !ensembles.empty() && ensembles[0] ? ensembles[0]->GetBridgeSet() : nullptr;
    // Set directly rather than through StartTable, which would reset m_nFixedRows to 1. Spans and
    // row count come from the first set alone: a later set with fewer bridges leaves its block
    // blank, and one with more shows only as many rows as the first.
    m_Rows = [spans = pFirstSet ? pFirstSet->GetSpanLengths() : std::vector<double>(), blocks](std::size_t i,
                                                                                               CRowCells& cells) {
        if (const double* span = At(spans, i))
            cells.Number(1, *span, Q_SPAN);
        for (const Block& block : blocks) {
            const CCriticalRatioResults* pMember = Member(block.pEnsemble, i);
            if (!pMember)
                continue;
            // Sag and hog are the moment ratios as they stand; the others are the larger
            // ratio of their effects (shear, the end supports, the interior supports).
            // An arrangement without piers the summary knows leaves the pier cell blank.
            int c = block.col;
            // An undefined governing ratio is written as "n/a", not left blank.
            const auto put = [&](const std::optional<double>& ratio) {
                if (ratio)
                    cells.Number(c, *ratio, Q_RATIO);
                else
                    cells.NotAvailable(c);
                ++c;
            };
            const auto moment = pMember->GetMomentPair();
            // A one-span block shows only the moment maximum; other blocks add the minimum as the
            // hog column.
            cells.Effect(c++, moment.max, Q_RATIO);
            if (!block.bOneSpan)
                cells.Effect(c++, moment.min, Q_RATIO);
            put(GoverningOf(*pMember, {}, true));
            put(GoverningOf(*pMember, block.ends, false));
            if (!block.bOneSpan && !block.piers.empty())
                put(GoverningOf(*pMember, block.piers, false));
        }
    };
    // The reference sets' names in a row above the headings.
    m_nFixedRows = 2;
    // Comes after m_nFixedRows and m_Rows are set: CreateGrid sizes the fixed rows from
    // m_nFixedRows, and its filler calls m_Rows.
    CreateGrid(Bridges(pFirstSet), static_cast<unsigned>(nCols));
    // Row 1 is the heading row; row 0 above it holds the reference sets' names.
    m_pGrid->SetItemText(1, 1, m_saBridgeColumns[0].c_str());
    for (const Block& block : blocks) {
        const Headings& headings = block.bOneSpan ? m_saSummaryEffects : m_saSummaryEffectsPier;
        for (std::size_t k = 0; k < headings.size(); ++k)
            SetHeading(block.col + static_cast<int>(k), headings[k]);
        // Each name goes in row 0 over its block's first column, left-aligned, unlike the centred
        // headings.
        m_pGrid->SetItemText(0, block.col, block.name.c_str());
        if (CGridCellBase* pCell = m_pGrid->GetCell(0, block.col))
            pCell->SetFormat(DT_LEFT);
    }
    // After the headings, so the widest texts or the fully built rows are in place when AutoFit
    // measures the columns.
    FinishRows();
    AutoFit();
}
