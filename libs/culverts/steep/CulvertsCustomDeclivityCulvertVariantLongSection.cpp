// The longitudinal section of a culvert on a steep slope: the pipe lies on a steep bed between the inlet
// chute and the outlet dampener, which widen the drawing on both sides, so the section is drawn here as a
// whole (title, road and ground, level marks, half widths, the pipe dimensions, the slope pitching, the
// chute, the dampener and the profile table) instead of through the base's.
//
// Sheet units are millimetres; a model point (x, y) (x from the road axis, y a level, metres) lands at
// (X0 + sx x, Y0 + sy y). With i > 0 the higher end (the chute and the inlet) is on the right, else on
// the left.
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsLevelLabels.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/model/CulvertsTextMover.h"
#include "culverts/steep/CulvertsCustomDeclivityCulvertConstruction.h"
#include "culverts/steep/CulvertsCustomDeclivityCulvertVariant.h"
#include "culverts/steep/SteepCulvertMessages.h"
#include "orvicad/core/Array.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

using namespace levellabels;

namespace {

constexpr double Pi = std::numbers::pi;
using TNode = TCulvertsConstructionLibraryNode;

const QUuid ChuteSpecification = QUuid::fromString(u"{950DC0C4-AF31-4F0F-8AD8-67F874B36CD1}");
const QUuid ChuteBedRows = QUuid::fromString(u"{BE4A13A8-D6FE-4CB1-B228-89703A64C132}");
const QUuid ChuteWallRows = QUuid::fromString(u"{EC52D1AE-C107-4050-A149-65C46A5D3D6F}");
constexpr int32_t MarkWidth = 15;
// A chute of more blocks than this has a damaged length.
constexpr int32_t MaxChuteBlocks = 10000;

// A point list made in place.
class Outline : public TPosArray {
public:
    Outline(std::initializer_list<TCadPos> points) {
        for (const TCadPos& p : points)
            AddPos(p);
    }
};

// The first row of Node's child Guid that Match accepts, at least Needed bytes long; "Запись не найдена"
// when there is none (a missing node included).
template <typename TMatch>
TLibraryRow FirstRow(const TNode* node, const QUuid& guid, int32_t needed, TMatch match) {
    const TNode* child = node ? node->FindChild(guid) : nullptr;
    const TArray* table = child ? child->GetTable() : nullptr;
    if (table && table->RecSize() >= needed) {
        QByteArray bytes(table->RecSize(), '\0');
        TLibraryRow row(needed);
        for (int32_t i = 0; i < table->RowCount(); ++i) {
            table->GetRecord(i, bytes.data());
            row.SetBytes(bytes);
            if (match(row))
                return row;
        }
    }
    throw Exception(culvertsmsg::RecordNotFound());
}

QString MarkAt(const TLibraryRow& row, int32_t offset) {
    return CharFieldToStr(reinterpret_cast<const uint8_t*>(row.Bytes().constData() + offset), MarkWidth);
}

// A leader from From to Q, a shelf from Q running P·(-1) for the text's width and the text on the shelf.
void ShelfNote(TDwgMaker& maker, const TCadPos& from, const TCadPos& q, double p, const QString& text) {
    const double w = maker.TextWidth(text);
    maker.Line(from.X, from.Y, q.X, q.Y);
    const double x2 = q.X - p * w;
    maker.Line(q.X, q.Y, x2, q.Y);
    maker.Text(text, std::min(q.X, x2), q.Y + 1);
}

// Whether the leader from A to B passes through a text the maker's block holds or the 1.5 units under it
// where a shelf runs.
bool LeaderCrossesText(const TDwgMaker& maker, const TCadPos& a, const TCadPos& b) {
    if (!maker.Block)
        return false;
    const culvertsheet::TBlockTexts& texts = culvertsheet::TextsOf(maker);
    const TCadFrame swept{std::min(a.X, b.X), std::min(a.Y, b.Y) - 1.5, std::max(a.X, b.X),
                          std::max(a.Y, b.Y)};
    bool crosses = false;
    texts.Index.ForEachNear(swept, 0, [&](size_t i) {
        const TCadFrame& f = texts.Index.Box(i);
        crosses =
            crosses || culvertsheet::Crosses({a.X, a.Y, b.X, b.Y}, {f.Left, f.Bottom - 1.5, f.Right, f.Top});
    });
    return crosses;
}

} // namespace

// ------------------------------------------------------------------------------ longitudinal section

