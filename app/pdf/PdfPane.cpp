/*
 * Shows a PDF as a scrolling column of labels, one per page, each as wide as the viewport less the
 * gaps and white until drawn. LoadFile loads the file and calls LayoutPages, which rebuilds the
 * labels and starts a zero-interval timer. Each tick of that timer draws one page through
 * RenderNextPage, a page in view first, and the timer stops once none is left. A viewport resize
 * to a new width restarts a 150 ms single-shot timer, so the layout is redone once the resizing
 * pauses. m_vPages and m_vDrawn run in step, index for index.
 */
#include "app/pdf/PdfPane.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/PaneToolBar.h"
#include "platform/win/FileDialog.h"
#include "platform/win/MessageBox.h"

namespace {
constexpr int kPageGap = 6; // px between pages and at the edges
}

// The library's own page view keeps a render thread it never frees; pages are drawn here
// on demand instead, which is all a manual needs.
CPdfPane::CPdfPane(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PdfPane"));
    m_pToolBar = MakePaneToolBar(this, ID_FILE_OPEN);
    // The pane's own Open: the main window's File > Open opens cases, not manuals.
    AddPaneCommand(m_pToolBar, ID_FILE_OPEN, QStyle::SP_DialogOpenButton, tr("Open..."),
                   tr("Open a PDF file in this pane"), [this] { CallHandlerGuarded([this] { OnFileOpen(); }); });

    m_pDocument = new QPdfDocument(this);
    m_pPages = new QWidget();
    m_pPages->setObjectName(QStringLiteral("1081"));
    m_pPages->setBackgroundRole(QPalette::Dark);
    m_pPages->setAutoFillBackground(true);
    m_pPageLayout = new QVBoxLayout(m_pPages);
    m_pPageLayout->setContentsMargins(kPageGap, kPageGap, kPageGap, kPageGap);
    m_pPageLayout->setSpacing(kPageGap);
    // The stretch stays the layout's last item: LayoutPages removes every item but it and inserts
    // pages before it, so the pages pack at the top.
    m_pPageLayout->addStretch(1);
    m_pScroll = new QScrollArea(this);
    // A resizable widget follows the viewport's width, and the pages are fitted to that width, so
    // no horizontal bar is needed.
    m_pScroll->setWidgetResizable(true);
    m_pScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pScroll->setWidget(m_pPages);
    m_pScroll->viewport()->installEventFilter(this);

    // A resize redraws the pages once it has settled.
    m_pRenderTimer = new QTimer(this);
    m_pRenderTimer->setSingleShot(true);
    // Each resize event restarts this single-shot timer, so a burst of resizes lays the pages out
    // once, 150 ms after the last one.
    m_pRenderTimer->setInterval(150);
    connect(m_pRenderTimer, &QTimer::timeout, this, [this] { CallHandlerGuarded([this] { LayoutPages(); }); });
    // One page per turn of the event loop: the window answers between pages.
    m_pDrawTimer = new QTimer(this);
    m_pDrawTimer->setInterval(0);
    connect(m_pDrawTimer, &QTimer::timeout, this, [this] {
        // bMore starts false, so if the guarded call never sets it, the timer stops instead of
        // ticking on.
        bool bMore = false;
        CallHandlerGuarded([&] { bMore = RenderNextPage(); });
        if (!bMore)
            m_pDrawTimer->stop();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pToolBar);
    layout->addWidget(m_pScroll, 1);
}

bool CPdfPane::eventFilter(QObject* watched, QEvent* e)
{
    // Only a width other than the one last laid out counts, so a change of height alone keeps the
    // pages as they are.
    if (watched == m_pScroll->viewport() && e->type() == QEvent::Resize && m_pDocument->pageCount() > 0 &&
        m_pScroll->viewport()->width() != m_nRenderedWidth)
        m_pRenderTimer->start();
    return QWidget::eventFilter(watched, e);
}

int CPdfPane::ShownPages() const
{
    return static_cast<int>(m_vPages.size());
}

int CPdfPane::RenderedPages() const
{
    return static_cast<int>(std::count(m_vDrawn.begin(), m_vDrawn.end(), true));
}

void CPdfPane::LayoutPages()
{
    m_pDrawTimer->stop();
    // More than one item means pages remain before the closing stretch, which is kept.
    while (m_pPageLayout->count() > 1) {
        QLayoutItem* item = m_pPageLayout->takeAt(0);
        delete item->widget();
        delete item;
    }
    m_vPages.clear();
    m_vDrawn.clear();
    // Recorded before laying out, so eventFilter can compare later widths with it. For example, a
    // 612 px viewport gives pages 600 px wide, and a page of 612 by 792 points becomes
    // lround(600*792/612) = 776 px high; a viewport narrower than about 62 px still gets 50 px
    // pages.
    m_nRenderedWidth = m_pScroll->viewport()->width();
    const int width = std::max(50, m_nRenderedWidth - 2 * kPageGap);
    for (int i = 0; i < m_pDocument->pageCount(); ++i) {
        const QSizeF points = m_pDocument->pagePointSize(i);
        // Pages with no size are skipped, so a label's index can differ from its page number; the
        // number is kept in the "page" property.
        if (points.width() <= 0 || points.height() <= 0)
            continue;
        auto* page = new QLabel(m_pPages);
        page->setFixedSize(width, static_cast<int>(std::lround(width * points.height() / points.width())));
        page->setProperty("page", i);
        // Blank paper until the page is drawn.
        page->setAutoFillBackground(true);
        QPalette palette = page->palette();
        palette.setColor(QPalette::Window, Qt::white);
        page->setPalette(palette);
        m_pPageLayout->insertWidget(m_pPageLayout->count() - 1, page, 0, Qt::AlignHCenter);
        m_vPages.push_back(page);
        m_vDrawn.push_back(false);
    }
    m_pScroll->verticalScrollBar()->setValue(0);
    if (!m_vPages.empty())
        m_pDrawTimer->start();
}

bool CPdfPane::RenderNextPage()
{
    // A page in view first, then the others from the top.
    const int top = m_pScroll->verticalScrollBar()->value();
    const int bottom = top + m_pScroll->viewport()->height();
    int next = -1;
    // One pass: the first blank page whose rectangle meets the visible band wins; otherwise the
    // first blank page from the top is drawn.
    for (std::size_t k = 0; k < m_vPages.size(); ++k) {
        if (m_vDrawn[k])
            continue;
        const QRect r = m_vPages[k]->geometry();
        if (r.bottom() >= top && r.top() <= bottom) {
            next = static_cast<int>(k);
            break;
        }
        if (next < 0)
            next = static_cast<int>(k);
    }
    if (next < 0)
        return false;
    RenderPage(next);
    // True while some page is still blank, so the timer keeps ticking.
    return RenderedPages() < ShownPages();
}

void CPdfPane::RenderPage(int k)
{
    QLabel* page = m_vPages[static_cast<std::size_t>(k)];
    // Marked as drawn before rendering, so a page that fails to render is not tried again on every
    // tick.
    m_vDrawn[static_cast<std::size_t>(k)] = true;
    const qreal ratio = devicePixelRatioF();
    // Pages come without paper: put them on white.
    const QImage drawn = m_pDocument->render(page->property("page").toInt(), page->size() * ratio);
    if (drawn.isNull()) // a document closed meanwhile: the sheet stays blank
        return;
    // Drawn onto an opaque white RGB32 image so that unpainted areas show as paper.
    QImage image(drawn.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).drawImage(0, 0, drawn);
    image.setDevicePixelRatio(ratio);
    page->setPixmap(QPixmap::fromImage(image));
}

bool CPdfPane::LoadFile(const std::wstring& sPath)
{
    if (sPath.empty())
        return false;
    // LayoutPages runs whether or not loading succeeded, so the pane is laid out from whatever the
    // document holds afterwards.
    const bool bLoaded =
        m_pDocument->load(QString::fromStdWString(sPath)) == QPdfDocument::Error::None && m_pDocument->pageCount() > 0;
    LayoutPages();
    return bLoaded;
}

void CPdfPane::OnFileOpen()
{
    FileDialogRequest request;
    request.sTitle = L"Please Select pdf File";
    request.sFilter = L"Acrobat Files (*.pdf)";
    const std::optional<std::wstring> path = RunFileDialog(this, request);
    if (!path)
        return;
    const QString name = QString::fromStdWString(*path);
    // A chosen name that doesn't end in .pdf, in any case, is dropped without a message.
    if (name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        LoadFile(*path);
}
