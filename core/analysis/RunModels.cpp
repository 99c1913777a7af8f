/*
 * Keeps one working copy per given load model, keyed by the given object's address. Add fills the
 * table before a run, Working hands the run each model's copy, and LeaveAsRun writes each copy's
 * run state back to its given model afterwards.
 */
#include "core/analysis/RunModels.h"

#include <stdexcept>

#include "core/loads/LoadModel.h"
#include "core/loads/LoadModelEnsemble.h"
#include "platform/base/CLocale.h"

void CRunModels::Add(const std::shared_ptr<CLoadModel>& pModel)
{
    // A model added again keeps its first copy, so every listing of it shares one working object.
    if (pModel && !m_Copies.contains(pModel.get()))
        m_Copies.emplace(pModel.get(), std::pair(pModel, std::make_shared<CLoadModel>(*pModel)));
}

void CRunModels::Add(const std::shared_ptr<CLoadModelEnsemble>& pLME)
{
    if (pLME)
        for (const auto& pModel : pLME->m_vLoadModel)
            Add(pModel);
}

void CRunModels::Add(const std::vector<std::shared_ptr<CLoadModelEnsemble>>& lmes)
{
    for (const auto& pLME : lmes)
        Add(pLME);
}

const std::shared_ptr<CLoadModel>& CRunModels::Working(const std::shared_ptr<CLoadModel>& pGiven) const
{
    if (!pGiven)
        return pGiven;
    const auto it = m_Copies.find(pGiven.get());
    if (it == m_Copies.end())
        throw std::logic_error("A run was given load model \"" + WideToUtf8(pGiven->GetDescription()) +
                               "\" without a copy to work on");
    // The reference points into the table and lives as long as the table holds the entry.
    return it->second.second;
}

void CRunModels::LeaveAsRun() const
{
    for (const auto& [pGiven, pair] : m_Copies)
        pair.first->RestoreRunState(pair.second->RunState());
}
