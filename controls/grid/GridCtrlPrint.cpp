// Printing of the grid (fixed rows and columns repeated on every page, header and footer
// bands) and the export of its texts as separated values.
#include "controls/grid/GridCtrl.h"
#include "controls/print/PrintBands.h"

#include "platform/base/CLocale.h"
#include "platform/base/FileReplace.h"
#include "platform/win/MessageBox.h"

#include <QGuiApplication>
#include <QString>
#include <QWidget>
#include <cerrno>
#include <cwchar>

namespace {
// Scales a by b / c through a 64-bit product, so 30000 * 40000 / 3000 gives 400000 without the int
// product overflowing; a zero divisor gives -1 rather than a division fault.
int MulDivInt(int a, int b, int c)
{
    return c == 0 ? -1 : static_cast<int>(static_cast<long long>(a) * b / c);
}

// First of the rows or columns [first, count) on page nPage, a page holding pageExtent.
template <class Extent>
int FirstOnPage(int first, int count, int pageExtent, int nPage, Extent extent)
{
    // Replays the greedy fill that OnBeginPrinting counts pages with: an item joins the current
    // page until the running sum passes pageExtent, then opens the next page with its own extent.
    // With extents 40, 40, 40 and pageExtent 100, items 0 and 1 fill page 1 and item 2 opens page
    // 2, so nPage 2 returns first + 2. Page 1 returns first at once, and a page past the end
    // returns count.
    int page = 1;
    int sum = 0;
    int i = first;
    for (; i < count; ++i) {
        sum += extent(i);
        if (sum > pageExtent) {
            ++page;
            sum = extent(i);
        }
        if (page == nPage)
            break;
    }
    return i;
}
} // namespace

