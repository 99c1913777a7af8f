#pragma once
// The "PDF Help" pane: the user manual, its pages drawn by the PDF library one under the
// other and fitted to the pane's width. Loading lays out a blank sheet for every page at
// once; the pages are then drawn one at a time between the window's events, those in view
// first, so that a long manual never holds the window.
#include <QWidget>
#include <string>
#include <vector>

class QLabel;
class QPdfDocument;
class QScrollArea;
class QTimer;
class QToolBar;
class QVBoxLayout;

class CPdfPane : public QWidget {
    Q_OBJECT
public:
    enum : int { ID_FILE_OPEN = 57601 };

    explicit CPdfPane(QWidget* parent = nullptr);

    // True when the file was loaded and is shown.
    bool LoadFile(const std::wstring& sPath);
    // Asks for a PDF file and shows it; other names are ignored without a word.
    void OnFileOpen();

    QPdfDocument* Document() const { return m_pDocument; }
    // Pages laid out at present, drawn or still blank.
    int ShownPages() const;
    // Pages drawn so far.
    int RenderedPages() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // A blank sheet of the pane's width for every page; the drawing starts.
    void LayoutPages();
    // Draws the next page still blank, one in view first; false when none is left.
    bool RenderNextPage();
    void RenderPage(int i);

    QToolBar* m_pToolBar = nullptr;
    QPdfDocument* m_pDocument = nullptr;
    QScrollArea* m_pScroll = nullptr;
    QWidget* m_pPages = nullptr;
    QVBoxLayout* m_pPageLayout = nullptr;
    QTimer* m_pRenderTimer = nullptr;
    QTimer* m_pDrawTimer = nullptr;
    std::vector<QLabel*> m_vPages;
    std::vector<bool> m_vDrawn;
    int m_nRenderedWidth = 0;
};
