// The level labels H5 to H9 of the longitudinal section and the dimension chain along the pipe's
// foundation.
//
// Model points (x, y) of the road cross-section land at (OriginX + ScaleH x, OriginY + ScaleV y). With
// s the gradient as a ratio and k = sqrt(1 + s²), a position p measured along the pipe bottom from the
// axis lies at (p / k, C + s p / k), C the channel level; (s / k, -1 / k) is the unit normal below the
// pipe, along which the dimensions stand off.
#include "culverts/model/CulvertsLevelLabels.h"

#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgText.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace levellabels {

QString LevelText(const QString& name, double level) {
    const double shown = std::isfinite(level) ? RoundTo(level, -CulvertPrecisions().ElevPrec) : level;
    return name + QLatin1Char('=') + FloatToStr(shown);
}

QString Millimetres(double metres) {
    const double mm = metres * 1000;
    return std::isfinite(mm) ? Format(QStringLiteral("%1.0f"), {mm}) : QString();
}

// Draws a level mark's arrow from its shelf at (X, Y) Length long up (or, negative, down) to the level, and
// notes the mark to be placed again over its finished view: its text may go anywhere from where it was
// drawn to where it stands over the arrow.
void MarkArrow(TCulvertVariant& variant, TDwgMaker& maker, double x, double y, double length, TDwgLine* shelf,
               TDwgText* text, bool below) {
    variant.DrawPolylineAtAngle(maker, false, x, y, 90, length);
    if (!maker.Block || !text || maker.Block->Entities().Count() < 2)
        return;
    auto* stroke = dynamic_cast<TDwgLine*>(maker.Block->Entities().GetEntity(maker.Block->Entities().Count() - 2));
    const double left = text->BaseLineStart().X, w = culvertsheet::MeasuredTextWidth(maker, text->Text());
    culvertsheet::NoteLevelMark(maker, {stroke, shelf, text, std::min(left, x - w), std::max(left, x), below});
}

void LabelAbove(TCulvertVariant& variant, TDwgMaker& maker, const TCadPos& s, int d, const QString& text,
                std::optional<double> textX) {
    const double w = maker.TextWidth(text);
    TDwgLine* shelf = maker.Line(s.X, s.Y + 5, s.X + d * (w + 2), s.Y + 5);
    const double x = textX ? *textX : s.X + 2 * d - w * (1 - d) / 2;
    TDwgText* t = maker.TextEx(0, text, x, s.Y + 6, maker.TextHeight, 0, 1, 0);
    MarkArrow(variant, maker, s.X, s.Y + 5, -5, shelf, t, false);
}

void DimensionAlongPipe(TCulvertVariant& variant, TDwgMaker& maker, double slope, const TCadPos& a,
                        const TCadPos& b, double length, double reach) {
    const double k = std::sqrt(1 + slope * slope);
    auto off = [&](const TCadPos& p, double d) { return TCadPos{p.X + d * slope / k, p.Y - d / k}; };
    const TCadPos ae = off(a, reach), be = off(b, reach);
    maker.Line(a.X, a.Y, ae.X, ae.Y);
    maker.Line(b.X, b.Y, be.X, be.Y);
    const TCadPos al = off(a, reach - 1), bl = off(b, reach - 1);
    variant.DrawDimensionLine(maker, al.X, al.Y, bl.X, bl.Y);
    const double h = maker.TextHeight;
    const TAlongPipeText t = DimensionTextAlongPipe(slope, a, b, reach, h);
    maker.TextEx(1, Millimetres(length), t.At.X, t.At.Y, h, t.Angle, 1, 0);
}

TAlongPipeText DimensionTextAlongPipe(double slope, const TCadPos& a, const TCadPos& b, double reach, double h) {
    const double k = std::sqrt(1 + slope * slope), d = reach - h;
    return {{(a.X + b.X) / 2 + d * slope / k, (a.Y + b.Y) / 2 - d / k},
            std::atan2(b.Y - a.Y, b.X - a.X) * 180 / std::numbers::pi};
}

