/*
 * Drives the settings pane as a user would, finding each row by its setting's ID and checking that
 * values that are typed, ticked, picked as a colour or chosen through a file dialog reach the
 * shared global settings only when they lie inside their bounds. A refused value is explained in
 * the description area, never in a box. The fixture resets the global settings before and after
 * each test and routes every message box to a recorder that returns a chosen answer. Tests that
 * open modal windows answer them from timers, because the click that opens a modal window does not
 * return until it closes.
 */
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QToolButton>
#include <QPointer>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "AppTestUtil.h"

#include "app/settings/SettingsWnd.h"
#include "core/settings/SettingEntries.h"
#include "core/settings/Settings.h"
#include "platform/win/FileDialog.h"
#include "platform/win/MessageBox.h"

namespace {

// The pane's row of a field of the settings.
template <class T>
int Row(const T& field)
{
    // Rows are looked up by this ID through FindProperty, so the tests do not depend on where a
    // row sits in the grid or on how the grid is sorted.
    return SettingOf(field).nID;
}

class SettingsWndTest : public ::testing::Test {
protected:
    // The settings whose fields name the pane's rows.
    CSettings& S = *g_pSettings;
    void SetUp() override
    {
        // Defaults are set before the pane is built, so it opens showing default values and no row
        // is marked as modified.
        g_pSettings->SetDefaults();
        // The answerer is installed before the pane exists, so any box is recorded. Each box
        // appends its text, only the last type is kept, and the reply is m_nAnswer.
        m_PrevAnswerer = SetMessageBoxAnswerer([this](const std::wstring& text, const std::wstring&, UINT type) {
            m_vQuestions.push_back(text);
            m_nType = type;
            return m_nAnswer;
        });
        m_pWnd = std::make_unique<CSettingsWnd>();
        m_pWnd->resize(360, 640);
        m_pWnd->show();
        // Lets the show and layout finish before a test reads geometry or looks for child widgets.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The pane is destroyed while this fixture's answerer is still installed; only then are
        // the previous answerer and the defaults put back.
        m_pWnd.reset();
        CSettingsWnd::SetColourPicker(nullptr);
        SetMessageBoxAnswerer(m_PrevAnswerer);
        g_pSettings->SetDefaults();
    }
    // Types the text into the value cell and presses Enter, as a user does.
    void Type(int nID, const QString& text)
    {
        // Editors closed before are deleted later: let them go, so the one found is new.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTreeWidgetItem* item = m_pWnd->FindProperty(nID);
        ASSERT_NE(item, nullptr);
        // The row is scrolled into view first, so the editor opened on it is given a real place in
        // the view.
        m_pWnd->Grid()->scrollToItem(item);
        m_pWnd->Grid()->setCurrentItem(item, 1);
        m_pWnd->Grid()->editItem(item, 1);
        // findChild returns the first matching child, which is why editors left over from earlier
        // edits are flushed above.
        auto* edit = m_pWnd->Grid()->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        // The editor opens holding the current value, so it is cleared first; otherwise the typed
        // text would be added to the old value.
        edit->clear();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        // Lets the commit made by Return reach the settings before the caller checks them.
        QApplication::processEvents();
    }

