/*
 * Tests the grid dialog base by hosting it in CTableHost, a small window that is a widget, the
 * grid base and a notice receiver at once. Its constructor builds an nRows by 2 table and fills
 * each data cell with r * 10 + c. A right click is built as an NM_RCLICK notice and passed through
 * OnNotify to RouteGridNotify, as the grid's own notice would be. The tests check the headings and
 * row numbers, what DeleteRow asks, the context menu, numeric and read-only cells, and the row
 * appended past the last cell. BoxScript and MenuScript answer the boxes and menus and record what
 * was shown.
 */
#include "LMEditorTestUtil.h"

#include "controls/grid/GridCellNumeric.h"
#include "platform/gdi/Colour.h"
#include "ui/gridDlg/GridBaseDlg.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace lmtest;

namespace {
// A window that owns a table of nRows x 2 data columns ("A", "B").
class CTableHost : public QWidget, public CGridBaseDlg, public CNotifyReceiver {
public:
    // The headings and counts are set before CreateGridWindow and InitGrid, which use them.
    // FillGrid follows InitGrid so that the rows exist to fill.
    explicit CTableHost(int nRows)
    {
        m_saHeadings = {L"No.", L"A", L"B"};
        m_nDataCols = 2;
        m_nDataRows = nRows;
        resize(400, 300);
        CreateGridWindow(this, this);
        m_Grid.GetSafeHwnd()->setGeometry(0, 0, 400, 300);
        InitGrid(&m_Grid, m_nDataRows, m_nDataCols, &m_saHeadings);
        FillGrid();
        Activate(this);
    }
    void FillGrid() override
    {
        // Row 0 holds the headings and column 0 the row numbers, so both loops start at 1. Row 2,
        // column 1 gets "21".
        for (int r = 1; r < m_Grid.GetRowCount(); ++r)
            for (int c = 1; c < 3; ++c)
                m_Grid.SetItemText(r, c, std::to_wstring(r * 10 + c).c_str());
    }
    LRESULT OnNotify(WPARAM, NMHDR* pNMHDR) override { return RouteGridNotify(pNMHDR); }
    // The new last row, at GetRowCount() - 1, is given the data columns. The Tab test expects it
    // numbered and numeric.
    void OnGridRowAppended(NMHDR*, LRESULT*) override { AddRow(&m_Grid, m_Grid.GetRowCount() - 1, m_nDataCols); }
    LRESULT RightClick(int nRow)
    {
        // The notice is the one a right click on row nRow, column 1 sends, from control 100.
        NM_GRIDVIEW nm{{m_Grid.GetSafeHwnd(), 100, NM_RCLICK}, nRow, 1};
        return OnNotify(100, &nm.hdr);
    }
};
} // namespace

TEST(GridBaseDlg, InitGridWritesHeadingsNumbersTheRowsAndSetsTheEditingFlags)
{
    CTableHost host(3);
    CGridCtrl& g = host.m_Grid;
    // 3 data rows plus the heading row make 4. 2 data columns plus the number column make 3.
    EXPECT_EQ(g.GetRowCount(), 4);
    EXPECT_EQ(g.GetColumnCount(), 3);
    EXPECT_EQ(g.GetFixedRowCount(), 1);
    EXPECT_EQ(g.GetFixedColumnCount(), 1);
    EXPECT_EQ(g.GetItemText(0, 0), L"No.");
    EXPECT_EQ(g.GetItemText(0, 2), L"B");
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(g.GetItemText(r, 0), std::to_wstring(r));
    EXPECT_EQ(g.GetCell(0, 1)->GetFormat(), GRIDDLG_CELL_FORMAT);
    EXPECT_TRUE(g.m_bAppendRowOnTab);
    EXPECT_TRUE(g.m_bPasteAddsRows);
    EXPECT_FALSE(g.m_bPasteAddsColumns);
    EXPECT_TRUE(g.m_bEditable);
    EXPECT_TRUE(g.m_bFixedColumnClickSelects);
}