TCustomDeclivityCulvertVariant::TSectionExtents
TCustomDeclivityCulvertVariant::SectionExtents(const std::vector<TCadPos>& fg, const std::vector<TCadPos>& eg) {
    const double g = GetGradient(), i = g / 1000, k = std::sqrt(1 + i * i);
    const double ic = FChuteGradient / 1000, kc = std::sqrt(1 + ic * ic);
    const double id = GetDampenerGradient() / 1000, kd = std::sqrt(1 + id * id);
    const double ld = GetDampenerValue();
    const double lc = FChuteLength;
    const double el = GetInletEndOffset(), er = GetOutletEndOffset();
    // The design section's levels, the pipe with the dampener on the lower side and the chute (with 3 m
    // beyond it) on the upper side, and the existing ground.
    TSectionExtents ext;
    ext.YMax = ext.YMin = fg.front().Y;
    for (const TCadPos& p : fg) {
        ext.YMax = std::max(ext.YMax, p.Y);
        ext.YMin = std::min(ext.YMin, p.Y);
    }
    const double foundation = GetFoundationBottomLevel();
    // The chute and the dampener start where the culvert type puts its heads, which a laid-out pipe may
    // move from the pipe's ends.
    const TCadPos chute = ChuteJoint(), dampener = DampenerJoint();
    const double setback = GetOutletHeadSetback();
    double xl, xr, yLow;
    if (g > 0) {
        xl = std::min(-el / k, dampener.X - setback) - ld / kd - 3 * GetEndingQuantityA();
        xr = std::max(er / k, chute.X) + (lc + 3) / kc;
        yLow = foundation - el * i / k - ld * id / kd;
    } else {
        xl = std::min(-el / k, chute.X) - (lc + 3) / kc;
        xr = std::max(er / k, dampener.X + setback) + ld / kd + 3 * GetEndingQuantityA();
        yLow = foundation + er * i / k - ld * id / kd;
    }
    // The dampener's preparation layer under its far end.
    yLow = std::min(yLow, dampener.Y - ld * id / kd - 0.6);
    ext.XMin = eg.empty() ? xl : std::min(xl, eg.front().X);
    ext.XMax = eg.empty() ? xr : std::max(xr, eg.back().X);
    ext.YMin = std::min(ext.YMin, yLow);
    return ext;
}

TCadPos TCustomDeclivityCulvertVariant::LongSectionOrigin(double left, double top, double scaleH, double scaleV) {
    TCulvert* culvert = GetCulvertObject();
    if (!culvert || culvert->FgSection().RowCount() == 0)
        return {left, top};
    const TSectionExtents ext = SectionExtents(PointsOf(culvert->FgSection()), PointsOf(culvert->EgSection()));
    return {left - ext.XMin * scaleH * 1000 + LongSectionMarginX + 10,
            top - ext.YMax * scaleV * 1000 - LongSectionMarginY - 10};
}

void TCustomDeclivityCulvertVariant::WriteDeferredNumbers(TDwgMaker& maker) {
    std::vector<TDeferredNumber> numbers;
    numbers.swap(FDeferredNumbers);
    for (const TDeferredNumber& n : numbers)
        culvertsheet::WriteLineNumber(maker, n.Text, n.P, n.Q, 0.5);
}

TCadPos TCustomDeclivityCulvertVariant::ClearOfLongSectionTexts(const TCadFrame& box) const {
    // A move past one text that meets another goes past that too.
    culvertsheet::TBoxIndex placed;
    for (const TCadFrame& text : FLongSectionTexts)
        placed.Add(text);
    return placed.ClearanceApart(box, 1);
}

void TCustomDeclivityCulvertVariant::DrawDimensionText(TDwgMaker& maker, const TCadPos& a, double length,
                                                       const TCadPos& b) {
    const double i = GetGradient() / 1000, h = maker.TextHeight;
    const double w = culvertsheet::MeasuredTextWidth(maker.Drawing, Millimetres(length), h);
    // The base's 30 mm, one more at a time while the text lies within 1 mm of a mark or a stroke drawn so
    // far comes within MarkGap of its box (the ground's line running nearly along the pipe): a few steps at
    // most, the marks being one line high and such a stroke leaving the box a few millimetres on.
    double reach = 30;
    const culvertsheet::TBlockStrokes* strokes = maker.Block ? &culvertsheet::StrokesOf(maker) : nullptr;
    culvertsheet::TBoxIndex marks;
    for (const TCadFrame& mark : FLevelMarkBoxes)
        marks.Add(mark);
    auto blocked = [&] {
        const TAlongPipeText t = DimensionTextAlongPipe(i, a, b, reach, h);
        const TCadFrame box = culvertsheet::TextBox(1, t.At.X, t.At.Y, w, h, t.Angle);
        const bool marked = marks.Overlaps(box, 1);
        if (marked || !strokes)
            return marked;
        const double g = culvertsheet::MarkGap;
        const TCadFrame wide{box.Left - g, box.Bottom - g, box.Right + g, box.Top + g};
        bool crossed = false;
        strokes->Index.ForEachNear(wide, 0, [&](size_t k) {
            crossed = crossed || culvertsheet::Crosses(strokes->Strokes[k], wide);
        });
        return crossed;
    };
    while (blocked() && reach < 30 + 10 * (h + 2))
        reach += 1;
    DimensionAlongPipe(*this, maker, i, a, b, length, reach);
}

