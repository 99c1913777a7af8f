/*
 * Builds the about dialog: a version label above a read-only description, laid out beside the
 * style's information icon, with an OK button that accepts the dialog. FormatProductVersion makes
 * the version text from the build's version string, and the two getters read back what the widgets
 * show.
 */
#include "app/AboutDlg.h"
#include "ui/dialogs/TabOrder.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QVBoxLayout>
#include <cstdio>

#ifndef QEL_PRODUCT_VERSION
// Without a version from the build the string is empty, so the label shows nothing.
#define QEL_PRODUCT_VERSION ""
#endif

std::wstring FormatProductVersion(const std::string& sVersion)
{
    int n[4] = {0, 0, 0, 0};
    // sscanf stops at the first part that is not a number, so count is how many leading numbers
    // were read: "3.2.1" gives 3 and the text ends in "3.2.1", "3.x" gives 1, and "" gives EOF
    // (negative), which returns an empty string.
    const int count = std::sscanf(sVersion.c_str(), "%d.%d.%d.%d", &n[0], &n[1], &n[2], &n[3]);
    if (count <= 0)
        return {};
    std::wstring s = L"QEL Version ";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            s += L".";
        s += std::to_wstring(n[i]);
    }
    return s;
}

std::wstring CAboutDlg::DescriptionText()
{
    return std::wstring(L"QEL is a program for the assessment of vehicles on bridges.") +
           L"It uses the stiffness matrix method to evaluate load effects " +
           L"under loadings. It analyses moving loads at incremental " +
           L"positions. It compares these resulting load effects to " +
           L"those of a reference collection of benchmark loadings." + L"\r\n\r\n" +
           L"Developed for bridge engineers by the QEL team.";
}

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent), m_pDescription(new QPlainTextEdit(this)), m_pVersion(new QLabel(this))
{
    setObjectName(QStringLiteral("100"));
    setWindowTitle(QStringLiteral("About QEL"));

    QString text = QString::fromStdWString(DescriptionText());
    // The description separates its paragraphs with CRLF, and the plain-text edit is given plain
    // line feeds instead.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_pDescription->setPlainText(text);
    m_pDescription->setReadOnly(true);
    m_pDescription->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pDescription->setMinimumSize(380, 140);

    m_pVersion->setText(QString::fromStdWString(FormatProductVersion(QEL_PRODUCT_VERSION)));
    m_pVersion->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* right = new QVBoxLayout;
    right->addWidget(m_pVersion);
    // Stretch 1 gives any extra height to the description, while the version label keeps its own
    // height.
    right->addWidget(m_pDescription, 1);
    LayOutBesideIcon(this, QStyle::SP_MessageBoxInformation, right, buttons);
    if (QWidget* first = FirstField(this))
        first->setFocus();
}

QString CAboutDlg::GetVersionText() const
{
    return m_pVersion->text();
}

QString CAboutDlg::GetDescription() const
{
    return m_pDescription->toPlainText();
}
