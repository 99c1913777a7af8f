/*
 * Gives the load model's name, or a fixed name when none.
 */
#include "core/envelopes/PointLoadEffect.h"

#include "core/loads/LoadModel.h"

const std::wstring& PointLoadEffect::GetLoadModelName() const
{
    static const std::wstring kNone = L"Zero LM";
    return pLM ? pLM->m_Description : kNone;
}
