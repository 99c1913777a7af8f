#include "app/AppLook.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>
#include <cmath>

namespace {

// Text is read at a contrast of 4.5:1 against its ground (the WCAG level for normal text).
constexpr double kReadableContrast = 4.5;
// Styles paint a selection or a progress bar as a gradient up to a fifth lighter than the
// palette's highlight.
constexpr int kHighlightGradientLighter = 120;

// WCAG 2 relative luminance of an sRGB colour, 0 (black) to 1 (white).
double Luminance(const QColor& c)
{
    const auto lin = [](double s) { return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Black and white read equally well on a ground of this luminance.
constexpr double kMidLuminance = 0.179;

QColor Blend(const QColor& from, const QColor& to, double t)
{
    return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * t),
                            static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * t),
                            static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * t));
}

// The text colour moved towards black or white, whichever the grounds call for, until it
// reads on each of them; black or white reads on any one ground at 4.58:1 at least.
QColor ReadableOn(const QColor& text, std::initializer_list<QColor> grounds)
{
    double dark = 0.0;
    for (const QColor& g : grounds)
        dark += Luminance(g) > kMidLuminance ? 1.0 : -1.0;
    const QColor target = dark >= 0.0 ? QColor(Qt::black) : QColor(Qt::white);
    QColor c = text;
    for (int step = 1; step <= 20; ++step) {
        if (std::all_of(grounds.begin(), grounds.end(),
                        [&](const QColor& g) { return Contrast(c, g) >= kReadableContrast; }))
            break;
        c = Blend(text, target, step / 20.0);
    }
    return c;
}

// The highlight darkened under light selected text, or lightened under dark, until the
// text reads on it and on its gradient: the selection keeps its hue and its text.
QColor ReadableHighlight(const QColor& highlight, const QColor& text)
{
    const bool bLightText = Luminance(text) > kMidLuminance;
    QColor c = highlight;
    for (int step = 1; step <= 20; ++step) {
        if (Contrast(text, c) >= kReadableContrast &&
            Contrast(text, c.lighter(kHighlightGradientLighter)) >= kReadableContrast)
            break;
        c = Blend(highlight, bLightText ? QColor(Qt::black) : QColor(Qt::white), step / 20.0);
    }
    return c;
}

// Every text role of the palette readable on the grounds it is drawn on, in every group a
// style paints enabled text with. The grid draws its headings in the window text on the
// button face.
void MakeReadable(QPalette& p)
{
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::WindowText,
                   ReadableOn(p.color(g, QPalette::WindowText), {p.color(g, QPalette::Window)}));
        p.setColor(g, QPalette::ButtonText,
                   ReadableOn(p.color(g, QPalette::ButtonText), {p.color(g, QPalette::Button)}));
        p.setColor(
            g, QPalette::Text,
            ReadableOn(p.color(g, QPalette::Text), {p.color(g, QPalette::Base), p.color(g, QPalette::AlternateBase),
                                                    p.color(g, QPalette::Button)}));
        p.setColor(g, QPalette::ToolTipText,
                   ReadableOn(p.color(g, QPalette::ToolTipText), {p.color(g, QPalette::ToolTipBase)}));
        p.setColor(g, QPalette::Highlight,
                   ReadableHighlight(p.color(g, QPalette::Highlight), p.color(g, QPalette::HighlightedText)));
    }
}

// The look's palette: window and button colour, highlight, and whether text is light.
struct Tint {
    QColor window;
    QColor button;
    QColor highlight;
    bool bDark = false;
};

QPalette Tinted(const QPalette& base, const Tint& t)
{
    QPalette p = base;
    p.setColor(QPalette::Window, t.window);
    p.setColor(QPalette::Button, t.button);
    p.setColor(QPalette::Highlight, t.highlight);
    p.setColor(QPalette::HighlightedText, Qt::white);
    if (t.bDark) {
        p.setColor(QPalette::WindowText, Qt::white);
        p.setColor(QPalette::ButtonText, Qt::white);
        p.setColor(QPalette::Text, Qt::white);
        p.setColor(QPalette::Base, QColor(0x25, 0x25, 0x25));
        p.setColor(QPalette::AlternateBase, QColor(0x35, 0x35, 0x35));
        p.setColor(QPalette::ToolTipBase, QColor(0x35, 0x35, 0x35));
        p.setColor(QPalette::ToolTipText, Qt::white);
        p.setColor(QPalette::PlaceholderText, QColor(0xA0, 0xA0, 0xA0));
        p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
        p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
        p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    }
    return p;
}

