#pragma once
// How a test judges a hang: by the processor time the process has used, which a busy
// machine does not eat into as it does the time on the clock. Sanitizer and debug builds
// work many times slower and get as much more.
#include <chrono>
#include <time.h>

namespace qeltest {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(NDEBUG)
inline constexpr bool kSlowBuild = true;
#else
inline constexpr bool kSlowBuild = false;
#endif
inline constexpr double kSlowFactor = kSlowBuild ? 4.0 : 1.0;

// This thread's processor time.
inline double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The processor time of every thread of the process, the workers among them.
inline double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Passed once the process has used cpuSeconds (times kSlowFactor) since it was made. A
// deadlock uses no processor time at all: the clock's backstop ends that wait, and is wide
// enough that no busy machine comes near it.
class CpuDeadline {
public:
    explicit CpuDeadline(double cpuSeconds, double wallBackstopSeconds = 900.0)
        : m_CpuEnd(ProcessCpuSeconds() + cpuSeconds * kSlowFactor),
          m_WallEnd(std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                           std::chrono::duration<double>(wallBackstopSeconds)))
    {
    }

    bool Passed() const { return ProcessCpuSeconds() > m_CpuEnd || std::chrono::steady_clock::now() > m_WallEnd; }

private:
    double m_CpuEnd;
    std::chrono::steady_clock::time_point m_WallEnd;
};

}
