/*
 * Holds a case's elements (bridges, bridge sets, load models, ensembles and reference collections)
 * and carries them through new, open, save and close, editing and deletion, and the opening of
 * result windows. Every window or dialog is reached through the host's CDocWindows and
 * CDocDialogs, and each call gives up quietly when the host has none. Serialize reads a whole file
 * into a local CaseContents before ResetData and the lists take it, and m_nNextID then follows the
 * list sizes. Adds and edits share AddElement and EditElement and differ only in the
 * RunElementDialog overload each kind uses. SetModifiedFlag counts every change and tells the
 * windows only when the flag flips.
 */
#include "app/doc/QELDoc.h"

#include <algorithm>
#include <functional>
#include <type_traits>
#include <utility>

#include "app/doc/AnalysisWorkers.h"
#include "app/doc/CaseFile.h"
#include "app/doc/DocDialogs.h"
#include "app/doc/DocWindows.h"
#include "app/doc/FileProgress.h"
#include "app/doc/HostAccess.h"
#include "core/bridge/Bridge.h"
#include "core/bridge/BridgeSet.h"
#include "core/loads/LoadModel.h"
#include "core/loads/LoadModelEnsemble.h"
#include "core/reference/ReferenceCollection.h"
#include "core/settings/Settings.h"
#include "platform/base/CLocale.h"
#include "platform/base/Clock.h"
#include "platform/base/Messages.h"

namespace {

CDocWindows* Windows()
{
    // The host may have no windows, as in tests, so every caller checks for null.
    return dochost::Windows();
}
CDocDialogs* Dialogs()
{
    return dochost::Dialogs();
}

}

CQELDoc::CQELDoc()
{
    // The defaults come from the global settings, so g_pSettings must exist before a document is
    // built.
    ResetData();
}

// A worker reads the document's flags until it ends.
CQELDoc::~CQELDoc()
{
    // Stopping here means no worker can outlive the flags it reads.
    StopAnalysisAndWait();
}

void CQELDoc::ResetData()
{
    // Ends the worker first, which lowers the run's flags and drops a pending request.
    StopAnalysisAndWait();
    m_nWindowCount = 0;

    // New reference collections take this stepping (OnAddRefCollection) until the settings are
    // read again.
    m_DefStepping = g_pSettings->GetStepping();

    // Each counter counts up from 0, so the first element of a kind is offered id 1.
    std::fill(std::begin(m_nNextID), std::end(m_nNextID), 0);
    m_dCritRatioParam = 1.0;

    // The collections are elements: their results stay with them.
    for (const ResultKind kind : kResultKinds)
        LetGo({kind});

    const CSettings::General_Config::General_Output& output = g_pSettings->General.Output;
    m_bOutBMSF = output.BMSF;
    m_bOutReactions = output.R;
    m_bOutGraphs = output.GRAPHS;
    m_bOutTables = output.TABLES;

    m_sCaseRef.clear();
    m_sCaseNotes.clear();
}

void CQELDoc::AddStatus(const std::wstring& sText) const
{
    if (CDocWindows* w = Windows())
        w->AddStatus(sText);
}

void CQELDoc::SetStatusText(const std::wstring& sText) const
{
    if (CDocWindows* w = Windows())
        w->SetStatusText(sText);
}

// ---------------------------------------------------------------- life

void CQELDoc::SetModifiedFlag(bool bModified)
{
    // The count goes up on every change, even while the flag is already set, so two edits in a row
    // count twice but notify once.
    if (bModified)
        ++m_nChangeCount;
    if (m_bModified == bModified)
        return;
    m_bModified = bModified;
    // Reached only on a real change of the flag, from false to true or back.
    if (CDocWindows* w = Windows())
        w->OnModifiedChanged(*this);
}

bool CQELDoc::OnNewDocument()
{
    AddStatus(L"Opening a New document");
    // The framework's step: a new document has no file and nothing to save.
    m_sPathName.clear();
    // Cleared before ResetData, so the windows see a clean document before its data is reset.
    SetModifiedFlag(false);
    ResetData();
    RefreshElementView();
    return true;
}

