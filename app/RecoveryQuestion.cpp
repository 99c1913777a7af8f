/*
 * A modal question shown at start when a QEL that ended abruptly left recovery copies: it lists
 * each copy (case name, when the copy was made, the case's own file) and lets the user Restore the
 * chosen row, Keep for Later, or Discard every listed copy. The caller runs exec(), then reads the
 * answer that the button handlers stored in m_Answer and, for Restore, the row from GetChosen.
 * Rows appear in the order given, which OfferRecoveredCases sorts latest first, so the preselected
 * first row is the newest copy.
 */
#include "app/RecoveryQuestion.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/dialogs/TabOrder.h"

namespace {

// Rows with room below the letters: a name's underscore shows on a chosen row too.
class CRoomyRows : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The extra 6 pixels go on the default height; with uniform row heights set on the list, every
    // row takes the height of the first, e.g. 20 becomes 26.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(size.height() + 6);
        return size;
    }
};

// A saved case shows its file name, an unsaved one the title it had, and a copy that kept neither
// shows a placeholder; both names are passed to CutForDisplay with a limit of 60.
QString CaseName(const CCaseRecovery::Orphan& copy)
{
    if (!copy.sPathName.isEmpty())
        return CutForDisplay(QFileInfo(copy.sPathName).fileName(), 60);
    return copy.sTitle.isEmpty() ? QStringLiteral("(name not kept)") : CutForDisplay(copy.sTitle, 60);
}

}

CRecoveryQuestion::CRecoveryQuestion(const std::vector<CCaseRecovery::Orphan>& copies, QWidget* parent)
    : QDialog(parent), m_pList(new QTreeWidget(this))
{
    setWindowTitle(QStringLiteral("QEL"));

    const bool bOne = copies.size() == 1;
    auto* text = new QLabel(this);
    text->setWordWrap(true);
    text->setText(bOne ? QStringLiteral("QEL ended before the changes to this case were saved. A copy of them "
                                        "is kept in the recovery folder.")
                       : QStringLiteral("QEL ended before the changes to these %1 cases were saved. A copy of "
                                        "each is kept in the recovery folder.")
                             .arg(copies.size()));

    m_pList->setObjectName(QStringLiteral("copies"));
    m_pList->setRootIsDecorated(false);
    m_pList->setUniformRowHeights(true);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setHeaderLabels({QStringLiteral("Case"), QStringLiteral("Copy made"), QStringLiteral("File")});
    const QLocale locale;
    m_pList->setItemDelegate(new CRoomyRows(m_pList));
    for (const CCaseRecovery::Orphan& copy : copies) {
        auto* item = new QTreeWidgetItem(m_pList);
        item->setText(0, CaseName(copy));
        // A copy whose write time is invalid gets an empty cell rather than a bogus date.
        item->setText(1, copy.written.isValid() ? locale.toString(copy.written, QLocale::ShortFormat) : QString());
        item->setText(2, copy.sPathName.isEmpty() ? QStringLiteral("not saved yet")
                                                  : CutForDisplay(QDir::toNativeSeparators(copy.sPathName), 120));
        // The tooltip names the recovery file itself, whereas the column shows the path the case
        // is saved under.
        item->setToolTip(2, CutForDisplay(QDir::toNativeSeparators(copy.sCaseFile)));
    }
    // A gap between the columns.
    for (int c = 0; c < m_pList->columnCount(); ++c) {
        m_pList->resizeColumnToContents(c);
        // Each column is first fitted to its contents, then widened by three average character
        // widths.
        m_pList->setColumnWidth(c, m_pList->columnWidth(c) + fontMetrics().averageCharWidth() * 3);
    }
    m_pList->header()->setStretchLastSection(true);
    // Preselecting the first row means Restore and GetChosen always have a row, even when the user
    // clicks nothing.
    if (m_pList->topLevelItemCount() > 0)
        m_pList->setCurrentItem(m_pList->topLevelItem(0));
    // Up to eight rows in view; more scroll.
    const int nRows = std::min(m_pList->topLevelItemCount(), 8);
    const int rowHeight = m_pList->sizeHintForRow(0) > 0 ? m_pList->sizeHintForRow(0) : fontMetrics().height() + 4;
    // Height is the header plus at least two and at most eight rows. E.g. 3 copies with 26-pixel
    // rows, a 24-pixel header and a 1-pixel frame give 24 + 78 + 2 + 4 = 108.
    m_pList->setMinimumHeight(m_pList->header()->sizeHint().height() + rowHeight * std::max(nRows, 2) +
                              2 * m_pList->frameWidth() + 4);
    int width = 2 * m_pList->frameWidth() + 24;
    for (int c = 0; c < m_pList->columnCount(); ++c)
        width += m_pList->columnWidth(c);
    // The summed column widths are clamped to between 480 and 900 pixels.
    m_pList->setMinimumWidth(std::min(std::max(width, 480), 900));

    auto* hint = new QLabel(this);
    hint->setWordWrap(true);
    hint->setText(bOne ? QStringLiteral("Restore opens the case as it was at its copy, still unsaved. Keep for Later "
                                        "keeps the copy for the next start; Discard deletes it.")
                       : QStringLiteral("Restore opens the chosen case as it was at its copy, still unsaved; the "
                                        "other copies are kept for the next start. Keep for Later keeps them all; "
                                        "Discard deletes them all."));

    auto* buttons = new QDialogButtonBox(this);
    m_pRestore = buttons->addButton(QStringLiteral("&Restore"), QDialogButtonBox::AcceptRole);
    m_pKeep = buttons->addButton(QStringLiteral("&Keep for Later"), QDialogButtonBox::RejectRole);
    // Discard also accepts, so exec's result cannot tell it from Restore: only m_Answer does.
    m_pDiscard = buttons->addButton(bOne ? QStringLiteral("&Discard") : QStringLiteral("&Discard All"),
                                    QDialogButtonBox::DestructiveRole);
    m_pRestore->setObjectName(QStringLiteral("restore"));
    m_pKeep->setObjectName(QStringLiteral("keep"));
    m_pDiscard->setObjectName(QStringLiteral("discard"));
    m_pRestore->setDefault(true);
    connect(m_pRestore, &QPushButton::clicked, this, [this] {
        m_Answer = Answer::Restore;
        accept();
    });
    connect(m_pKeep, &QPushButton::clicked, this, [this] {
        m_Answer = Answer::Keep;
        reject();
    });
    connect(m_pDiscard, &QPushButton::clicked, this, [this] {
        m_Answer = Answer::Discard;
        accept();
    });
    // A double-click goes through the Restore button, so it takes the same path as a click.
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this, [this] { m_pRestore->click(); });
    // Escape and the window's close button reject: every copy is kept.
    connect(this, &QDialog::rejected, this, [this] { m_Answer = Answer::Keep; });

    auto* right = new QVBoxLayout;
    right->addWidget(text);
    right->addWidget(m_pList, 1);
    right->addWidget(hint);
    LayOutBesideIcon(this, QStyle::SP_MessageBoxQuestion, right, buttons);
    m_pList->setFocus();
}

int CRecoveryQuestion::GetChosen() const
{
    // No current item gives -1, turned into 0; the caller indexes its copies with this value.
    const int n = m_pList->indexOfTopLevelItem(m_pList->currentItem());
    return n < 0 ? 0 : n;
}