void TCustomDeclivityCulvertVariant::DrawLongSection(TDwgMaker& maker, TCadFrame& rect, double left,
                                                     double top, double scaleH, double scaleV) {
    const TColorKeeper keep(maker);
    rect = TCadFrame{left, top, left, top};
    FDeferredNumbers.clear();
    TCulvert* culvert = GetCulvertObject();
    if (!culvert || culvert->FgSection().RowCount() == 0)
        return;
    const std::vector<TCadPos> fg = PointsOf(culvert->FgSection());
    const std::vector<TCadPos> eg = PointsOf(culvert->EgSection());
    const TCulvertPrecisions& prec = CulvertPrecisions();

    const double g = GetGradient(), i = g / 1000, k = std::sqrt(1 + i * i);
    const double ic = FChuteGradient / 1000, kc = std::sqrt(1 + ic * ic);
    const double id = GetDampenerGradient() / 1000, kd = std::sqrt(1 + id * id);
    const double ld = GetDampenerValue();
    const double lc = FChuteLength;
    const double el = GetInletEndOffset(), er = GetOutletEndOffset();
    const double c = GetChannel();
    const bool rising = g > 0;
    const double s = SignOf(g);
    const double h = maker.TextHeight;

    const TSectionExtents ext = SectionExtents(fg, eg);
    const double xMin = ext.XMin, xMax = ext.XMax, yMin = ext.YMin, yMax = ext.YMax;

    const double sx = scaleH * 1000, sy = scaleV * 1000;
    const QString caption = QStringLiteral("Продольный разрез по оси трубы. Масштаб: ") + ScaleText(sx) +
                            QStringLiteral("; ") + ScaleText(sy);
    maker.Text(caption, left + ((xMax - xMin) * sx + LongSectionMarginX - maker.TextWidth(caption)) / 2,
               top - h - 5);
    const double x0 = left - xMin * sx + LongSectionMarginX + 10;
    const double y0 = top - yMax * sy - LongSectionMarginY - 10;
    auto sheet = [&](const TCadPos& p) { return TCadPos{x0 + sx * p.X, y0 + sy * p.Y}; };
    auto X = [&](double x) { return x0 + sx * x; };
    auto Y = [&](double y) { return y0 + sy * y; };

    // The design section in red, the existing ground in green.
    DrawSectionLines(maker, fg, eg, x0, y0, sx, sy);

    // Levels: the road edges, the slope pitching top and the heads, then the base's marks. The texts
    // written above the road are kept for the texts written later to keep clear of.
    FLongSectionTexts.clear();
    auto label = [&](const TCadPos& at, int side, const QString& text, std::optional<double> textX = std::nullopt) {
        const int32_t first = maker.Block ? maker.Block->Entities().Count() : 0;
        LabelAbove(*this, maker, at, side, text, textX);
        const double w = maker.TextWidth(text);
        const double x = textX ? *textX : at.X + 2 * side - w * (1 - side) / 2;
        // A text moved along its line keeps its shelf under it, the shelf reaching the stroke.
        if (textX && maker.Block && first < maker.Block->Entities().Count())
            if (auto* shelf = dynamic_cast<TDwgLine*>(maker.Block->Entities().GetEntity(first))) {
                const double mw = culvertsheet::MeasuredTextWidth(maker.Drawing, text, h);
                const TVec3 a = shelf->StartPoint(), b = shelf->EndPoint();
                shelf->SetStartPoint({std::min({a.X, b.X, x}), a.Y, a.Z});
                shelf->SetEndPoint({std::max({a.X, b.X, x + mw}), b.Y, b.Z});
            }
        FLongSectionTexts.push_back({x, at.Y + 6, x + culvertsheet::MeasuredTextWidth(maker.Drawing, text, h), at.Y + 6 + h});
    };
    const TCadPos leftEdge = culvert->GetLeftRoadEdge();
    const TCadPos sl = sheet(leftEdge);
    const QString h1 = LevelText(QStringLiteral("H1"), leftEdge.Y);
    label(sl, -1, h1, sl.X - maker.TextWidth(h1) - 1);
    const TCadPos rightEdge = culvert->GetRightRoadEdge();
    const TCadPos sr = sheet(rightEdge);
    const QString h2 = LevelText(QStringLiteral("H2"), rightEdge.Y);
    label(sr, 1, h2);
    const int d = int(s);
    if (IsPitchingEnabled() && InSlopePitching() >= 0) {
        const TCadPos s3 = sheet(GetSlopeEndPoint(rising ? 1 : 0));
        const QString h3 = LevelText(QStringLiteral("H3"), GetUpperTopLevel());
        const double w3 = maker.TextWidth(h3);
        double x3 = s3.X + 2 * d - w3 * (1 - d) / 2;
        // On a low embankment the slope pitching's top comes near the road's edge on its side: its mark,
        // written later, moves along its line the least distance that clears the edge's mark.
        const double we = maker.TextWidth(rising ? h2 : h1);
        const double el = rising ? sr.X + 2 : sl.X - maker.TextWidth(h1) - 1;
        const double ey = (rising ? sr.Y : sl.Y) + 6;
        if (x3 < el + we + 1 && x3 + w3 > el - 1 && s3.Y + 6 < ey + h + 1 && s3.Y + 6 + h > ey - 1) {
            const double right = el + we + 1 - x3, left = el - 1 - (x3 + w3);
            x3 += std::fabs(left) < std::fabs(right) ? left : right;
        }
        label(s3, d, h3, x3);
    }
    const double h4 = GetUpperHeadLevel();
    const double x4 = rising ? (er - GetInletHeadSetback()) / k : -(el - GetInletHeadSetback()) / k;
    label(sheet({x4, h4}), d, LevelText(QStringLiteral("H4"), h4));
    const double h6 = GetLowerHeadLevel();
    const double x6 = rising ? -(el - GetOutletHeadSetback()) / k : (er - GetOutletHeadSetback()) / k;
    label(sheet({x6, h6}), -d, LevelText(QStringLiteral("H6"), h6));
    DrawLevelH7(maker, x0, y0, sx, sy);
    DrawLevelsH5H8(maker, x0, y0, sy);
    DrawLevelH9(maker, x0, y0, sx, sy);

    DrawDashDotLine(maker, x0, Y(yMax) + 10, x0, Y(yMin) + 10, 12, 6);

    // The road's half widths, each dimensioned over the higher of its edge and the axis point.
    const auto axis =
        std::find_if(fg.begin(), fg.end(), [](const TCadPos& p) { return std::fabs(p.X) <= 0.00001; });
    if (axis == fg.end())
        throw Exception(culvertsmsg::BadDesignSection());
    auto halfWidth = [&](const TCadPos& edge, double metres) {
        const double yd = Y(std::max(axis->Y, edge.Y)) + 5;
        maker.Line(X(edge.X), Y(edge.Y), X(edge.X), yd);
        DrawDimensionLine(maker, X(edge.X), yd - 1, X(axis->X), yd - 1);
        const QString text = Millimetres(metres);
        const double w = maker.TextWidth(text), x = x0 + (sx * (axis->X + edge.X) - w) / 2;
        Put(maker, 0, text, x, yd);
        FLongSectionTexts.push_back({x, yd, x + w, yd + h});
    };
    halfWidth(leftEdge, axis->X - leftEdge.X);
    halfWidth(rightEdge, rightEdge.X - axis->X);

    // The pipe between the heads, and the overall length: their ends at the foundation's level.
    const double depth = GetFoundationDepth();
    // The ends' offsets run along the pipe and the heads' lengths horizontally: the heads end at a and b
    // across the section.
    const double a = rising ? GetOutletHeadLength() - el / k : GetInletHeadLength() - el / k;
    const double b = rising ? er / k - GetInletHeadLength() : er / k - GetOutletHeadLength();
    auto foot = [&](double u) { return TCadPos{X(u + depth * i / k), Y(c + i * u - depth / k)}; };
    const TCadPos pa = foot(a), pb = foot(b);
    const TCadPos ql{X(-el / k), Y(c - i * el / k - depth / k)};
    const TCadPos qr{X(er / k), Y(c + i * er / k - depth / k)};

    // The heads' setback dimensions keep their texts off the foundation level marks written above and,
    // stepped, off the level dimension line of the pipe (15 mm under the lower end), which their sloping
    // chain crosses: a number standing by that line would read as its length.
    {
        FLevelMarkBoxes.clear();
        for (const TFoundationLabel& mark :
             {FoundationLabelH7(*this, maker, x0, y0, sx, sy), FoundationLabelH9(*this, maker, x0, y0, sx, sy)})
            FLevelMarkBoxes.push_back(
                {mark.TextStart.X, mark.TextStart.Y, mark.TextStart.X + mark.Width, mark.TextStart.Y + h});
        if (FLayoutType != 3) {
            const double wp = (rising ? pa.Y : pb.Y) - 14;
            FLevelMarkBoxes.push_back({std::min(pa.X, pb.X), wp - 1.5, std::max(pa.X, pb.X), wp + 1.5});
        }
        struct TForget {
            std::vector<TCadFrame>& Boxes;
            ~TForget() { Boxes.clear(); }
        } forget{FLevelMarkBoxes};
        CalcSlopeGeometry(maker, x0, y0, sx, sy);
    }

    // The pipe between the heads: along the pipe on the incline, horizontal under the lower end when
    // stepped.
    if (FLayoutType == 3) {
        DimensionAlongPipe(*this, maker, i, pa, pb, (b - a) * k, 15);
    } else {
        const double w = rising ? pa.Y : pb.Y;
        maker.Line(pa.X, pa.Y, pa.X, w - 15);
        maker.Line(pb.X, pb.Y, pb.X, w - 15);
        DrawDimensionLine(maker, pa.X, w - 14, pb.X, w - 14);
        Put(maker, 1, Millimetres(b - a), (pa.X + pb.X) / 2, w - (15 - h));
    }
    // The overall length, the pipe's one length (the main indicators, the plan and the works take it too):
    // the distance of its two ends, along the line through them whatever the layout; a stepped pipe's ends
    // lie as far apart as an inclined one's.
    DimensionAlongPipe(*this, maker, (qr.Y - ql.Y) / (qr.X - ql.X), ql, qr, GetTotalLength(), 45);

    if (IsPitchingEnabled()) {
        DrawSlopePitchingInLongSection(maker, x0, y0, sx, sy);
        DrawChuteInSection(maker, x0, y0, sx, sy);
        DrawDampenerInSection(maker, x0, y0, sx, sy);
    }

    // The profile table: its frame with the row captions, then the rows.
    const double yT = top + (yMin - yMax) * sy - LongSectionMarginY - 60;
    const double xT = left + (xMax - xMin) * sx + LongSectionMarginX + 30;
    const TBandTable band = DrawBandFrame(maker, h, left, yT, xT, LongSectionMarginX);
    const auto& rows = band.Rows;
    const auto& rowTops = band.Tops;
    for (int r = 0; r < 5; ++r)
        maker.Text(QString::fromUtf16(rows[r].Caption), left + 5, rowTops[r] - rows[r].Baseline);

    // Row 1: the gradients of the dampener, the pipe and the chute, left to right by the side they lie on;
    // the pipe's cell ends where the chute's bed and the dampener's floor meet the heads, as drawn above.
    {
        const double rt = rowTops[0], rb = rt - rows[0].Height;
        const double chuteAt = ChuteJoint().X, dampenerAt = DampenerJoint().X;
        const double e0 = rising ? dampenerAt : chuteAt;
        const double e1 = rising ? chuteAt : dampenerAt;
        bool first = true;
        auto cell = [&](double u1, double u2, double gradient) {
            if (first)
                maker.Line(X(u1), rt, X(u1), rb);
            first = false;
            maker.Line(X(u2), rt, X(u2), rb);
            if (rising)
                maker.Line(X(u1), rb, X(u2), rt);
            else
                maker.Line(X(u1), rt, X(u2), rb);
            const QString text = Rounded(gradient, prec.GradePrec);
            Put(maker, 0, text, X(u2) - maker.TextWidth(text) - 5, rt - h - 5);
        };
        if (rising) {
            if (ld > 0)
                cell(e0 - ld / kd, e0, GetDampenerGradient());
            cell(e0, e1, g);
            if (lc > 0)
                cell(e1, e1 + lc / kc, FChuteGradient);
        } else {
            if (lc > 0)
                cell(e0 - lc / kc, e0, FChuteGradient);
            cell(e0, e1, g);
            if (ld > 0)
                cell(e1, e1 + ld / kd, GetDampenerGradient());
        }
    }
    // Rows 2 and 4: a line at each point and the distances between them.
    auto distances = [&](const std::vector<TCadPos>& points, double rt, double height) {
        for (size_t n = 0; n < points.size(); ++n) {
            const double x = X(points[n].X);
            maker.Line(x, rt, x, rt - height);
            if (n > 0)
                Put(maker, 1, Rounded(points[n].X - points[n - 1].X, prec.DistPrec),
                    X((points[n].X + points[n - 1].X) / 2), rt - h - 5);
        }
    };
    // A text turned by 90 degrees, centred in the height of the row from Rt to Rb.
    auto upright = [&](const QString& text, double x, double rt, double rb) {
        Put(maker, 0, text, x, (rb + rt - maker.TextWidth(text)) / 2, 90);
    };
    distances(fg, rowTops[1], rows[1].Height);
    for (const TCadPos& p : fg) {
        const double rt = rowTops[2], rb = rt - rows[2].Height;
        upright(Rounded(p.Y, prec.ElevPrec), X(p.X) - 2.5, rt, rb);
        upright(QLatin1Char('(') + Rounded(c + p.X * i, prec.ElevPrec) + QLatin1Char(')'), X(p.X) + h + 2.5,
                rt, rb);
    }
    distances(eg, rowTops[3], rows[3].Height);
    for (const TCadPos& p : eg)
        upright(Rounded(p.Y, prec.ElevPrec), X(p.X) + h / 2, rowTops[4], rowTops[4] - rows[4].Height);

    rect = TCadFrame{left, top - (yMax - yMin) * sy - LongSectionMarginY - 13 * h - 130, xT, top};
}

