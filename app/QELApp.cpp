#include "app/QELApp.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QSessionManager>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

#include "app/AboutDlg.h"
#include "app/AppDialogs.h"
#include "app/AppDocWindows.h"
#include "app/AppIds.h"
#include "app/AppLook.h"
#include "app/CaseRecovery.h"
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/PaneContents.h"
#include "app/RecoveryQuestion.h"
#include "app/ShellRegistration.h"
#include "app/TabGroups.h"
#include "app/doc/DocHost.h"
#include "app/doc/QELDoc.h"
#include "app/tree/ElementView.h"
#include "core/settings/Settings.h"
#include "platform/base/CLocale.h"
#include "platform/print/AppPrinter.h"
#include "platform/win/FileDialog.h"
#include "platform/win/MessageBox.h"
#include "platform/wnd/MenuInputGuard.h"

namespace {

CQELApp* g_pApp = nullptr;

const wchar_t* const kSettingsFileName = L"QEL.xml";
const wchar_t* const kCaseFilter = L"QEL Files (*.qel)";

// The number of this start, from the count the profile holds. It stops at the largest int.
// A profile that could not be read, or a count below zero, is no first start: a settings
// file missing then is told.
int NextUseCount(int nStored, bool bProfileRead)
{
    if (!bProfileRead || nStored < 0)
        return std::max(nStored, 1) + 1;
    return nStored < std::numeric_limits<int>::max() ? nStored + 1 : nStored;
}

void ReportProfileProblem()
{
    if (const std::wstring sProblem = CProfile::TakeProblem(); !sProblem.empty())
        AfxMessageBox(sProblem, MB_OK | MB_ICONERROR);
}

}

CQELApp* GetQELApp()
{
    return g_pApp;
}

void AddStatusMessage(const std::wstring& sText)
{
    if (g_pApp && g_pApp->GetMainFrame())
        g_pApp->GetMainFrame()->AddStatus(sText);
}

CQELApp::CQELApp() : m_nAppLook(kDefaultAppLook), m_RecentFiles(kRecentFileCount)
{
    g_pApp = this;
    // The desktop groups the windows of a program by the desktop entry they name.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kAppUserModelId));
}

CQELApp::~CQELApp()
{
    // The case goes before the windows it talks to.
    if (m_pMainFrame)
        for (CChildFrame* f : m_pMainFrame->GetChildFrames(m_pDoc.get()))
            f->DetachDocument();
    m_pDoc.reset();
    m_pRecovery.reset();
    DocHost host = GetDocHost();
    if (host.pWindows == m_pDocWindows.get())
        host.pWindows = nullptr;
    if (host.pDialogs == m_pDialogs.get())
        host.pDialogs = nullptr;
    if (host.pAnalysisDialogs == m_pDialogs.get())
        host.pAnalysisDialogs = nullptr;
    SetDocHost(host);
    m_pMainFrame.reset();
    SetAppPrinter(nullptr);
    if (g_pApp == this)
        g_pApp = nullptr;
}