bool CQELDoc::OnOpenDocument(const std::wstring& sPath)
{
    AddStatus(L"Opening: " + sPath);
    // On failure the path and the modified flag stay those of the document as it was.
    if (!Serialize(sPath, false))
        return false;
    m_sPathName = sPath;
    SetModifiedFlag(false);
    // Only a calculated collection that came from an earlier version is reported, once per
    // collection, on the status log.
    for (const auto& pRefCollection : m_vRefCollection)
        if (pRefCollection->m_bIsCalculated && pRefCollection->m_bFromEarlierVersion)
            AddStatus(L"Reference collection \"" + pRefCollection->GetDescription() +
                      L"\": its results come from an earlier version of QEL and will be recalculated "
                      L"before a proposed vehicle is compared with them");
    RefreshElementView();
    return true;
}

bool CQELDoc::OnSaveDocument(const std::wstring& sPath)
{
    if (!Serialize(sPath, true))
        return false;
    m_sPathName = sPath;
    SetModifiedFlag(false);
    return true;
}

bool CQELDoc::OnOpenDocument(const std::wstring& sPath, std::wstring& sError)
{
    const bool bOk = OnOpenDocument(sPath);
    // Copies whatever text Serialize left; on success that text was cleared at the start of the
    // run.
    sError = m_sFileError;
    return bOk;
}

bool CQELDoc::OnSaveDocument(const std::wstring& sPath, std::wstring& sError)
{
    const bool bOk = OnSaveDocument(sPath);
    sError = m_sFileError;
    return bOk;
}

// The shell closes the document's windows.
void CQELDoc::OnCloseDocument(const std::wstring& sTitle)
{
    // Read before stopping, since stopping lowers the pending run and the message would then never
    // be logged.
    const bool bRunning = m_Run.IsPending();
    StopAnalysisAndWait();
    if (bRunning)
        AddStatus(L"Analysis execution stopped to close the case");
    // A saved case is named by its path; an unsaved but changed one by its title; an untouched new
    // one leaves sName empty and logs nothing.
    const std::wstring& sName = !m_sPathName.empty() ? m_sPathName : m_bModified ? sTitle : m_sPathName;
    if (!sName.empty())
        AddStatus(L"Closing: " + sName);
}

void CQELDoc::SetNextIDsFromLists()
{
    // Each counter is set to its list's size, so a file holding 3 bridges offers id 4 to the next
    // bridge added.
    m_nNextID[NEXTID_BRIDGESET] = static_cast<int>(m_vBridgeSet.size());
    m_nNextID[NEXTID_BRIDGE] = static_cast<int>(m_vBridge.size());
    m_nNextID[NEXTID_LOADMODEL] = static_cast<int>(m_vLoadModel.size());
    m_nNextID[NEXTID_LME] = static_cast<int>(m_vLoadModelEnsemble.size());
    m_nNextID[NEXTID_REFCOLL] = static_cast<int>(m_vRefCollection.size());
}

