#pragma once
// The most memory this process has held resident since it started, in kB: a test bounds
// what a step adds by the peak before and after it.
#include <sys/resource.h>

namespace qeltest {

inline long PeakResidentKb()
{
    rusage ru{};
    ::getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

} // namespace qeltest