bool CQELApp::InitInstance(const QStringList& args)
{
    m_nUseCount = NextUseCount(CProfile::GetInt(kUsesSection, kUsesEntry, 0), CProfile::WasRead());
    ReportProfileProblem();
    m_RecentFiles.ReadList();
    LoadSettings();

    m_nAppLook = CProfile::GetInt(L"Workspace", L"ApplicationLook", kDefaultAppLook);
    if (!IsAppLook(m_nAppLook)) {
        m_nAppLook = kDefaultAppLook;
        CProfile::WriteInt(L"Workspace", L"ApplicationLook", m_nAppLook);
    }
    m_pPrinter = std::make_unique<QPrinter>();
    SetAppPrinter(m_pPrinter.get());

    m_pDocWindows = std::make_unique<CAppDocWindows>(*this);
    m_pDialogs = std::make_unique<CAppDialogs>(*this);
    DocHost host = GetDocHost();
    host.pWindows = m_pDocWindows.get();
    // Dialogs that a test installed before the start stay in place.
    if (!host.pDialogs)
        host.pDialogs = m_pDialogs.get();
    host.pAnalysisDialogs = m_pDialogs.get();
    SetDocHost(host);

    // Clicks made on a menu whose command still holds the window reach nothing under it.
    CMenuInputGuard::Install();
    m_pMainFrame = std::make_unique<CMainFrame>(*this);
    m_pMainFrame->RestoreFrameState();
    for (std::size_t b = 0, e; b < m_sSettingsNotes.size(); b = e + 1) {
        e = m_sSettingsNotes.find(L'\n', b);
        if (e == std::wstring::npos)
            e = m_sSettingsNotes.size();
        AddStatusMessage(m_sSettingsNotes.substr(b, e - b));
    }
    m_sSettingsNotes.clear();

    // A desktop opens a case by the entry that names this program: kept in step at every
    // start, so a moved or rebuilt program is still the one that opens ".qel".
    const ShellRegistrationResult shell = RegisterShellFileTypes(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), QCoreApplication::applicationFilePath());
    if (!shell.sError.isEmpty())
        AddStatusMessage(shell.sError.toStdWString());
    const std::wstring folder = CSettings::GetAppDataFolder();
    if (!folder.empty()) {
        m_pRecovery = std::make_unique<CCaseRecovery>(QString::fromStdWString(folder + L"/QEL/Recovery"),
                                                      [this] { return m_pDoc.get(); });
        m_pRecovery->SetTitleSource([this] { return QString::fromStdWString(m_sDocTitle); });
        m_pRecovery->SetReporter([](const QString& sText) { AddStatusMessage(sText.toStdWString()); });
        m_pRecovery->Start();
    }
    if (auto* qapp = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QObject::connect(qapp, &QGuiApplication::commitDataRequest, m_pMainFrame.get(), [this](QSessionManager& m) {
            CallHandlerGuarded([&] {
                if (!OnSessionCommitData(m.allowsInteraction()))
                    m.cancel();
                m.release();
            });
        });
        QObject::connect(qapp, &QGuiApplication::saveStateRequest, m_pMainFrame.get(), [this](QSessionManager& m) {
            CallHandlerGuarded([&] {
                m.setRestartCommand(GetSessionRestartCommand());
                m.setRestartHint(QSessionManager::RestartIfRunning);
            });
        });
    }

    bool bOk = true;
    if (args.isEmpty())
        OnFileNew();
    else
        bOk = OpenDocumentFile(args.front().toStdWString()) != nullptr;
    if (!bOk)
        return false;
    OfferRecoveredCases();

    m_pMainFrame->showMaximized();
    m_pMainFrame->UpdateCommandUI();
    SetPrinterDefaults();
    return true;
}

void CQELApp::LoadSettings()
{
    const std::wstring folder = CSettings::GetAppDataFolder();
    m_sSettingsPath = folder.empty() ? std::wstring() : folder + L"/QEL/" + kSettingsFileName;
    // The start count only says whether a missing file is news: a file that is there is
    // read on every start, the first included.
    const CSettings::StartLoad load = CSettings::LoadAtStart(m_sSettingsPath, m_nUseCount == 1);
    m_bSaveSettings = load.bMaySave;
    m_sSettingsNotes = load.sNotes; // logged once the main frame is up
    if (load.bProblem)
        AfxMessageBox(load.sMessage, MB_OK | MB_ICONERROR);
}

int CQELApp::ExitInstance()
{
    // Left on purpose, after the save question: nothing to recover.
    if (m_pRecovery)
        m_pRecovery->Discard();
    // The settings folder may not exist yet on a new machine.
    const std::filesystem::path folder = WideToPath(m_sSettingsPath).parent_path();
    std::error_code ec;
    if (!folder.empty())
        std::filesystem::create_directories(folder, ec);
    if (ec)
        AddStatusMessage(L"Cannot create the settings folder " + PathToWide(folder) + L": " + Utf8ToWide(ec.message()));
    std::wstring sMessage;
    if (m_bSaveSettings && !CSettings::Save(m_sSettingsPath, sMessage))
        AfxMessageBox(sMessage, MB_OK | MB_ICONERROR);

    CProfile::WriteInt(kUsesSection, kUsesEntry, m_nUseCount);
    m_RecentFiles.WriteList();
    CProfile::Flush();
    ReportProfileProblem();
    return 0;
}

void CQELApp::SetPrinterDefaults()
{
    if (m_pPrinter)
        m_pPrinter->setPageOrientation(QPageLayout::Landscape);
}

