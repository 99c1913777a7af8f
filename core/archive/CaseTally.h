#pragma once
// What a case makes of a few stored numbers, tallied over the whole file as it is read or
// written, so that a bound holds for all its elements together: the bridges its bridge
// sets generate (a set stores its range and count, and builds its bridges when read).
// Also whether a stored result read so far was not a finite number, or one so large that
// results computed from it may not be: the readers of results look at each number as they
// read it, and the collection that holds them names the entry only when one was. The case
// archives keep one each; any other archive tallies nothing.

#include <cstdint>

class CCaseTally {
public:
    // Adds a set's bridges; the total so far.
    std::int64_t AddSetBridges(std::int64_t n) { return m_nSetBridges += n; }

    void NoteNotFiniteResult() { m_bNotFiniteResult = true; }
    bool NotFiniteResultRead() const { return m_bNotFiniteResult; }

private:
    std::int64_t m_nSetBridges = 0;
    bool m_bNotFiniteResult = false;
};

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
