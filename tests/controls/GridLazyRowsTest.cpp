// A grid whose rows a filler builds as they are read: what is built when, and that a file,
// a copy and column sizing still see every row.
#include "GridTestUtil.h"

#include "platform/wnd/PaintDC.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

std::wstring Text(int row, int col)
{
    return std::to_wstring(row) + L"-" + std::to_wstring(col);
}

// 1 heading row and nDataRows rows of 3 columns, each row built by a filler that counts its
// calls; a window of 300 x 200 pixels, shown.
struct LazyGrid {
    explicit LazyGrid(int nDataRows)
    {
        grid.SetRowCount(1);
        grid.SetColumnCount(3);
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(1);
        grid.SetRowFiller(1, [this](int row) {
            ++calls;
            if (row == failingRow) {
                grid.SetItemText(row, 0, L"half");
                throw std::runtime_error("no data");
            }
            for (int col = 0; col < 3; ++col)
                grid.SetItemText(row, col, Text(row, col).c_str());
        });
        grid.SetRowCount(1 + nDataRows);
        grid.Create(CRect(0, 0, 300, 200), &host);
        host.resize(300, 200);
        host.show();
    }

    std::vector<int> BuiltRows() const
    {
        std::vector<int> rows;
        for (int row = 0; row < grid.GetRowCount(); ++row)
            if (grid.IsRowBuilt(row))
                rows.push_back(row);
        return rows;
    }

    QWidget host;
    CGridCtrl grid;
    int calls = 0;
    int failingRow = -1;
};

QStringList SavedLines(CGridCtrl& grid)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rows.csv"));
    EXPECT_TRUE(grid.Save(path.toStdWString().c_str()));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromLocal8Bit(file.readAll()).split(QStringLiteral("\r\n"));
}

} // namespace

TEST(GridLazyRows, ARowIsBuiltOnceWhenItIsFirstShownOrRead)
{
    LazyGrid g(1000);
    EXPECT_EQ(g.grid.GetRowCount(), 1001);
    EXPECT_EQ(g.grid.GetBuiltRowCount(), 1); // the headings
    EXPECT_EQ(g.calls, 0);

    qeltest::GrabClient(g.grid); // one paint
    const CCellRange shown = g.grid.GetVisibleNonFixedCellRange();
    ASSERT_EQ(shown.GetMinRow(), 1);
    ASSERT_GT(shown.GetMaxRow(), 3);
    std::vector<int> expected{0};
    for (int row = shown.GetMinRow(); row <= shown.GetMaxRow(); ++row)
        expected.push_back(row);
    EXPECT_EQ(g.BuiltRows(), expected);
    EXPECT_EQ(g.calls, shown.GetMaxRow());

    // Read far down: that row alone is built, and a row is never filled twice.
    EXPECT_EQ(g.grid.GetItemText(700, 2), Text(700, 2));
    EXPECT_TRUE(g.grid.IsRowBuilt(700));
    EXPECT_FALSE(g.grid.IsRowBuilt(699));
    qeltest::GrabClient(g.grid);
    EXPECT_EQ(g.grid.GetItemText(700, 1), Text(700, 1));
    EXPECT_EQ(g.calls, shown.GetMaxRow() + 1);

    // Scrolled to the end, the rows in view there are built and show their own texts.
    g.grid.OnVScroll(SB_BOTTOM, 0, nullptr);
    const QImage bottom = qeltest::GrabClient(g.grid);
    const CCellRange end = g.grid.GetVisibleNonFixedCellRange();
    EXPECT_EQ(end.GetMaxRow(), 1000);
    for (int row = end.GetMinRow(); row <= end.GetMaxRow(); ++row)
        EXPECT_TRUE(g.grid.IsRowBuilt(row)) << row;
    EXPECT_EQ(g.grid.GetBuiltRowCount(), static_cast<int>(expected.size()) + 1 + end.GetMaxRow() - end.GetMinRow() + 1);
    qeltest::SaveScreenshot(bottom, "grid-lazy-rows-bottom.png");
}