// The style the desktop gave the program, kept before the first look replaces it.
const QString& DesktopStyle()
{
    static const QString s = QApplication::style() ? QApplication::style()->name() : QStringLiteral("Fusion");
    return s;
}

}

const std::vector<CAppLook>& GetAppLooks()
{
    // Each look is the nearest Qt style and palette to the one its menu text names.
    static const std::vector<CAppLook> looks = {
        {205, L"Windows &2000"},       {206, L"Office &XP"},          {207, L"&Windows XP"}, {208, L"Office 200&3"},
        {209, L"Visual Studio 200&5"}, {210, L"Visual Studio 200&8"}, {215, L"&Blue Style"}, {216, L"B&lack Style"},
        {217, L"&Silver Style"},       {218, L"&Aqua Style"},         {219, L"Win&dows 7"},
    };
    return looks;
}

bool IsAppLook(int nLook)
{
    const auto& looks = GetAppLooks();
    return std::any_of(looks.begin(), looks.end(), [&](const CAppLook& l) { return l.nID == nLook; });
}

void ApplyAppLook(int nLook)
{
    if (!IsAppLook(nLook))
        nLook = kDefaultAppLook;

    const QString desktop = DesktopStyle();
    QString styleName = QStringLiteral("Fusion");
    if (nLook == 205)
        styleName = QStringLiteral("Windows");
    else if (nLook == 219)
        styleName = desktop;

    QStyle* style = QStyleFactory::create(styleName);
    if (!style)
        style = QStyleFactory::create(QStringLiteral("Fusion"));
    const QPalette base = style->standardPalette();
    QApplication::setStyle(style); // the application takes the style

    QPalette palette = base;
    switch (nLook) {
    case 206:
        palette = Tinted(base, {QColor(0xF0, 0xEE, 0xE8), QColor(0xF7, 0xF6, 0xF3), QColor(0x31, 0x6A, 0xC5)});
        break;
    case 208:
        palette = Tinted(base, {QColor(0xE3, 0xEF, 0xFF), QColor(0xEC, 0xF3, 0xFF), QColor(0x31, 0x6A, 0xC5)});
        break;
    case 209:
        palette = Tinted(base, {QColor(0xEC, 0xE9, 0xD8), QColor(0xF5, 0xF4, 0xEA), QColor(0x31, 0x6A, 0xC5)});
        break;
    case 210:
        palette = Tinted(base, {QColor(0xEE, 0xEE, 0xF2), QColor(0xF5, 0xF5, 0xF8), QColor(0x33, 0x99, 0xFF)});
        break;
    case 215:
        palette = Tinted(base, {QColor(0xD5, 0xE4, 0xF2), QColor(0xE3, 0xEE, 0xF9), QColor(0x3D, 0x7E, 0xBF)});
        break;
    case 216:
        palette = Tinted(base, {QColor(0x35, 0x35, 0x35), QColor(0x45, 0x45, 0x45), QColor(0x2A, 0x82, 0xDA), true});
        break;
    case 217:
        palette = Tinted(base, {QColor(0xE4, 0xE7, 0xEC), QColor(0xEE, 0xF0, 0xF3), QColor(0x6E, 0x80, 0x99)});
        break;
    case 218:
        palette = Tinted(base, {QColor(0xD8, 0xEC, 0xEF), QColor(0xE6, 0xF4, 0xF6), QColor(0x2A, 0x9D, 0xA8)});
        break;
    default: break;
    }
    MakeReadable(palette);
    QApplication::setPalette(palette);
}
