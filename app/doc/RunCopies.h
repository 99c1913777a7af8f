#pragma once
// The copies of the case's elements that one worker run works on. A run writes its load
// models (bridge rule, update) and a save brings each load model it stores up to date, so
// the copies are made on the user-interface thread when the run is launched, once each
// (an element reached twice is copied once, so a model listed twice runs on one object, as
// on the case's), and what a complete run leaves in the case goes back on the
// user-interface thread when it is delivered. The worker and the case share only what
// neither writes: the beams of the bridges, and the envelopes of a collection's stored
// results (MakeWorkingCopy); a save writes nothing into an element it stores but the load
// models.
#include <memory>
#include <unordered_map>

class CBridge;
class CBridgeSet;
class CLoadModel;
class CLoadModelEnsemble;
class CReferenceCollection;

class CRunCopies {
public:
    // The copy of an element of the case, made on first use; empty for an empty pointer.
    std::shared_ptr<CLoadModel> Of(const std::shared_ptr<CLoadModel>& p);
    // With copies of its load models.
    std::shared_ptr<CLoadModelEnsemble> Of(const std::shared_ptr<CLoadModelEnsemble>& p);
    // Shares the beam, read only: nothing changes a beam once made (a rebuild makes a new
    // one, and a save rebuilds nothing).
    std::shared_ptr<CBridge> Of(const std::shared_ptr<CBridge>& p);
    // With copies of its generated bridges.
    std::shared_ptr<CBridgeSet> Of(const std::shared_ptr<CBridgeSet>& p);

    // User-interface thread, for a complete run only: each of the case's load models takes
    // the run state its copy was left in.
    void LeaveModelsAsRun() const;

    // Results that stay in the case name the case's own elements: every pointer to a copy
    // is put back to its original (the file keeps shared elements once, by identity).
    // Its reference sets and critical ratio ensembles.
    void NameOriginals(CReferenceCollection& collection) const;

private:
    class Renamer;
    template <class T>
    struct Pairs {
        std::unordered_map<const T*, std::shared_ptr<T>> copyOf;     // original -> copy
        std::unordered_map<const T*, std::shared_ptr<T>> originalOf; // copy -> original
    };
    template <class T, class Make>
    static std::shared_ptr<T> Find(Pairs<T>& pairs, const std::shared_ptr<T>& p, Make make);

    Pairs<CLoadModel> m_Models;
    Pairs<CLoadModelEnsemble> m_Ensembles;
    Pairs<CBridge> m_Bridges;
    Pairs<CBridgeSet> m_Sets;
};