bool CQELDoc::Serialize(const std::wstring& sPath, bool bStoring)
{
    // The windows paint while a file runs: nothing they do may start another.
    if (m_bFileBusy)
        return false;
    if (bStoring)
        AddStatus(L"Saving: " + sPath);
    SetStatusText(bStoring ? L"Saving..." : L"Opening...");
    const std::wstring sError =
        bStoring ? L"Problem saving file: file is not saved." : L"Problem loading file; file is not opened.";
    // The setting picks the format only for saving; loading is given no format flag.
    const bool bBinary = g_pSettings->General.USEBINARYFILEFORMAT;

    m_sFileError.clear();
    // The scope object lives until the call returns, on the success path and on the error paths
    // alike.
    const CFileBusyScope busy(this);
    try {
        // It is destroyed when the try block ends or unwinds, so a bar that was shown takes its
        // last step and the long file task ends before the error box opens.
        CFileProgress progressBar;
        const CaseProgress progress = std::ref(progressBar);
        if (bStoring) {
            CaseContents contents{m_vBridge,        m_vBridgeSet, m_vLoadModel, m_vLoadModelEnsemble,
                                  m_vRefCollection, m_sCaseRef,   m_sCaseNotes};
            SaveCaseFile(sPath, contents, bBinary, progress);
        } else {
            CaseContents contents;
            LoadCaseFile(sPath, contents, progress);
            // Nothing of the open case changes before the whole file has been read.
            ResetData();
            m_vBridge = std::move(contents.m_vBridge);
            m_vBridgeSet = std::move(contents.m_vBridgeSet);
            m_vLoadModel = std::move(contents.m_vLoadModel);
            m_vLoadModelEnsemble = std::move(contents.m_vLoadModelEnsemble);
            m_vRefCollection = std::move(contents.m_vRefCollection);
            m_sCaseRef = std::move(contents.m_sCaseRef);
            m_sCaseNotes = std::move(contents.m_sCaseNotes);
        }
        // Runs after a save too, putting the counters back in step with the lists as written.
        SetNextIDsFromLists();
        SetStatusText(L"Ready");
        return true;
    } catch (const CCaseArchiveError& e) {
        // The archive's own text means little to the user: it goes last, as a detail.
        const std::wstring sDetail = L"\n" + ArchiveErrorDetail(e.what());
        m_sFileError = bStoring ? sError + L"\nThe case could not be written." + sDetail
                                : sError + L"\nThe file is damaged or was not written by QEL: " +
                                      Utf8ToWide(ArchiveErrorReason(e.what())) + L"." + sDetail;
    } catch (const std::exception& e) {
        // The file or an element failed outside the archive library.
        m_sFileError = sError + L"\n" + Utf8ToWide(e.what());
    }
    // Both kinds of error reach the user in the same box; the caller can also read the text
    // through the overloads that take sError.
    if (CDocWindows* w = Windows())
        w->ShowError(m_sFileError);
    SetStatusText(L"Ready");
    return false;
}

// ---------------------------------------------------------------- commands

void CQELDoc::OnCaseData()
{
    CDocDialogs* dialogs = Dialogs();
    if (!dialogs)
        return;
    auto dlg = dialogs->MakeConfigDlg();
    dlg->m_sCaseRef = m_sCaseRef;
    dlg->m_sCaseNotes = m_sCaseNotes;
    // The dialog works on copies, so Cancel leaves the case as it was and does not mark it
    // modified.
    if (dlg->DoModal() != DLG_IDOK)
        return;
    m_sCaseRef = dlg->m_sCaseRef;
    m_sCaseNotes = dlg->m_sCaseNotes;
    SetModifiedFlag();
}

// ---------------------------------------------------------------- element commands
// Every kind is added and edited the same way; only its dialog differs (RunElementDialog).

template <class T, class... Args>
void CQELDoc::AddElement(std::vector<std::shared_ptr<T>>& vList, int nCounter,
                         void (CDocElementTree::*addToTree)(const std::shared_ptr<T>&), Args&&... args)
{
    CDocDialogs* dialogs = Dialogs();
    if (!dialogs)
        return;
    // The next id is offered; the counter moves only when the element is added.
    auto pElement = std::make_shared<T>(m_nNextID[nCounter] + 1, std::forward<Args>(args)...);
    if (!RunElementDialog(*dialogs, pElement))
        return;
    vList.push_back(pElement);
    ++m_nNextID[nCounter];
    // The element is kept even when the pane is missing; the tree then learns of it at its next
    // Populate.
    if (CDocWindows* w = Windows())
        if (CDocElementTree* tree = w->GetElementTree())
            (tree->*addToTree)(pElement);
    SetModifiedFlag();
}

