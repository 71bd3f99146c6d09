// A panel with a caption bar and a close button, used for dockable information areas. Its aligned
// children (SetAlign, see AlignLayout.h) are laid out in the client area below the caption bar.
#pragma once

#include "controls/APanel.h"

class QToolButton;
class TAlignLayout;

class TCustomAHeaderedPanel : public QWidget {
    Q_OBJECT
public:
    explicit TCustomAHeaderedPanel(QWidget* parent = nullptr);

    QString Caption() const;
    void SetCaption(const QString& value);
    // Whether the close button shows.
    bool CloseButton() const;
    void SetCloseButton(bool value);
    QColor HeaderColor() const;
    void SetHeaderColor(const QColor& value);
    QColor Color() const { return FColor; }
    void SetColor(const QColor& value);
    // Space kept free around the aligned children (3 by default).
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int value);

    TAPanel* CaptionBar() const { return FCaptionBar; }
    QToolButton* CloseButtonControl() const { return FCloseButton; }
    TAlignLayout* AlignLayout() const { return FLayout; }

    // What the close button does: fires OnClose, then hides the panel.
    void Close();

    TNotifyEvent OnClose;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void LayoutHeader();
    void UpdateMargins();

    TAPanel* FCaptionBar;
    QToolButton* FCloseButton;
    TAlignLayout* FLayout;
    QColor FColor;
    int FBorderWidth = 3;
};

class TAHeaderedPanel : public TCustomAHeaderedPanel {
    Q_OBJECT
public:
    using TCustomAHeaderedPanel::TCustomAHeaderedPanel;
};