void CGridCtrl::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    if (!pDC || !pInfo)
        return;
    // The screen's pixels per inch are read from a measuring context and used for screen-scale
    // printing; if it cannot be made, nothing is set up and the page count is not set.
    CDC screen;
    if (!screen.CreateMeasuringDC())
        return;
    const int nScreenX = screen.GetDeviceCaps(LOGPIXELSX);
    const int nScreenY = screen.GetDeviceCaps(LOGPIXELSY);
    const int nPrinterX = pDC->GetDeviceCaps(LOGPIXELSX);
    const int nPrinterY = pDC->GetDeviceCaps(LOGPIXELSY);

    // A zeroed LOGFONT leaves the height to the font mapper's default. The face name copy stops
    // one short of LF_FACESIZE, so the zeroed last element stays as the terminator.
    LOGFONT lf{};
    std::wcsncpy(lf.lfFaceName, L"Arial", LF_FACESIZE - 1);
    m_PrinterFont.DeleteObject();
    m_PrinterFont.CreateFontIndirect(&lf);
    CFont* pOldFont = pDC->SelectObject(&m_PrinterFont);

    // Average character width is the extent of the 52 letters divided by 52. Margins, header,
    // footer and gap are all counted in these character units.
    const CSize letters = pDC->GetTextExtent(std::wstring(L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    m_CharSize.cx = letters.cx / 52;
    m_CharSize.cy = letters.cy;

    m_PaperSize = CSize(pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
    if (m_bScreenScalePrinting) {
        // Screen-scale: the printer page is converted to screen pixels and three quarters of that
        // is used. For example, 4800 printer pixels at 600 dpi on a 96 dpi screen give 4800 * 96 /
        // 600 * 3 / 4 = 576 logical units across.
        m_LogicalPageSize.cx = m_PaperSize.cx * nScreenX / std::max(1, nPrinterX) * 3 / 4;
        m_LogicalPageSize.cy = m_PaperSize.cy * nScreenY / std::max(1, nPrinterY) * 3 / 4;
    } else {
        // Otherwise the logical page is exactly as wide as the grid plus its margins, so every
        // column fits across one page, and the height keeps the paper's aspect ratio through
        // MulDivInt.
        m_LogicalPageSize.cx = GetVirtualWidth() + (m_nLeftMargin + m_nRightMargin) * m_CharSize.cx;
        m_LogicalPageSize.cy = MulDivInt(m_LogicalPageSize.cx, m_PaperSize.cy, m_PaperSize.cx);
    }

    // Height left for body rows: the page less header, footer and two gaps (in text lines), and
    // less the fixed rows that are repeated on every page.
    m_nPageHeight =
        m_LogicalPageSize.cy - (m_nHeaderHeight + m_nFooterHeight + 2 * m_nGap) * m_CharSize.cy - GetFixedRowHeight();
    m_nNumPages = 1;
    // Same fill as FirstOnPage, so page numbers here and there agree; a row taller than the page
    // still counts as one page of its own.
    int nTotalRowHeight = 0;
    for (int row = m_nFixedRows; row < m_nRows; ++row) {
        nTotalRowHeight += GetRowHeight(row);
        if (nTotalRowHeight > m_nPageHeight) {
            ++m_nNumPages;
            nTotalRowHeight = GetRowHeight(row);
        }
    }

    // Body width excludes the fixed columns, which are repeated on each page.
    m_nPageWidth = m_LogicalPageSize.cx - GetFixedColumnWidth() - (m_nLeftMargin + m_nRightMargin) * m_CharSize.cx;
    m_nPageMultiplier = 1;
    // Only screen-scale printing splits columns over pages. Each band of rows then spans
    // m_nPageMultiplier pages, so 3 row pages and 2 column pages make 6 pages.
    if (m_bScreenScalePrinting) {
        int nTotalColWidth = 0;
        for (int col = m_nFixedCols; col < m_nCols; ++col) {
            nTotalColWidth += GetColumnWidth(col);
            if (nTotalColWidth > m_nPageWidth) {
                ++m_nPageMultiplier;
                nTotalColWidth = GetColumnWidth(col);
            }
        }
        m_nNumPages *= m_nPageMultiplier;
    }

    pInfo->SetMaxPage(static_cast<UINT>(m_nNumPages));
    pInfo->m_nCurPage = 1;
    pDC->SelectObject(pOldFont);
}

void CGridCtrl::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (!pDC || !pInfo)
        return;
    // Printing a table does not build the rows it has not shown.
    const CPassingReads passing(*this);
    CFont* pOldFont = pDC->SelectObject(&m_PrinterFont);
    // With the window extent set to the logical page and the viewport to the paper, logical units
    // map onto the printable area, with x and y scaled separately. The negative x origin shifts
    // all drawing right by the left margin.
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(m_LogicalPageSize);
    pDC->SetViewportExt(m_PaperSize);
    pDC->SetWindowOrg(-m_nLeftMargin * m_CharSize.cx, 0);

    // Header band.
    pInfo->m_rectDraw.SetRect(0, 0, m_LogicalPageSize.cx - (m_nLeftMargin + m_nRightMargin) * m_CharSize.cx,
                              m_nHeaderHeight * m_CharSize.cy);
    PrintHeader(pDC, pInfo);
    // Moves drawing down past the header band, the gap and the fixed rows, so that the row
    // headings and body start at y 0.
    pDC->OffsetWindowOrg(0, -(m_nHeaderHeight + m_nGap) * m_CharSize.cy - GetFixedRowHeight());

    // Where this page starts.
    const int nPage = static_cast<int>(pInfo->m_nCurPage);
    const int nAcross = std::max(1, m_nPageMultiplier);
    // Pages run across the column pages first. With nAcross 2, page 3 gives row page (3 + 1) / 2 =
    // 2 and column page 2 % 2 + 1 = 1; page 4 gives row page 2 and column page 2.
    const int nRowPage = (nPage + nAcross - 1) / nAcross;
    const int nColPage = (nPage - 1) % nAcross + 1;
    m_nCurrPrintRow =
        FirstOnPage(m_nFixedRows, m_nRows, m_nPageHeight, nRowPage, [this](int row) { return GetRowHeight(row); });
    // Without screen scaling, columns are never split, so every page starts at the first non-fixed
    // column.
    m_nCurrPrintCol = m_bScreenScalePrinting ? FirstOnPage(m_nFixedCols, m_nCols, m_nPageWidth, nColPage,
                                                           [this](int col) { return GetColumnWidth(col); })
                                             : m_nFixedCols;

    PrintRowHeadings(pDC, pInfo);

    const int nFixedRowHeight = GetFixedRowHeight();
    const int nFixedColWidth = GetFixedColumnWidth();
    // The origin goes back up by the fixed-row height so the column headings print above the body.
    // m_nPageWidth is widened only while they print, because PrintColumns measures from the left
    // edge that includes the fixed columns; it is restored before the body loop compares against
    // it.
    pInfo->m_rectDraw.bottom = nFixedRowHeight;
    pDC->OffsetWindowOrg(0, nFixedRowHeight);
    m_nPageWidth += nFixedColWidth;
    PrintColumnHeadings(pDC, pInfo);
    m_nPageWidth -= nFixedColWidth;

    // The cells of this page.
    pDC->OffsetWindowOrg(-nFixedColWidth, -nFixedRowHeight);
    CRect rect;
    // Rectangles are inclusive and one unit apart, which leaves the shared grid line between
    // cells. A first row of height 20 spans 1..20, and the next row starts at 21.
    rect.bottom = 0;
    for (int row = m_nCurrPrintRow; row < m_nRows; ++row) {
        rect.top = rect.bottom + 1;
        rect.bottom = rect.top + GetRowHeight(row) - 1;
        // Stops at the first row that passes the page bottom; only the page's first row may be cut
        // instead.
        if (!FitRowToPage(row, rect))
            break;
        rect.right = 0;
        for (int col = m_nCurrPrintCol; col < m_nCols; ++col) {
            rect.left = rect.right + 1;
            rect.right = rect.left + GetColumnWidth(col) - 1;
            // A column that would cross the right edge is left to a later column page.
            if (rect.right > m_nPageWidth)
                break;
            // The page's first row and column draw its top and left edge, with no neighbour
            // to reach back over.
            PrintCellWithLines(pDC, row, col, rect, row == m_nCurrPrintRow, col == m_nCurrPrintCol,
                               col == m_nCurrPrintCol ? 0 : 1, row == m_nCurrPrintRow ? 0 : 1);
        }
    }

    // Footer band at the bottom of the page.
    pInfo->m_rectDraw.SetRect(0, 0, m_LogicalPageSize.cx - (m_nLeftMargin + m_nRightMargin) * m_CharSize.cx,
                              m_nFooterHeight * m_CharSize.cy);
    // Places the origin so that the footer band ends at the bottom of the logical page, still
    // inside the left margin.
    pDC->SetWindowOrg(-m_nLeftMargin * m_CharSize.cx, -(m_LogicalPageSize.cy - m_nFooterHeight * m_CharSize.cy));
    PrintFooter(pDC, pInfo);
    pDC->SetWindowOrg(0, 0);
    pDC->SelectObject(pOldFont);
}

void CGridCtrl::OnEndPrinting(CDC*, CPrintInfo*)
{
    // The font is released here and rebuilt by OnBeginPrinting for the next print job.
    m_PrinterFont.DeleteObject();
}

void CGridCtrl::PrintColumns(int nFromCol, int nToCol, int& nRow, CRect& rect, CDC* pDC, BOOL& bFirst)
{
    for (int col = nFromCol; col < nToCol; ++col) {
        rect.left = rect.right + 1;
        rect.right = rect.left + GetColumnWidth(col) - 1;
        if (rect.right > m_nPageWidth)
            break;
        // Only row 0 gets a top line. bFirst is shared across both calls of one heading row, so
        // the left edge is drawn once, by the first column printed.
        PrintCellWithLines(pDC, nRow, col, rect, nRow == 0, bFirst != FALSE, 1, 1);
        if (m_nGridLines == GVL_BOTH || m_nGridLines == GVL_VERT)
            bFirst = FALSE; // the left edge is drawn
    }
}

void CGridCtrl::PrintColumnHeadings(CDC* pDC, CPrintInfo*)
{
    CFont* pOldFont = pDC->SelectObject(&m_PrinterFont);
    CRect rect;
    rect.bottom = 0;
    for (int row = 0; row < m_nFixedRows; ++row) {
        rect.top = rect.bottom + 1;
        rect.bottom = rect.top + GetRowHeight(row) - 1;
        rect.right = 0;
        BOOL bFirst = TRUE;
        // The fixed columns' headings come first; both calls share rect.right and bFirst, so the
        // body headings continue where the fixed ones end.
        if (m_nCurrPrintCol >= m_nFixedCols)
            PrintColumns(0, m_nFixedCols, row, rect, pDC, bFirst);
        PrintColumns(m_nCurrPrintCol, m_nCols, row, rect, pDC, bFirst);
    }
    if (pOldFont)
        pDC->SelectObject(pOldFont);
}

void CGridCtrl::PrintRowHeadings(CDC* pDC, CPrintInfo*)
{
    CFont* pOldFont = pDC->SelectObject(&m_PrinterFont);
    CRect rect;
    rect.right = 0;
    for (int col = 0; col < m_nFixedCols; ++col) {
        rect.left = rect.right + 1;
        rect.right = rect.left + GetColumnWidth(col) - 1;
        // Each fixed column restarts at the page's first row and stops where the body rows stop,
        // through the same FitRowToPage test.
        rect.bottom = 0;
        for (int row = m_nCurrPrintRow; row < m_nRows; ++row) {
            rect.top = rect.bottom + 1;
            rect.bottom = rect.top + GetRowHeight(row) - 1;
            if (!FitRowToPage(row, rect))
                break;
            PrintCellWithLines(pDC, row, col, rect, false, col == 0, 1, 1);
        }
    }
    if (pOldFont)
        pDC->SelectObject(pOldFont);
}

bool CGridCtrl::FitRowToPage(int row, CRect& rect) const
{
    if (rect.bottom <= m_nPageHeight)
        return true;
    // A row taller than a whole page has a page of its own (pagination gives it one), and is
    // cut at its bottom rather than left out.
    if (row != m_nCurrPrintRow)
        return false;
    // A first row taller than the page is clipped to the page. For example, with a page height of
    // 500, its bottom becomes 500.
    rect.bottom = m_nPageHeight;
    return true;
}

void CGridCtrl::PrintCellWithLines(CDC* pDC, int row, int col, const CRect& rect, bool bTop, bool bLeft, int xOverlap,
                                   int yOverlap)
{
    if (CGridCellBase* pCell = GetCell(row, col))
        pCell->PrintCell(pDC, row, col, rect);
    if (m_nGridLines == GVL_BOTH || m_nGridLines == GVL_HORZ) {
        // Lines go on the inclusive rect's bottom and right, in the gap before the next cell.
        // xOverlap stretches a horizontal line one unit left over the gap before the cell, and
        // yOverlap stretches a vertical line one unit up. Callers pass 0 on a page's first row or
        // column so no line reaches past the page edge.
        pDC->MoveTo(rect.left - xOverlap, rect.bottom);
        pDC->LineTo(rect.right, rect.bottom);
        if (bTop) {
            pDC->MoveTo(rect.left - xOverlap, rect.top - 1);
            pDC->LineTo(rect.right, rect.top - 1);
        }
    }
    if (m_nGridLines == GVL_BOTH || m_nGridLines == GVL_VERT) {
        pDC->MoveTo(rect.right, rect.top - yOverlap);
        pDC->LineTo(rect.right, rect.bottom);
        if (bLeft) {
            pDC->MoveTo(rect.left - 1, rect.top - yOverlap);
            pDC->LineTo(rect.left - 1, rect.bottom);
        }
    }
}

void CGridCtrl::PrintHeader(CDC* pDC, CPrintInfo* pInfo)
{
    // The right-hand text comes from m_strPrintFooter, and the application's display name is used
    // when it is empty.
    std::wstring strRight = m_strPrintFooter;
    if (strRight.empty())
        strRight = QGuiApplication::applicationDisplayName().toStdWString();
    // The centre text is m_strPrintHeader or, when that is empty, the title of the nearest
    // ancestor widget that has one.
    std::wstring strCentre = m_strPrintHeader;
    if (strCentre.empty())
        for (QWidget* pWidget = GetParentWidget(); pWidget; pWidget = pWidget->parentWidget())
            if (!pWidget->windowTitle().isEmpty()) {
                strCentre = pWidget->windowTitle().toStdWString();
                break;
            }

    PrintHeaderBand(pDC, pInfo->m_rectDraw, m_PrinterFont, strCentre, strRight);
}

void CGridCtrl::PrintFooter(CDC* pDC, CPrintInfo* pInfo)
{
    // The footer band gets the current page number and the page total set in OnBeginPrinting.
    PrintFooterBand(pDC, pInfo->m_rectDraw, m_PrinterFont, static_cast<int>(pInfo->m_nCurPage),
                    static_cast<int>(pInfo->GetMaxPage()));
}

namespace {
// A cell that a reader would otherwise split (';', a line end) or misread ('"') is quoted,
// with its quotes doubled; "sep=;" readers then get each cell back as it was.
void AppendCsvField(std::wstring& out, const std::wstring& text)
{
    // A cell without ';', a quote or a line end is written as it is. Otherwise it is quoted with
    // its quotes doubled, so 5" pipe becomes "5"" pipe".
    if (text.find_first_of(L";\"\r\n") == std::wstring::npos) {
        out += text;
        return;
    }
    out += L'"';
    for (const wchar_t c : text) {
        if (c == L'"')
            out += L'"';
        out += c;
    }
    out += L'"';
}
} // namespace

BOOL CGridCtrl::Save(LPCTSTR strFileName, const SaveProgress& progress)
{
    const std::wstring name = strFileName ? strFileName : L"";
    // Before anything is written, CheckReplaceable's errno picks the message: EACCES means access
    // denied, EISDIR, EINVAL or ELOOP give the refusal text, and any other value is unexpected.
    if (const int err = CheckReplaceable(WideToPath(name)); err != 0) {
        // A folder, device or pipe is said to be no file, as the readers say it.
        AfxMessageBox(err == EACCES ? L"Access to " + name + L" was denied."
                      : err == EISDIR || err == EINVAL || err == ELOOP
                          ? L"Unable to save grid list\n" + Utf8ToWide(ReplaceRefusal(WideToPath(name), err))
                          : L"An unexpected error occurred while accessing " + name + L".",
                      MB_OK | MB_ICONERROR);
        return FALSE;
    }
    // Rows end in CR LF; line ends inside a quoted cell stay as the cell holds them. Rows
    // not built yet are read without being kept.
    const CPassingReads passing(*this);
    const int nNumColumns = GetColumnCount();
    // With no columns no rows are written, only the separator line.
    const int nRows = nNumColumns > 0 ? GetRowCount() : 0;
    const auto write = [&](int fd) {
        // The leading "sep=;" line tells spreadsheet readers to split on ';'.
        std::wstring block = L"sep=;\r\n";
        const auto flush = [&] {
            // The local 8-bit coding, which is UTF-8 here, without a copy through QString.
            WriteAllToFile(fd, WideToUtf8(block));
            block.clear();
        };
        std::vector<std::wstring> texts;
        for (int row = 0; row < nRows; ++row) {
            // When ExportRow supplies the row's texts they are used; otherwise each cell gives its
            // export text, and a missing cell gives the item text.
            const bool bExported = ExportRow(row, texts);
            for (int col = 0; col < nNumColumns; ++col) {
                if (bExported) {
                    AppendCsvField(block, texts[static_cast<std::size_t>(col)]);
                } else {
                    const CGridCellBase* pCell = GetCell(row, col);
                    AppendCsvField(block, pCell ? pCell->GetExportText() : GetItemText(row, col));
                }
                // Cells are separated by ';', and each row ends in CR LF after its last cell.
                block += col < nNumColumns - 1 ? L";" : L"\r\n";
            }
            // The buffer is written once it passes 65536 characters, which bounds memory on large
            // grids; progress reports rows done after each write.
            if (block.size() > 1 << 16) {
                flush();
                if (progress)
                    progress(static_cast<std::uint64_t>(row + 1), static_cast<std::uint64_t>(nRows));
            }
        }
        // The remainder is written, and progress is reported complete even for an empty grid, as
        // (0, 0).
        flush();
        if (progress)
            progress(static_cast<std::uint64_t>(nRows), static_cast<std::uint64_t>(nRows));
    };
    try {
        // A failed write leaves the old file as it was.
        ReplaceFileContents(WideToPath(name), write);
    } catch (const CFileWriteError&) {
        // Any write failure gets this single message, and FALSE is returned.
        AfxMessageBox(L"Unable to save grid list", MB_OK | MB_ICONERROR);
        return FALSE;
    }
    return TRUE;
}
