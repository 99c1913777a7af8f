#pragma once
// What a case makes of a few stored numbers, tallied over the whole file as it is read or
// written, so that a bound holds for all its elements together: the bridges its bridge
// sets generate (a set stores its range and count, and builds its bridges when read).
// Also whether a stored result read so far was not a finite number, or one so large that
// results computed from it may not be: the readers of results look at each number as they
// read it, and the collection that holds them names the entry only when one was. The case
// archives keep one each; any other archive tallies nothing.

#include <cstddef>
#include <cstdint>
#include <set>
#include <tuple>
#include <unordered_map>

class CCaseTally {
public:
    // A stored result listed by a reference set (pSet, of bridge set pBridges against the
    // reference ensemble pRefLME) for bridge i: false when another set listed it already,
    // but as proposed results that sets of one bridge set against different reference
    // ensembles share for one bridge.
    bool AddListing(const void* pResults, const void* pSet, const void* pBridges, const void* pRefLME, std::size_t i,
                    bool bProposed)
    {
        const auto [it, bAdded] = m_Listings.emplace(pResults, Listing{pSet, pBridges, i, bProposed});
        if (bAdded && bProposed)
            m_SharedProposed.emplace(pResults, pRefLME);
        if (bAdded || it->second.pSet == pSet)
            return true;
        const Listing& first = it->second;
        return bProposed && first.bProposed && first.pBridges == pBridges && first.i == i &&
               m_SharedProposed.emplace(pResults, pRefLME).second;
    }
    // A reference set listed by a collection: false when one listed it already.
    bool AddRefSet(const void* pSet) { return m_RefSets.insert(pSet).second; }

    // Adds a set's bridges; the total so far.
    std::int64_t AddSetBridges(std::int64_t n) { return m_nSetBridges += n; }

    void NoteNotFiniteResult() { m_bNotFiniteResult = true; }
    bool NotFiniteResultRead() const { return m_bNotFiniteResult; }

private:
    struct Listing {
        const void* pSet;
        const void* pBridges;
        std::size_t i;
        bool bProposed;
    };
    std::int64_t m_nSetBridges = 0;
    bool m_bNotFiniteResult = false;
    std::unordered_map<const void*, Listing> m_Listings;
    std::set<std::pair<const void*, const void*>> m_SharedProposed; // (results, reference ensemble)
    std::set<const void*> m_RefSets;
};

// For an archive that keeps no tally, every listing is taken.
template <class Archive>
bool TallyListing(Archive& ar, const void* pResults, const void* pSet, const void* pBridges, const void* pRefLME,
                  std::size_t i, bool bProposed)
{
    if constexpr (requires { ar.Tally(); })
        return ar.Tally().AddListing(pResults, pSet, pBridges, pRefLME, i, bProposed);
    else
        return true;
}

template <class Archive>
bool TallyRefSet(Archive& ar, const void* pSet)
{
    if constexpr (requires { ar.Tally(); })
        return ar.Tally().AddRefSet(pSet);
    else
        return true;
}

// The total of set bridges so far with n more, or n for an archive that keeps no tally.
template <class Archive>
std::int64_t TallySetBridges(Archive& ar, std::int64_t n)
{
    if constexpr (requires { ar.Tally(); })
        return ar.Tally().AddSetBridges(n);
    else
        return n;
}

template <class Archive>
void NoteNotFiniteResult(Archive& ar)
{
    if constexpr (requires { ar.Tally(); })
        ar.Tally().NoteNotFiniteResult();
}

// Whether a result read so far may be not finite: always, for an archive that keeps no
// tally.
template <class Archive>
bool NotFiniteResultRead(Archive& ar)
{
    if constexpr (requires { ar.Tally(); })
        return ar.Tally().NotFiniteResultRead();
    else
        return true;
}
