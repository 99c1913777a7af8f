/*
 * Builds a run's options from the settings, and maps each given load model to the copy the run
 * works on when the options carry copies; otherwise the given model itself is used.
 */
#include "core/analysis/AnalysisOptions.h"

#include "core/analysis/ParallelRuns.h"
#include "core/analysis/RunModels.h"
#include "core/beam/BeamAnalysis.h"
#include "core/settings/Settings.h"

AnalysisOptions AnalysisOptionsFromSettings(const CSettings& settings)
{
    return {CBeamAnalysis::ClampPointsAlongBeam(settings.GetAnalysisCopy().NPOINTS_ALONG_BEAM), AnalysisPath::Fast,
            GetAnalysisThreads()};
}

const std::shared_ptr<CLoadModel>& AnalysisOptions::RunModel(const std::shared_ptr<CLoadModel>& pGiven) const
{
    return pRunModels ? pRunModels->Working(pGiven) : pGiven;
}

AnalysisOptions AnalysisOptions::OnOwnModels() const
{
    AnalysisOptions own = *this;
    own.pRunModels.reset();
    return own;
}
