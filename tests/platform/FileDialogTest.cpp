// The real file dialog, as a user types into it: the name typed is the name returned.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <optional>
#include <gtest/gtest.h>

#include "common/OrdinaryUser.h"
#include "platform/win/FileDialog.h"

namespace {

void WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(data);
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Typed {
    std::optional<std::wstring> result;
    int nQuestions = 0; // message boxes the dialog asked, each answered Yes
    QStringList boxTexts;
};

// Runs the real dialog, types the first text into its name field and presses Enter; while
// the dialog stays open after a box, the next text. A dialog still open after the last is
// cancelled and the test fails.
Typed TypeNames(const FileDialogRequest& request, QStringList texts)
{
    const FileDialogAnswerer previous = SetFileDialogAnswerer({});
    Typed typed;
    QPointer<QFileDialog> dialog;
    int nPollsAfterEnter = -1;
    const auto typeNext = [&texts, &nPollsAfterEnter](QFileDialog* dlg) {
        const QString text = texts.takeFirst();
        // Typed from a call of its own, so that the poll goes on answering questions.
        QTimer::singleShot(0, dlg, [dlg, text, &nPollsAfterEnter] {
            auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            edit->setFocus();
            edit->clear();
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Return);
            nPollsAfterEnter = 0;
        });
        nPollsAfterEnter = -1;
    };
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            ++typed.nQuestions;
            typed.boxTexts.push_back(box->text());
            if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->accept();
            return;
        }
        if (auto* dlg = qobject_cast<QFileDialog*>(modal); dlg && !dialog) {
            dialog = dlg;
            typeNext(dlg);
            return;
        }
        if (dialog && dialog->isVisible() && nPollsAfterEnter >= 0 && ++nPollsAfterEnter > 20) {
            if (!texts.isEmpty()) {
                typeNext(dialog);
                return;
            }
            ADD_FAILURE() << "Enter left the dialog open";
            dialog->reject();
        }
    });
    poll.start();
    typed.result = RunFileDialog(nullptr, request);
    SetFileDialogAnswerer(previous);
    return typed;
}

Typed TypeName(const FileDialogRequest& request, const QString& text)
{
    return TypeNames(request, {text});
}

// Qt's dialog reads a text with double quotes as a list of quoted names; "d.qel", the first
// of such a list in most rows here, is there and must stay out of it.
TEST(FileDialog, ASaveNameIsTakenAsTypedWithQuotesAndBlanks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteFile(dir.filePath(QStringLiteral("d.qel")), "another case");
    WriteFile(dir.filePath(QStringLiteral("\"e\".qel")), "older");
    const struct {
        const char* typed;
        const char* saved; // in the dialog's folder; the suffix is added to a name without a dot
        int nQuestions;
    } rows[] = {
        {"'q' \"d\".qel", "'q' \"d\".qel", 0},
        {"\"d\"", "\"d\".qel", 0},
        {"a \"d\" c", "a \"d\" c.qel", 0},
        {"x\"", "x\".qel", 0},
        {"two  blanks & \"quotes\".qel", "two  blanks & \"quotes\".qel", 0},
        {" leading blank.qel", " leading blank.qel", 0},
        {"\"e\".qel", "\"e\".qel", 1}, // there already: the dialog asks before it is replaced
        {"plain", "plain.qel", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        FileDialogRequest request;
        request.bSave = true;
        request.sFilter = L"QEL Files (*.qel)";
        request.sDefaultSuffix = L"qel";
        request.sInitialName = dir.filePath(QStringLiteral("start.qel")).toStdWString();
        const Typed typed = TypeName(request, QString::fromUtf8(row.typed));
        ASSERT_TRUE(typed.result.has_value());
        EXPECT_EQ(*typed.result, dir.filePath(QString::fromUtf8(row.saved)).toStdWString());
        EXPECT_EQ(typed.nQuestions, row.nQuestions);
    }
    // A name typed in full, quotes and all.
    FileDialogRequest request;
    request.bSave = true;
    request.sDefaultSuffix = L"qel";
    request.sInitialName = dir.filePath(QStringLiteral("start.qel")).toStdWString();
    const QString full = dir.filePath(QStringLiteral("\"full\" path.qel"));
    EXPECT_EQ(TypeName(request, full).result, full.toStdWString());
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("d.qel"))), "another case");
}

TEST(FileDialog, AnOpenNameWithQuotesOpensThatFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteFile(dir.filePath(QStringLiteral("d.qel")), "another case");
    WriteFile(dir.filePath(QStringLiteral("'q' \"d\".qel")), "this case");
    FileDialogRequest request;
    request.sFilter = L"QEL Files (*.qel)";
    request.sDefaultSuffix = L"qel";
    request.sInitialName = dir.filePath(QStringLiteral("d.qel")).toStdWString();
    const Typed typed = TypeName(request, QStringLiteral("'q' \"d\".qel"));
    EXPECT_EQ(typed.result, dir.filePath(QStringLiteral("'q' \"d\".qel")).toStdWString());
    EXPECT_EQ(typed.nQuestions, 0);
}

// A name the user may not write is refused with the words of every writer, and the dialog
// stays open for another; typed with quotes or without, the same.
TEST(FileDialog, ASaveNameTheUserMayNotWriteIsRefusedAndTheDialogStaysOpen)
{
    const std::filesystem::path dir = qeltest::OrdinaryUsersFolder("dialog read-only");
    qeltest::MakeReadOnlyFile(dir / "read-only.qel", "the user's own");
    qeltest::MakeReadOnlyFile(dir / "\"quoted\".qel", "the user's own");
    const QString folder = QString::fromStdString(dir.string());
    FileDialogRequest request;
    request.bSave = true;
    request.sFilter = L"QEL Files (*.qel)";
    request.sDefaultSuffix = L"qel";
    request.sInitialName = (folder + QStringLiteral("/start.qel")).toStdWString();
    for (const char* refused : {"read-only.qel", "\"quoted\".qel"}) {
        SCOPED_TRACE(refused);
        Typed typed;
        {
            const qeltest::CAsOrdinaryUser user;
            if (!user.Ok())
                GTEST_SKIP() << "cannot act as an ordinary user here";
            typed = TypeNames(request, {QString::fromUtf8(refused), QStringLiteral("another.qel")});
        }
        const QString path = folder + u'/' + QString::fromUtf8(refused);
        EXPECT_EQ(typed.boxTexts, QStringList{QStringLiteral("Access to ") + path + QStringLiteral(" was denied.")});
        EXPECT_EQ(typed.result, (folder + QStringLiteral("/another.qel")).toStdWString());
        EXPECT_EQ(ReadFile(path), "the user's own");
    }
}

} // namespace