namespace {

// A non-editable element opens in its dialog, and OK has no effect.
template <class T>
bool TakesEdit(const T& stored, const std::shared_ptr<T>& /*pEdited*/)
{
    // The copy has already been through the dialog; returning false drops it.
    return stored.m_bIsEditable;
}

// Any collection may be edited, but a calculated one loses its results, if the user agrees.
bool TakesEdit(const CReferenceCollection& stored, const std::shared_ptr<CReferenceCollection>& pEdited)
{
    // Only a calculated collection that the dialog actually changed needs the question; unchanged
    // OK goes through.
    if (stored.m_bIsCalculated && stored != pEdited) {
        CDocWindows* w = Windows();
        if (!w || !w->AskYesNo(L"These edits will invalidate the stored results (which will be removed) - continue?"))
            return false;
        // Results are cleared on the copy, which the caller then assigns over the stored
        // collection.
        pEdited->ClearResults();
    }
    return true;
}

}

// The dialog edits a copy; the stored object takes it whole, so every list and ensemble
// that shares it sees the change.
template <class T>
void CQELDoc::EditElement(bool bRefreshTree, const std::shared_ptr<T>& pElement)
{
    CDocDialogs* dialogs = Dialogs();
    // Nothing happens while OnUpdateElementCommand returns false, the same gate DeleteElement
    // uses.
    if (!dialogs || !pElement || !OnUpdateElementCommand())
        return;
    auto pCopy = std::make_shared<T>(*pElement);
    if (!RunElementDialog(*dialogs, pCopy) || !TakesEdit(*pElement, pCopy))
        return;
    *pElement = *pCopy;
    if (bRefreshTree)
        RefreshElementView();
    // Only load models have an axle grid in the main view to refill.
    if constexpr (std::is_same_v<T, CLoadModel>)
        if (CDocMainView* view = GetMainView())
            view->FillAxleGrid(pElement);
    SetModifiedFlag();
}

namespace {

// A dialog that rebuilds its element from its fields: on OK its answer replaces the element.
template <class Dlg, class T>
bool RunRebuildingDialog(std::unique_ptr<Dlg> dlg, void (Dlg::*show)(std::shared_ptr<T>),
                         std::shared_ptr<T> (Dlg::*answer)() const, const std::shared_ptr<T>& pElement)
{
    (dlg.get()->*show)(pElement);
    if (dlg->DoModal() != DLG_IDOK)
        return false;
    // OK alone is not enough: a null answer is treated like Cancel and the element stays as it
    // was.
    const std::shared_ptr<T> pResult = (dlg.get()->*answer)();
    if (!pResult)
        return false;
    *pElement = *pResult;
    return true;
}

}

bool CQELDoc::RunElementDialog(CDocDialogs& dialogs, const std::shared_ptr<CBridge>& pBridge)
{
    // Bridges and bridge sets use dialogs that rebuild the whole object from their fields.
    return RunRebuildingDialog(dialogs.MakeBridgeDlg(), &CBridgeDlgInterface::SetBridge,
                               &CBridgeDlgInterface::GetBridge, pBridge);
}

bool CQELDoc::RunElementDialog(CDocDialogs& dialogs, const std::shared_ptr<CBridgeSet>& pBridgeSet)
{
    return RunRebuildingDialog(dialogs.MakeBridgeSetDlg(), &CBridgeSetDlgInterface::SetBridgeSet,
                               &CBridgeSetDlgInterface::GetBridgeSet, pBridgeSet);
}

bool CQELDoc::RunElementDialog(CDocDialogs& dialogs, const std::shared_ptr<CLoadModel>& pLoadModel)
{
    // The sheet edits the element it is given directly, so OK leaves the change already in place.
    auto sheet = dialogs.MakePropSheetLM();
    sheet->SetLoadModel(pLoadModel);
    return sheet->DoModal() == DLG_IDOK;
}

bool CQELDoc::RunElementDialog(CDocDialogs& dialogs, const std::shared_ptr<CLoadModelEnsemble>& pLME)
{
    auto dlg = dialogs.MakeLoadModelEnsembleDlg();
    // Only the description comes back from the dialog; it also gets the ensemble and the case's
    // load models to work with.
    dlg->m_sDescription = pLME->m_Description;
    dlg->m_nID = pLME->m_ID;
    dlg->m_pLME = pLME;
    dlg->m_vLoadModels = m_vLoadModel;
    if (dlg->DoModal() != DLG_IDOK)
        return false;
    pLME->m_Description = dlg->m_sDescription;
    return true;
}