    std::unique_ptr<CSettingsWnd> m_pWnd;
    MessageBoxAnswerer m_PrevAnswerer;
    std::vector<std::wstring> m_vQuestions;
    UINT m_nType = 0;
    // IDNO by default, so a question a test did not expect is declined rather than acted on.
    int m_nAnswer = IDNO;
};

TEST_F(SettingsWndTest, GridShowsGroupsInOrderWithValuesAndDescriptions)
{
    QTreeWidget* grid = m_pWnd->Grid();
    ASSERT_EQ(grid->topLevelItemCount(), 3);
    EXPECT_EQ(grid->topLevelItem(0)->text(0), "General");
    EXPECT_EQ(grid->topLevelItem(1)->text(0), "Analysis");
    EXPECT_EQ(grid->topLevelItem(2)->text(0), "Plots");
    EXPECT_TRUE(grid->isHeaderHidden());
    EXPECT_TRUE(grid->topLevelItem(2)->isExpanded());
    // Gap rows sit one level deeper than ordinary rows, inside a "Gaps" subgroup of their group.
    EXPECT_EQ(m_pWnd->FindProperty(Row(S.Plot.Gap.TOP))->parent()->text(0), "Gaps");
    EXPECT_EQ(m_pWnd->ValueText(Row(S.Analysis.NPOINTS_ALONG_BEAM)), "100");
    EXPECT_EQ(m_pWnd->ValueText(Row(S.Analysis.Stepping.STEPSIZE)), "0.5");
    // A boolean is shown as the check state of the value column, not as text.
    EXPECT_EQ(m_pWnd->FindProperty(Row(S.General.USEBINARYFILEFORMAT))->checkState(1), Qt::Checked);
    EXPECT_EQ(m_pWnd->ValueText(Row(S.Plot.Colours.CLR_FULLSPEED)), "RGB(255, 140, 0)");

    grid->setCurrentItem(m_pWnd->FindProperty(Row(S.General.USEBINARYFILEFORMAT)));
    const QString description = m_pWnd->DescriptionArea()->text();
    EXPECT_TRUE(description.contains("Binary File"));
    EXPECT_TRUE(description.contains("which is smaller and quicker to load")) << qPrintable(description);
    // The first toolbar action reflects whether the groups are expanded; ID_EXPAND unchecks it in
    // the toolbar test below.
    EXPECT_TRUE(m_pWnd->ToolBar()->actions().at(0)->isChecked());

    qeltest::SaveScreenshot(m_pWnd.get(), "settings-pane.png");
}

TEST_F(SettingsWndTest, RefusedValueShowsTheValueInForceAndAcceptedOneIsBold)
{
    int changes = 0;
    QObject::connect(m_pWnd.get(), &CSettingsWnd::settingsChanged, [&] { ++changes; });
    // 20 lies below the lower bound of 21, so it is refused: the old value 100 stays in force, is
    // shown again, and is not bold.
    Type(Row(S.Analysis.NPOINTS_ALONG_BEAM), "20");
    EXPECT_EQ(g_pSettings->Analysis.NPOINTS_ALONG_BEAM, 100);
    EXPECT_EQ(m_pWnd->ValueText(Row(S.Analysis.NPOINTS_ALONG_BEAM)), "100");
    EXPECT_FALSE(m_pWnd->IsShownModified(Row(S.Analysis.NPOINTS_ALONG_BEAM)));
    // 65557 is above the upper bound of 10,000, so it is refused as well.
    Type(Row(S.Analysis.NPOINTS_ALONG_BEAM), "65557");
    EXPECT_EQ(g_pSettings->Analysis.NPOINTS_ALONG_BEAM, 100);
    // 21 is the lower bound itself and is accepted.
    Type(Row(S.Analysis.NPOINTS_ALONG_BEAM), "21");
    EXPECT_EQ(g_pSettings->Analysis.NPOINTS_ALONG_BEAM, 21);
    EXPECT_EQ(m_pWnd->ValueText(Row(S.Analysis.NPOINTS_ALONG_BEAM)), "21");
    EXPECT_TRUE(m_pWnd->IsShownModified(Row(S.Analysis.NPOINTS_ALONG_BEAM)));
    // Only the accepted 21 emitted settingsChanged; the two refused values emitted nothing.
    EXPECT_EQ(changes, 1); // refused values change nothing

    // 500 is refused and 501 accepted, so this row's lower bound lies between them.
    Type(Row(S.Plot.DATATIPDELAY), "500");
    EXPECT_EQ(g_pSettings->Plot.DATATIPDELAY, 3000);
    Type(Row(S.Plot.DATATIPDELAY), "501");
    EXPECT_EQ(g_pSettings->Plot.DATATIPDELAY, 501);
    Type(Row(S.General.DecimalPlaces.DISTANCE), "-3");
    EXPECT_EQ(g_pSettings->General.DecimalPlaces.DISTANCE, 3);
    EXPECT_EQ(m_pWnd->ValueText(Row(S.General.DecimalPlaces.DISTANCE)), "3");
    Type(Row(S.Analysis.Stepping.STEPSIZE), "0.0011");
    EXPECT_EQ(g_pSettings->Analysis.Stepping.STEPSIZE, 0.0011);
}

TEST_F(SettingsWndTest, ARefusedValueSaysWhyWithItsRangeInTheDescriptionArea)
{
    struct Case {
        int nID;
        const char* typed;
        const char* why;
    };
    // The parsed number is printed back in the message, so "1e300" comes out as 1e+300. "nan"
    // cannot be compared with the range, so it gets the "must be a number" wording, which names no
    // value.
    const Case cases[] = {
        {Row(S.Analysis.NPOINTS_ALONG_BEAM), "20", "Points Per Span must be a whole number from 21 to 10,000."},
        {Row(S.Analysis.NPOINTS_ALONG_BEAM), "many", "Points Per Span must be a whole number from 21 to 10,000."},
        {Row(S.Plot.LINEWIDTH), "21", "Line width must be a whole number from 1 to 20."},
        {Row(S.Analysis.Stepping.STEPSIZE), "0", "Step Size is 0 m; it must be from 0.001 m to 1,000 m."},
        {Row(S.Analysis.Stepping.STEPSIZE), "1e300", "Step Size is 1e+300 m; it must be from 0.001 m to 1,000 m."},
        {Row(S.Analysis.Stepping.STEPSIZE), "nan", "Step Size must be a number from 0.001 m to 1,000 m."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(c.nID, c.typed);
        const QString shown = m_pWnd->DescriptionArea()->text();
        EXPECT_TRUE(shown.contains(c.why)) << qPrintable(shown);
        // The recorder sees every box, so an empty list shows the refusal appeared only in the
        // pane.
        EXPECT_TRUE(m_vQuestions.empty()); // said in the pane, not in a box
    }
    EXPECT_EQ(g_pSettings->Analysis.NPOINTS_ALONG_BEAM, 100);
    EXPECT_EQ(g_pSettings->Analysis.Stepping.STEPSIZE, 0.5);
    // The area is made tall enough for its text at the pane's width, so the screenshot shows the
    // whole message.
    m_pWnd->DescriptionArea()->setMinimumHeight(m_pWnd->DescriptionArea()->heightForWidth(m_pWnd->width()));
    qeltest::SaveScreenshot(m_pWnd.get(), "settings-pane-refused.png");

    // An accepted value, or another row, shows the description again.
    Type(Row(S.Analysis.NPOINTS_ALONG_BEAM), "50");
    EXPECT_EQ(g_pSettings->Analysis.NPOINTS_ALONG_BEAM, 50);
    m_pWnd->Grid()->setCurrentItem(m_pWnd->FindProperty(Row(S.Plot.LINEWIDTH)));
    EXPECT_TRUE(m_pWnd->DescriptionArea()->text().contains("The width in pixels of the plotted lines"));
}

TEST_F(SettingsWndTest, AtItsNarrowestEveryLabelAndValueIsReadable)
{
    // The pane is shrunk to its minimum width, the narrowest a user can make it.
    m_pWnd->resize(m_pWnd->minimumWidth(), 640);
    QApplication::processEvents();
    QTreeWidget* grid = m_pWnd->Grid();
    const QFontMetrics fm(grid->font());
    for (QTreeWidgetItemIterator it(grid); *it; ++it) {
        const QRect label = grid->visualItemRect(*it);
        // Rows that are not visible have a null rectangle. Spanned rows are group headers and have
        // no value column to check.
        if (label.isNull() || (*it)->isFirstColumnSpanned())
            continue;
        // depth counts the row itself, so a top-level row still needs one step of indentation plus
        // the width of its label.
        int depth = 1;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
            ++depth;
        EXPECT_GE(grid->columnWidth(0), depth * grid->indentation() + fm.horizontalAdvance((*it)->text(0)))
            << qPrintable((*it)->text(0));
        // A path may be of any length; every other value fits.
        if (*it != m_pWnd->FindProperty(Row(S.General.HELPFILEPATH))) {
            EXPECT_GE(grid->columnWidth(1), fm.horizontalAdvance((*it)->text(1))) << qPrintable((*it)->text(1));
        }
    }
    qeltest::SaveScreenshot(m_pWnd.get(), "settings-pane-narrowest.png");
}

TEST_F(SettingsWndTest, CheckBoxColourAndFileReachTheSettings)
{
    QTreeWidgetItem* binary = m_pWnd->FindProperty(Row(S.General.USEBINARYFILEFORMAT));
    // Changing the check state alone commits the value; no editor is involved.
    binary->setCheckState(1, Qt::Unchecked);
    EXPECT_FALSE(g_pSettings->General.USEBINARYFILEFORMAT);
    EXPECT_EQ(binary->text(1), "False");

    Type(Row(S.General.HELPFILEPATH), "/tmp/manual.pdf");
    EXPECT_EQ(g_pSettings->General.HELPFILEPATH, L"/tmp/manual.pdf");
    // An empty path is stored as it is, not refused and not replaced by the default.
    Type(Row(S.General.HELPFILEPATH), "");
    EXPECT_EQ(g_pSettings->General.HELPFILEPATH, L""); // an empty path is a path too
}

// Qt's complaints, kept while a test runs: a view told to close an editor it no longer
// has says so (with the freed editor read on the way).
QStringList& QtWarnings()
{
    // The handler installed below is a capture-free lambda, so it can be passed as a plain
    // QtMessageHandler; it reaches this list through the function instead of a capture.
    static QStringList warnings;
    return warnings;
}

// "Other..." opens the real colour dialog: while it runs its own event loop, the button
// loses the focus to it, and the view closes and deletes the button. Whatever the dialog's
// answer, nothing may touch the button afterwards.
TEST_F(SettingsWndTest, ColourDialogAnsweredAfterItsEditorWasClosed)
{
    QtWarnings().clear();
    struct Restore {
        QtMessageHandler previous;
        // The destructor puts back the previous handler even when an ASSERT leaves the test early.
        ~Restore() { qInstallMessageHandler(previous); }
    } restore{qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        // Only warnings and worse are kept; debug and info output is ignored.
        if (type != QtDebugMsg && type != QtInfoMsg)
            QtWarnings() << text;
    })};
    const int nRow = Row(S.General.LoadModel.CLR_LM_PL);
    struct Case {
        bool bOk;
        QColor chosen;
        // Example: QColor(1, 2, 3) is kept as 0x030201, with red in the low byte.
        unsigned uExpected; // as the settings keep it, 0x00BBGGRR
    };
    // Cancel first keeps the default 0x0000FF. OK then stores 1, 2, 3. A later Cancel must leave
    // 0x030201 unchanged.
    for (const Case& c : {Case{false, QColor(9, 9, 9), 0x0000FFu}, // red stays
                          Case{true, QColor(1, 2, 3), 0x030201u}, Case{false, QColor(7, 8, 9), 0x030201u}}) {
        SCOPED_TRACE(c.bOk ? "OK" : "Cancel");
        // Flushes the previous pass's deleted editor, so findChild finds this pass's button.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_pWnd->activateWindow();
        // The pane has to be the active window for setFocus to give the button the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pWnd.get()));
        QTreeWidgetItem* item = m_pWnd->FindProperty(nRow);
        m_pWnd->Grid()->scrollToItem(item);
        m_pWnd->Grid()->editItem(item, 1);
        // A QPointer turns null when the button is deleted, so the test can check for that without
        // reading freed memory.
        QPointer<QPushButton> other = m_pWnd->Grid()->findChild<QPushButton*>();
        ASSERT_FALSE(other.isNull());
        EXPECT_EQ(other->text(), "Other...");
        other->setFocus();
        ASSERT_TRUE(other->hasFocus());

        // Answered once the dialog holds the focus and the editor it replaced is gone.
        bool bSeen = false;
        bool bEditorGone = false;
        // The timer fires inside the dialog's own event loop, because mouseClick blocks until the
        // dialog closes. It polls every 20 ms.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* dlg = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            // If the dialog is not up or not yet active, the focus has not moved; the next tick
            // tries again.
            if (!dlg || !dlg->isActiveWindow())
                return;
            // The button's deletion is deferred, so it is flushed here before the QPointer is
            // read.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            bSeen = true;
            bEditorGone = other.isNull();
            // The timer is stopped before the answer, so no later tick acts on a closed dialog.
            answer.stop();
            dlg->setCurrentColor(c.chosen);
            if (c.bOk)
                dlg->accept();
            else
                dlg->reject();
        });
        answer.start(20);
        QTest::mouseClick(other, Qt::LeftButton);
        // The timer is stopped here as well, in case the dialog never appeared and the handler
        // never stopped it.
        answer.stop();
        ASSERT_TRUE(bSeen);
        EXPECT_TRUE(bEditorGone);
        // Lets the answer from the closed dialog reach the settings.
        QApplication::processEvents();
        EXPECT_EQ(g_pSettings->General.LoadModel.CLR_LM_PL, c.uExpected);
    }
    // A warning that mentions an editor means the view was told to close an editor it no longer
    // had.
    for (const QString& w : QtWarnings())
        EXPECT_FALSE(w.contains("editor")) << qPrintable(w);
    // The value shown is the one from the last OK, not the colour of the later Cancel.
    EXPECT_EQ(m_pWnd->ValueText(nRow), "RGB(1, 2, 3)");
    // The row can be edited again.
    m_pWnd->Grid()->editItem(m_pWnd->FindProperty(nRow), 1);
    // A new editor with its own button opens on the same row.
    EXPECT_NE(m_pWnd->Grid()->findChild<QPushButton*>(), nullptr);
}