void CQELApp::SetAppLook(int nLook)
{
    m_nAppLook = nLook;
    ApplyAppLook(nLook);
    if (m_pMainFrame)
        m_pMainFrame->GetTabGroups()->SetTabStyle(LookHasThemedTabs(nLook) ? CMdiTabStyle::STYLE_3D_THEMED
                                                                           : CMdiTabStyle::STYLE_VS2005);
    CProfile::WriteInt(L"Workspace", L"ApplicationLook", nLook);
    if (m_pMainFrame)
        m_pMainFrame->update();
}

// ---------------------------------------------------------------- one case at a time

bool CQELApp::CanCloseDocument()
{
    if (!m_pDoc)
        return true;
    // An open or a save keeps the window painting; it must end before anything else.
    if (m_pDoc->IsFileBusy())
        return false;
    // A run may take hours: it goes on until the close is certain (CloseDocument), and
    // after a Cancel or a failed save it delivers as if nothing had happened.
    return SaveModified();
}

std::wstring CQELApp::WindowHold() const
{
    if (m_bClosing)
        return L"QEL is started again (this one is closing)";
    // An open or a save shows the wait cursor and keeps the window painting.
    if ((m_pDoc && m_pDoc->IsFileBusy()) || QGuiApplication::overrideCursor())
        return L"the file being read or written is done";
    if (QApplication::activeModalWidget())
        return L"the dialog is closed";
    if (QApplication::activePopupWidget())
        return L"the menu is closed";
    // A loop inside a handler (a drag, a menu of its own): the handler is not done.
    if (QThread::currentThread()->loopLevel() > 1)
        return L"the command under way is done";
    return {};
}

std::wstring CQELApp::CaseReplaceHold(CaseRequest who) const
{
    if (who == CaseRequest::Desktop) {
        if (std::wstring hold = WindowHold(); !hold.empty())
            return hold;
        if (m_pDoc && (m_pDoc->IsAnalysisRunning() || m_pDoc->IsWorkerPending()))
            return L"the analysis has ended (Analysis > Stop Analysis ends it)";
        return {};
    }
    // The user's own command comes from a menu or a key: only what runs beside it holds.
    if (m_bClosing)
        return L"QEL is started again (this one is closing)";
    if (m_pDoc && m_pDoc->IsFileBusy())
        return L"the file being read or written is done";
    if (QApplication::activeModalWidget())
        return L"the dialog is closed";
    return {};
}