bool CQELDoc::RunElementDialog(CDocDialogs& dialogs, const std::shared_ptr<CReferenceCollection>& pRefCollection)
{
    auto dlg = dialogs.MakeRefCollectionDlg();
    dlg->SetData(pRefCollection);
    // The dialog is given the case's bridge sets and ensembles so it can pick from them.
    dlg->m_vBridgeSets = m_vBridgeSet;
    dlg->m_vLMEs = m_vLoadModelEnsemble;
    return dlg->DoModal() == DLG_IDOK;
}

void CQELDoc::OnAddBridge()
{
    // A new bridge starts as a 20 m single span until the dialog changes it.
    AddElement(m_vBridge, NEXTID_BRIDGE, &CDocElementTree::AddBridge, L"20 m single span", BC_ONESPAN, 20.0);
}

void CQELDoc::OnAddBridgeSet()
{
    AddElement(m_vBridgeSet, NEXTID_BRIDGESET, &CDocElementTree::AddBridgeSet, L"1-50m 2-span Bridges", BC_TWOSPAN, 1.0,
               50.0, 1.0);
}

void CQELDoc::OnAddLoadModel()
{
    AddElement(m_vLoadModel, NEXTID_LOADMODEL, &CDocElementTree::AddLoadModel, L"Load model");
}

void CQELDoc::OnAddLoadModelEnsemble()
{
    AddElement(m_vLoadModelEnsemble, NEXTID_LME, &CDocElementTree::AddLoadModelEnsemble, L"Load model ensemble");
}

void CQELDoc::OnAddRefCollection()
{
    // A new collection takes the case's default stepping, read from the settings by ResetData.
    AddElement(m_vRefCollection, NEXTID_REFCOLL, &CDocElementTree::AddRefCollection, L"Ref collection", m_DefStepping);
}

void CQELDoc::EditBridge(bool bRefreshTree, std::shared_ptr<CBridge> pBridge)
{
    EditElement(bRefreshTree, pBridge);
}

void CQELDoc::EditBridgeSet(bool bRefreshTree, std::shared_ptr<CBridgeSet> pBridgeSet)
{
    EditElement(bRefreshTree, pBridgeSet);
}

void CQELDoc::EditLoadModel(bool bRefreshTree, std::shared_ptr<CLoadModel> pLoadModel)
{
    EditElement(bRefreshTree, pLoadModel);
}

void CQELDoc::EditLoadModelEnsemble(bool bRefreshTree, std::shared_ptr<CLoadModelEnsemble> pLME)
{
    EditElement(bRefreshTree, pLME);
}

void CQELDoc::EditRefCollection(bool bRefreshTree, std::shared_ptr<CReferenceCollection> pRefCollection)
{
    EditElement(bRefreshTree, pRefCollection);
}

// Unlike AddElement, it shows no dialog, leaves the id as it is and does not add to the tree; a
// null pointer changes nothing.
void CQELDoc::AddLoadModel(std::shared_ptr<CLoadModel> pLoadModel)
{
    if (!pLoadModel)
        return;
    m_vLoadModel.push_back(std::move(pLoadModel));
    ++m_nNextID[NEXTID_LOADMODEL];
    SetModifiedFlag();
}

void CQELDoc::AddLoadModelEnsemble(std::shared_ptr<CLoadModelEnsemble> pLME)
{
    if (!pLME)
        return;
    m_vLoadModelEnsemble.push_back(std::move(pLME));
    ++m_nNextID[NEXTID_LME];
    SetModifiedFlag();
}

// ---------------------------------------------------------------- deletion

template <class T>
bool CQELDoc::RemoveElement(std::vector<std::shared_ptr<T>>& vList, const std::shared_ptr<CElement>& pElement)
{
    const auto it = std::find_if(vList.begin(), vList.end(), [&](const std::shared_ptr<T>& p) {
        // Matching is by object identity through the CElement base, so an equal copy elsewhere is
        // never removed.
        return static_cast<const CElement*>(p.get()) == pElement.get();
    });
    if (it == vList.end())
        return false;
    vList.erase(it);
    SetModifiedFlag();
    // The rest are renumbered from 1: ids 1, 2, 3 with 2 removed become 1, 2.
    for (size_t i = 0; i < vList.size(); ++i)
        vList[i]->m_ID = static_cast<int>(i) + 1;
    return true;
}