// The file picker's "..." runs a modal window too (answered here from a timer, with a
// path): the field loses the focus to it, and the path chosen reaches the setting.
TEST_F(SettingsWndTest, FileChosenInAModalWindowReachesTheSetting)
{
    // The answerer runs a real modal QDialog, so the line edit loses the focus the way it would
    // with a true picker. It then returns a fixed path.
    const FileDialogAnswerer previous = SetFileDialogAnswerer([](const FileDialogRequest&) {
        QDialog dlg;
        dlg.setWindowTitle(QStringLiteral("Open"));
        // dlg is the context of both timers, so they are dropped if dlg goes away before they
        // fire.
        QTimer::singleShot(0, &dlg, [&dlg] {
            dlg.activateWindow();
            QTimer::singleShot(200, &dlg, &QDialog::accept);
        });
        dlg.exec();
        return std::optional<std::wstring>(L"/tmp/chosen.pdf");
    });
    m_pWnd->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_pWnd.get()));
    QTreeWidgetItem* item = m_pWnd->FindProperty(Row(S.General.HELPFILEPATH));
    m_pWnd->Grid()->scrollToItem(item);
    m_pWnd->Grid()->setCurrentItem(item, 1);
    m_pWnd->Grid()->editItem(item, 1);
    auto* edit = m_pWnd->Grid()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QToolButton* browse = nullptr;
    // The last child whose text is "..." is the one kept.
    for (QToolButton* b : m_pWnd->Grid()->findChildren<QToolButton*>())
        if (b->text() == "...")
            browse = b;
    ASSERT_NE(browse, nullptr);
    QTest::mouseClick(browse, Qt::LeftButton);
    // The previous answerer is restored before the events are processed, so nothing after this
    // point uses the test's answerer.
    SetFileDialogAnswerer(previous);
    QApplication::processEvents();
    EXPECT_EQ(g_pSettings->General.HELPFILEPATH, L"/tmp/chosen.pdf");
}