TEST(GridBaseDlg, DeleteRowAsksOnlyForDataRows)
{
    struct Case {
        const char* name;
        int row;
        int answer;
        BOOL result;
        int rowsAfter;
        const wchar_t* box; // the one box shown, or null
    };
    // Rows run from 0 to 3. Row 0 is refused with an error box, while -1 and 4 are refused with no
    // box. Row 2 is asked about, and only Yes removes it.
    const Case cases[] = {
        {"fixed row", 0, IDYES, FALSE, 4, L"Cannot delete the fixed row"},
        {"negative row", -1, IDYES, FALSE, 4, nullptr},
        {"past the last row", 4, IDYES, FALSE, 4, nullptr},
        {"answered No", 2, IDNO, FALSE, 4, L"Delete row 2?"},
        {"answered Yes", 2, IDYES, TRUE, 3, L"Delete row 2?"},
    };
    for (const Case& c : cases) {
        CTableHost host(3);
        // Each box is answered with the case's answer, and its text is recorded.
        BoxScript boxes({c.answer});
        EXPECT_EQ(host.DeleteRow(c.row), c.result) << c.name;
        EXPECT_EQ(host.m_Grid.GetRowCount(), c.rowsAfter) << c.name;
        if (c.box) {
            ASSERT_EQ(boxes.shown.size(), 1u) << c.name;
            EXPECT_EQ(boxes.shown[0].text, c.box) << c.name;
        } else {
            EXPECT_TRUE(boxes.shown.empty()) << c.name;
        }
    }
    // A separate host checks the box styles: an error for the heading row and a yes/no question
    // for a data row.
    CTableHost host(3);
    BoxScript boxes;
    host.DeleteRow(0);
    EXPECT_EQ(boxes.shown[0].type, MB_OK | MB_ICONERROR);
    host.DeleteRow(1);
    EXPECT_EQ(boxes.shown[1].type, MB_YESNO | MB_ICONQUESTION);
}

TEST(GridBaseDlg, ContextMenuDeletesDataRowsAndRenumbers)
{
    CTableHost host(3);
    {
        // The menu is answered with Delete Row and the question with Yes.
        MenuScript menu(ID_GRID_DELETEROW);
        BoxScript boxes({IDYES});
        host.RightClick(1);
        ASSERT_EQ(menu.offered.size(), 2u);
        EXPECT_EQ(menu.offered[0].sText, QStringLiteral("&Delete Row"));
        EXPECT_EQ(menu.offered[1].sText, QStringLiteral("Select &All\tCtrl+A"));
        EXPECT_TRUE(menu.offered[0].bEnabled);
    }
    // Row 1 went; the rows below moved up and are numbered again.
    EXPECT_EQ(host.m_Grid.GetRowCount(), 3);
    // Former row 2 moved up, so its "21" now sits in row 1.
    EXPECT_EQ(host.m_Grid.GetItemText(1, 1), L"21");
    EXPECT_EQ(host.m_Grid.GetItemText(1, 0), L"1");
    EXPECT_EQ(host.m_Grid.GetItemText(2, 0), L"2");

    // On the heading row or off the cells there is nothing to delete.
    for (int row : {0, -1}) {
        MenuScript menu(0);
        host.RightClick(row);
        EXPECT_FALSE(menu.offered[0].bEnabled) << row;
    }
    MenuScript menu(ID_GRID_SELECTALL);
    host.RightClick(2);
    // After the deletion, 2 data rows by 2 data columns are selected, 4 cells.
    EXPECT_EQ(host.m_Grid.GetSelectedCount(), 2 * 2); // the data cells
}

