// The longitudinal section of the box culvert in its northern build: heads on deep concrete footings with
// their B20 strips, 1 m wing blocks with parapets, the pipe in links of 1 m (or 1 m and 2 m), and a
// foundation stepped down from each head towards the middle.
#include "culverts/box/BoxCulvertMessages.h"
#include "culverts/box/BoxDrawingSupport.h"
#include "culverts/box/BoxLongSectionFrame.h"
#include "culverts/box/BoxOrdinaryHeadRow.h"
#include "culverts/box/CulvertsBoxCulvertVariant.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsKeptParts.h"
#include "culverts/model/CulvertsMessages.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"
#include "qvtap/QvtapUtils.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Eps = 0.001;
// The bytes the section reads of a northern head row.
constexpr int32_t NorthernHeadRowSize = 148;
// The block marks of a northern pipe row.
constexpr int32_t MarkFirstStep = 236, MarkStepShort = 255, MarkStepLong = 274, MarkLink = 293, MarkRaised = 312;

// The sizes of a northern head row the section reads (metres).
struct TNorthHead {
    double WingSlab, InnerEnd, Middle, Base, Length, Parapet, Inner;
    explicit TNorthHead(const TLibraryRow& row)
        : WingSlab(row.Metres(52)), InnerEnd(row.Metres(92)), Middle(row.Metres(108)), Base(row.Metres(116)),
          Length(row.Metres(124)), Parapet(row.Metres(132)), Inner(row.Metres(140)) {}
    // The depth of the head's hidden base below the invert.
    double Hidden() const { return Base - InnerEnd; }
    // The height of the head's top at D from its outer end: from 0.2 there to the inner-end height 0.5 m
    // before the inner end.
    double TopAt(double d) const { return 0.2 + (InnerEnd - 0.2) * d / (Length - 0.5); }
};

} // namespace

QString TBoxCulvertVariant::ConcreteHatchFile() {
    return GetSupportDir() + QStringLiteral("/AR-CONC.qfat");
}

double TBoxCulvertVariant::GetDimensionDepth() {
    if (!SevereClimate())
        return GetFoundationDepth();
    // The steps go as deep as the first depth of the table the left head's middle depth stays under, the
    // middle as deep as each head's middle depth; each with 0.1 of bedding under it, below the foundation
    // line 0.02 under the links' slab.
    const bool rising = GetGradient() > 0;
    TLibraryRow leftRow(NorthernHeadRowSize), rightRow(NorthernHeadRowSize);
    FindHeadRecord(leftRow, rising ? FOutletHeadType : FInletHeadType, true);
    FindHeadRecord(rightRow, rising ? FInletHeadType : FOutletHeadType, true);
    const TNorthHead G(leftRow), R(rightRow);
    double deepest = std::max(G.Middle, R.Middle);
    if (StepDepths[0] > G.Middle + Eps)
        deepest = std::max(deepest, StepDepths[0]);
    deepest += 0.1 + 0.02 + GetInletHeadDimension();
    return std::max({deepest, GetInletFootingDepth(), GetOutletFootingDepth(), GetFoundationDepth()});
}