TEST_F(SettingsWndTest, ResetAllAsksAndOnYesShowsEveryDefaultUnmarked)
{
    Type(Row(S.Analysis.NPOINTS_ALONG_BEAM), "50");
    // This value is set without the pane, so the reset is shown to cover values that were changed
    // elsewhere.
    g_pSettings->Edit([](CSettings& s) { s.General.HELPFILEPATH = L"/elsewhere.pdf"; });
    m_nAnswer = IDNO;
    // With IDNO the question is asked once and nothing changes: the value stays at 50.
    m_pWnd->OnCommand(CSettingsWnd::ID_RESET_ALL);
    ASSERT_EQ(m_vQuestions.size(), 1u);
    EXPECT_EQ(m_vQuestions[0], L"Are you sure you want to reset all\nprogram settings to their default values?");
    EXPECT_EQ(m_nType, MB_YESNO | MB_ICONERROR);
    EXPECT_EQ(g_pSettings->Analysis.NPOINTS_ALONG_BEAM, 50);

    m_nAnswer = IDYES;
    m_pWnd->OnCommand(CSettingsWnd::ID_RESET_ALL);
    EXPECT_EQ(g_pSettings->Analysis.NPOINTS_ALONG_BEAM, 100);
    // Only the difference from the edited path is checked; the default path itself is not named.
    EXPECT_NE(g_pSettings->General.HELPFILEPATH, L"/elsewhere.pdf");
    EXPECT_EQ(m_pWnd->ValueText(Row(S.Analysis.NPOINTS_ALONG_BEAM)), "100");
    EXPECT_FALSE(m_pWnd->IsShownModified(Row(S.Analysis.NPOINTS_ALONG_BEAM)));
}