TEST(GridBaseDlg, NumericCellsKeepOnlyNumbers)
{
    // The English locale makes "2.5" read as a number.
    EnglishLocale locale;
    CTableHost host(2);
    host.m_Grid.SetItemText(1, 1, L"abc");
    host.m_Grid.SetItemText(1, 2, L"2.5");
    // Over the 2 by 2 data cells, text that is no number, "abc", is cleared. "2.5" is kept as the
    // value 2.5, real and allowed to be negative.
    host.SetNumericCells(&host.m_Grid, 2, 2);
    auto* pText = dynamic_cast<CGridCellNumeric*>(host.m_Grid.GetCell(1, 1));
    auto* pNumber = dynamic_cast<CGridCellNumeric*>(host.m_Grid.GetCell(1, 2));
    ASSERT_NE(pText, nullptr);
    ASSERT_NE(pNumber, nullptr);
    EXPECT_EQ(host.m_Grid.GetItemText(1, 1), L"");
    EXPECT_DOUBLE_EQ(pNumber->m_dValue, 2.5);
    EXPECT_EQ(pNumber->m_dwFlags, CGridCellNumeric::NUMERIC_REAL | CGridCellNumeric::NUMERIC_NEGATIVE);
    EXPECT_EQ(pNumber->GetFormat(), GRIDDLG_CELL_FORMAT);
}

TEST(GridBaseDlg, ReadOnlyCellsAreGreyAndLockedUntilMadeEditable)
{
    CTableHost host(2);
    CGridCtrl& g = host.m_Grid;
    host.SetNumericCells(&g, 2, 2);
    // false keeps the numeric cell, showing FillGrid's 11 as "11.00", and only greys and locks it.
    host.SetCellReadOnly(1, 1, false);
    EXPECT_NE(dynamic_cast<CGridCellNumeric*>(g.GetCell(1, 1)), nullptr); // kind and text kept
    EXPECT_EQ(g.GetItemText(1, 1), L"11.00");
    EXPECT_EQ(g.GetCell(1, 1)->GetBackClr(), RGB(210, 210, 210));
    // Dark text on the light grey in every look, dark looks too: 13.9:1.
    EXPECT_EQ(g.GetCell(1, 1)->GetTextClr(), RGB(0, 0, 0));
    EXPECT_TRUE(g.GetItemState(1, 1) & GCS_READONLY);
    EXPECT_FALSE(g.IsCellEditable(1, 1));

    // true puts a plain empty cell in its place.
    host.SetCellReadOnly(1, 2, true);
    EXPECT_EQ(dynamic_cast<CGridCellNumeric*>(g.GetCell(1, 2)), nullptr); // a plain, empty cell now
    EXPECT_EQ(g.GetItemText(1, 2), L"");
    EXPECT_TRUE(g.GetItemState(1, 2) & GCS_READONLY);

    host.SetCellEditable(1, 1);
    host.SetCellEditable(2, 2); // never read-only
    // Since r equals c, the checks fall on cells (1,1) and (2,2). One was read-only and made
    // editable again, the other never read-only, and both end with the window background.
    for (int c : {1, 2}) {
        const int r = c;
        EXPECT_EQ(g.GetCell(r, c)->GetBackClr(), GetSysColor(COLOR_WINDOW));
        EXPECT_EQ(g.GetCell(r, c)->GetTextClr(), CLR_DEFAULT); // the look's text again
        EXPECT_FALSE(g.GetItemState(r, c) & GCS_READONLY);
    }
}

TEST(GridBaseDlg, TabPastTheLastCellAppendsANumberedNumericRow)
{
    EnglishLocale locale;
    CTableHost host(2);
    // The value goes into the last cell (2,2), and leaving it with Tab adds row 3, numbered and
    // numeric.
    TypeIntoCell(host.m_Grid, 2, 2, QStringLiteral("5"), true);
    EXPECT_EQ(host.m_Grid.GetRowCount(), 4);
    EXPECT_EQ(host.m_Grid.GetItemText(3, 0), L"3");
    EXPECT_NE(dynamic_cast<CGridCellNumeric*>(host.m_Grid.GetCell(3, 1)), nullptr);
}
