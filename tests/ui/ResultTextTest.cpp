// The numbers of a result table: as the user's locale writes them on screen, and the same
// digits in a file whatever the locale.
#include "ui/views/ResultCell.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <cmath>
#include <string>

namespace {

class ResultTextTest : public ::testing::Test {
protected:
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

// The locale's own formatting is the reference: the table must read as every other number
// of the user's desktop does, in locales that group, sign and point differently, and in
// those that write other digits.
TEST_F(ResultTextTest, ReadsAsTheLocaleWritesIt)
{
    const QLocale locales[] = {QLocale::c(),
                               QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::German, QLocale::Germany),
                               QLocale(QLocale::French, QLocale::France),
                               QLocale(QLocale::German, QLocale::Switzerland),
                               QLocale(QLocale::Swedish, QLocale::Sweden),
                               QLocale(QLocale::Hindi, QLocale::India),
                               QLocale(QLocale::Arabic, QLocale::Egypt)};
    // No exact ties of the last place: there the locale and the file may round apart.
    const double values[] = {0.0, 7.0, -7.25, 999.9, -1234.56, 1234567.891, -98765432.1, 12345678901.3, 3.0e-7};
    for (const QLocale& locale : locales) {
        QLocale::setDefault(locale);
        for (const double value : values)
            for (const int decimals : {0, 2, 3, 9}) {
                const double shown = std::fabs(value) < 0.5 * std::pow(10.0, -decimals) ? 0.0 : value;
                EXPECT_EQ(ResultText(value, decimals), locale.toString(shown, 'f', decimals).toStdWString())
                    << locale.name().toStdString() << " " << value << " " << decimals;
            }
    }
}

// A value exactly half way between two shown numbers: the table and its file give the same
// digits, in any locale.
TEST_F(ResultTextTest, ATieShowsTheDigitsTheFileGets)
{
    struct Tie {
        double value;
        int decimals;
    };
    for (const Tie tie : {Tie{0.125, 2}, Tie{2.5, 0}, Tie{-0.375, 2}, Tie{1.0625, 3}, Tie{1234.5, 0}}) {
        const std::wstring file = ResultExportText(tie.value, tie.decimals);
        QLocale::setDefault(QLocale::c());
        EXPECT_EQ(ResultText(tie.value, tie.decimals), file) << tie.value;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        std::wstring german = file;
        for (wchar_t& c : german)
            c = c == L'.' ? L',' : c;
        if (std::fabs(tie.value) >= 1000.0)
            german.insert(german.find_first_of(L"0123456789") + 1, L".");
        EXPECT_EQ(ResultText(tie.value, tie.decimals), german) << tie.value;
    }
}

// A value that rounds to zero has no sign, on screen and in the file.
TEST_F(ResultTextTest, NoSignOnAShownZero)
{
    EXPECT_EQ(ResultText(-0.004, 2), L"0.00");
    EXPECT_EQ(ResultExportText(-0.004, 2), L"0.00");
    EXPECT_EQ(ResultText(-0.4, 0), L"0");
    EXPECT_EQ(ResultText(-0.006, 2), L"-0.01");
}

} // namespace