TFoundationLabel FoundationLabelH7(TCulvertVariant& variant, TDwgMaker& maker, double originX, double originY,
                                   double scaleH, double scaleV) {
    const double g = variant.GetGradient(), s = g / 1000, k = std::sqrt(1 + s * s), d0 = SignOf(g);
    const double l = variant.GetInletFoundationDepth(), u = variant.GetUpperHeadLevel();
    // Depth U - L below the front of the inlet head, on the perpendicular to the pipe.
    const double x = g > 0 ? ((variant.GetOutletEndOffset() - variant.GetInletHeadSetback()) + (u - l) * s) / k
                           : -((variant.GetInletEndOffset() - variant.GetInletHeadSetback()) - (u - l) * s) / k;
    TFoundationLabel label;
    label.At = {originX + scaleH * x, originY + scaleV * l};
    label.Side = d0;
    label.Text = LevelText(QStringLiteral("H7"), l);
    label.Width = maker.TextWidth(label.Text);
    label.TextStart = {label.At.X + 5 * d0 - label.Width * (1 - d0) / 2, label.At.Y - 4};
    return label;
}

TFoundationLabel FoundationLabelH9(TCulvertVariant& variant, TDwgMaker& maker, double originX, double originY,
                                   double scaleH, double scaleV) {
    const double g = variant.GetGradient(), s = g / 1000, k = std::sqrt(1 + s * s), d0 = SignOf(g);
    const double l = variant.GetOutletFoundationDepth(), u = variant.GetLowerHeadLevel();
    const double x = g > 0 ? -((variant.GetInletEndOffset() - variant.GetOutletHeadSetback()) - (u - l) * s) / k
                           : ((variant.GetOutletEndOffset() - variant.GetOutletHeadSetback()) + (u - l) * s) / k;
    TFoundationLabel label;
    label.At = {originX + scaleH * x, originY + scaleV * l};
    label.Side = -d0;
    label.Text = LevelText(QStringLiteral("H9"), l);
    label.Width = maker.TextWidth(label.Text);
    label.TextStart = {label.At.X - 2 * d0 - label.Width * (1 + d0) / 2, label.At.Y - 4};
    return label;
}

double SignOf(double v) {
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

QString ScaleText(double mmPerMetre) {
    return QStringLiteral("1:") + IntToStr(Round(1000 / mmPerMetre));
}

QString Rounded(double value, int32_t precision) {
    return FloatToStr(std::isfinite(value) ? RoundTo(value, -precision) : value);
}

TDwgText* Put(TDwgMaker& maker, int32_t align, const QString& text, double x, double y, double angleDeg) {
    return maker.TextEx(align, text, x, y, maker.TextHeight, angleDeg, 1, 0);
}

std::vector<TDwgLine*> LastLines(const TDwgMaker& maker, int32_t n) {
    std::vector<TDwgLine*> lines;
    if (!maker.Block)
        return lines;
    const TEntityCollection& entities = maker.Block->Entities();
    for (int32_t i = std::max(entities.Count() - n, 0); i < entities.Count(); ++i)
        if (auto* line = dynamic_cast<TDwgLine*>(entities.GetEntity(i)))
            lines.push_back(line);
    return lines;
}

std::vector<TCadPos> PointsOf(const TSection& section) {
    std::vector<TCadPos> points;
    points.reserve(size_t(section.RowCount()));
    for (int32_t i = 0; i < section.RowCount(); ++i) {
        const TSectionRec r = section.GetPoint(i);
        points.push_back({r.X, r.Y});
    }
    return points;
}

TColorKeeper::TColorKeeper(TDwgMaker& maker) : FMaker(maker), FColor(maker.Color) {}

TColorKeeper::~TColorKeeper() {
    FMaker.Color = FColor;
}

} // namespace levellabels

using namespace levellabels;

void TCulvertVariant::DrawLevelH7(TDwgMaker& maker, double originX, double originY, double scaleH,
                                  double scaleV) {
    const TFoundationLabel label = FoundationLabelH7(*this, maker, originX, originY, scaleH, scaleV);
    const TCadPos p = label.At;
    TDwgLine* shelf = maker.Line(p.X, p.Y - 5, p.X + label.Side * (label.Width + 5), p.Y - 5);
    TDwgText* text = maker.TextEx(0, label.Text, label.TextStart.X, label.TextStart.Y, maker.TextHeight, 0, 1, 0);
    MarkArrow(*this, maker, p.X, p.Y - 5, 5, shelf, text, true);
}

