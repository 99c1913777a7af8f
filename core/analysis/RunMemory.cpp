#include "core/analysis/RunMemory.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/analysis/ParallelRuns.h"
#include "core/beam/Beam.h"
#include "core/beam/BeamAnalysis.h"
#include "core/bounds/Bounds.h"
#include "core/bridge/Bridge.h"
#include "core/envelopes/CriticalPair.h"
#include "core/envelopes/Envelope.h"
#include "core/envelopes/EnvelopeResults.h"
#include "core/loads/LoadModel.h"
#include "platform/base/CLocale.h"

namespace {

// What the allocator adds to each block, and what an object of a shared pointer's own
// block (the envelope objects) costs beside it.
constexpr double kBlock = 32.0;

double Supports(const CBeam& beam)
{
    return double(std::max(beam.m_nRestraints, 0));
}

double Stations(const CBeam& beam, int nPointsPerSpan)
{
    return double(beam.m_vL.size()) * (double(CBeamAnalysis::ClampPointsAlongBeam(nPointsPerSpan)) + 3.0);
}

// What the count of a model's positions needs of it, read once for all the bridges.
struct ModelShape {
    bool moving = true;
    double length = 0.0; // front to rear, as the model's update measures it
    double axles = 0.0;
    double partials = 0.0;
    bool addsAxle = false; // the NAASRA rule's copy of the first axle, at most a span ahead
};

ModelShape ShapeOf(const CLoadModel& lm)
{
    ModelShape shape;
    shape.moving = lm.m_bIsMoving && !(lm.m_vPL.empty() && lm.m_vPUDL.empty() && !lm.m_vUDL.empty());
    double front = 0.0, rear = 0.0;
    for (const CLoadModel::PointLoad& l : lm.m_vPL) {
        front = std::max(front, l.location);
        rear = std::min(rear, l.location);
    }
    for (const CLoadModel::PartialUDLoad& l : lm.m_vPUDL) {
        const double end = l.location + l.cover;
        rear = std::min({rear, l.location, end});
        front = std::max({front, l.location, end});
    }
    shape.length = front - rear;
    shape.axles = double(lm.m_vPL.size());
    shape.partials = double(lm.m_vPUDL.size());
    const bool rule = lm.m_lmBridge == BR_NAASRA_PL || lm.m_lmBridge == BR_NAASRA_PL_A36_DLA ||
                      lm.m_lmBridge == BR_NAASRA_PL_ABDC_DLA;
    shape.addsAxle = lm.m_bAdjustToBridge && rule && !lm.m_bAppliesR;
    return shape;
}

// eventPoints: of the bridge's beam.
double CountPositions(const CBridge& bridge, const ModelShape& shape, const Stepping& stepping, double eventPoints)
{
    const std::shared_ptr<CBeam> beam = bridge.GetBeam();
    if (!beam)
        return 0.0;
    if (!shape.moving)
        return 1.0;
    double length = shape.length;
    double axles = shape.axles;
    if (shape.addsAxle && (bridge.m_Config == BC_TWOSPAN || bridge.m_Config == BC_THREESPAN)) {
        length += std::fabs(bridge.m_SpanLength);
        axles += 1.0;
    }
    const double step = stepping.bByStep ? stepping.step : beam->m_Length / double(std::max(stepping.nSteps, 1));
    if (!(std::isfinite(step) && step > 0.0))
        return 0.0; // the run itself refuses the step
    return CountMovingPositions(beam->m_Length, length, step, axles + 2.0 * shape.partials, eventPoints);
}

double EventPointCount(const CBridge& bridge)
{
    const std::shared_ptr<CBeam> beam = bridge.GetBeam();
    return beam ? double(beam->GetNearSupportPoints().size()) : 0.0;
}

// Entries of one bridge's results: two per station for moment and shear, two per position
// and support.
double Entries(const CBeam& beam, double positions, int nPointsPerSpan)
{
    return 2.0 * (2.0 * Stations(beam, nPointsPerSpan) + Supports(beam) * positions);
}

// A copy of the model with its loads (a rule's added axle included).
double ModelBytes(const CLoadModel& lm)
{
    return double(sizeof(CLoadModel)) + double(lm.m_vUDL.size()) * sizeof(CLoadModel::UniformLoad) +
           (double(lm.m_vPL.size()) + 1.0) * sizeof(CLoadModel::PointLoad) +
           double(lm.m_vPUDL.size()) * sizeof(CLoadModel::PartialUDLoad) + 4.0 * kBlock;
}

} // namespace

