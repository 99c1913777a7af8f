#pragma once
// What a run keeps in memory, counted before it starts: every envelope entry at its real
// size, with the builder's and the merger's buffers, summed over every bridge and every
// load model of the run. A run whose count passes Bounds::MaxResultBytes is refused.
#include <memory>
#include <string>
#include <vector>

#include "core/analysis/AnalysisOptions.h"
#include "core/analysis/Stepping.h"

class CBeam;
class CBridge;
class CLoadModel;

struct RunMemory {
    double positions = 0.0; // every run of every model on every bridge
    double bytes = 0.0;

    RunMemory& operator+=(const RunMemory& o)
    {
        positions += o.positions;
        bytes += o.bytes;
        return *this;
    }
};

// Most positions a moving model's run visits, the one count that the run stops at and the
// estimate counts: full steps from one step before the bridge until the model has left
// it, and one shortened step at most for each load end reaching each event point (an axle
// has one end, a partial load two).
double CountMovingPositions(double beamLength, double modelLength, double step, double loadEnds, double eventPoints);

// The positions a moving-load run of the model over the bridge may visit, counted as
// CMovingLoadAnalysis counts them, from the model as it stands now (the axle a bridge rule
// adds included); 1 for a model that stands still. Writes nothing.
double CountRunPositions(const CBridge& bridge, const CLoadModel& lm, const Stepping& stepping);

// Bytes of one bridge's envelope results of this many load positions (the reaction
// envelopes keep two entries per position and support).
double EnvelopeResultBytes(const CBeam& beam, double positions, int nPointsPerSpan);
// Bytes of a fast run's buffers (CFastEnvelopeBuilder) and of the merge of several
// (CFastEnvelopeMerger), for this many positions.
double BuilderBytes(const CBeam& beam, double positions, int nPointsPerSpan);
double MergerBytes(const CBeam& beam, double positions, int nPointsPerSpan);

// Bytes one load model's run over one bridge keeps: its results and the buffers they are
// built in. bGrows: the results grow as the run goes (the literal path, or every
// position's beam results kept), up to twice their size.
double MovingLoadBytes(const CBeam& beam, double positions, int nPointsPerSpan, bool bGrows);

// One load model over one bridge, its results returned. The lists of models below are as
// a run is given them: each is read as the run would work on it (AnalysisOptions::RunModel).
RunMemory EstimateMovingLoad(const CBridge& bridge, const CLoadModel& lm, const Stepping& stepping,
                             const AnalysisOptions& options);
// Several load models over one bridge, merged; bKeepModelResults: each model's own results
// are kept as well (CEnvelopeRunner::KeepModelResults).
RunMemory EstimateEnsemble(const CBridge& bridge, const std::vector<std::shared_ptr<CLoadModel>>& models,
                           const Stepping& stepping, const AnalysisOptions& options, bool bKeepModelResults);
// Several load models over every bridge, the merged results of each bridge kept
// (CMultiBridgeAnalysis); copies: how many times each bridge's results are held (a
// reference set with the overstress lane load keeps the live load and the combination).
RunMemory EstimateBridgeRange(const std::vector<std::shared_ptr<CBridge>>& bridges,
                              const std::vector<std::shared_ptr<CLoadModel>>& models, const Stepping& stepping,
                              const AnalysisOptions& options, double copies = 1.0);

// Whether the run keeps within Bounds::MaxResultBytes.
bool WithinResultBound(const RunMemory& run);
// Throws std::invalid_argument when the run passes Bounds::MaxResultBytes: "The results
// of <what> (<n> load positions) need <x> MB; the largest is 1,024 MB".
void RefuseOversizedResults(const RunMemory& run, const std::string& what);