TEST(GridLazyRows, SaveWritesEveryRowAndBuildsNone)
{
    LazyGrid g(1000);
    g.grid.GetCell(10, 1)->SetText(L"edited"); // a built row is saved as it stands
    const int built = g.grid.GetBuiltRowCount();

    const QStringList lines = SavedLines(g.grid);
    ASSERT_EQ(lines.size(), 1 + 1001 + 1); // "sep=;", the rows, and nothing after the last line end
    EXPECT_EQ(lines[0], QStringLiteral("sep=;"));
    for (int row = 1; row <= 1000; ++row) {
        const QString expected = QString::fromStdWString(
            Text(row, 0) + L";" + (row == 10 ? std::wstring(L"edited") : Text(row, 1)) + L";" + Text(row, 2));
        ASSERT_EQ(lines[row + 1], expected) << row;
    }
    EXPECT_EQ(g.grid.GetBuiltRowCount(), built);
}

TEST(GridLazyRows, CopyOfASelectionFarDownHoldsItsRows)
{
    LazyGrid g(1000);
    g.grid.SetSelectedRange(500, 1, 502, 2);
    std::string text;
    ASSERT_TRUE(g.grid.CopyTextFromGrid(text));
    EXPECT_EQ(text, std::string("500-1\t500-2\r\n501-1\t501-2\r\n502-1\t502-2") + '\0');
}

