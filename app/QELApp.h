#pragma once
// The application: start-up and shut-down, the profile, the settings file, one open case
// at a time with its save question, and the file commands.
#include <QStringList>
#include <memory>
#include <string>

#include "platform/profile/Profile.h"

class CMainFrame;
class CChildFrame;
class CQELDoc;
class CAppDocWindows;
class CAppDialogs;
class QPrinter;
class CCaseRecovery;

class CQELApp {
public:
    CQELApp();
    ~CQELApp();
    CQELApp(const CQELApp&) = delete;
    CQELApp& operator=(const CQELApp&) = delete;

    // args: the command line after the program name. False: the program ends (ExitInstance
    // still runs).
    bool InitInstance(const QStringList& args);
    // After the event loop: writes the settings file and the profile. Returns the exit code.
    int ExitInstance();
    void LoadSettings();
    // Print Setup and printing start in landscape.
    void SetPrinterDefaults();

    // Commands.
    void OnFileNew();
    void OnFileOpen();
    bool OnFileSave();
    bool OnFileSaveAs();
    void OnFilePrintSetup();
    void OnAppAbout();
    void OnOpenRecentFile(int nIndex);
    // Opens a case in place of the open one (after its save question); none on failure,
    // when the user keeps the open case, or when the case cannot be replaced now (the status
    // log says why).
    CQELDoc* OpenDocumentFile(const std::wstring& sPath);

    // Who asks to replace the open case: the user here (File > Open, a recent file, a file
    // dropped on the window), or the desktop (a case handed over by another start).
    enum class CaseRequest { User, Desktop };
    // What keeps the open case from being replaced now, said as what a request waits for
    // ("the dialog is closed"); empty when it can be replaced. The user's own request waits
    // for a file task and a modal window; the desktop's also for a menu, a command under
    // way and a running analysis, which it must never end unasked. Once the main window's
    // close is accepted, nothing replaces the case.
    std::wstring CaseReplaceHold(CaseRequest who) const;
    bool CanReplaceCase(CaseRequest who) const { return CaseReplaceHold(who).empty(); }
    // What keeps the window from taking a question now: as CaseReplaceHold for the desktop,
    // less the running analysis.
    std::wstring WindowHold() const;
    // The main window's close was accepted: the program is on its way out.
    void SetClosing() { m_bClosing = true; }
    bool IsClosing() const { return m_bClosing; }

    // One case at a time.
    CQELDoc* GetDocument() const { return m_pDoc.get(); }
    const std::wstring& GetDocumentTitle() const { return m_sDocTitle; }
    // Asks whether to save a modified case; false when the user keeps the case open (or
    // its save failed). A running analysis goes on: it stops only when the case closes.
    bool CanCloseDocument();
    // Yes/No/Cancel question for a modified case; false for Cancel or a failed save.
    bool SaveModified();
    // Closes the case and all its windows without a question, stopping a running analysis.
    void CloseDocument();
    bool IsLastFrameOf(const CChildFrame* pFrame) const;
    // A window of the case's main view (a case may be left with result windows alone).
    void CreateCaseWindow();

    void SetAppLook(int nLook);

    // Restart support (app/CaseRecovery.h): the recovery copy of the open case, and the
    // offer at start of what a QEL that ended abruptly left. RestoreRecoveredCase opens a
    // copy in place of the open case as the case it was, changed and not yet saved.
    CCaseRecovery* GetCaseRecovery() const { return m_pRecovery.get(); }
    void OfferRecoveredCases();
    bool RestoreRecoveredCase(const QString& sCopy, const QString& sPathName, const QString& sTitle);
    // The session is ending (logout): with the user there, the save question (false keeps
    // the session going); without, a recovery copy of unsaved changes.
    bool OnSessionCommitData(bool bAllowsInteraction);
    // The command that starts QEL again with its case in a new session.
    QStringList GetSessionRestartCommand() const;

    CMainFrame* GetMainFrame() const { return m_pMainFrame.get(); }
    CRecentFileList& GetRecentFileList() { return m_RecentFiles; }
    QPrinter* GetPrinter() const { return m_pPrinter.get(); }

    int m_nAppLook;
    bool m_bHiColorIcons = true;
    std::wstring m_sSettingsPath;
    std::wstring m_sSettingsNotes; // settings put back to their defaults, for the status log
    bool m_bSaveSettings = true;   // false when a file that could not be read is still in place
    int m_nUseCount = 0;

    static constexpr const wchar_t* kUsesSection = L"Uses";
    static constexpr const wchar_t* kUsesEntry = L"Number";

private:
    bool NewDocument();
    void SetDocumentPath(const std::wstring& sPath);
    bool DoSave(const std::wstring& sPath);

    CRecentFileList m_RecentFiles;
    std::unique_ptr<QPrinter> m_pPrinter;
    std::unique_ptr<CAppDocWindows> m_pDocWindows;
    std::unique_ptr<CAppDialogs> m_pDialogs;
    std::unique_ptr<CMainFrame> m_pMainFrame;
    std::unique_ptr<CQELDoc> m_pDoc;
    std::unique_ptr<CCaseRecovery> m_pRecovery;
    std::wstring m_sDocTitle;
    int m_nUntitledCount = 0;
    bool m_bClosing = false;
};

// The running application, or none.
CQELApp* GetQELApp();

// One line in the status log of the main window, when there is one.
void AddStatusMessage(const std::wstring& sText);
