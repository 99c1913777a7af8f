#include "core/analysis/OverstressAnalysis.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "core/analysis/MovingLoadAnalysis.h"
#include "core/analysis/ParallelRuns.h"
#include "core/bridge/BridgeSet.h"
#include "core/envelopes/EnvelopeResults.h"
#include "core/loads/LoadModel.h"
#include "platform/base/CLocale.h"


namespace {

// The status lines of bridges run side by side, passed on as one thread posts them: every
// line of a bridge before any line of the next, and none of a bridge one thread would not
// have started (after a stop or a failure). A bridge's lines wait until the bridges before
// it have ended; the lines of the bridge whose turn it is go straight through.
class COrderedBridgeLines {
public:
    COrderedBridgeLines(const CAnalysisFeedback& feedback, size_t nBridges) : m_Feedback(feedback), m_Waiting(nBridges)
    {
    }

    void Add(size_t i, std::wstring line)
    {
        std::lock_guard lock(m_Mutex);
        if (m_bClosed || i < m_nTurn)
            return;
        if (i == m_nTurn)
            m_Feedback.Status(std::move(line));
        else
            m_Waiting[i].lines.push_back(std::move(line));
    }

    // Bridge i has ended; bGoesOn: one thread would go on to the next bridge.
    void End(size_t i, bool bGoesOn)
    {
        std::lock_guard lock(m_Mutex);
        m_Waiting[i].bEnded = true;
        m_Waiting[i].bGoesOn = bGoesOn;
        while (!m_bClosed && m_nTurn < m_Waiting.size() && m_Waiting[m_nTurn].bEnded) {
            if (!m_Waiting[m_nTurn].bGoesOn) {
                m_bClosed = true;
                break;
            }
            if (++m_nTurn < m_Waiting.size()) {
                std::vector<std::wstring> waiting;
                waiting.swap(m_Waiting[m_nTurn].lines);
                for (std::wstring& line : waiting)
                    m_Feedback.Status(std::move(line));
            }
        }
    }

private:
    struct Bridge {
        std::vector<std::wstring> lines;
        bool bEnded = false;
        bool bGoesOn = false;
    };
    const CAnalysisFeedback& m_Feedback;
    std::mutex m_Mutex;
    std::vector<Bridge> m_Waiting;
    size_t m_nTurn = 0; // the bridge whose lines go straight through
    bool m_bClosed = false;
};

// The feedback one bridge's run sees: its lines go through the bridges' order.
class CBridgeLinesFeedback : public CAnalysisFeedback {
public:
    CBridgeLinesFeedback(const CAnalysisFeedback& run, COrderedBridgeLines& lines, size_t i)
        : m_Run(run), m_Lines(lines), m_nBridge(i)
    {
    }
    bool StopRequested() const override { return m_Run.StopRequested(); }
    void Progress(int steps) const override { m_Run.Progress(steps); }
    void Status(std::wstring line) const override { m_Lines.Add(m_nBridge, std::move(line)); }
    bool WantsStatus() const override { return m_Run.WantsStatus(); }

private:
    const CAnalysisFeedback& m_Run;
    COrderedBridgeLines& m_Lines;
    size_t m_nBridge;
};

}

COverstressAnalysis::COverstressAnalysis(std::shared_ptr<CBridgeSet> pBridgeSet, double overstressFactor,
                                         const AnalysisOptions& options)
    : m_pBridgeSet(std::move(pBridgeSet)), m_OverstressFactor(overstressFactor), m_Options(options)
{
}

double COverstressAnalysis::GetOverstressUDL(double L)
{
    constexpr double third = 1.0 / 3.0;
    if (L <= 12.0)
        return 16.0;
    if (L <= 15.0)
        return 16.0 + (L - 12.0) * third;
    if (L <= 18.0)
        return 17.0;
    if (L <= 21.0)
        return 17.0 + (L - 18.0) * third;
    if (L <= 27.0)
        return 18.0;
    if (L <= 30.0)
        return 18.0 + (L - 27.0) * third;
    if (L <= 40.0)
        return 19.0 + 0.2 * (L - 30.0);
    if (L <= 50.0)
        return 21.0 + 0.3 * (L - 40.0);
    return 24.0;
}

std::shared_ptr<CLoadModel> COverstressAnalysis::MakeOverstressLoadModel(int id)
{
    return std::make_shared<CLoadModel>(id, L"Internal for O/S");
}

std::shared_ptr<CEnvelopeResults> COverstressAnalysis::AnalyseBridge(const std::shared_ptr<CBridge>& bridge,
                                                                     const AnalysisOptions& options,
                                                                     const CAnalysisFeedback& feedback)
{
    std::shared_ptr<CLoadModel> lm = MakeOverstressLoadModel(0);
    lm->m_bIsMoving = false;
    const double w = GetOverstressUDL(bridge->m_SpanLength);
    lm->AddUDL(w);

    std::wstring text =
        L"Overstress: L = " + FormatDoubleCW("%.3f", bridge->m_SpanLength) + L", w = " + FormatDoubleCW("%.3f", w);
    feedback.Status(std::move(text));

    CMovingLoadAnalysis analysis(bridge, lm, options.OnOwnModels());
    return analysis.Analyse(Stepping{.bByStep = true, .step = 0.5, .nSteps = 10}, feedback);
}

std::vector<std::shared_ptr<CEnvelopeResults>> COverstressAnalysis::Run(const CAnalysisFeedback& feedback)
{
    std::vector<std::shared_ptr<CEnvelopeResults>> out;
    if (!m_pBridgeSet)
        return out;
    const size_t n = std::min(m_pBridgeSet->m_vBridges.size(),
                              static_cast<size_t>(m_pBridgeSet->m_nBridge > 0 ? m_pBridgeSet->m_nBridge : 0));
    struct Bridge {
        bool bStarted = false;
        bool bComplete = false; // the flag still raised when it ended
        std::shared_ptr<CEnvelopeResults> results;
    };
    std::vector<Bridge> runs(n);
    COrderedBridgeLines lines(feedback, n);
    std::atomic<size_t> failed = n; // no bridge past a failure is started
    RunTasks(n, m_Options.nThreads, [&](size_t i) {
        if (!feedback.KeepRunning() || i > failed.load()) {
            lines.End(i, false);
            return;
        }
        runs[i].bStarted = true;
        try {
            const CBridgeLinesFeedback bridgeFeedback(feedback, lines, i);
            runs[i].results = AnalyseBridge(m_pBridgeSet->GetBridge(static_cast<int>(i)), m_Options, bridgeFeedback);
            runs[i].bComplete = feedback.KeepRunning();
        } catch (...) {
            lines.End(i, false);
            for (size_t f = failed.load(); i < f && !failed.compare_exchange_weak(f, i);)
                ;
            throw;
        }
        lines.End(i, runs[i].bComplete);
    });
    // RunTasks has thrown the first failure, where one thread would have failed. One
    // thread goes on to the next bridge only while it is not stopped.
    for (Bridge& b : runs) {
        if (!b.bStarted)
            break;
        if (b.results && b.results->HasEnvelopes())
            out.push_back(std::move(b.results));
        if (!b.bComplete)
            break;
    }
    return out;
}
