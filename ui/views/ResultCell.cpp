#include "ui/views/ResultCell.h"

#include "platform/base/CLocale.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

IMPLEMENT_DYNCREATE(CResultCell, CGridCellNumeric)

namespace {
// Half a unit of the last shown place, for 0 to 9 places: a value below it shows as zero.
constexpr double kHalfUnit[10] = {0.5, 0.05, 0.005, 5e-4, 5e-5, 5e-6, 5e-7, 5e-8, 5e-9, 5e-10};

// A value that rounds to zero is shown without a sign ("-0.00" reads as a fault in a table).
double Shown(double dValue, int nDecimals)
{
    return ShowsAsZero(dValue, nDecimals) ? 0.0 : dValue;
}

// The digits of a shown value as "%.<n>f" in the C locale gives them, without a format
// string or a locale: a long table writes millions. Empty when they do not fit.
std::string_view FixedDigits(double dValue, int nDecimals, char (&text)[400])
{
    const auto [end, ec] =
        std::to_chars(text, text + sizeof text, Shown(dValue, nDecimals), std::chars_format::fixed, nDecimals);
    return ec == std::errc() ? std::string_view(text, static_cast<std::size_t>(end - text)) : std::string_view();
}

// The user's number format, read once per locale: the sign, the group separator every three
// digits and the decimal point, each put in place of the C locale's. A locale that groups
// otherwise or writes other digits fails the probes and is formatted by the locale itself.
class CNumberStyle {
public:
    // Whether text (the C locale's digits) could be put in this locale's form into out.
    bool Localize(std::string_view text, std::wstring& out)
    {
        const QLocale locale;
        if (!(locale == m_Locale) || !m_bRead)
            Read(locale);
        if (!m_bFast)
            return false;
        Put(text, out);
        return true;
    }

private:
    void Read(const QLocale& locale)
    {
        m_Locale = locale;
        m_bRead = true;
        m_sMinus = locale.negativeSign().toStdWString();
        m_sPoint = locale.decimalPoint().toStdWString();
        m_sGroup = locale.numberOptions().testFlag(QLocale::OmitGroupSeparator)
                       ? std::wstring()
                       : locale.groupSeparator().toStdWString();
        m_bFast = locale.zeroDigit() == QStringLiteral("0");
        // Each probe as the locale writes it and as this style would.
        static constexpr struct {
            double value;
            int decimals;
        } kProbes[] = {{-1234567.25, 2}, {1234.5, 1}, {12345678901.0, 0}, {-0.125, 3}, {999.0, 0}, {-12.0, 4}};
        for (const auto& probe : kProbes) {
            if (!m_bFast)
                break;
            char text[400];
            std::wstring mine;
            Put(FixedDigits(probe.value, probe.decimals, text), mine);
            m_bFast = mine == locale.toString(probe.value, 'f', probe.decimals).toStdWString();
        }
    }

    void Put(std::string_view text, std::wstring& out) const
    {
        out.clear();
        if (!text.empty() && text.front() == '-') {
            out += m_sMinus;
            text.remove_prefix(1);
        }
        const std::size_t point = std::min(text.find('.'), text.size());
        for (std::size_t i = 0; i < point; ++i) {
            if (i > 0 && (point - i) % 3 == 0)
                out += m_sGroup;
            out += static_cast<wchar_t>(text[i]);
        }
        if (point < text.size()) {
            out += m_sPoint;
            for (std::size_t i = point + 1; i < text.size(); ++i)
                out += static_cast<wchar_t>(text[i]);
        }
    }

    QLocale m_Locale;
    bool m_bRead = false;
    bool m_bFast = false;
    std::wstring m_sMinus, m_sPoint, m_sGroup;
};

void PutResultText(double dValue, int nDecimals, std::wstring& out)
{
    nDecimals = std::clamp(nDecimals, 0, 9);
    thread_local CNumberStyle style;
    char text[400];
    const std::string_view digits = std::isfinite(dValue) ? FixedDigits(dValue, nDecimals, text) : std::string_view();
    if (digits.empty() || !style.Localize(digits, out))
        out = QLocale().toString(Shown(dValue, nDecimals), 'f', nDecimals).toStdWString();
}
} // namespace

bool ShowsAsZero(double dValue, int nDecimals)
{
    return std::fabs(dValue) < kHalfUnit[std::clamp(nDecimals, 0, 9)];
}

void PutResultExportText(double dValue, int nDecimals, std::wstring& out)
{
    nDecimals = std::clamp(nDecimals, 0, 9);
    char text[400];
    const std::string_view digits = FixedDigits(dValue, nDecimals, text);
    if (digits.empty())
        out = FormatDoubleCW(("%." + std::to_string(nDecimals) + "f").c_str(), Shown(dValue, nDecimals));
    else
        out.assign(digits.begin(), digits.end());
}

std::wstring ResultExportText(double dValue, int nDecimals)
{
    std::wstring text;
    PutResultExportText(dValue, nDecimals, text);
    return text;
}

std::wstring ResultText(double dValue, int nDecimals)
{
    std::wstring text;
    PutResultText(dValue, nDecimals, text);
    return text;
}

void CResultCell::SetValue(double dValue, int nDecimals)
{
    m_bNotAvailable = false;
    m_dValue = dValue == 0.0 ? 0.0 : dValue;
    m_nDecimals = std::clamp(nDecimals, 0, 9);
    // Into the cell's own text: a cell used again keeps its room.
    PutResultText(m_dValue, m_nDecimals, m_strText);
    SetState(GetState() | GCS_MODIFIED);
}

void CResultCell::Reset()
{
    CGridCellNumeric::Reset();
    m_nDecimals = -1;
    m_bNotAvailable = false;
}

void CResultCell::SetNotAvailable()
{
    m_bNotAvailable = true;
    m_dValue = 0.0;
    m_nDecimals = -1;
    CGridCell::SetText(L"n/a");
    SetState(GetState() | GCS_MODIFIED);
}

std::wstring CResultCell::GetExportText() const
{
    if (m_bNotAvailable)
        return {};
    if (m_nDecimals < 0)
        return CGridCellNumeric::GetExportText();
    return ResultExportText(m_dValue, m_nDecimals);
}
