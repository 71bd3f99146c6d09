// A section heading: the caption followed by an etched horizontal line to the right edge.
#pragma once

#include "controls/ControlTypes.h"

#include <QLabel>

class TDividerLabel : public QLabel {
    Q_OBJECT
public:
    explicit TDividerLabel(QWidget* parent = nullptr);

    // bvLowered (the default): the shadow line above the highlight line; bvRaised swaps them.
    TBevelCut BevelStyle() const { return FBevelStyle; }
    void SetBevelStyle(TBevelCut value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout value);
    // When false the background is filled with the label's colour.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);

    QString Caption() const { return text(); }
    void SetCaption(const QString& value) { setText(value); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TBevelCut FBevelStyle = bvLowered;
    TTextLayout FLayout = tlTop;
    bool FTransparent = false;
};
