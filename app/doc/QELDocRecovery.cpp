/*
 * Saves a recovery copy of the case unless it is busy, returning any failure as a message in
 * sError rather than as an exception.
 */
#include "app/doc/CaseFile.h"
#include "app/doc/QELDoc.h"
#include "platform/base/CLocale.h"

bool CQELDoc::SaveRecoveryCopy(const std::wstring& sPath, std::wstring& sError) const
{
    if (!CanSaveRecoveryCopy()) {
        sError = L"The case is busy";
        return false;
    }
    try {
        const CaseContents contents{m_vBridge,        m_vBridgeSet, m_vLoadModel, m_vLoadModelEnsemble,
                                    m_vRefCollection, m_sCaseRef,   m_sCaseNotes};
        SaveCaseFile(sPath, contents, true);
        sError.clear();
        return true;
    } catch (const std::exception& e) {
        sError = Utf8ToWide(e.what());
        return false;
    }
}