// ------------------------------------------------------------------------------------- slope pitching

void TCustomDeclivityCulvertVariant::DrawSlopePitchingInLongSection(TDwgMaker& maker, double x0, double y0,
                                                                    double sx, double sy) {
    const bool rising = GetGradient() > 0;
    const double h = maker.TextHeight;
    auto sheet = [&](const TCadPos& p) { return TCadPos{x0 + sx * p.X, y0 + sy * p.Y}; };
    // First the left end (side 0, pitching outwards to -X), then the right end.
    auto end = [&](uint8_t side, int32_t type, double s) {
        const double t = GetPitchingBaseThickness(type);
        TCadPos p1, p2, p3;
        GetPipeEndAtSide(p1, p2, p3, side);
        const TCadPos a0 = sheet(p1), a1 = sheet(p2);
        const TCadPos a2{x0 + sx * (p3.X + s * GetPitchingEndMargin()), y0 + sy * p3.Y};
        const TCadPos a3{a2.X, a2.Y - t * sy};
        const double f = std::atan2(a0.Y - a1.Y, a0.X - a1.X);
        const double gAngle = side == 0 ? f : Pi - f;
        // A half angle at a right angle has no tangent: the corner is then taken straight down.
        const double halfTan = std::fabs(std::cos(gAngle / 2)) <= 0.00001 ? 0 : std::tan(gAngle / 2);
        const bool upright = std::fabs(std::cos(f)) <= 0.00001;
        const TCadPos a4{a1.X + s * sx * t * halfTan, a1.Y - t * sy};
        const TCadPos a5{a0.X + s * sx * t * std::sin(f), upright ? a0.Y : a0.Y - s * t * sy / std::cos(f)};
        HatchFineArea(maker, Outline({a0, a1, a2, a3, a4, a5}));

        // The pitching's height across the slope, dimensioned beyond the head corner.
        const double mx = (a0.X - a1.X) / sx, my = (a0.Y - a1.Y) / sy;
        const double v1x = a0.X - a1.X, v1y = a0.Y - a1.Y, v2x = a2.X - a1.X, v2y = a2.Y - a1.Y;
        const double l1 = std::hypot(v1x, v1y), l2 = std::hypot(v2x, v2y);
        const double sine = l1 > 0 && l2 > 0 ? std::fabs(v1x * v2y - v1y * v2x) / (l1 * l2) : 0;
        const double n = std::hypot(mx, my) * sine;
        const TCadPos c3 = sheet(p3), c3n = sheet({p3.X, p3.Y + n});
        const double e1x = a1.X - s * (std::hypot(a1.X - c3.X, a1.Y - c3.Y) + 11);
        const double e0x = a0.X - s * (std::hypot(a0.X - c3n.X, a0.Y - c3n.Y) + 11);
        maker.Line(a1.X, a1.Y, e1x, a1.Y);
        maker.Line(a0.X, a0.Y, e0x, a0.Y);
        DrawDimensionLine(maker, e1x + s, a1.Y, e0x + s, a0.Y);
        maker.TextEx(1, Millimetres(n), (e1x + e0x) / 2 + (s < 0 ? h : 0), (a1.Y + a0.Y) / 2, h, 90, 1, 0);

        // The berm's length from the head corner's margin to the slope.
        maker.Line(a2.X, a2.Y, a2.X, a2.Y + 5);
        maker.Line(a1.X, a1.Y, a1.X, a1.Y + 5);
        DrawDimensionLine(maker, a2.X, a2.Y + 4, a1.X, a1.Y + 4);
        const double berm = std::hypot((a1.X - a2.X) / sx, (a1.Y - a2.Y) / sy);
        // On a low embankment the berm comes up to the road's edge: its length is written once the road's
        // marks are placed, over its line clear of them (WriteDeferredNumbers).
        const TCadPos bl{a2.X, a2.Y + 4}, br{a1.X, a1.Y + 4};
        FDeferredNumbers.push_back({Millimetres(berm), bl.X <= br.X ? bl : br, bl.X <= br.X ? br : bl});

        // The concrete bed under the stones.
        const TCadPos b5{a5.X + s * sx * 0.1 * std::sin(f),
                         upright ? a5.Y : a5.Y - s * 0.1 * sy / std::cos(f)};
        HatchConcrete(
            maker,
            Outline(
                {a5, a4, a3, {a3.X, a3.Y - 0.1 * sy}, {a4.X + s * sx * 0.1 * halfTan, a4.Y - 0.1 * sy}, b5}));
    };
    const int32_t leftType = rising ? FOutSlopePitching : FInSlopePitching;
    const int32_t rightType = rising ? FInSlopePitching : FOutSlopePitching;
    if (leftType >= 0)
        end(0, leftType, 1);
    if (rightType >= 0)
        end(1, rightType, -1);
}

