#pragma once
// A pane's caption: its title, the pin that hides it to the side bar (or, on a slid-out
// pane, docks it again) and the close button. A drag on it is the manager's to handle in
// smart docking; otherwise it is the dock widget's own.
#include <QWidget>

class CDockingManager;
class QDockWidget;
class QLabel;
class QToolButton;

class CPaneCaption : public QWidget {
public:
    // bFlyout: the caption of a slid-out pane.
    CPaneCaption(CDockingManager& manager, QDockWidget* pane, bool bFlyout, QWidget* parent);

    QDockWidget* Pane() const { return m_pPane; }
    void SetPane(QDockWidget* pane);
    QToolButton* PinButton() const { return m_pPin; }
    QToolButton* CloseButton() const { return m_pClose; }
    void UpdateState();

    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    CDockingManager& m_Manager;
    QDockWidget* m_pPane;
    bool m_bFlyout;
    QLabel* m_pTitle;
    QToolButton* m_pPin;
    QToolButton* m_pClose;
};
