/*
 * Runs the first m_nLoadModels load models of an ensemble over one bridge, one moving-load
 * analysis each, and merges their envelopes. Run resets its state and checks the estimated result
 * size. It then takes one of three paths: a flat merge into one merger when per-model results are
 * not kept on the fast path, a threaded run when there are several models and threads, or a
 * sequential loop. Every path adds each model's step count to m_nAnalyses and records through
 * CKeepUsedStepping the stepping each analysis used.
 */
#include "core/analysis/EnvelopeRunner.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "core/analysis/AnalysisOptions.h"
#include "core/analysis/FastEnvelopeMerger.h"
#include "core/analysis/MovingLoadAnalysis.h"
#include "core/analysis/ParallelRuns.h"
#include "core/analysis/RunMemory.h"
#include "core/bridge/Bridge.h"
#include "core/envelopes/EnvelopeResults.h"
#include "core/loads/LoadModel.h"
#include "core/loads/LoadModelEnsemble.h"
#include "platform/base/CLocale.h"


CEnvelopeRunner::CEnvelopeRunner(std::shared_ptr<CBridge> pBridge, std::shared_ptr<CLoadModelEnsemble> pLME,
                                 const AnalysisOptions& options)
    : m_pBridge(std::move(pBridge)),
      m_pLME(std::move(pLME)),
      m_nLoadModels(m_pLME ? m_pLME->m_nLoadModels : 0),
      m_Options(options)
{
}

std::vector<std::shared_ptr<CLoadModel>> CEnvelopeRunner::ModelsToRun() const
{
    if (!m_pLME)
        return {};
    const std::vector<std::shared_ptr<CLoadModel>>& models = m_pLME->m_vLoadModel;
    // A negative count acts as 0, and the count never exceeds the list: 5 listed models with
    // m_nLoadModels 8 give 5.
    const size_t n = std::min(models.size(), static_cast<size_t>(m_nLoadModels > 0 ? m_nLoadModels : 0));
    return {models.begin(), models.begin() + std::ptrdiff_t(n)};
}

RunMemory CEnvelopeRunner::Estimate(const Stepping& stepping) const
{
    const std::vector<std::shared_ptr<CLoadModel>> models = ModelsToRun();
    // With no bridge or no models, the estimate is empty.
    if (!m_pBridge || models.empty())
        return {};
    return EstimateEnsemble(*m_pBridge, models, stepping, m_Options, m_bKeepModelResults);
}

std::shared_ptr<CEnvelopeResults> CEnvelopeRunner::Run(const Stepping& stepping, const CAnalysisFeedback& feedback)
{
    m_UsedStepping = stepping;
    m_nAnalyses = 0;
    m_vResults.clear();
    m_pResults = std::make_shared<CEnvelopeResults>();

    // What is run is the ensemble as it stands now, whatever becomes of its list meanwhile.
    const std::vector<std::shared_ptr<CLoadModel>> models = ModelsToRun();
    const size_t n = models.size();
    // The estimate is checked before any analysis starts; the refusal names the ensemble and the
    // bridge.
    if (const RunMemory need = Estimate(stepping); !WithinResultBound(need))
        RefuseOversizedResults(need, "ensemble \"" + WideToUtf8(m_pLME->GetDescription()) + "\" on bridge \"" +
                                         WideToUtf8(m_pBridge->GetDescription()) + "\"");

    if (!m_bKeepModelResults && m_Options.path == AnalysisPath::Fast) {
        // Only the merge is wanted: the runs are merged flat, as Augment would merge them.
        CFastEnvelopeMerger merger;
        // The loop ends as soon as feedback says to stop; the models already run stay merged.
        for (size_t i = 0; i < n && feedback.KeepRunning(); ++i) {
            CMovingLoadAnalysis analysis(m_pBridge, models[i], m_Options);
            const CKeepUsedStepping keep(m_UsedStepping, analysis);
            analysis.AnalyseInto(merger, stepping, feedback);
            m_nAnalyses += static_cast<std::int64_t>(analysis.m_nSteps);
            feedback.Progress(1);
        }
        m_pResults = merger.TakeResults();
        return m_pResults;
    }

    // AnalysisThreads turns the option into a thread count; a single model or a single thread
    // stays on this thread.
    if (n > 1 && AnalysisThreads(m_Options.nThreads) > 1)
        return RunParallel(models, n, stepping, feedback);

    for (size_t i = 0; i < n && feedback.KeepRunning(); ++i) {
        CMovingLoadAnalysis analysis(m_pBridge, models[i], m_Options);
        const CKeepUsedStepping keep(m_UsedStepping, analysis);
        std::shared_ptr<CEnvelopeResults> r = analysis.Analyse(stepping, feedback);
        // A run stopped before its first position has nothing to merge or show.
        if (r && r->HasEnvelopes()) {
            m_vResults.push_back(r);
            m_pResults->Augment(*r);
        }
        m_nAnalyses += static_cast<std::int64_t>(analysis.m_nSteps);
        feedback.Progress(1);
    }
    return m_pResults;
}

// Each load model's run on its own thread (a model listed twice runs its turns in order on
// one), then merged in list order as the loop above merges.
std::shared_ptr<CEnvelopeResults> CEnvelopeRunner::RunParallel(const std::vector<std::shared_ptr<CLoadModel>>& models,
                                                               size_t n, const Stepping& stepping,
                                                               const CAnalysisFeedback& feedback)
{
    struct Run : PieceRun {
        std::shared_ptr<CEnvelopeResults> results;
        std::int64_t nAnalyses = 0;
    };
    std::vector<Run> runs(n);
    std::vector<std::vector<size_t>> tasks;
    for (size_t i = 0; i < n; ++i) {
        // Models are compared by pointer. With models A, B, A, the tasks are {0, 2} and {1}, so
        // the two turns of A run in order on one thread.
        const auto first = std::find(models.begin(), models.begin() + static_cast<std::ptrdiff_t>(i), models[i]);
        if (first != models.begin() + static_cast<std::ptrdiff_t>(i))
            continue; // runs in the task of its first listing
        std::vector<size_t> task;
        for (size_t k = i; k < n; ++k)
            if (models[k] == models[i])
                task.push_back(k);
        tasks.push_back(std::move(task));
    }

    // Each piece writes only its own runs[i], so the runs share no result state while they run.
    RunPieces(
        tasks, m_Options.nThreads, [&](size_t i) -> PieceRun& { return runs[i]; }, feedback,
        [&](size_t i) {
            Run& run = runs[i];
            CMovingLoadAnalysis analysis(m_pBridge, models[i], m_Options);
            const CKeepUsedStepping keep(run.used, analysis);
            run.results = analysis.Analyse(stepping, feedback);
            run.nAnalyses = static_cast<std::int64_t>(analysis.m_nSteps);
        });

    // As far as one thread would have come: up to the first run that did not finish.
    for (Run& run : runs) {
        // Merging in list order stops at the first run that never started. The stepping is taken
        // before any error is rethrown, and merging ends after an incomplete run, so the result
        // matches what the sequential loop would have reached.
        if (!run.bStarted)
            break;
        m_UsedStepping = run.TakeStepping(m_UsedStepping);
        if (run.error)
            std::rethrow_exception(run.error);
        if (run.results && run.results->HasEnvelopes()) {
            m_vResults.push_back(run.results);
            m_pResults->Augment(*run.results);
        }
        m_nAnalyses += run.nAnalyses;
        if (!run.bComplete)
            break;
    }
    return m_pResults;
}