double CountMovingPositions(double beamLength, double modelLength, double step, double loadEnds, double eventPoints)
{
    const double full = std::ceil((modelLength + beamLength + 2.0 * step) / step) + 1.0;
    return full + loadEnds * eventPoints;
}

double CountRunPositions(const CBridge& bridge, const CLoadModel& lm, const Stepping& stepping)
{
    return CountPositions(bridge, ShapeOf(lm), stepping, EventPointCount(bridge));
}

double EnvelopeResultBytes(const CBeam& beam, double positions, int nPointsPerSpan)
{
    const double envelopes = 2.0 + Supports(beam);
    const double objects = double(sizeof(CEnvelopeResults)) + envelopes * (double(sizeof(CEnvelope)) + 3.0 * kBlock) +
                           (envelopes + 1.0) * double(sizeof(CriticalPair<PointLoadEffect>));
    return Entries(beam, positions, nPointsPerSpan) * double(sizeof(PointLoadEffect)) + objects;
}

double BuilderBytes(const CBeam& beam, double positions, int nPointsPerSpan)
{
    // The position, the largest and the smallest reaction at each support per position;
    // four station sides of value and position; the solver's station results.
    const double S = Stations(beam, nPointsPerSpan);
    return 8.0 * positions * (1.0 + 2.0 * Supports(beam)) + 8.0 * 8.0 * S + 8.0 * 8.0 * S;
}

double MergerBytes(const CBeam& beam, double positions, int nPointsPerSpan)
{
    // Value, position and model of each side: 20 bytes an entry. A buffer grown for a
    // longer run may hold up to twice what it uses.
    constexpr double kEntry = 8.0 + 8.0 + 4.0;
    return 2.0 * kEntry * Entries(beam, positions, nPointsPerSpan);
}

double MovingLoadBytes(const CBeam& beam, double positions, int nPointsPerSpan, bool bGrows)
{
    return EnvelopeResultBytes(beam, positions, nPointsPerSpan) * (bGrows ? 2.0 : 1.0) +
           BuilderBytes(beam, positions, nPointsPerSpan);
}

RunMemory EstimateMovingLoad(const CBridge& bridge, const CLoadModel& lm, const Stepping& stepping,
                             const AnalysisOptions& options)
{
    const std::shared_ptr<CBeam> beam = bridge.GetBeam();
    if (!beam)
        return {};
    const double n = CountRunPositions(bridge, lm, stepping);
    return {n, MovingLoadBytes(*beam, n, options.nPointsPerSpan, options.path == AnalysisPath::Literal)};
}

RunMemory EstimateEnsemble(const CBridge& bridge, const std::vector<std::shared_ptr<CLoadModel>>& models,
                           const Stepping& stepping, const AnalysisOptions& options, bool bKeepModelResults)
{
    const std::shared_ptr<CBeam> beam = bridge.GetBeam();
    if (!beam)
        return {};
    const int k = options.nPointsPerSpan;
    const bool bGrows = options.path == AnalysisPath::Literal;
    const double eventPoints = EventPointCount(bridge);
    RunMemory run;
    double longest = 0.0;
    for (const std::shared_ptr<CLoadModel>& pGiven : models) {
        const std::shared_ptr<CLoadModel>& lm = options.RunModel(pGiven);
        if (!lm)
            continue;
        const double n = CountPositions(bridge, ShapeOf(*lm), stepping, eventPoints);
        run.positions += n;
        longest = std::max(longest, n);
        // Each model's results (and, run at once on several threads, its buffers) are held
        // until every model has run.
        if (bKeepModelResults || bGrows)
            run.bytes += MovingLoadBytes(*beam, n, k, bGrows);
    }
    if (!(bKeepModelResults || bGrows))
        run.bytes += BuilderBytes(*beam, longest, k) + MergerBytes(*beam, longest, k);
    // The merge, at the length of the longest run; a longer run merged after a shorter
    // one holds both lengths while the envelopes are extended.
    run.bytes += EnvelopeResultBytes(*beam, longest, k) * (models.size() > 1 ? 2.0 : 1.0);
    return run;
}

