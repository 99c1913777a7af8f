#pragma once
// Shear where a point load stands on a station. The shear jumps by the load there, and the
// station's own value counts the load on one side only: as passed (left of the station),
// but on the beam's last support, where the load bears on the support beyond the last
// station. The value with the load on the other side is the limit of the positions just
// beside it, which a moving load approaches as closely as it likes; so the envelopes take
// both, whichever way the load travels.
#include <cstddef>
#include <vector>

// A load this close to a station stands on it (m): the rounding of stepped positions.
inline constexpr double kLoadOnStation = 1e-6;

// One station with point loads standing on it: the shear just left of them (every one of
// them counted right of the station) and just right of them (every one counted left). One
// of the two is the station's own value.
struct ShearAtLoad {
    size_t station = 0; // over the beam's stations span after span, the repeated ends kept
    double justLeft = 0.0;
    double justRight = 0.0;
};