void TCulvertVariant::DrawLevelH9(TDwgMaker& maker, double originX, double originY, double scaleH,
                                  double scaleV) {
    const TFoundationLabel label = FoundationLabelH9(*this, maker, originX, originY, scaleH, scaleV);
    const TCadPos p = label.At;
    TDwgLine* shelf = maker.Line(p.X, p.Y - 5, p.X + label.Side * (label.Width + 2), p.Y - 5);
    TDwgText* text = maker.TextEx(0, label.Text, label.TextStart.X, label.TextStart.Y, maker.TextHeight, 0, 1, 0);
    MarkArrow(*this, maker, p.X, p.Y - 5, 5, shelf, text, true);
}

void TCulvertVariant::DrawLevelsH5H8(TDwgMaker& maker, double originX, double originY, double scaleV) {
    const double h = maker.TextHeight;

    const double h5 = GetCamberLevelAt(0);
    const QString t5 = LevelText(QStringLiteral("H5"), h5);
    // Each mark's text ends at the axis over its arrow: its length as its letters make it.
    const double w5 = culvertsheet::MeasuredTextWidth(maker, t5), y5 = originY + scaleV * h5;
    TDwgLine* shelf5 = maker.Line(originX - w5 - 2, y5 + 5, originX, y5 + 5);
    TDwgText* text5 = maker.TextEx(0, t5, originX - w5, y5 + 6, h, 0, 1, 0);
    MarkArrow(*this, maker, originX, y5 + 5, -5, shelf5, text5, false);

    const double h8 = GetFoundationBottomLevel();
    const QString t8 = LevelText(QStringLiteral("H8"), h8);
    const double w8 = culvertsheet::MeasuredTextWidth(maker, t8), y8 = originY + scaleV * h8;
    TDwgLine* shelf8 = maker.Line(originX - w8 - 2, y8 - 5, originX, y8 - 5);
    TDwgText* text8 = maker.TextEx(0, t8, originX - w8, y8 - 4, h, 0, 1, 0);
    MarkArrow(*this, maker, originX, y8 - 5, 5, shelf8, text8, true);
}

void TCulvertVariant::DrawDimensionText(TDwgMaker& maker, const TCadPos& a, double length, const TCadPos& b) {
    DimensionAlongPipe(*this, maker, GetGradient() / 1000, a, b, length, 30);
}

void TCulvertVariant::CalcSlopeGeometry(TDwgMaker& maker, double originX, double originY, double scaleH,
                                        double scaleV) {
    const bool rising = GetGradient() > 0;
    const double s = GetGradient() / 1000, k = std::sqrt(1 + s * s);
    const double f = GetDimensionDepth(), c = GetChannel();
    // The sheet point under position P along the pipe, at the dimensions' depth below its bottom.
    auto foot = [&](double p) {
        return TCadPos{originX + scaleH * (p + f * s) / k, originY + scaleV * (c + (s * p - f) / k)};
    };
    const double inletEnd = GetInletEndOffset(), outletEnd = GetOutletEndOffset();

    // The head at the left end and the half length from its front to the axis.
    double t = rising ? GetOutletHeadSetback() : GetInletHeadSetback();
    DrawDimensionText(maker, foot(-inletEnd), t, foot(-inletEnd + t));
    if (inletEnd - t > 0.00001)
        DrawDimensionText(maker, foot(-inletEnd + t), inletEnd - t, foot(0));

    // The head at the right end and the half length from the axis to its front.
    t = rising ? GetInletHeadSetback() : GetOutletHeadSetback();
    DrawDimensionText(maker, foot(outletEnd - t), t, foot(outletEnd));
    if (outletEnd - t > 0.00001)
        DrawDimensionText(maker, foot(0), outletEnd - t, foot(outletEnd - t));
}