void TBoxCulvertVariant::DrawLongSectionSevere(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                               double scaleH, double scaleV) {
    TPosArray outline, footing, fill;
    TCulvert* culvert = GetCulvertObject();
    if (!culvert || culvert->FgSection().RowCount() == 0)
        return;
    const int32_t first = maker.Block ? maker.Block->Entities().Count() : 0;
    TReconstructingCulvertVariant::DrawLongSection(maker, rect, left, top, scaleH, scaleV);

    // The origin, as the inherited section's.
    TBoxLongFrame f(*this, maker, first);
    f.SetUp(rect, scaleH, scaleV);
    f.Z0 = GetChannel();
    f.T = GetInletHeadDimension();
    const double s = f.S, P = f.P, t = f.T, kx = f.Kx, ky = f.Ky, z0 = f.Z0;
    const double h = FHoleHeight, g = GetJointGap(), th = maker.TextHeight;
    const bool rising = s > 0;
    const bool recon = IsReconstruction();
    const int32_t leftType = rising ? FOutletHeadType : FInletHeadType;
    const int32_t rightType = rising ? FInletHeadType : FOutletHeadType;
    const double Xo = f.Xo, Yo = f.Yo;
    // No level mark within a metre of the road axis.
    f.StartMarks(1.0);

    TLibraryRow leftRow(NorthernHeadRowSize), rightRow(NorthernHeadRowSize);
    FindHeadRecord(leftRow, leftType, true);
    FindHeadRecord(rightRow, rightType, true);
    const TNorthHead G(leftRow), R(rightRow);
    // The heads' tops slope over their length less 0.5.
    if (!(G.Length > 0.5) || !(R.Length > 0.5))
        throw Exception(culvertsmsg::BadData());
    const bool leftRaised = G.Inner - h > Eps, rightRaised = R.Inner - h > Eps;
    const bool leftWingBlockKept = recon && WingBlockKept(*this, true),
               rightWingBlockKept = recon && WingBlockKept(*this, false);
    const bool leftPortalKept = recon && PortalBlockKept(*this, true),
               rightPortalKept = recon && PortalBlockKept(*this, false);

    // The steps deeper than the middle depth, at most the four of the table; the last one drops to the
    // table's next depth, or to the middle depth below the table.
    int32_t m = 0;
    while (m < 4 && StepDepths[m] > G.Middle + Eps)
        ++m;
    auto depth = [&](int32_t i) { return i < 4 ? StepDepths[i] : G.Middle; };

    // The mappings: C above the invert with vertical offsets, L the corner of a mark's shelf, B about the
    // foundation line (level zf at cursor 0).
    auto C = [&](double u, double w) { return TCadPos{Xo + kx * (u - w * s) / P, Yo + ky * (z0 + u * s / P + w)}; };
    auto L = [&](double u, double w) { return TCadPos{Xo + kx * (u + w * s) / P, Yo + ky * (z0 + (u * s + w) / P)}; };
    const double zf = z0 - (0.02 + t) / P;
    auto BF = [&](double c, double w) { return TCadPos{Xo + kx * (c - w * s) / P, Yo + ky * (zf + (c * s + w) / P)}; };
    auto polyline = [&](std::initializer_list<TCadPos> points, int32_t pattern, double angle) {
        boxdraw::HatchedOutline(maker, outline, {points.begin(), points.size()}, pattern, angle);
    };
    auto concrete = [&](std::initializer_list<TCadPos> points) {
        boxdraw::ConcreteOutline(*this, maker, outline, {points.begin(), points.size()});
    };
    auto line = [&](const TCadPos& a, const TCadPos& b) { maker.Line(a.X, a.Y, b.X, b.Y); };
    auto hidden = [&](const TCadPos& a, const TCadPos& b) { DrawDashedLine(maker, a.X, a.Y, b.X, b.Y, 2, 1); };
    // A text over a shelf at the corner Q with leaders from Roofs: the shelf to the left of the corner, or
    // to its right.
    auto shelfText = [&](const QString& text, const TCadPos& q, bool toRight, std::initializer_list<TCadPos> roofs) {
        culvertsheet::TShelfLabel label;
        for (const TCadPos& r : roofs)
            label.Leaders.push_back(maker.Line(r.X, r.Y, q.X, q.Y));
        const double tw = maker.TextWidth(text), x = toRight ? q.X : q.X - tw;
        label.Shelf = maker.Line(x, q.Y, x + tw, q.Y);
        label.Text = maker.Text(text, x, q.Y + 1);
        f.Labels.Add(std::move(label));
    };
    auto mark = [&](const TLibraryRow& row, int32_t offset) { return boxrow::RowMark(row, offset, 0); };
    auto link = [&](double u, double length, double height) { f.Piece(u, length, height); };
    // The links of a 3.02 m group at u: three 1 m links, or a 1 m and a 2 m link.
    auto group = [&](double u, double height) {
        if (FLinkLength == 1) {
            link(u, 1.0, height);
            link(u + 1.02, 2.0, height);
        } else {
            for (int32_t k = 0; k < 3; ++k)
                link(u + 1.01 * k, 1.0, height);
        }
    };
    // A head's footing filled with concrete, its outer flank sloped 1:1.5, and the hidden lines of the
    // structure beyond it: Outer the head's outer end, Dir the direction from it into the pipe.
    auto headFooting = [&](double outer, double dir, double length, double D, double Df) {
        const double inner = outer + dir * length;
        auto B = [&](double a, double w) { return f.B(a, w); };
        outline.Clear();
        for (const TCadPos& p : {B(outer - dir * (0.5 + 1.5 * (Df - D)), -D), B(outer - dir * 0.5, -Df), B(inner, -Df),
                                 B(inner, -D)})
            outline.AddPos(p);
        maker.HatchFromFile(outline, ConcreteHatchFile(), 0.4, 0);
        outline.Clear();
        hidden(B(outer - dir * 0.5, -Df), B(inner, -Df));
        hidden(B(outer - dir * (0.5 + 1.5 * (Df - D)), -D), B(outer, -D));
        hidden(B(outer - dir * 0.5, -Df), B(outer - dir * 1.55, -(Df - 0.7)));
        hidden(B(outer - dir * 0.5, -(Df - 1.75)), B(outer - dir * 1.55, -(Df - 0.7)));
        hidden(B(outer - dir * 0.5, -(Df - 1.75)), B(inner + dir * 3.27, -(Df - 1.75)));
        hidden(B(inner + dir * 4.02, -(Df - 1)), B(inner + dir * 3.27, -(Df - 1.75)));
    };
    // The joints of the head's B20 strip, Outer its outer end and Dir the direction inward.
    auto stripJoints = [&](const TNorthHead& r, double outer, double dir) {
        for (double d : {1.75, 2.05})
            line(C(outer + dir * d, 0), C(outer + dir * d, r.TopAt(d)));
    };
    // The head's hidden base (verticals at Verticals, levels from A over its length) and its bottom slab.
    auto headBase = [&](const TNorthHead& r, double a, std::initializer_list<double> verticals) {
        const double D = r.Hidden();
        for (double x : verticals)
            hidden(f.B(x, 0), f.B(x, -D));
        for (double w : {-D, -(D - 0.3), -(D - 0.4)})
            hidden(C(a, w), C(a + r.Length, w));
        f.Outline({{a, 0}, {a, -0.2}, {a + r.Length, -0.2}, {a + r.Length, 0}}, 1);
    };
    // The "1:0.75" slope text of a step's drop at the sheet point Q (about the invert line), set beside the
    // drop's slope from Top, where the next layer's bottom goes on level, down to its Foot: the point about
    // the invert line lies over the slope, in the fill, so the text moves out into the ground under it.
    auto slopeText = [&](const TCadPos& q, double sign, const TCadPos& top, const TCadPos& foot) {
        const double angle = sign * std::atan(4.0 / 3.0) * 180 / Pi;
        boxdraw::SlopeLabel(maker, QStringLiteral("1:0.75"), 1, {q.X + sign * 0.75 * (th + 1), q.Y - (th + 1)},
                            angle, top, foot);
    };
    // The depth at which a drop's slope meets the bottom of the layer beyond it: the next step's bedding, or
    // the middle bedding (Middle deep) after the last step, whichever lies deeper.
    auto dropTop = [&](int32_t i, double next, double middle) { return std::max(next, i + 1 < m ? next : middle) + 0.1; };
    auto foundationHidden = [&](double fc, double length, double d) {
        for (double w : {d - 0.3, d - 0.4})
            hidden(BF(fc, -w), BF(fc + length, -w));
    };

    const double u0 = -GetInletEndOffset();
    double u = u0;
    double fc = u0 + (0.02 + t) * s / P;

    // The left head.
    polyline({C(u, 0), C(u + G.Length, 0), C(u + G.Length, G.InnerEnd), C(u + G.Length - 0.5, G.InnerEnd),
              C(u, 0.2)},
             leftWingBlockKept ? 3 : 0, Pi / 4);
    stripJoints(G, u, 1);
    {
        const double v = G.TopAt(1.9);
        shelfText(QStringLiteral("Бетон B20"), C(u + 1.6, 1.2 * v), false, {C(u + 1.9, 0.9 * v)});
    }
    headBase(G, u, {u + 1.75, u + 2.05, u + G.Length, u});
    if (!leftWingBlockKept) {
        concrete({f.A(u, -0.2), f.A(u, -0.5), f.A(u + G.Length, -0.5), f.A(u + G.Length, -0.2)});
        headFooting(u, 1, G.Length, G.Hidden(), rising ? GetOutletFootingDepth() : GetInletFootingDepth());
    }

    // The left wing block.
    u = u0 + G.Length;
    fc += G.Length;
    f.Outline({{u, 0}, {u + 1, 0}, {u + 1, G.Inner}, {u, G.Inner}}, leftPortalKept ? 3 : 0);
    f.Outline({{u, 0}, {u + 1, 0}, {u + 1, -G.WingSlab}, {u, -G.WingSlab}}, 1);
    polyline({C(u, G.Inner), C(u + 1, G.Inner), C(u + 1, G.Inner + G.WingSlab), C(u + 0.4, G.Inner + G.WingSlab),
              C(u + 0.4, G.Parapet - 0.2), C(u + 0.2, G.Parapet), C(u, G.Parapet), C(u - 0.1, G.Parapet - 0.1),
              C(u - 0.1, G.Parapet - 0.4), C(u, G.Parapet - 0.4)},
             1, Pi / 4);
    // Its mark: the raised head's block, else the ordinary link's. A kept raised head still marks its
    // start links with the raised head's row.
    TLibraryRow leftPipe(boxrow::PipeRowSize);
    if (!leftWingBlockKept || leftRaised)
        FindPipeRecord(leftPipe, leftRaised ? 1 : 0);
    if (!leftWingBlockKept)
        shelfText(mark(leftPipe, leftRaised ? MarkRaised : MarkLink), L(u, G.Parapet + 0.5), false,
                  {f.B(u + 0.5, 0.9 * G.Inner)});

    // The start links, as high as the head.
    if (FLinkLength == 1) {
        link(u + 1.02, 2.0, G.Inner);
        if (leftRaised)
            shelfText(mark(leftPipe, MarkLink), L(u + 1.5, G.Parapet + 0.75), false, {f.B(u + 2, 0.9 * G.Inner)});
    } else {
        link(u + 1.01, 1.0, G.Inner);
        link(u + 2.02, 1.0, G.Inner);
        if (leftRaised)
            shelfText(mark(leftPipe, MarkLink), L(u + 2, G.Parapet + 0.75), false,
                      {f.B(u + 1.5, 0.9 * G.Inner), f.B(u + 2.5, 0.9 * G.Inner)});
    }
    if (leftRaised)
        polyline({C(u + 3.02, G.Inner + t), C(u + 3.17, G.Inner + t), C(u + 3.17 + (G.Inner - h), h + t),
                  C(u + 3.02, h + t)},
                 1, -Pi / 4);

    // The left foundation steps.
    if (!leftWingBlockKept) {
        for (int32_t i = 0; i < m; ++i) {
            const double di = depth(i), dn = depth(i + 1);
            if (i > 0) {
                group(u, h);
                if (i == 1) {
                    if (FLinkLength == 1) {
                        shelfText(mark(leftPipe, MarkStepShort), L(u, G.Parapet + 0.75), false, {f.B(u + 0.5, 0.9 * h)});
                        shelfText(mark(leftPipe, MarkStepLong), L(u + 1.5, G.Parapet + 0.5), false,
                                  {f.B(u + 2, 0.9 * h)});
                    } else {
                        shelfText(mark(leftPipe, MarkFirstStep), L(u, G.Parapet + 0.75), false, {f.B(u + 0.5, 0.9 * h)});
                    }
                }
            }
            f.FoundationStrip(zf, fc, 3.02, di);
            const double fs = i > 0 ? fc - g : fc;
            concrete({BF(fs, -di), BF(fs, -(di + 0.1)), BF(fc + 3.27, -(di + 0.1)), BF(fc + 3.345, -di)});
            const double q = (di - dn + 0.1) / 2;
            const double dt = dropTop(i, dn, G.Middle);
            slopeText(f.B(fc + 3.27 + 0.75 * q, -(di - q)), 1, BF(fc + 3.345 + 0.75 * (di - dt), -dt),
                      BF(fc + 3.345, -di));
            polyline({BF(fc + 3.02, -di), BF(fc + 3.345, -di), BF(fc + 3.345 + 0.75 * (di - dn - 0.1), -(dn + 0.1)),
                      BF(fc + 3.02, -(dn + 0.1))},
                     1, Pi / 4);
            foundationHidden(fc, 3.02, di);
            u += 3.02 + g;
            fc += 3.02 + g;
        }
    }

    // The sections over the middle foundation and its bedding.
    fill.AddPos(BF(fc - g, -(G.Middle + 0.1)));
    fill.AddPos(BF(fc - g, -G.Middle));
    // The foundation row must exist, though the section reads none of its marks.
    TLibraryRow foundation(44);
    FindFoundationRecord(foundation);
    const TCulvertSegments& list = Segments();
    const int32_t n = int32_t(list.size());
    auto anyCount = [&](int32_t from, int32_t to) {
        return std::any_of(list.begin() + from, list.begin() + to, [](const TCulvertSegment& r) { return r.Count != 0; });
    };
    for (int32_t i = 0; i < n; ++i) {
        const TCulvertSegment& record = list[size_t(i)];
        if (recon && record.Length > 0 && i == n / 2) {
            // The left new part ends here; the right one starts behind the retained pipe.
            if (fill.RowCount() > 0) {
                fill.AddPos(BF(fc, -G.Middle));
                fill.AddPos(BF(fc, -(G.Middle + 0.1)));
                HatchConcrete(maker, fill);
                fill.Clear();
            }
            if (anyCount(0, i))
                f.Mark(u);
            u = GetRightKeptLength() - (rightPortalKept ? GetHeadPortalLength() : 0.0);
            u += g;
            fc = u + (0.02 + t) * s / P;
            fill.AddPos(BF(fc - g, -(G.Middle + 0.1)));
            fill.AddPos(BF(fc - g, -G.Middle));
            if (anyCount(i, n))
                f.Mark(u);
        }
        const double length = std::fabs(record.Length);
        const bool four = std::fabs(length - 4.03) < Eps;
        if (!four && !(std::fabs(length - 3.02) < Eps))
            throw Exception(boxmsg::NoSuchSection(FloatToStr(length)));
        for (int32_t c = 0; c < record.Count; ++c) {
            if (!four) {
                group(u, h);
                u += 3.02 + g;
            } else {
                if (FLinkLength == 1) {
                    link(u, 2.0, h);
                    link(u + 2.015, 2.0, h);
                } else {
                    for (int32_t k = 0; k < 4; ++k)
                        link(u + 1.01 * k, 1.0, h);
                }
                u += 4.03 + g;
            }
            f.FoundationStrip(zf, fc, length, G.Middle);
            foundationHidden(fc, length, G.Middle);
            fc += length + g;
        }
    }
    fill.AddPos(BF(fc, -R.Middle));
    fill.AddPos(BF(fc, -(R.Middle + 0.1)));
    HatchConcrete(maker, fill);
    fill.Clear();

    // The right foundation steps, the deepest last.
    if (!rightWingBlockKept) {
        for (int32_t i = m - 1; i >= 0; --i) {
            const double di = depth(i), dn = depth(i + 1);
            if (i > 0)
                group(u, h);
            f.FoundationStrip(zf, fc, 3.02, di);
            const double fe = i > 0 ? fc + 3.02 + g : fc + 3.02;
            concrete({BF(fe, -di), BF(fe, -(di + 0.1)), BF(fc - 0.25, -(di + 0.1)), BF(fc - 0.325, -di)});
            const double q = (di - dn + 0.1) / 2;
            const double dt = dropTop(i, dn, R.Middle);
            slopeText(f.B(fc - 0.75 * q - 0.25, -(di - q)), -1, BF(fc - 0.325 - 0.75 * (di - dt), -dt),
                      BF(fc - 0.325, -di));
            polyline({BF(fc, -di), BF(fc - 0.325, -di), BF(fc - 0.325 - 0.75 * (di - dn - 0.1), -(dn + 0.1)),
                      BF(fc, -(dn + 0.1))},
                     1, Pi / 4);
            foundationHidden(fc, 3.02, di);
            u += 3.02 + g;
            fc += 3.02 + g;
        }
    }
    u -= g;

    // The right wing block's mark: the raised head's block, else the ordinary link's where the heads differ.
    // A kept head gets no mark.
    const bool endMark = !rightWingBlockKept && (rightRaised || FInletHeadType != FOutletHeadType);
    TLibraryRow rightPipe(boxrow::PipeRowSize);
    if (endMark || rightRaised)
        FindPipeRecord(rightPipe, rightRaised ? 1 : 0);
    if (endMark)
        shelfText(mark(rightPipe, rightRaised ? MarkRaised : MarkLink), L(u, R.Parapet + 0.5), true,
                  {f.B(u - 0.5, 0.9 * R.Inner)});

    // The end links, as high as the head.
    if (FLinkLength == 1) {
        link(u - 3.02, 2.0, R.Inner);
        if (rightRaised)
            shelfText(mark(rightPipe, MarkLink), L(u - 1.5, R.Parapet + 0.75), true, {f.B(u - 2, 0.9 * R.Inner)});
    } else {
        link(u - 3.02, 1.0, R.Inner);
        link(u - 2.01, 1.0, R.Inner);
        if (rightRaised)
            shelfText(mark(rightPipe, MarkLink), L(u - 2, R.Parapet + 0.75), true,
                      {f.B(u - 1.5, 0.9 * R.Inner), f.B(u - 2.5, 0.9 * R.Inner)});
    }

    // The right wing block.
    f.Outline({{u, 0}, {u - 1, 0}, {u - 1, R.Inner}, {u, R.Inner}}, rightPortalKept ? 3 : 0);
    f.Outline({{u, 0}, {u - 1, 0}, {u - 1, -R.WingSlab}, {u, -R.WingSlab}}, 1);
    polyline({C(u, R.Inner), C(u - 1, R.Inner), C(u - 1, R.Inner + R.WingSlab), C(u - 0.4, R.Inner + R.WingSlab),
              C(u - 0.4, R.Parapet - 0.2), C(u - 0.2, R.Parapet), C(u, R.Parapet), C(u + 0.1, R.Parapet - 0.1),
              C(u + 0.1, R.Parapet - 0.4), C(u, R.Parapet - 0.4)},
             1, Pi / 4);
    if (rightRaised)
        polyline({C(u - 3.02, R.Inner + t), C(u - 3.17, R.Inner + t), C(u - 3.17 - (R.Inner - h), h + t),
                  C(u - 3.02, h + t)},
                 1, -Pi / 4);

    // The right head.
    polyline({C(u + R.Length, 0), C(u, 0), C(u, R.InnerEnd), C(u + 0.5, R.InnerEnd), C(u + R.Length, 0.2)},
             rightWingBlockKept ? 3 : 0, Pi / 4);
    stripJoints(R, u + R.Length, -1);
    headBase(R, u, {u + R.Length - 1.75, u + R.Length - 2.05, u + R.Length, u});
    if (!rightWingBlockKept) {
        concrete({f.A(u, -0.2), f.A(u, -0.5), f.A(u + R.Length, -0.5), f.A(u + R.Length, -0.2)});
        headFooting(u + R.Length, -1, R.Length, R.Hidden(), rising ? GetInletFootingDepth() : GetOutletFootingDepth());
    }
    f.PlaceLabels();
}
