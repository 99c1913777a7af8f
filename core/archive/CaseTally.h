#pragma once
// What a case makes of a few stored numbers, tallied over the whole file as it is read or
// written, so that a bound holds for all its elements together: the bridges its bridge
// sets generate (a set stores its range and count, and builds its bridges when read).
// The case archives keep one each; any other archive tallies nothing.

#include <cstdint>

class CCaseTally {
public:
    // Adds a set's bridges; the total so far.
    std::int64_t AddSetBridges(std::int64_t n) { return m_nSetBridges += n; }

private:
    std::int64_t m_nSetBridges = 0;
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