RunMemory EstimateBridgeRange(const std::vector<std::shared_ptr<CBridge>>& bridges,
                              const std::vector<std::shared_ptr<CLoadModel>>& models, const Stepping& stepping,
                              const AnalysisOptions& options, double copies)
{
    const int k = options.nPointsPerSpan;
    RunMemory run;
    std::vector<ModelShape> shapes;
    shapes.reserve(models.size());
    for (const std::shared_ptr<CLoadModel>& pGiven : models)
        if (const std::shared_ptr<CLoadModel>& lm = options.RunModel(pGiven))
            shapes.push_back(ShapeOf(*lm));
    std::vector<double> workspace; // of each bridge's run
    workspace.reserve(bridges.size());
    for (const std::shared_ptr<CBridge>& bridge : bridges) {
        const std::shared_ptr<CBeam> beam = bridge ? bridge->GetBeam() : nullptr;
        if (!beam)
            continue;
        const double eventPoints = EventPointCount(*bridge);
        double longest = 0.0;
        for (const ModelShape& shape : shapes) {
            const double n = CountPositions(*bridge, shape, stepping, eventPoints);
            run.positions += n;
            longest = std::max(longest, n);
        }
        // Only each bridge's merged results are kept (the literal path grows them as it goes).
        const double grow = options.path == AnalysisPath::Literal ? 2.0 : 1.0;
        run.bytes += copies * EnvelopeResultBytes(*beam, longest, k) * grow;
        workspace.push_back(BuilderBytes(*beam, longest, k) + MergerBytes(*beam, longest, k));
    }
    // Each thread keeps the buffers of one bridge at a time: the largest ones, at worst.
    const size_t threads = std::min(workspace.size(), static_cast<size_t>(AnalysisThreads(options.nThreads)));
    // On several threads, each model's state as a thread would bring it to each bridge, and
    // each bridge's own copy of the model, are kept until every bridge has run.
    if (threads > 1 && options.path == AnalysisPath::Fast) {
        std::vector<const CLoadModel*> distinct;
        for (const std::shared_ptr<CLoadModel>& pGiven : models)
            if (const CLoadModel* lm = options.RunModel(pGiven).get();
                lm && std::find(distinct.begin(), distinct.end(), lm) == distinct.end())
                distinct.push_back(lm);
        for (const CLoadModel* lm : distinct)
            run.bytes += 2.0 * double(workspace.size()) * ModelBytes(*lm);
    }
    std::partial_sort(workspace.begin(), workspace.begin() + static_cast<std::ptrdiff_t>(threads), workspace.end(),
                      std::greater<>());
    for (size_t i = 0; i < threads; ++i)
        run.bytes += workspace[i];
    return run;
}

bool WithinResultBound(const RunMemory& run)
{
    return run.bytes <= double(Bounds::MaxResultBytes);
}

void RefuseOversizedResults(const RunMemory& run, const std::string& what)
{
    if (WithinResultBound(run))
        return;
    const auto grouped = [](double v) { return WideToUtf8(BoundNumber(v)); };
    const std::string need = std::isfinite(run.bytes) ? grouped(std::ceil(run.bytes / 1048576.0)) + " MB" : "more";
    throw std::invalid_argument("The results of " + what + " (" + grouped(run.positions) + " load positions) need " +
                                need + "; the largest is " + grouped(double(Bounds::MaxResultBytes) / 1048576.0) +
                                " MB");
}