// ------------------------------------------------------------------------------------------ chute

void TCustomDeclivityCulvertVariant::DrawChuteInSection(TDwgMaker& maker, double x0, double y0, double sx,
                                                        double sy) {
    if (FChuteLength > 0 && FChuteType == 1)
        DrawChuteType1Section(maker, x0, y0, sx, sy);
}

void TCustomDeclivityCulvertVariant::DrawChuteType1Section(TDwgMaker& maker, double x0, double y0, double sx,
                                                           double sy) {
    const double ic = FChuteGradient / 1000, kc = std::sqrt(1 + ic * ic);
    const double p = GetGradient() > 0 ? 1 : -1;
    const double h = maker.TextHeight;

    // The catalogue rows first, so that a missing one leaves the drawing untouched.
    const TNode* chutes = FConstruction ? FConstruction->FindChild(steepguids::Chutes) : nullptr;
    const TNode* type1 = chutes ? chutes->FindChild(steepguids::ChuteTypes[0]) : nullptr;
    const TNode* spec = type1 ? type1->FindChild(ChuteSpecification) : nullptr;
    const TLibraryRow bed = FirstRow(spec, ChuteBedRows, 27 + MarkWidth, [&](const TLibraryRow& r) {
        return std::fabs(r.Double(0) - FChuteWidth) <= 0.00001;
    });
    const TLibraryRow wall = FirstRow(spec, ChuteWallRows, 16 + MarkWidth, [&](const TLibraryRow& r) {
        return std::fabs(r.Double(0) - FChuteWidth) <= 0.00001 &&
               std::fabs(r.Double(8) - FChuteWallHeight) <= 0.00001;
    });

    if (!std::isfinite(ic))
        throw Exception(culvertsmsg::BadData());
    const int32_t n = ChuteBlockCount();
    const double lr = 2.03 * n + 1;

    // The far end of the bed, up the chute from where the bed meets the inlet head.
    const TCadPos joint = ChuteJoint();
    const double reach = lr - 0.1 * InletHeadType();
    const double xf = x0 + sx * (joint.X + p * reach / kc);
    const double yf = y0 + sy * (joint.Y + reach * ic / kc);
    // U along the bed from the far end towards the pipe, V below the bed.
    auto P = [&](double u, double v) {
        return TCadPos{xf + sx * p * (v * ic - u) / kc, yf - sy * (u * ic + v) / kc};
    };

    // The end cone.
    double a = ChuteEndBlockHeight();
    const TCadPos top = P(0, -a);
    maker.Polyline(Outline({{xf, yf}, top, {xf + p * a * sx, yf}}), true, 0);
    for (int q = 1; q <= 3; ++q)
        maker.Line(top.X, top.Y, xf + p * sx * a * q / 4, yf);

    // The screen under the far end, with its sizes and label.
    const Outline screen({{xf, yf - 0.15 * kc * sy},
                          {xf, yf - 1.2 * sy},
                          {xf - 0.6 * sx * p, yf - 1.2 * sy},
                          {xf - 0.6 * sx * p, yf - sy * (0.15 * kc + 0.6 * ic / kc)}});
    maker.Polyline(screen, true, 0);
    maker.Hatch(screen, 1, 0.4, Pi / 4);
    maker.Hatch(screen, 1, 0.4, -Pi / 4);
    maker.Line(xf, yf - 1.2 * sy, xf + 5 * p, yf - 1.2 * sy);
    DrawDimensionLine(maker, xf + 4 * p, yf - 1.2 * sy, xf + 4 * p, yf);
    maker.TextEx(1, QStringLiteral("1.2"), xf + 4 * p + h * (p + 1) / 2 + p, yf - 0.6 * sy, h, 90, 1, 0);
    maker.Line(xf, yf - 1.2 * sy, xf, yf - 1.2 * sy - 5);
    maker.Line(xf - 0.6 * sx * p, yf - 1.2 * sy, xf - 0.6 * sx * p, yf - 1.2 * sy - 5);
    DrawDimensionLine(maker, xf, yf - 1.2 * sy - 4, xf - 0.6 * sx * p, yf - 1.2 * sy - 4);
    maker.TextEx(1, QStringLiteral("0.6"), xf - 0.3 * sx * p, yf - 1.2 * sy - 5 - h, h, 0, 1, 0);
    {
        const QString text = QStringLiteral("Экран");
        const TCadPos sp{xf - sx * p, yf - 1.3 * sy};
        maker.Line(xf - 0.3 * sx * p, yf - 0.6 * sy, sp.X, sp.Y);
        const double x2 = sp.X - p * maker.TextWidth(text);
        maker.Line(sp.X, sp.Y, x2, sp.Y);
        maker.TextEx(0, text, std::min(sp.X, x2), sp.Y + 1, h, 0, 1, 0);
    }
    DrawHatchedStrip(maker, xf, yf, sx, sy, 0, p * ic, 0, -p, 0.15, -Pi / 4);

    // The end block and its mark.
    maker.Polyline(Outline({P(0, 0), P(0, -a), P(1, -a), P(1, 0)}), true, 0);
    ShelfNote(maker, {P(0.5, 0).X, P(0.5, -0.75 * a).Y}, {P(0.5, 0).X - 10 * p, P(0.5, -a).Y + 10}, p,
              LowChuteWall() ? QStringLiteral("200") : QStringLiteral("201"));

    // The wall elements of 2 m at a pitch of 2.03, each with its bottom strip and the rib under it.
    a = FChuteWallHeight;
    for (int32_t b = 0; b < n; ++b) {
        const double q = 2.03 * b + 1.03;
        const TCadPos at = P(q, 0);
        DrawHatchedStrip(maker, at.X, at.Y, sx, sy, 0, p * ic, 0, -2 * p, 0.15, -Pi / 4);
        maker.Polyline(Outline({P(q, 0), P(q, -a), P(q + 2, -a), P(q + 2, 0)}), true, 0);
        const TCadPos rib = P(0, 0.16);
        DrawHatchedStrip(maker, rib.X, rib.Y, sx, sy, 0, p * ic, -p * (2.03 * b + 0.765), -0.5 * p, 0.15,
                         -Pi / 4);
    }
    ShelfNote(maker, {P(2.03, 0).X, P(2.03, -0.75 * a).Y}, {P(2.03, 0).X - 10 * p, P(2.03, -a).Y + 10}, p,
              MarkAt(wall, 16));

    // The chute's length along its bed, 5 units over the walls.
    {
        const double nx = -ic * 5 * p / kc, ny = 5 / kc;
        const TCadPos s0 = P(0, -a), s1 = P(lr, -a);
        maker.Line(s0.X, s0.Y, s0.X + nx, s0.Y + ny);
        maker.Line(s1.X, s1.Y, s1.X + nx, s1.Y + ny);
        // The chute's length as given is its blocks and the joints between its walls, one joint short of
        // the bed's length (Lr): the dimension ends a joint short at the inlet head's end.
        const TCadPos s2 = P(lr - 0.03, -a);
        const TCadPos d0{s0.X + nx * 0.8, s0.Y + ny * 0.8}, d2{s2.X + nx * 0.8, s2.Y + ny * 0.8};
        DrawDimensionLine(maker, d0.X, d0.Y, d2.X, d2.Y);
        // Read from the line's left end: 1 over its middle, or where the line leaves it clear.
        culvertsheet::WriteLineNumber(maker, IntToStr(Round((lr - 0.03) * 1000)), d0.X <= d2.X ? d0 : d2,
                                      d0.X <= d2.X ? d2 : d0, 0.5);
    }
    const TCadPos rib = P(0, 0.16);
    DrawHatchedStrip(maker, rib.X, rib.Y, sx, sy, 0, p * ic, -p * (lr - 0.5), -0.5 * p, 0.15, -Pi / 4);

    // The bed slab with its ribs.
    TPosArray slab;
    slab.AddPos({xf - 0.6 * sx * p, yf - sy * (0.6 * ic + 0.16) / kc});
    for (int32_t b = 0; b < n; ++b)
        for (const TCadPos& uv : {TCadPos{2.03 * b + 0.765, 0.16}, TCadPos{2.03 * b + 0.765, 0.31},
                                  TCadPos{2.03 * b + 1.265, 0.31}, TCadPos{2.03 * b + 1.265, 0.16}})
            slab.AddPos(P(uv.X, uv.Y));
    for (const TCadPos& uv : {TCadPos{lr - 0.5, 0.16}, TCadPos{lr - 0.5, 0.31}, TCadPos{lr, 0.31},
                              TCadPos{lr, 0.41}, TCadPos{lr - 0.5, 0.41}, TCadPos{lr - 0.6125, 0.26}})
        slab.AddPos(P(uv.X, uv.Y));
    for (int32_t b = n - 1; b >= 0; --b)
        for (const TCadPos& uv : {TCadPos{2.03 * b + 1.3775, 0.26}, TCadPos{2.03 * b + 1.265, 0.41},
                                  TCadPos{2.03 * b + 0.765, 0.41}, TCadPos{2.03 * b + 0.6525, 0.26}})
            slab.AddPos(P(uv.X, uv.Y));
    slab.AddPos({xf - 0.6 * sx * p, yf - sy * (0.6 * ic + 0.26) / kc});
    HatchConcrete(maker, slab);

    // The bed's marks on a shelf under it, its leader going down at 45° towards the pipe from the slab under
    // a joint of the walls, the first one where it can: the shelf goes down along the leader the least that
    // takes it and its text clear of the slab and the texts about (under a chute falling that way), and the
    // leader passes no text nor the shelf under one (the screen's label under the chute's end).
    {
        QString text = MarkAt(bed, 8);
        const QString second = MarkAt(bed, 27);
        if (!second.isEmpty())
            text += QStringLiteral(", ") + second;
        const double w = culvertsheet::MeasuredTextWidth(maker, text), way = -std::numbers::sqrt2 / 2;
        std::optional<std::pair<TCadPos, TCadPos>> first, clear;
        for (double u = 1.015; !clear; u += 2.03) {
            // The leader starts in the slab's rib under the joint (0.31 to 0.41 below the bed), so it
            // leaves the slab only once, downwards.
            const TCadPos r = P(std::min(u, lr - 0.5), 0.36);
            const double x = r.X - 5 * p - (p > 0 ? w : 0);
            const std::optional<double> t = culvertsheet::SlideClear(
                maker, {{x, r.Y - 4, w, h, 0}, {x, r.Y - 5, w, 0, 0}}, p * way, way, 0, 20 * (h + 1));
            const double down = t.value_or(0) * -way;
            const TCadPos q{r.X - (5 + down) * p, r.Y - 5 - down};
            if (!first)
                first = {r, q};
            if (t && !LeaderCrossesText(maker, r, q))
                clear = {r, q};
            if (u >= lr - 0.5)
                break;
        }
        const auto& [r, q] = clear ? *clear : *first;
        ShelfNote(maker, r, q, p, text);
    }
}

