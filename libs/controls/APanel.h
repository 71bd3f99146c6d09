// A panel that paints its background in its own colour whatever the visual style, with an optional
// caption and bevels.
#pragma once

#include "controls/ControlTypes.h"

#include <QColor>
#include <QWidget>

class TCustomAPanel : public QWidget {
    Q_OBJECT
public:
    explicit TCustomAPanel(QWidget* parent = nullptr);

    // When true (the default) the background is filled with Color; otherwise the parent's background
    // (and the style) shows through.
    bool IngnoreXPTheme() const { return FIngnoreXPTheme; }
    void SetIngnoreXPTheme(bool value);

    QColor Color() const { return FColor; }
    void SetColor(const QColor& value);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);

    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut value);
    // Width of each bevel (1 by default).
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool FIngnoreXPTheme = true;
    QColor FColor;
    QString FCaption;
    TAlignment FAlignment = taCenter;
    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
    int FBevelWidth = 1;
};

class TAPanel : public TCustomAPanel {
    Q_OBJECT
public:
    using TCustomAPanel::TCustomAPanel;
};
