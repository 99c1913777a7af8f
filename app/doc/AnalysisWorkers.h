#pragma once
// The long analyses, each on a worker thread of its own (CAnalysisRun). The document
// fills a parameter block on the user-interface thread: the case's elements the run reads,
// which the run only reads, and copies of the case's load models, which it writes
// (CRunModels, in the block's options); the work computes on what the block holds and puts
// its results into the block, which the completion handler, back on the user-interface
// thread, moves into the document. The work sees nothing of the document but its block.
#include <memory>
#include <string>
#include <vector>

#include "app/doc/AnalysisRun.h"
#include "core/analysis/AnalysisOptions.h"
#include "core/analysis/RunModels.h"
#include "core/analysis/Stepping.h"

class CBridge;
class CBridgeSet;
class CLoadModel;
class CLoadModelEnsemble;
class CReferenceCollection;
class CEnvelopeResults;
class CCriticalValueEnsemble;
class CAOMultiMovingLoad;

// What every analysis block carries besides its inputs and results.
struct WorkerBlock : CRunBlock {
    explicit WorkerBlock(const AnalysisOptions& o) : options(o) {}

    // Taken from the settings at launch: a change in the settings pane reaches only runs
    // started after it. Its run models are the copies of the case's models the work
    // writes, made at launch (GiveModels).
    AnalysisOptions options;

    // At launch: the run works on copies of the models these list (models, ensembles).
    template <class... Elements>
    void GiveModels(const Elements&... elements)
    {
        auto pModels = std::make_shared<CRunModels>();
        (pModels->Add(elements), ...);
        options.pRunModels = std::move(pModels);
    }
    // At a complete run's completion: each case model takes the run state its copy was left in.
    void LeaveModelsAsRun() const
    {
        if (options.pRunModels)
            options.pRunModels->LeaveAsRun();
    }
};

// Moving load of an ensemble over one bridge.
struct AnalysisThreadParams : WorkerBlock {
    using WorkerBlock::WorkerBlock;
    std::shared_ptr<CBridge> pBridge;
    std::shared_ptr<CLoadModelEnsemble> pLME;
    Stepping stepping;
    bool bDisplayEach = false;

    std::shared_ptr<CEnvelopeResults> spResults;
    std::shared_ptr<CAOMultiMovingLoad> spAO;
};

// One load model over every bridge of a set.
struct BridgeRangeThreadParams : WorkerBlock {
    using WorkerBlock::WorkerBlock;
    std::shared_ptr<CBridgeSet> pBridgeSet;
    std::shared_ptr<CLoadModel> pLoadModel;
    // The document's stepping defaults at launch.
    Stepping stepping;

    // The stepping the run used, with the count or the step it derived: the completion
    // hands it to the document.
    Stepping used;
    std::shared_ptr<CCriticalValueEnsemble> spCriticalValues;
};

// Calculation of a reference collection, or its critical ratios.
struct RefCollectionThreadParams : WorkerBlock {
    using WorkerBlock::WorkerBlock;
    std::shared_ptr<CReferenceCollection> pRefCollection; // the case's collection
    // The worker calculates this copy; the completion assigns it to the case's collection.
    std::shared_ptr<CReferenceCollection> pWork;
    double dMultiplier = 1.0; // critical ratios only
    bool bOK = false;
};

// A copy of a collection that a run may change without touching the original: its
// reference sets and their results objects are copies, as the run writes its results and
// the critical ratios into the sets. What they name is shared, read only: the case's
// ensembles, bridge sets and load models (the run works on copies of the models, its block's
// run models), and the envelopes the results hold (the ratio step reads the reference ones,
// a save only reads them, and nothing changes an envelope once its run has made it).
std::shared_ptr<CReferenceCollection> MakeWorkingCopy(const CReferenceCollection& collection);
// At launch: the case's collection, its working copy, and copies of the load models its
// runs read.
void GiveCollection(RefCollectionThreadParams& block, std::shared_ptr<CReferenceCollection> pCollection);

// Moves what a run computed on the working copy into the case's collection; its name,
// inputs and options stay as they are.
void TakeRunResults(CReferenceCollection& collection, CReferenceCollection& work);

// The progress bar's message: a step (wParam 1) or back to nought (0).
unsigned int MsgPBarUpdate();
// The registered completion messages.
unsigned int MsgTFMultiML();
unsigned int MsgTFBridgeRange();
unsigned int MsgTFRefValues();
unsigned int MsgTFCritRatios();

// The work of each run, on its worker. Each returns whether it ran to its end: the
// ensemble and the bridge range always do (a stop keeps what ran), a collection or its
// ratios not when there is nothing to calculate (bOK).
bool MultiMovingLoadWork(AnalysisThreadParams& b);
bool BridgeRangeWork(BridgeRangeThreadParams& b);
bool RefCollectionWork(RefCollectionThreadParams& b);
bool CriticalRatiosWork(RefCollectionThreadParams& b);