bool CQELApp::SaveModified()
{
    if (!m_pDoc || !m_pDoc->IsModified())
        return true;
    const std::wstring name = m_pDoc->GetPathName().empty() ? m_sDocTitle : m_pDoc->GetPathName();
    switch (AfxMessageBox(L"Save changes to " + name + L"?", MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: return OnFileSave();
    case IDNO: return true;
    default: return false;
    }
}

void CQELApp::CloseDocument()
{
    if (!m_pDoc)
        return;
    if (m_pDocWindows)
        m_pDocWindows->Forget(*m_pDoc); // a question the case left waits no more
    m_pDoc->OnCloseDocument(m_sDocTitle);
    if (m_pMainFrame)
        for (CChildFrame* f : m_pMainFrame->GetChildFrames(m_pDoc.get())) {
            f->DetachDocument();
            f->close();
        }
    m_pDoc.reset();
    m_sDocTitle.clear();
    if (m_pRecovery)
        m_pRecovery->Discard();
    if (m_pMainFrame) {
        m_pMainFrame->UpdateFrameTitle();
        // The element pane lets go of the closed case's elements.
        if (auto* pane = qobject_cast<CElementView*>(m_pMainFrame->GetPaneContent(ID_PANE_ELEMENTS)))
            pane->ShowNoCase();
    }
}

bool CQELApp::IsLastFrameOf(const CChildFrame* pFrame) const
{
    if (!m_pMainFrame || !pFrame->GetDocument())
        return false;
    const auto frames = m_pMainFrame->GetChildFrames(pFrame->GetDocument());
    return frames.size() == 1 && frames.front() == pFrame;
}

void CQELApp::CreateCaseWindow()
{
    if (!m_pMainFrame || !m_pDoc)
        return;
    QWidget* view = CreateCaseMainView(*m_pDoc, nullptr);
    m_pMainFrame->AddChildFrame(m_pDoc.get(), view, true, m_sDocTitle);
    m_pMainFrame->UpdateFrameTitle();
}

void CQELApp::SetDocumentPath(const std::wstring& sPath)
{
    m_sDocTitle = QFileInfo(QString::fromStdWString(sPath)).fileName().toStdWString();
    m_RecentFiles.Add(sPath);
    m_RecentFiles.WriteList();
    if (m_pMainFrame) {
        for (CChildFrame* f : m_pMainFrame->GetChildFrames(m_pDoc.get()))
            if (f->IsCaseWindow())
                f->setWindowTitle(QString::fromStdWString(m_sDocTitle));
        m_pMainFrame->UpdateFrameTitle();
    }
}

bool CQELApp::NewDocument()
{
    if (!CanCloseDocument())
        return false;
    CloseDocument();
    m_pDoc = std::make_unique<CQELDoc>();
    if (!m_pDoc->OnNewDocument()) {
        m_pDoc.reset();
        return false;
    }
    m_sDocTitle = L"QEL_config" + std::to_wstring(++m_nUntitledCount);
    CreateCaseWindow();
    return true;
}

void CQELApp::OnFileNew()
{
    NewDocument();
}

CQELDoc* CQELApp::OpenDocumentFile(const std::wstring& sPath)
{
    if (const std::wstring hold = CaseReplaceHold(CaseRequest::User); !hold.empty()) {
        AddStatusMessage(L"Not opened: " + sPath + L". Open it again once " + hold);
        return nullptr;
    }
    if (!CanCloseDocument())
        return nullptr;
    // The case keeps its full path: a later Save must not depend on the current folder.
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(WideToPath(sPath), ec);
    const std::wstring sFullPath = ec ? sPath : PathToWide(full.lexically_normal());
    // The file is read in full before the open case goes: a damaged file must not cost it.
    auto pNew = std::make_unique<CQELDoc>();
    bool bRead = false;
    {
        const CQELDoc::CFileBusyScope hold(m_pDoc.get());
        bRead = pNew->OnOpenDocument(sFullPath);
    }
    if (!bRead) {
        // The document told the user; the open case stays as it was, changes and all.
        if (m_pMainFrame)
            m_pMainFrame->UpdateFrameTitle();
        return nullptr;
    }
    CloseDocument();
    m_pDoc = std::move(pNew);
    m_pDoc->RefreshElementView(); // the pane let go of the closed case's elements
    SetDocumentPath(m_pDoc->GetPathName());
    CreateCaseWindow();
    return m_pDoc.get();
}

void CQELApp::OnFileOpen()
{
    FileDialogRequest request;
    request.sTitle = L"Open";
    request.sFilter = kCaseFilter;
    request.sDefaultSuffix = L"qel";
    if (const auto path = RunFileDialog(m_pMainFrame.get(), request))
        OpenDocumentFile(*path);
}

void CQELApp::OnOpenRecentFile(int nIndex)
{
    const auto& files = m_RecentFiles.GetFiles();
    if (nIndex < 0 || nIndex >= static_cast<int>(files.size()))
        return;
    const std::wstring path = files[static_cast<size_t>(nIndex)];
    if (!OpenDocumentFile(path) && !std::filesystem::exists(WideToPath(path))) {
        m_RecentFiles.Remove(nIndex);
        m_RecentFiles.WriteList();
    }
}

bool CQELApp::DoSave(const std::wstring& sPath)
{
    if (!m_pDoc->OnSaveDocument(sPath))
        return false;
    if (m_pRecovery)
        m_pRecovery->Discard();
    SetDocumentPath(sPath);
    return true;
}

bool CQELApp::OnFileSave()
{
    if (!m_pDoc)
        return false;
    if (m_pDoc->GetPathName().empty())
        return OnFileSaveAs();
    return DoSave(m_pDoc->GetPathName());
}

bool CQELApp::OnFileSaveAs()
{
    if (!m_pDoc)
        return false;
    FileDialogRequest request;
    request.bSave = true;
    request.sTitle = L"Save As";
    request.sFilter = kCaseFilter;
    request.sDefaultSuffix = L"qel";
    request.sInitialName = m_pDoc->GetPathName().empty() ? m_sDocTitle : m_pDoc->GetPathName();
    const auto path = RunFileDialog(m_pMainFrame.get(), request);
    if (!path)
        return false;
    return DoSave(*path);
}

void CQELApp::OnFilePrintSetup()
{
    if (!m_pPrinter)
        return;
    QPageSetupDialog dlg(m_pPrinter.get(), m_pMainFrame.get());
    dlg.exec();
}

void CQELApp::OnAppAbout()
{
    CAboutDlg dlg(m_pMainFrame.get());
    dlg.exec();
}

// ---------------------------------------------------------------- restart support

void CQELApp::OfferRecoveredCases()
{
    if (!m_pRecovery)
        return;
    for (const QString& name : m_pRecovery->DropNotesWithoutCopy())
        AddStatusMessage(L"Removed a recovery note of " + name.toStdWString() + L" that had no copy of the case");
    std::vector<CCaseRecovery::Orphan> copies = m_pRecovery->FindOrphans();
    if (copies.empty())
        return;
    for (const CCaseRecovery::Orphan& o : copies)
        if (!o.sNoteProblem.isEmpty())
            AddStatusMessage(o.sNoteProblem.toStdWString());
    // The latest first: the changes a user is most likely to miss.
    std::stable_sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) { return a.written > b.written; });
    CRecoveryQuestion question(copies, m_pMainFrame.get());
    question.exec();
    const std::wstring sFolder = QDir::toNativeSeparators(m_pRecovery->GetFolder()).toStdWString();
    switch (question.GetAnswer()) {
    case CRecoveryQuestion::Answer::Keep:
        AddStatusMessage(copies.size() == 1
                             ? L"Kept the recovery copy in " + sFolder + L": QEL offers it again at the next start"
                             : L"Kept " + std::to_wstring(copies.size()) + L" recovery copies in " + sFolder +
                                   L": QEL offers them again at the next start");
        return;
    case CRecoveryQuestion::Answer::Discard:
        for (const CCaseRecovery::Orphan& o : copies) {
            CCaseRecovery::Remove(o);
            AddStatusMessage(L"Discarded the recovery copy of " + o.DisplayName().toStdWString());
        }
        return;
    case CRecoveryQuestion::Answer::Restore: break;
    }
    const CCaseRecovery::Orphan o = copies.at(static_cast<std::size_t>(question.GetChosen()));
    if (!RestoreRecoveredCase(o.sCaseFile, o.sPathName, o.sTitle)) {
        // The document said why; the copy stays until the user discards it.
        AddStatusMessage(L"The recovery copy of " + o.DisplayName().toStdWString() + L" stays in " + sFolder);
        return;
    }
    // The restored case has a copy of its own before the old one goes.
    if (m_pRecovery->SaveNow(QString::fromStdWString(m_sDocTitle)))
        CCaseRecovery::Remove(o);
    if (copies.size() == 2)
        AddStatusMessage(L"Kept the other recovery copy in " + sFolder + L" for the next start");
    else if (copies.size() > 2)
        AddStatusMessage(L"Kept the other " + std::to_wstring(copies.size() - 1) + L" recovery copies in " + sFolder +
                         L" for the next start");
}

