#pragma once
// The long analyses, each on a worker thread of its own (CAnalysisRun). The document
// fills a parameter block on the user-interface thread, with copies of the elements the
// run reads (RunCopies.h); the work computes on what the block holds and puts its results
// into the block, which the completion handler, back on the user-interface thread, moves
// into the document. The work sees nothing of the document but its block.
#include <memory>
#include <string>
#include <vector>

#include "app/doc/AnalysisRun.h"
#include "app/doc/RunCopies.h"
#include "core/analysis/AnalysisOptions.h"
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
    // started after it.
    AnalysisOptions options;
    // The copies the work runs on, made at launch; the work never reads this map, only
    // the copies the block's fields hold.
    CRunCopies copies;
};

// Moving load of an ensemble over one bridge.
struct AnalysisThreadParams : WorkerBlock {
    using WorkerBlock::WorkerBlock;
    std::shared_ptr<CBridge> pBridge; // copies
    std::shared_ptr<CLoadModelEnsemble> pLME;
    // The case's, which the output names (the work only passes the pointers on).
    std::shared_ptr<CBridge> pCaseBridge;
    std::shared_ptr<CLoadModelEnsemble> pCaseLME;
    Stepping stepping;
    bool bDisplayEach = false;

    std::shared_ptr<CEnvelopeResults> spResults;
    std::shared_ptr<CAOMultiMovingLoad> spAO;
};

// One load model over every bridge of a set.
struct BridgeRangeThreadParams : WorkerBlock {
    using WorkerBlock::WorkerBlock;
    std::shared_ptr<CBridgeSet> pBridgeSet; // copies
    std::shared_ptr<CLoadModel> pLoadModel;
    // The case's, which the output names.
    std::shared_ptr<CBridgeSet> pCaseBridgeSet;
    std::shared_ptr<CLoadModel> pCaseLoadModel;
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
// ensembles, bridge sets and proposed ensemble are the run's copies, and its reference sets
// and their results objects are copies too, as the critical ratios are written into the
// sets. The envelopes those results hold are shared, read only: the ratio step reads the
// reference ones, a save only reads them (it writes a field of an envelope only when it
// loads one), and nothing changes an envelope once its run has made it. The case's load
// models and bridges the entries name are shared as pointers the run only passes on.
std::shared_ptr<CReferenceCollection> MakeWorkingCopy(const CReferenceCollection& collection, CRunCopies& copies);
// The same with copies of its own, for a calculation outside a run.
std::shared_ptr<CReferenceCollection> MakeWorkingCopy(const CReferenceCollection& collection);

// Moves what a run computed on the working copy into the case's collection, naming the
// case's elements; its name, inputs and options stay as they are.
void TakeRunResults(CReferenceCollection& collection, CReferenceCollection& work, const CRunCopies& copies);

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
