/*
 * Turns colour values into toolkit colours and names, and builds on that a combo edit showing one
 * colour. A button click hands copies of the colour and the shared custom colours to the installed
 * chooser, or to the Qt dialog when none is installed. An accepted choice goes back through
 * SetColorValue, which keeps value, swatch and text in step.
 */
#include "controls/ColorComboEdit.h"

#include "controls/ControlsConsts.h"
#include "qfc/SysUtils.h"

#include <QColorDialog>
#include <QPainter>
#include <QStyle>
#include <utility>

namespace {

struct TNamedColor {
    int32_t Color;
    const QString* Name;
};

// Searched by exact value. Red is the lowest byte: 32896 is 128 + 256 x 128, so red 128, green
// 128, blue 0.
const TNamedColor NamedColors[] = {
    {0, &controlsconsts::SColorBlack},         {128, &controlsconsts::SColorMaroon},
    {32768, &controlsconsts::SColorGreen},     {32896, &controlsconsts::SColorOlive},
    {8388608, &controlsconsts::SColorNavy},    {8388736, &controlsconsts::SColorPurple},
    {8421376, &controlsconsts::SColorTeal},    {8421504, &controlsconsts::SColorGray},
    {12632256, &controlsconsts::SColorSilver}, {255, &controlsconsts::SColorRed},
    {65280, &controlsconsts::SColorLime},      {65535, &controlsconsts::SColorYellow},
    {16711680, &controlsconsts::SColorBlue},   {16711935, &controlsconsts::SColorFuchsia},
    {16776960, &controlsconsts::SColorAqua},   {16777215, &controlsconsts::SColorWhite},
};

TColorChooser& InstalledChooser() {
    static TColorChooser chooser;
    return chooser;
}

bool QtColorChooser(QWidget* parent, int32_t& color, QList<int32_t>& customColors) {
    const int count = QColorDialog::customCount();
    // Qt keeps the custom colour slots static, so slots beyond the list are reset to white instead
    // of keeping what an earlier dialog left.
    for (int i = 0; i < count; ++i)
        QColorDialog::setCustomColor(i, i < customColors.size() ? ColorValueToQColor(customColors[i])
                                                                : QColor(Qt::white));
    QColorDialog dialog(ColorValueToQColor(color), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    customColors.clear();
    for (int i = 0; i < count; ++i)
        customColors.append(QColorToColorValue(QColorDialog::customColor(i)));
    color = QColorToColorValue(dialog.selectedColor());
    return true;
}

// The swatch's shape: a rectangle filled with the colour and outlined in black.
class TColorShape : public QWidget {
public:
    using QWidget::QWidget;
    QColor Fill;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(Qt::black);
        p.setBrush(Fill);
        // A one-pixel pen makes drawRect cover one pixel more than its rectangle each way; without
        // the -1 the right and bottom edges would be clipped.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

QColor ColorValueToQColor(int32_t color) {
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

int32_t QColorToColorValue(const QColor& color) {
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

QString ColorName(int32_t color) {
    for (const auto& named : NamedColors)
        if (named.Color == color)
            return *named.Name;
    // For example 66051 = 3 + 256 x 2 + 65536 x 1 has no name and gives "(3,2,1)".
    return Format(controlsconsts::SColorComponents,
                  {int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)});
}

QList<int32_t>& SharedCustomColors() {
    static QList<int32_t> colors;
    return colors;
}

TColorChooser SetColorChooser(TColorChooser chooser) {
    return std::exchange(InstalledChooser(), std::move(chooser));
}

// FSwatch must stay declared before FShape, which takes it as its parent; Qt's parent ownership
// deletes both.
TColorComboEdit::TColorComboEdit(QWidget* parent)
    : TCustomAComboEdit(parent), FSwatch(new QWidget(this)), FShape(new TColorShape(FSwatch)) {
    SetDirectInput(false);
    LayoutSwatch();
    SetEditRect();
    SetColorValue(0);
}

// Does not fire OnChange, so code may set a colour without triggering its own handler.
void TColorComboEdit::SetColorValue(int32_t value) {
    FColorValue = value;
    static_cast<TColorShape*>(FShape)->Fill = ColorValueToQColor(value);
    FShape->update();
    setText(ColorName(value));
}

void TColorComboEdit::ButtonClick() {
    int32_t color = FColorValue;
    QList<int32_t> custom = SharedCustomColors();
    const TColorChooser& chooser = InstalledChooser();
    const bool ok = chooser ? chooser(window(), color, custom) : QtColorChooser(window(), color, custom);
    if (!ok)
        return;
    SharedCustomColors() = custom;
    SetColorValue(color);
    if (OnChange)
        OnChange(this);
}

void TColorComboEdit::LayoutSwatch() {
    if (!FSwatch)
        return;
    const QRect client = ClientRect();
    const int side = client.height();
    FSwatch->setGeometry(client.left(), client.top(), side, side);
    // Inset by 2 on each side: a side of 20 gives a 16 x 16 shape. The max keeps a side below 4
    // from giving a negative size.
    FShape->setGeometry(2, 2, std::max(0, side - 4), std::max(0, side - 4));
}

void TColorComboEdit::SetEditRect() {
    // isVisibleTo also answers true before the window is shown, where isVisible would not. A
    // height of 20 and a button of 17 give margins of 23 and 19.
    const int button = ButtonPanel()->isVisibleTo(this) ? ButtonPanel()->width() : 0;
    setTextMargins(ClientRect().height() + 3, 0, button + 2, 0);
}

void TColorComboEdit::resizeEvent(QResizeEvent* event) {
    TCustomAComboEdit::resizeEvent(event);
    LayoutSwatch();
}
