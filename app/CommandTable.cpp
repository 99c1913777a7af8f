/*
 * Builds the command table once, on first use, and finds its commands by id. Each entry gives a
 * menu place, text, shortcut, toolbar, icon, handler, enabling test, checking test and status tip.
 * Handlers and tests get a CCommandContext with the app and the main frame, and reach the case
 * through the frame's active child window, so a command acts on whichever case window is in front.
 * Entries follow a fixed order: the hand-written menus, then the document's analysis commands, the
 * insert commands and the application looks. An entry with id 0 only marks a separator in its menu
 * and stays out of the id index.
 */
#include "app/CommandTable.h"

#include <QStyle>
#include <algorithm>
#include <unordered_map>

#include "app/AppIds.h"
#include "app/AppLook.h"
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/InsertMenu.h"
#include "app/QELApp.h"
#include "app/TabGroups.h"
#include "app/doc/AnalysisCommands.h"
#include "app/doc/QELDoc.h"
#include "ui/views/GridView.h"

// The active child window's document; null when no child window is active or the active one has no
// case.
CQELDoc* CCommandContext::Doc() const
{
    return frame.GetActiveDoc();
}

namespace {

bool HasDoc(const CCommandContext& c)
{
    return c.Doc() != nullptr;
}

// Commands that add or change elements wait for a running analysis, whose delivery writes
// into the elements it was launched on.
bool CanChangeElements(const CCommandContext& c)
{
    // The document decides through OnUpdateElementCommand whether element changes are allowed now;
    // with no active case the answer is no.
    return c.Doc() && c.Doc()->OnUpdateElementCommand();
}

// A run works on copies of its own, so the case is saved while it runs; not during an
// open or another save.
bool CanSave(const CCommandContext& c)
{
    return c.Doc() && !c.Doc()->IsFileBusy();
}

// Wraps a member function of the case as a handler. With no active case the handler does nothing,
// so it needs no enabling test of its own.
CommandHandler DocCommand(void (CQELDoc::*fn)())
{
    return [fn](CCommandContext& c) {
        if (CQELDoc* d = c.Doc())
            (d->*fn)();
    };
}

// The id is captured by value; the frame makes the pane the first time it is asked for, and later
// calls only bring it out.
CommandHandler ShowPane(int nPaneId)
{
    return [nPaneId](CCommandContext& c) { c.frame.ShowPane(nPaneId); };
}

// The view of the active child window that prints, or none.
CView* ActivePrintView(const CCommandContext& c)
{
    // GetPrintView takes the main view directly and looks up any other view as a CView; a view of
    // neither kind gives null and disables printing.
    const CChildFrame* f = c.frame.GetActiveChild();
    return f ? CChildFrame::GetPrintView(f->GetView()) : nullptr;
}

bool CanPrint(const CCommandContext& c)
{
    return ActivePrintView(c) != nullptr;
}

// Like DocCommand, but on the printing view of the active window; it does nothing when that window
// has no printing view.
CommandHandler PrintCommand(void (CView::*fn)())
{
    return [fn](CCommandContext& c) {
        if (CView* v = ActivePrintView(c))
            (v->*fn)();
    };
}

// Copy and Select All act on the table of the active grid window; before its first output
// the table has no grid, and they do nothing. (They stay enabled then: a window's table
// fills after the window has come up, with no command update in between.) Their shortcuts
// do not reach the main window while the element tree has the focus: the tree takes its
// own keys.
CGridView* ActiveGridView(const CCommandContext& c)
{
    const CChildFrame* f = c.frame.GetActiveChild();
    return f ? CChildFrame::GetGridView(f->GetView()) : nullptr;
}

// Passes the table's own id on to the grid view, which handles Copy and Select All under those
// same ids.
CommandHandler GridCommand(int nID)
{
    return [nID](CCommandContext& c) {
        if (CGridView* v = ActiveGridView(c))
            v->OnCmdMsg(static_cast<UINT>(nID));
    };
}

bool IsTableWindow(const CCommandContext& c)
{
    return ActiveGridView(c) != nullptr;
}

// The tab-group commands, enabled while the active window's group allows them.
CommandPredicate TabGroupsAllow(unsigned flag)
{
    // Tests one bit of the group's allowed items, read at each update; for example, Move to Next
    // Tab Group is on only while ALLOW_MOVE_NEXT is set.
    return [flag](const CCommandContext& c) { return (c.frame.GetTabGroups()->GetAllowedItems() & flag) != 0; };
}

CommandHandler TabGroupsCommand(bool (CTabGroups::*fn)())
{
    // The member's bool result is dropped; the next command update reads the group's state again.
    return [fn](CCommandContext& c) { (c.frame.GetTabGroups()->*fn)(); };
}

// A QStyle standard pixmap kept as an int; -1 in an entry means no icon, because the frame sets an
// icon only for values of 0 or more.
constexpr int kIcon(QStyle::StandardPixmap p)
{
    return static_cast<int>(p);
}

// The document's analysis, result and tools commands, from its own table.
void AddAnalysisCommands(std::vector<CCommand>& t)
{
    for (const DocAnalysisCommand& a : GetAnalysisCommands()) {
        const int nID = a.nID;
        // Only the ids listed below get an icon; every other analysis command keeps -1 and shows
        // without one.
        int icon = -1;
        switch (nID) {
        case 32807: icon = kIcon(QStyle::SP_MediaPlay); break;
        case 32809: icon = kIcon(QStyle::SP_MediaSeekForward); break;
        case 32951: icon = kIcon(QStyle::SP_BrowserStop); break;
        case 32811: icon = kIcon(QStyle::SP_FileDialogDetailedView); break;
        case 32815: icon = kIcon(QStyle::SP_FileDialogListView); break;
        }
        // bToolbar puts the command on the "Standard" toolbar; the menu, text, key and status tip
        // come from the document's table unchanged.
        t.push_back({nID,
                     a.pszMenu,
                     a.pszText,
                     a.pszKey,
                     a.bToolbar ? "Standard" : nullptr,
                     icon,
                     DocCommand(a.pHandler),
                     [nID](const CCommandContext& c) {
                         // The test captures only the id and looks the command up again at each
                         // update; an id the document's table does not know, or no active case,
                         // leaves the command off.
                         const DocAnalysisCommand* p = FindAnalysisCommand(nID);
                         return c.Doc() && p && IsAnalysisCommandEnabled(*c.Doc(), *p);
                     },
                     {},
                     a.pszStatusTip});
    }
}

// A command of the active case document.
std::vector<CCommand> MakeTable()
{
    // The File entries up to the recent files; the {0, L"&File"} entries are the menu's
    // separators.
    std::vector<CCommand> t = {
        // File
        {ID_FILE_NEW,
         L"&File",
         L"&New",
         "Ctrl+N",
         "Standard",
         kIcon(QStyle::SP_FileIcon),
         [](CCommandContext& c) { c.app.OnFileNew(); },
         {},
         {},
         L"Create a new case"},
        {ID_FILE_OPEN,
         L"&File",
         L"&Open...",
         "Ctrl+O",
         "Standard",
         kIcon(QStyle::SP_DialogOpenButton),
         [](CCommandContext& c) { c.app.OnFileOpen(); },
         {},
         {},
         L"Open an existing case"},
        {ID_FILE_SAVE,
         L"&File",
         L"&Save",
         "Ctrl+S",
         "Standard",
         kIcon(QStyle::SP_DialogSaveButton),
         [](CCommandContext& c) { c.app.OnFileSave(); },
         CanSave,
         {},
         L"Save the case"},
        {ID_FILE_SAVE_AS,
         L"&File",
         L"Save &As...",
         nullptr,
         nullptr,
         -1,
         [](CCommandContext& c) { c.app.OnFileSaveAs(); },
         CanSave,
         {},
         L"Save the case under a new name"},
        {0, L"&File"},
        {ID_FILE_PRINT,
         L"&File",
         L"&Print...",
         "Ctrl+P",
         nullptr,
         -1,
         PrintCommand(&CView::OnFilePrint),
         CanPrint,
         {},
         L"Print the active window"},
        {ID_FILE_PRINT_PREVIEW,
         L"&File",
         L"Print Pre&view",
         nullptr,
         nullptr,
         -1,
         PrintCommand(&CView::OnFilePrintPreview),
         CanPrint,
         {},
         L"Show the pages of the active window as they will print"},
        {ID_FILE_PRINT_ALL, L"&File", L"Print Al&l", nullptr, nullptr, -1,
         [](CCommandContext& c) { c.frame.OnPrintAll(); }},
        {ID_FILE_PRINT_SETUP,
         L"&File",
         L"P&rint Setup...",
         nullptr,
         nullptr,
         -1,
         [](CCommandContext& c) { c.app.OnFilePrintSetup(); },
         {},
         {},
         L"Change the printer and printing options"},
        {0, L"&File"},
    };
    // One slot for each recent file, with ids ID_FILE_MRU_FILE1 + i. UpdateCommandUI gives each
    // slot its number and file name and hides any slot past the list's length: with 2 files, slot
    // i = 2 is hidden. The handler gets the slot, not a path, so it opens whatever file is in that
    // slot when chosen.
    for (int i = 0; i < kRecentFileCount; ++i)
        t.push_back({ID_FILE_MRU_FILE1 + i, L"&File", L"Recent File", nullptr, nullptr, -1,
                     [i](CCommandContext& c) { c.app.OnOpenRecentFile(i); }});
    // The rest of File, then Edit to Help, appended after the recent-file slots: the frame adds
    // entries to their menus in table order. Save Image needs only an active child window. Save
    // Grid needs a grid in the active view, so it is off for the case window. Exit goes through
    // the frame's close, which asks first about unsaved changes. Close All Tabs closes only the
    // active case's result windows.
    const std::vector<CCommand> rest = {
        {0, L"&File"},
        {CChildFrame::ID_SAVE_IMAGE, L"&File", L"Save &Image", "Ctrl+I", nullptr, -1,
         [](CCommandContext& c) {
             // Checked again at run time: the handler can run without the enabling test through
             // another path.
             if (CChildFrame* f = c.frame.GetActiveChild())
                 f->OnSaveAsBitmap();
         },
         [](const CCommandContext& c) { return c.frame.GetActiveChild() != nullptr; }},
        {CChildFrame::ID_SAVE_GRID, L"&File", L"Save &Grid", "Ctrl+G", nullptr, -1,
         [](CCommandContext& c) {
             if (CChildFrame* f = c.frame.GetActiveChild())
                 f->OnSaveGridAsCSV();
         },
         [](const CCommandContext& c) {
             const CChildFrame* f = c.frame.GetActiveChild();
             // GetViewGrid finds a grid only in a view marked with viewKind 1, so the command
             // stays off until such a view has its grid.
             return f && CChildFrame::GetViewGrid(f->GetView()) != nullptr;
         }},
        {0, L"&File"},
        {ID_APP_EXIT,
         L"&File",
         L"E&xit",
         nullptr,
         nullptr,
         -1,
         [](CCommandContext& c) { c.frame.close(); },
         {},
         {},
         L"Quit the application"},

        // Edit
        {ID_EDIT_COPY,
         L"&Edit",
         L"&Copy",
         "Ctrl+C",
         nullptr,
         -1,
         GridCommand(ID_EDIT_COPY),
         IsTableWindow,
         {},
         L"Copy the selected cells of the table"},
        {ID_EDIT_SELECT_ALL,
         L"&Edit",
         L"Select &All",
         "Ctrl+A",
         nullptr,
         -1,
         GridCommand(ID_EDIT_SELECT_ALL),
         IsTableWindow,
         {},
         L"Select every cell of the table"},

        // View
        {ID_PANE_ELEMENTS, L"&View", L"Analysis &Elements", nullptr, nullptr, -1, ShowPane(ID_PANE_ELEMENTS)},
        {ID_PANE_OUTPUT, L"&View", L"&Diagnostics", nullptr, nullptr, -1, ShowPane(ID_PANE_OUTPUT)},
        {ID_VIEW_CUSTOMIZE,
         L"&View",
         L"Customize...",
         nullptr,
         nullptr,
         -1,
         [](CCommandContext& c) { c.frame.OnViewCustomize(); },
         {},
         {},
         L"Arrange the commands of the toolbars and make toolbars of your own"},
        {0, L"&View"},

        // Case
        {ID_CASE_DATA, L"&Configuration", L"Case Data", nullptr, nullptr, -1, DocCommand(&CQELDoc::OnCaseData), HasDoc},
        {0, L"&Configuration"},
        {ID_ADD_BRIDGE, L"&Configuration", L"Add &Bridge", "Ctrl+B", "Standard", -1, DocCommand(&CQELDoc::OnAddBridge),
         CanChangeElements},
        {ID_ADD_BRIDGESET, L"&Configuration", L"Add Bridge &Set", "Ctrl+T", "Standard", -1,
         DocCommand(&CQELDoc::OnAddBridgeSet), CanChangeElements},
        {ID_ADD_LOADMODEL, L"&Configuration", L"Add &Load Model", "Ctrl+L", "Standard", -1,
         DocCommand(&CQELDoc::OnAddLoadModel), CanChangeElements},
        {ID_ADD_LOADMODELENSEMBLE, L"&Configuration", L"Add Load Model &Ensemble", "Ctrl+E", "Standard", -1,
         DocCommand(&CQELDoc::OnAddLoadModelEnsemble), CanChangeElements},
        {ID_ADD_REFCOLLECTION, L"&Configuration", L"Add &Reference Collection", "Ctrl+R", "Standard", -1,
         DocCommand(&CQELDoc::OnAddRefCollection), CanChangeElements},

        // Tools
        {ID_PANE_SETTINGS, L"&Tools", L"Options", nullptr, nullptr, -1, ShowPane(ID_PANE_SETTINGS)},

        // Window
        {ID_WINDOW_CLOSE_TAB, L"&Window", L"Close &Tab", nullptr, nullptr, -1,
         [](CCommandContext& c) { c.frame.OnCloseTab(); },
         [](const CCommandContext& c) { return c.frame.GetActiveChild() != nullptr; }},
        {ID_WINDOW_CLOSE_ALL_TABS, L"&Window", L"Close &All Tabs", nullptr, nullptr, -1,
         [](CCommandContext& c) { c.frame.OnCloseAllTabs(); }, HasDoc},
        {0, L"&Window"},
        {ID_MDI_NEW_HORZ_TAB_GROUP, L"&Window", L"New &Horizontal Tab Group", nullptr, nullptr, -1,
         TabGroupsCommand(&CTabGroups::NewHorizontalGroup), TabGroupsAllow(CTabGroups::ALLOW_NEW_HORZ_GROUP)},
        {ID_MDI_NEW_VERT_GROUP, L"&Window", L"New &Vertical Tab Group", nullptr, nullptr, -1,
         TabGroupsCommand(&CTabGroups::NewVerticalGroup), TabGroupsAllow(CTabGroups::ALLOW_NEW_VERT_GROUP)},
        {ID_MDI_MOVE_TO_NEXT_GROUP, L"&Window", L"Move to Ne&xt Tab Group", nullptr, nullptr, -1,
         TabGroupsCommand(&CTabGroups::MoveToNextGroup), TabGroupsAllow(CTabGroups::ALLOW_MOVE_NEXT)},
        {ID_MDI_MOVE_TO_PREV_GROUP, L"&Window", L"Move to P&revious Tab Group", nullptr, nullptr, -1,
         TabGroupsCommand(&CTabGroups::MoveToPrevGroup), TabGroupsAllow(CTabGroups::ALLOW_MOVE_PREV)},
        {0, L"&Window"},
        {ID_WINDOW_MANAGER, L"&Window", L"&Windows...", nullptr, nullptr, -1,
         [](CCommandContext& c) { c.frame.OnWindowManager(); }},

        // Help
        {ID_PANE_PDFHELP, L"&Help", L"PDF Help", nullptr, nullptr, -1, [](CCommandContext& c) { c.frame.OnPdfHelp(); }},
        {ID_APP_ABOUT,
         L"&Help",
         L"&About QEL...",
         nullptr,
         "Standard",
         kIcon(QStyle::SP_MessageBoxQuestion),
         [](CCommandContext& c) { c.app.OnAppAbout(); },
         {},
         {},
         L"Display program information and version"},
    };
    // Appended in this order, so the analysis and insert commands follow the hand-written entries
    // of any menu they share with them.
    t.insert(t.end(), rest.begin(), rest.end());
    AddAnalysisCommands(t);
    AppendInsertCommands(t);

    // One radio item per application look, under a submenu of View; the path's slash makes the
    // frame build the submenu. The look that equals m_nAppLook is the checked one.
    for (const CAppLook& look : GetAppLooks()) {
        const int nID = look.nID;
        t.push_back({nID,
                     L"&View/&Application Look",
                     look.text,
                     nullptr,
                     nullptr,
                     -1,
                     [nID](CCommandContext& c) { c.frame.OnApplicationLook(nID); },
                     {},
                     [nID](const CCommandContext& c) { return c.app.m_nAppLook == nID; }});
    }
    return t;
}

}

// The order of the top-level menus on the bar. A menu in the table that this list leaves out is
// added after these, in table order.
const std::vector<const wchar_t*>& GetMenuOrder()
{
    static const std::vector<const wchar_t*> order = {L"&File",   L"&Edit",     L"&View",    L"&Configuration",
                                                      L"&Insert", L"&Analysis", L"&Results", L"&Tools",
                                                      L"&Window", L"&Help"};
    return order;
}

const std::vector<CCommand>& GetCommandTable()
{
    // Built on the first call and never changed afterwards, so the entry pointers that FindCommand
    // keeps stay valid for the program's life.
    static const std::vector<CCommand> table = MakeTable();
    return table;
}

const CCommand* FindCommand(int nID)
{
    // Built once, from the finished table. Separators (id 0) are skipped, and emplace keeps the
    // first entry of a duplicated id.
    static const std::unordered_map<int, const CCommand*> index = [] {
        std::unordered_map<int, const CCommand*> m;
        for (const CCommand& c : GetCommandTable())
            if (c.nID != 0)
                m.emplace(c.nID, &c);
        return m;
    }();
    auto it = index.find(nID);
    // Null for an unknown id, which RunCommand and UpdateCommandUI then skip.
    return it == index.end() ? nullptr : it->second;
}
