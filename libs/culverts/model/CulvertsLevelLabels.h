// The level labels of the longitudinal section (a shelf with the level text and an arrow to the marked
// point) and the dimensions drawn parallel to the pipe, shared by the base drawings of a variant and the
// culvert types that draw their own sections. Sheet millimetres throughout.
#pragma once

#include "orvicad/core/CadTypes.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class TCulvertVariant;
class TDwgLine;
class TDwgMaker;
class TDwgText;
class TSection;

namespace levellabels {

// "H5=152.3": the name, an equals sign and the level rounded to the elevation precision, in the
// shortest form.
QString LevelText(const QString& name, double level);

// A label above the sheet point S: the shelf 5 mm above S running from S in the direction D (-1, 0 or
// +1) for the text's width plus 2, the text 1 mm above the shelf (starting 2 mm right of S for D = +1,
// ending 2 mm left of it for D = -1, centred on it for D = 0, or starting at TextX when given), and the
// arrow from the shelf down to S.
void LabelAbove(TCulvertVariant& variant, TDwgMaker& maker, const TCadPos& s, int d, const QString& text,
                std::optional<double> textX = std::nullopt);

// The dimension between the sheet points A and B of a line parallel to the pipe of gradient Slope (a
// ratio), on the pipe's lower side: extension lines Reach mm long, the dimension line 1 mm short of
// their ends and the text (whole millimetres of Length metres) centred, turned with the pipe,
// Reach - h from the line through A and B.
void DimensionAlongPipe(TCulvertVariant& variant, TDwgMaker& maker, double slope, const TCadPos& a,
                        const TCadPos& b, double length, double reach);

// Where DimensionAlongPipe writes its text for the same points, reach and text height H: the middle of the
// text's base line and its angle in degrees.
struct TAlongPipeText {
    TCadPos At;
    double Angle = 0;
};
TAlongPipeText DimensionTextAlongPipe(double slope, const TCadPos& a, const TCadPos& b, double reach, double h);

// The level label H7 (the inlet head's foundation under the head's front) or H9 (the outlet head's) as
// TCulvertVariant::DrawLevelH7 / DrawLevelH9 write it: the marked point, the side the shelf runs to
// (-1, 0, +1), the text, its width and the start of its base line.
struct TFoundationLabel {
    TCadPos At;
    double Side = 0;
    QString Text;
    double Width = 0;
    TCadPos TextStart;
};
TFoundationLabel FoundationLabelH7(TCulvertVariant& variant, TDwgMaker& maker, double originX, double originY,
                                   double scaleH, double scaleV);
TFoundationLabel FoundationLabelH9(TCulvertVariant& variant, TDwgMaker& maker, double originX, double originY,
                                   double scaleH, double scaleV);

// Whole millimetres of a length in metres ("%1.0f"); empty for a value that is not a finite number.
QString Millimetres(double metres);

// -1, 0 or +1 by the sign of V.
double SignOf(double v);

// "1:200" for 5 mm per metre.
QString ScaleText(double mmPerMetre);

// A value rounded to Precision decimals in the shortest form.
QString Rounded(double value, int32_t precision);

// A text at the builder's height, width factor 1, no slant.
TDwgText* Put(TDwgMaker& maker, int32_t align, const QString& text, double x, double y, double angleDeg = 0);

// The lines among the last N entities of the maker's block, in the order drawn.
std::vector<TDwgLine*> LastLines(const TDwgMaker& maker, int32_t n);

// The points of a section line in their order.
std::vector<TCadPos> PointsOf(const TSection& section);

// The longitudinal section's design section in red and existing ground in green, each a polyline of
// width 0.2 through the model points FG and EG placed at (X0 + KH x, Y0 + KV y); the builder's colour is
// given back.
void DrawSectionLines(TDwgMaker& maker, const std::vector<TCadPos>& fg, const std::vector<TCadPos>& eg,
                      double x0, double y0, double kh, double kv);

// The builder's colour, given back when the drawing ends, an exception included.
class TColorKeeper {
public:
    explicit TColorKeeper(TDwgMaker& maker);
    ~TColorKeeper();
    int32_t Color() const { return FColor; }
    TColorKeeper(const TColorKeeper&) = delete;
    TColorKeeper& operator=(const TColorKeeper&) = delete;

private:
    TDwgMaker& FMaker;
    int32_t FColor;
};

} // namespace levellabels