bool CQELDoc::DeleteElement(std::shared_ptr<CElement> pElement)
{
    if (!pElement || !OnUpdateElementCommand())
        return false;
    AddStatus(L"Called delete on: " + pElement->GetDescription());
    switch (pElement->m_ElementType) {
    case ET_BRIDGE: return RemoveElement(m_vBridge, pElement);
    case ET_BRIDGESET: return RemoveElement(m_vBridgeSet, pElement);
    case ET_LOADMODELENSEMBLE: return RemoveElement(m_vLoadModelEnsemble, pElement);
    case ET_REFCOLLECTION: return RemoveElement(m_vRefCollection, pElement);
    case ET_LOADMODEL: {
        // A load model in the case's own list is removed from there first and ensembles are left
        // alone.
        if (RemoveElement(m_vLoadModel, pElement))
            return true;
        // A load model shown inside an ensemble: the first ensemble holding this very
        // object loses it.
        for (const auto& pLME : m_vLoadModelEnsemble) {
            for (size_t j = 0; j < pLME->m_vLoadModel.size(); ++j) {
                if (static_cast<const CElement*>(pLME->m_vLoadModel[j].get()) == pElement.get()) {
                    // Only the first match is removed, and the ensemble's load models are not
                    // renumbered here.
                    pLME->RemoveLoadModel(static_cast<unsigned int>(j));
                    SetModifiedFlag();
                    return true;
                }
            }
        }
        return false;
    }
    default: return false;
    }
}

// ---------------------------------------------------------------- windows

void CQELDoc::RefreshElementView()
{
    CDocWindows* w = Windows();
    CDocElementTree* tree = w ? w->GetElementTree() : nullptr;
    if (!tree)
        return;
    // Redraw is off while the tree is emptied and rebuilt, and the invalidate afterwards repaints
    // it once.
    tree->SetRedraw(false);
    tree->ClearTree();
    tree->Populate(this);
    tree->SetRedraw(true);
    tree->Invalidate();
}

CDocMainView* CQELDoc::GetMainView()
{
    CDocWindows* w = Windows();
    return w ? w->FindMainView(*this) : nullptr;
}

template <class View>
View* CQELDoc::TitleResultView(View* pView, const std::wstring& sName)
{
    // The caller raises the count before this, so the first window is titled "1 - " plus its name.
    pView->SetFrameTitle(std::to_wstring(m_nWindowCount) + L" - " + sName);
    return pView;
}

CDocPlotView* CQELDoc::OpenPlotView(const std::wstring& sName, int rows, int cols)
{
    CDocWindows* w = Windows();
    CDocPlotView* pView = w ? w->CreatePlotView(*this) : nullptr;
    if (!pView)
        return nullptr;
    ++m_nWindowCount;
    // The layout is set before the title.
    pView->SetLayout(rows, cols);
    return TitleResultView(pView, sName);
}

CDocPlotView* CQELDoc::OpenPlotViewForCount(const std::wstring& sName, int n)
{
    // One to three charts stack in one column, four make a 2 by 2 grid; any other count opens no
    // window and returns null.
    if (n >= 1 && n < 4)
        return OpenPlotView(sName, n, 1);
    if (n == 4)
        return OpenPlotView(sName, 2, 2);
    return nullptr;
}

CDocGridView* CQELDoc::OpenGridView(const std::wstring& sName)
{
    CDocWindows* w = Windows();
    CDocGridView* pView = w ? w->CreateGridView(*this) : nullptr;
    if (!pView)
        return nullptr;
    ++m_nWindowCount;
    return TitleResultView(pView, sName);
}

CQELDoc* CQELDoc::GetDoc()
{
    CDocWindows* w = Windows();
    // The active window's document may be a different case from this one.
    return w ? w->GetActiveDoc() : nullptr;
}