bool CQELApp::RestoreRecoveredCase(const QString& sCopy, const QString& sPathName, const QString& sTitle)
{
    if (!CanCloseDocument())
        return false;
    auto pNew = std::make_unique<CQELDoc>();
    if (!pNew->OnOpenDocument(sCopy.toStdWString()))
        return false;
    CloseDocument();
    m_pDoc = std::move(pNew);
    m_pDoc->SetPathName(sPathName.toStdWString());
    m_pDoc->SetModifiedFlag(true);
    m_pDoc->RefreshElementView();
    if (!sPathName.isEmpty())
        m_sDocTitle = QFileInfo(sPathName).fileName().toStdWString();
    else
        m_sDocTitle = sTitle.isEmpty() ? L"QEL_config" + std::to_wstring(++m_nUntitledCount) : sTitle.toStdWString();
    CreateCaseWindow();
    AddStatusMessage(L"Restored the unsaved changes of " + m_sDocTitle + L" from the recovery file");
    return true;
}

bool CQELApp::OnSessionCommitData(bool bAllowsInteraction)
{
    if (bAllowsInteraction) {
        if (!CanCloseDocument())
            return false;
        // Changes the user declined to save must not be offered at the next start, should
        // the session end the program before it exits.
        if (m_pRecovery && m_pDoc && m_pDoc->IsModified())
            m_pRecovery->Decline();
        return true;
    }
    if (m_pRecovery)
        m_pRecovery->SaveNow(QString::fromStdWString(m_sDocTitle));
    return true;
}

QStringList CQELApp::GetSessionRestartCommand() const
{
    QStringList command{QCoreApplication::applicationFilePath()};
    if (m_pDoc && !m_pDoc->GetPathName().empty())
        command << QString::fromStdWString(m_pDoc->GetPathName());
    return command;
}
