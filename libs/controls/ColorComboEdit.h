// A combo edit that shows a colour: a swatch at the left, the colour's name as text, and a button that
// opens the colour chooser. The text cannot be typed.
#pragma once

#include "controls/AComboEdit.h"

#include <QList>
#include <cstdint>
#include <functional>

// The colour's name: one of the sixteen named colours, otherwise "(red,green,blue)".
// Colour values are red + 256 x green + 65536 x blue.
QString ColorName(int32_t color);

// The custom colours offered by every colour chooser of the process; choices made in one chooser are
// offered in the next (they are not saved).
QList<int32_t>& SharedCustomColors();

// Opens a colour chooser, fully expanded, starting at Color and offering CustomColors. On OK it sets
// Color and CustomColors to what the user left and returns true.
using TColorChooser = std::function<bool(QWidget* parent, int32_t& color, QList<int32_t>& customColors)>;
// Installs Chooser (empty: the toolkit's colour dialog) and returns the previous one.
TColorChooser SetColorChooser(TColorChooser chooser);

class TColorComboEdit : public TCustomAComboEdit {
    Q_OBJECT
public:
    explicit TColorComboEdit(QWidget* parent = nullptr);

    int32_t ColorValue() const { return FColorValue; }
    // Stores the colour, paints the swatch with it and shows its name.
    void SetColorValue(int32_t value);

    // Opens the colour chooser; on OK takes its custom colours and the chosen colour and fires OnChange.
    void ButtonClick() override;

    QWidget* Swatch() const { return FSwatch; }

    // Fired when the user picks a colour.
    TNotifyEvent OnChange;

protected:
    void SetEditRect() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutSwatch();

    int32_t FColorValue = 0;
    QWidget* FSwatch;
    QWidget* FShape;
};

// The toolkit colour of a colour value (red + 256 x green + 65536 x blue).
QColor ColorValueToQColor(int32_t color);
int32_t QColorToColorValue(const QColor& color);
