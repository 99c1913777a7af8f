#pragma once
// Keyboard order of a dialog's controls. The order follows the layout as it reads: top to
// bottom, left to right, and column by column where the layout sets columns side by side.
#include <QStyle>

class QDialog;
class QLayout;
class QWidget;

// Chains the controls of the window that take the focus by Tab in layout order.
void SetTabOrderByLayout(QWidget* pWindow);

// The control a dialog opens with: the first enabled field in layout order (an edit, a
// list, a grid: anything but a button), else the first enabled control of any kind.
QWidget* FirstField(QWidget* pRoot);

// A dialog laid out as a message box: the style's icon at the top left, the content
// beside it, the buttons under both; Tab follows that layout.
void LayOutBesideIcon(QDialog* pDialog, QStyle::StandardPixmap icon, QLayout* pContent, QWidget* pButtons);
