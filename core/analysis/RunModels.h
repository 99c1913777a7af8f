#pragma once
// The load models a run works on in place of those it is given. A run writes its models
// (the bridge rule, the update), while the models it is given are the case's, which the
// window reads and saves as the run goes. So the run is given the case's models, works on
// a copy of each, made before it starts on the thread that owns the models, and credits
// what it finds to the model it was given: its results name the case's models from the
// start, and nothing has to be named back when they are delivered. A model given twice
// has one copy, so a model listed twice runs on one object, as it would on the case's.
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class CLoadModel;
class CLoadModelEnsemble;

class CRunModels {
public:
    // On the thread that owns the models; an empty pointer is passed over.
    void Add(const std::shared_ptr<CLoadModel>& pModel);
    void Add(const std::shared_ptr<CLoadModelEnsemble>& pLME);
    void Add(const std::vector<std::shared_ptr<CLoadModelEnsemble>>& lmes);

    // The copy the run works on for a model it was given; empty for an empty pointer. A
    // model the table does not hold would be written beside the window: that is a fault
    // of the caller, thrown as std::logic_error.
    const std::shared_ptr<CLoadModel>& Working(const std::shared_ptr<CLoadModel>& pGiven) const;

    // On the thread that owns the models, for a complete run only: each model given takes
    // the run state its copy was left in.
    void LeaveAsRun() const;

private:
    // given -> (given, its copy)
    std::unordered_map<const CLoadModel*, std::pair<std::shared_ptr<CLoadModel>, std::shared_ptr<CLoadModel>>> m_Copies;
};