// Select All keeps the whole range as a range: no row is built for it, a row built later
// shows it, and Copy reads every row without keeping one.
TEST(GridLazyRows, SelectAllAndCopyOfALongTableBuildNoRow)
{
    LazyGrid g(100'000);
    qeltest::GrabClient(g.grid);
    const int built = g.grid.GetBuiltRowCount();
    const int calls = g.calls;

    g.grid.OnEditSelectAll();
    EXPECT_EQ(g.grid.GetBuiltRowCount(), built);
    EXPECT_EQ(g.grid.GetSelectedCellRange(), CCellRange(1, 1, 100'000, 2));
    EXPECT_EQ(g.grid.GetSelectedCount(), 100'000 * 2);
    EXPECT_TRUE(g.grid.IsCellSelected(50'000, 2));
    EXPECT_FALSE(g.grid.IsCellSelected(50'000, 0)); // the row numbers are not data
    EXPECT_FALSE(g.grid.IsRowBuilt(50'000));
    EXPECT_TRUE(g.grid.GetItemState(2, 1) & GCS_SELECTED); // a row built before

    std::string text;
    ASSERT_TRUE(g.grid.CopyTextFromGrid(text));
    EXPECT_EQ(g.grid.GetBuiltRowCount(), built);
    EXPECT_EQ(g.calls, calls + 100'000 - (built - 1));
    EXPECT_EQ(text.compare(0, 12, "1-1\t1-2\r\n2-1"), 0);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 100'000 - 1);
    const std::string tail = "100000-1\t100000-2";
    EXPECT_EQ(text.compare(text.size() - 1 - tail.size(), tail.size(), tail), 0);

    // Scrolled to the end, the rows built there are drawn selected.
    g.grid.OnVScroll(SB_BOTTOM, 0, nullptr);
    qeltest::GrabClient(g.grid);
    ASSERT_TRUE(g.grid.IsRowBuilt(100'000));
    EXPECT_TRUE(g.grid.GetItemState(100'000, 2) & GCS_SELECTED);
    EXPECT_FALSE(g.grid.GetItemState(100'000, 0) & GCS_SELECTED);

    // A new selection ends the range, in the rows built and in those not built alike.
    g.grid.SetSelectedRange(3, 1, 3, 1);
    EXPECT_EQ(g.grid.GetSelectedCount(), 1);
    EXPECT_EQ(g.grid.GetSelectedCellRange(), CCellRange(3, 1, 3, 1));
    EXPECT_FALSE(g.grid.IsCellSelected(50'000, 2));
    EXPECT_FALSE(g.grid.GetItemState(100'000, 2) & GCS_SELECTED);
    EXPECT_FALSE(g.grid.GetItemState(2, 1) & GCS_SELECTED);
    ASSERT_TRUE(g.grid.CopyTextFromGrid(text));
    EXPECT_EQ(text, std::string("3-1") + '\0');
    EXPECT_LT(g.grid.GetBuiltRowCount(), 200);
}

// The save reports its rows as it goes, ending at every row.
TEST(GridLazyRows, SaveReportsItsProgressUpToEveryRow)
{
    LazyGrid g(100'000);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> steps;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rows.csv"));
    ASSERT_TRUE(g.grid.Save(path.toStdWString().c_str(),
                            [&steps](std::uint64_t done, std::uint64_t total) { steps.emplace_back(done, total); }));
    ASSERT_GT(steps.size(), 5u); // a long table in several blocks
    for (std::size_t k = 0; k < steps.size(); ++k) {
        EXPECT_EQ(steps[k].second, 100'001u);
        if (k > 0) {
            EXPECT_GE(steps[k].first, steps[k - 1].first);
        }
    }
    EXPECT_EQ(steps.back().first, 100'001u);
    EXPECT_LT(g.grid.GetBuiltRowCount(), 5);
}

TEST(GridLazyRows, ColumnsAreSizedByTheBuiltRowsAndTheSizingRows)
{
    LazyGrid g(1000);
    g.grid.SetRowFiller(1, [&g](int row) {
        for (int col = 0; col < 3; ++col)
            g.grid.SetItemText(row, col, row == 900 && col == 1 ? L"a much longer text than any other" : L"x");
    });
    CClientDC dc(&g.grid);
    const int wide = g.grid.GetDefaultCell(FALSE, FALSE)->GetTextExtent(L"a much longer text than any other", &dc).cx;

    ASSERT_TRUE(g.grid.AutoSizeColumn(1, 3));
    EXPECT_LT(g.grid.GetColumnWidth(1), wide); // row 900 is not built and not a sizing row
    g.grid.SetSizingRows({900});
    ASSERT_TRUE(g.grid.AutoSizeColumn(1, 3));
    EXPECT_GE(g.grid.GetColumnWidth(1), wide);
    EXPECT_FALSE(g.grid.IsRowBuilt(900));
}

// A wide table (a reaction table has thousands of columns) must not fill a sizing row once
// per column.
TEST(GridLazyRows, SizingEveryColumnFillsEachSizingRowOnce)
{
    LazyGrid g(1000);
    g.grid.SetSizingRows({100, 200, 300});
    const int calls = g.calls;
    g.grid.AutoSizeColumns(3);
    EXPECT_EQ(g.calls - calls, 3);
    for (int row : {100, 200, 300})
        EXPECT_FALSE(g.grid.IsRowBuilt(row));
    EXPECT_GT(g.grid.GetColumnWidth(2), 0);
}

// A reaction table of thousands of columns is sized by the texts each column may show, each
// measured in the font its cells have, with one row filled to stand for the rest.
TEST(GridLazyRows, SizingTextsAreMeasuredInTheColumnsOwnFont)
{
    LazyGrid g(1000);
    LOGFONT big = *g.grid.GetDefaultCell(FALSE, FALSE)->GetFont();
    big.lfHeight *= 3;
    g.grid.SetRowFiller(1, [&g, &big](int row) {
        ++g.calls;
        g.grid.SetItemText(row, 2, L"x");
        g.grid.GetCell(row, 2)->SetFont(&big);
    });
    const std::wstring longest = L"a much longer text than any other";
    g.grid.SetSizingTexts({{}, {L"x"}, {L"x", longest}});
    CClientDC dc(&g.grid);
    CGridCell sample;
    sample.SetGrid(&g.grid);
    sample.SetFont(&big);
    const int wideInBig = sample.GetTextExtent(longest.c_str(), &dc).cx;
    ASSERT_GT(wideInBig, g.grid.GetDefaultCell(FALSE, FALSE)->GetTextExtent(longest.c_str(), &dc).cx);

    const int calls = g.calls;
    g.grid.AutoSizeColumns(3);
    EXPECT_GE(g.grid.GetColumnWidth(2), wideInBig);
    EXPECT_LT(g.grid.GetColumnWidth(1), wideInBig / 3);
    EXPECT_EQ(g.calls - calls, 1);
    EXPECT_TRUE(g.BuiltRows() == std::vector<int>{0});
}

TEST(GridLazyRows, DeletingARowBuildsTheRestInPlaceFirst)
{
    LazyGrid g(20);
    ASSERT_TRUE(g.grid.DeleteRow(5));
    EXPECT_EQ(g.grid.GetRowCount(), 20);
    EXPECT_EQ(g.grid.GetBuiltRowCount(), 20);
    // Every row keeps what its own number gave it, not what its new number would give.
    EXPECT_EQ(g.grid.GetItemText(4, 1), Text(4, 1));
    EXPECT_EQ(g.grid.GetItemText(5, 1), Text(6, 1));
    EXPECT_EQ(g.grid.GetItemText(19, 2), Text(20, 2));
    const int calls = g.calls;
    ASSERT_TRUE(g.grid.SetRowCount(25)); // rows added later are ordinary rows
    EXPECT_EQ(g.calls, calls);
    EXPECT_EQ(g.grid.GetItemText(24, 1), L"");
}

TEST(GridLazyRows, AFillerThatFailsLeavesItsRowAsFarAsItGot)
{
    LazyGrid g(20);
    g.failingRow = 2; // in view
    EXPECT_NO_THROW(qeltest::GrabClient(g.grid));
    EXPECT_TRUE(g.grid.IsRowBuilt(2));
    EXPECT_EQ(g.grid.GetItemText(2, 0), L"half");
    EXPECT_EQ(g.grid.GetItemText(2, 1), L"");
    EXPECT_EQ(g.grid.GetItemText(3, 1), Text(3, 1));
}

// Reading every row of a long table, as scrolling through it or a script does, keeps a
// bounded number of rows built; a row read again shows the same texts, and what a user
// changed, selected or focused is never dropped with the rows that go.
TEST(GridLazyRows, ReadingEveryRowKeepsABoundedCacheAndWhatTheUserChanged)
{
    constexpr int kRows = 50'000;
    LazyGrid g(kRows);
    ASSERT_TRUE(g.grid.SetItemText(20, 1, L"mine"));
    g.grid.SetSelectedRange(30, 1, 30, 2);
    g.grid.SetFocusCell(40, 2);

    const auto readAll = [&g] {
        for (int row = 1; row <= kRows; ++row)
            for (int col = 0; col < 3; ++col) {
                const std::wstring expected = row == 20 && col == 1 ? std::wstring(L"mine") : Text(row, col);
                ASSERT_EQ(g.grid.GetItemText(row, col), expected) << row << "," << col;
            }
    };
    readAll();
    const int most = static_cast<int>(CGridCtrl::kMostCachedRows) + 1 + 3; // the headings and the 3 kept rows
    EXPECT_LE(g.grid.GetBuiltRowCount(), most);
    readAll(); // the rows dropped are built again, with their own texts
    EXPECT_LE(g.grid.GetBuiltRowCount(), most);
    EXPECT_GT(g.calls, kRows); // so some were built twice

    EXPECT_EQ(g.grid.GetItemText(20, 1), L"mine");
    EXPECT_TRUE(g.grid.GetItemState(30, 1) & GCS_SELECTED);
    EXPECT_TRUE(g.grid.GetItemState(30, 2) & GCS_SELECTED);
    EXPECT_EQ(g.grid.GetSelectedCount(), 2);
    EXPECT_TRUE(g.grid.GetItemState(40, 2) & GCS_FOCUSED);

    // The file holds every row as before, the user's text among them.
    const QStringList lines = SavedLines(g.grid);
    ASSERT_EQ(lines.size(), 1 + 1 + kRows + 1);
    for (int row = 1; row <= kRows; ++row) {
        const QString expected = QString::fromStdWString(
            Text(row, 0) + L";" + (row == 20 ? std::wstring(L"mine") : Text(row, 1)) + L";" + Text(row, 2));
        ASSERT_EQ(lines[row + 1], expected) << row;
    }
}

// The cache makes a row again in the cells of one it dropped: nothing of the row before
// (font, colours, format, data, image, state) shows in it.
TEST(GridLazyRows, ARowMadeInDroppedCellsKeepsNothingOfTheirRow)
{
    constexpr int kRows = 3 * static_cast<int>(CGridCtrl::kMostCachedRows);
    LazyGrid g(kRows);
    LOGFONT big = *g.grid.GetDefaultCell(FALSE, FALSE)->GetFont();
    big.lfHeight *= 2;
    const auto marked = [](int row) { return row % 7 == 0; };
    g.grid.SetRowFiller(1, [&](int row) {
        for (int col = 0; col < 3; ++col)
            g.grid.SetItemText(row, col, Text(row, col).c_str());
        if (!marked(row))
            return;
        CGridCellBase* pCell = g.grid.GetCell(row, 1);
        pCell->SetFont(&big);
        pCell->SetTextClr(RGB(255, 0, 0));
        pCell->SetBackClr(RGB(0, 0, 255));
        pCell->SetFormat(DT_CENTER);
        pCell->SetData(row);
        pCell->SetImage(2);
        pCell->SetState(pCell->GetState() | GCS_READONLY);
    });
    const CGridCellBase* pPlain = g.grid.GetDefaultCell(FALSE, FALSE);
    for (int pass = 0; pass < 2; ++pass)
        for (int row = 1; row <= kRows; ++row) {
            const CGridCellBase* pCell = g.grid.GetCell(row, 1);
            ASSERT_NE(pCell, nullptr);
            ASSERT_EQ(std::wstring(pCell->GetText()), Text(row, 1));
            if (marked(row))
                continue;
            ASSERT_TRUE(pCell->IsDefaultFont()) << row;
            ASSERT_EQ(pCell->GetTextClr(), CLR_DEFAULT) << row;
            ASSERT_EQ(pCell->GetBackClr(), CLR_DEFAULT) << row;
            ASSERT_EQ(pCell->GetFormat(), pPlain->GetFormat()) << row;
            ASSERT_EQ(pCell->GetData(), 0) << row;
            ASSERT_EQ(pCell->GetImage(), -1) << row;
            ASSERT_FALSE(pCell->IsReadOnly()) << row;
        }
    EXPECT_LE(g.grid.GetBuiltRowCount(), static_cast<int>(CGridCtrl::kMostCachedRows) + 2);
}

// A cell read lasts while fewer than half the cache's rows are read after it (the sanitizer
// build sees a cell freed under its reader).
TEST(GridLazyRows, ACellLastsWhileHalfTheCacheIsRead)
{
    LazyGrid g(20'000);
    CGridCellBase* pCell = g.grid.GetCell(5, 1);
    ASSERT_NE(pCell, nullptr);
    const int half = static_cast<int>(CGridCtrl::kMostCachedRows / 2);
    for (int row = 1000; row < 1000 + half - 1; ++row)
        ASSERT_NE(g.grid.GetCell(row, 1), nullptr);
    EXPECT_EQ(std::wstring(pCell->GetText()), Text(5, 1));
    EXPECT_EQ(g.grid.GetCell(5, 1), pCell);
    for (int row = 10'000; row < 20'000; ++row) // a row read again counts as recent
        if (row % 2 == 0)
            ASSERT_EQ(g.grid.GetItemText(5, 1), Text(5, 1));
        else
            ASSERT_EQ(g.grid.GetItemText(row, 2), Text(row, 2));
    EXPECT_EQ(g.grid.GetCell(5, 1), pCell);
}
