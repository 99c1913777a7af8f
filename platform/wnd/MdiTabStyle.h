#pragma once
// The look of the tabs of the main window's tab groups: Visual Studio 2005 tabs (a slanted
// leading edge, the active tab white and open to its window) or three-dimensional themed
// tabs (rounded, shaded, the active one raised with a coloured top edge). Everything else
// is drawn by the application's style as it was when the tab style was made.
#include <QProxyStyle>

class CMdiTabStyle : public QProxyStyle {
public:
    enum Kind { STYLE_VS2005, STYLE_3D_THEMED };

    explicit CMdiTabStyle(Kind kind);
    Kind GetKind() const { return m_Kind; }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;

    // The width the slant of a Visual Studio 2005 tab of that height takes.
    static int SlantWidth(int nHeight) { return nHeight / 2; }
    // The top edge of the active themed tab.
    static QColor ThemedAccent() { return QColor(0xE6, 0x8B, 0x2C); }

private:
    void DrawVS2005Shape(const class QStyleOptionTab& tab, QPainter* painter) const;
    void DrawThemedShape(const class QStyleOptionTab& tab, QPainter* painter) const;

    Kind m_Kind;
};