// --------------------------------------------------------------------------------------- dampener

void TCustomDeclivityCulvertVariant::DrawDampenerInSection(TDwgMaker& maker, double x0, double y0, double sx,
                                                           double sy) {
    if (FDampenerType != 3)
        throw Exception(steepmsg::NotDoneYet());
    DrawDampenerType3Section(maker, x0, y0, sx, sy);
}

void TCustomDeclivityCulvertVariant::DrawDampenerType3Section(TDwgMaker& maker, double x0, double y0,
                                                              double sx, double sy) {
    const double id = GetDampenerGradient() / 1000, kd = std::sqrt(1 + id * id);
    const double g = GetGradient() > 0 ? 1 : -1;
    const double ld = GetDampenerValue();
    const double setback = GetOutletHeadSetback();
    // The dampener starts at the outlet head's outer face.
    const TCadPos joint = DampenerJoint();
    const double xd = x0 + sx * joint.X, yd = y0 + sy * joint.Y;
    auto fl = [&](double a) { return TCadPos{xd - sx * g * a / kd, yd - sy * a * id / kd}; };
    const TCadPos far = fl(ld);
    // Wall sections and sills are counted by the length: a damaged length stops here.
    if (!std::isfinite(ld) || ld / 0.95 > MaxChuteBlocks)
        throw Exception(culvertsmsg::BadData());

    const Outline slab({{xd, yd - 0.4 * sy}, {xd, yd}, far, {far.X, far.Y - 0.4 * sy}});
    maker.Hatch(slab, 1, 0.4, -Pi / 4);
    maker.Polyline(slab, true, 0);
    const Outline layer(
        {{xd, yd - 0.6 * sy}, {xd, yd - 0.4 * sy}, {far.X, far.Y - 0.4 * sy}, {far.X, far.Y - 0.6 * sy}});
    HatchConcrete(maker, layer);
    maker.Polyline(layer, true, 0);

    const double hw = GetOutletStructureHeight() - 0.45;
    maker.Polyline(Outline({{xd, yd},
                            {xd, yd + sy * hw},
                            {xd - 0.5 * sx * g, yd + sy * hw},
                            {xd - sx * g * setback, yd + sy * (hw - std::tan(Pi / 12) * (setback - 0.5))},
                            {xd - sx * g * setback, yd - sy * setback * id / kd}}),
                   false, 0);

    int32_t w = 0;
    for (; ld - setback - 1.98 * w - 1.98 > 0.00001; ++w) {
        const double xa = xd - sx * g * (setback + 1.98 * w), xb = xd - sx * g * (setback + 1.98 * (w + 1));
        maker.Polyline(Outline({{xa, yd + 0.7 * sy},
                                {xb, yd + 0.7 * sy},
                                {xb, yd - sy * (setback + 1.98 * (w + 1)) * id / kd}}),
                       false, 0);
    }
    if (ld - setback - 1.98 * w > 0.00001)
        maker.Polyline(
            Outline({{xd - sx * g * (setback + 1.98 * w), yd + 0.7 * sy}, {far.X, yd + 0.7 * sy}, far}),
            false, 0);

    for (int32_t q = 0; ld - 0.95 - 0.95 * q > 0.00001; ++q) {
        const TCadPos fa = fl(0.95 * q + 0.8), fb = fl(0.95 * (q + 1));
        maker.Polyline(Outline({fa, {fa.X, fa.Y + 0.1 * sy}, {fb.X, fb.Y + 0.1 * sy}, fb}), false, 0);
    }

    // The dampener's length along its floor, under its concrete layer.
    const TCadPos start{xd, yd - 0.6 * sy}, end{far.X, far.Y - 0.6 * sy};
    const TCadPos& left = start.X < end.X ? start : end;
    const TCadPos& right = start.X < end.X ? end : start;
    DimensionAlongPipe(*this, maker, (right.Y - left.Y) / (right.X - left.X), left, right, ld, 6);
}
