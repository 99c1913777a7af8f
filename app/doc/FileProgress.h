#pragma once
// The progress of a file task that runs long on the user-interface thread (an open, a save,
// a grid's CSV): after CQELDoc::s_nFileProgressAfterMs the bar counts its percent and the
// windows keep painting; one that ends sooner shows nothing. Never throws: it runs inside
// the writers' loops.
#include <cstdint>

class CFileProgress {
public:
    CFileProgress();
    ~CFileProgress();
    CFileProgress(const CFileProgress&) = delete;
    CFileProgress& operator=(const CFileProgress&) = delete;

    void operator()(std::uint64_t nDone, std::uint64_t nTotal) noexcept;

private:
    std::uint64_t m_nStart;
    std::uint64_t m_nLastPaint = 0;
    std::uint64_t m_nPercent = 0;
    bool m_bShown = false;
};