TEST_F(SettingsWndTest, ToolbarCollapsesAndSortsAlphabetically)
{
    // ID_EXPAND toggles the groups; starting from expanded, they collapse.
    m_pWnd->OnCommand(CSettingsWnd::ID_EXPAND);
    EXPECT_FALSE(m_pWnd->Grid()->topLevelItem(0)->isExpanded());
    EXPECT_FALSE(m_pWnd->ToolBar()->actions().at(0)->isChecked());
    m_pWnd->OnCommand(CSettingsWnd::ID_SORTALPHA);
    EXPECT_TRUE(m_pWnd->ToolBar()->actions().at(1)->isChecked());
    QTreeWidget* grid = m_pWnd->Grid();
    // Sorting alphabetically flattens the grid into 46 top-level rows in case-insensitive order. A
    // second ID_SORTALPHA brings back the 3 groups.
    EXPECT_EQ(grid->topLevelItemCount(), 46);
    EXPECT_EQ(grid->topLevelItem(0)->text(0), "Background");
    for (int i = 1; i < grid->topLevelItemCount(); ++i)
        EXPECT_LE(grid->topLevelItem(i - 1)->text(0).compare(grid->topLevelItem(i)->text(0), Qt::CaseInsensitive), 0);
    m_pWnd->OnCommand(CSettingsWnd::ID_SORTALPHA);
    EXPECT_EQ(grid->topLevelItemCount(), 3);
}

}
