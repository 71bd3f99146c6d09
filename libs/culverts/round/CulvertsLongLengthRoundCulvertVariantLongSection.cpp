// The long-length round pipe's longitudinal section: the two heads on their foundations, the socket
// links with their level marks, the foundation of the basis type under the links and the concrete bed.
//
// A point of the structure is given by its station st (metres along the tray from the road axis) and
// its offset below the tray line. Offsets in the pipe frame are stretched by Q = √(1 + i²) vertically
// (the heads' and walls' heights); normal offsets are perpendicular to the tray (socket steps, the bore,
// the hidden band and the foundation under the links). A point may carry both.
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsLongSectionOrigin.h"
#include "culverts/model/CulvertsKeptParts.h"
#include "culverts/round/CulvertsLongLengthRoundCulvertConstruction.h"
#include "culverts/round/CulvertsLongLengthRoundCulvertVariant.h"
#include "culverts/round/RoundCulvertGuids.h"
#include "culverts/round/RoundLevelMarks.h"
#include "culverts/round/RoundPitSlopeText.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace {

// Builds the longitudinal section from left to right along a running station s: left head, links,
// an optional kept stretch in the middle, right head. TLongFrame turns stations and offsets into
// sheet points for the structure's outlines. TBedOutline gathers the concrete bed meanwhile,
// because its top edge is known only as the links go by, and it is hatched once its loop is
// complete. The sign of the gradient decides which end of a link has the socket, and with it where
// the bed steps down and where the extra piece of pipe goes.
constexpr double Pi = std::numbers::pi;

// Head-row fields of the section beyond those the model reads.
constexpr int32_t WingFullHeightField = 92;
constexpr int32_t WallHeightField = 108;
constexpr int32_t BlockLengthField = 116;
constexpr int32_t SocketDiameterField = 156;

// A point: station, offset in the pipe frame, offset normal to the tray.
struct TPt {
    // M defaults to zero, so points of the heads are written with two numbers.
    double St, N, M = 0;
};

// The sheet frame of the section.
struct TLongFrame {
    double X0, Y0, Kx, Ky, L0, I, Q;
    TCadPos At(const TPt& p) const {
        // Positive offsets go down and negative ones up; on a slope both also shift the point
        // sideways, to stay square to the tray. On a level tray with L0 = 2 an offset of 0.2 lands
        // at Y0 + 1.8 · Ky.
        return {X0 + Kx * (p.St + (p.N + p.M) * I) / Q, Y0 + Ky * (L0 + p.St * I / Q - p.N * Q - p.M / Q)};
    }
};

// The bed outline: points added at its end, and the links' undersides taken in at its front. The front
// is kept in the order it was taken and turned round once when the outline is drawn, so that each
// point taken stands before all taken earlier.
class TBedOutline {
public:
    void Add(const TCadPos& p) { FBack.push_back(p); }
    void AddFront(const TCadPos& p) { FFront.push_back(p); }
    bool Empty() const { return FFront.empty() && FBack.empty(); }
    void Clear() {
        FFront.clear();
        FBack.clear();
    }
    // Turns the front round and then adds the back: with a, b, c taken at the front and d, e at
    // the back, the loop is c, b, a, d, e. Link undersides collected from left to right thus run
    // right to left and meet the left end of the back.
    void Join(TPosArray& points) const {
        points.Clear();
        for (auto p = FFront.rbegin(); p != FFront.rend(); ++p)
            points.AddPos(*p);
        for (const TCadPos& p : FBack)
            points.AddPos(p);
    }

private:
    std::vector<TCadPos> FFront, FBack;
};

} // namespace

// Draws one link in section as two hatched walls, lower and upper, and an unhatched outline of the
// bore between them. Its station st is the left end of the barrel, and the socket reaches e beyond
// the barrel, at the right end for a gradient of zero or more and at the left end for a negative
// one. The caller must leave room for that overhang.
void TLongLengthRoundCulvertVariant::DrawLink(TDwgMaker& maker, double x0, double y0, double kx, double ky,
                                              double l0, double i, double st, double t, double length,
                                              double d, double e, double b) {
    const TLongFrame f{x0, y0, kx, ky, l0, i, std::sqrt(1 + i * i)};
    const double l = length;
    TPosArray points;
    auto outline = [&](std::initializer_list<TPt> pts, bool hatch) {
        points.Clear();
        for (const TPt& p : pts)
            points.AddPos(f.At(p));
        maker.Polyline(points, true, 0);
        if (hatch)
            maker.Hatch(points, 1, 0.4, Pi / 4);
    };
    const double top = -(d + t);
    if (i >= 0) {
        // The lower wall: its outer face slopes down by b over the last e of the barrel, runs on e
        // past the end, and returns to the barrel's own end, leaving the socket's inside open for
        // the next link.
        outline({{st, 0},
                 {st, t},
                 {st + l - e, t},
                 {st + l, t, b},
                 {st + l + e, t, b},
                 {st + l + e, t},
                 {st + l, t},
                 {st + l, 0}},
                true);
        outline({{st, top},
                 {st + l - e, top},
                 {st + l, top, -b},
                 {st + l + e, top, -b},
                 {st + l + e, top},
                 {st + l, top},
                 {st + l, 0, -d},
                 {st, 0, -d}},
                true);
    } else {
        // The mirrored wall for a falling gradient: the socket starts e before st and slopes back
        // to the barrel's face at st + e.
        outline({{st, 0},
                 {st, t},
                 {st - e, t},
                 {st - e, t, b},
                 {st, t, b},
                 {st + e, t},
                 {st + l, t},
                 {st + l, 0}},
                true);
        outline({{st, top},
                 {st - e, top},
                 {st - e, top, -b},
                 {st, top, -b},
                 {st + e, top},
                 {st + l, top},
                 {st + l, 0, -d},
                 {st, 0, -d}},
                true);
    }
    outline({{st, 0}, {st + l, 0}, {st + l, 0, -d}, {st, 0, -d}}, false);
}

void TLongLengthRoundCulvertVariant::DrawLongSection(TDwgMaker& maker, TCadFrame& rect, double left,
                                                     double top, double scaleH, double scaleV) {
    const TViewTextClearance clearance(maker, rect);
    // When the base section reports false, nothing is added to it.
    if (!DrawLongSectionBase(maker, rect, left, top, scaleH, scaleV))
        return;

    const double kx = scaleH * 1000, ky = scaleV * 1000;
    // The gradient comes in thousandths: 5 becomes 0.005. Q is the length of the slope per metre
    // of horizontal distance.
    const double i = GetGradient() / 1000, Q = std::sqrt(1 + i * i);
    const double D = FHoleHeight, t = GetWallThickness(), F = GetFoundationDepth(), g = GetJointGap();
    // Stations count from the road axis, so the free end of the left wing has a negative station
    // for a positive inlet offset.
    const double s0 = -GetInletEndOffset();
    const int32_t basis = FBasisType;
    const double H = maker.TextHeight;

    // The origin the base drawing used.
    const TCadPos origin = LongSectionOrigin(*this, rect, kx, ky);
    const double X0 = origin.X, Y0 = origin.Y;

    TLibraryRow head(HeadRowSize);
    FindLongHeadRecord(head);
    const double Sh = head.Metres(WingLengthField), SH = head.Metres(StructureHeightField);
    const double Hw = head.Metres(WallHeightField), B = head.Metres(BlockLengthField);
    // The part of the wing that lies below the tray: its full height less the height above.
    const double w = head.Metres(WingFullHeightField) - Hw;
    const double E = head.Metres(SocketLengthField);
    const double b = (head.Metres(SocketDiameterField) - D) / 2 - head.Metres(WallThicknessField);
    const THeadFooting footing = HeadFooting();
    const double hf = footing.Depth, Lf = footing.Length, c = footing.Wedge;
    const QUuid kind = LongConstruction().GetClassGUID();
    const bool widePads = kind == roundguids::LongLengthRoundCulvertConstructions[0] ||
                          kind == roundguids::LongLengthRoundCulvertConstructions[5] ||
                          kind == roundguids::LongLengthRoundCulvertConstructions[6] ||
                          kind == roundguids::LongLengthRoundCulvertConstructions[7];
    // Length of pad at either end of a link, before the first foundation block and after the
    // second. It depends on the construction's class, and the block mark and the joint pads below
    // use it too.
    const double p = widePads ? 0.48 : 0.28;
    const double L0 = GetChannel();

    const bool recon = IsReconstruction();
    const bool leftWingBlockKept = recon && WingBlockKept(*this, true),
               leftPortalKept = recon && PortalBlockKept(*this, true);
    const bool rightWingBlockKept = recon && WingBlockKept(*this, false),
               rightPortalKept = recon && PortalBlockKept(*this, false);

    const TLongFrame f{X0, Y0, kx, ky, L0, i, Q};
    TPosArray work;
    TBedOutline bed;
    // Pattern 0 draws the contour without hatching. Kept parts get pattern 3 and new foundation
    // parts pattern 1, so the caller's pattern is what tells them apart.
    auto outline = [&](std::initializer_list<TPt> pts, int32_t pattern = 0, double angle = Pi / 4) {
        work.Clear();
        for (const TPt& pt : pts)
            work.AddPos(f.At(pt));
        maker.Polyline(work, true, 0);
        if (pattern)
            maker.Hatch(work, pattern, 0.4, angle);
        work.Clear();
    };
    // A pad under the links: normal offsets, cross-hatched with pattern 1.
    auto pad = [&](std::initializer_list<std::pair<double, double>> pts) {
        work.Clear();
        for (const auto& [st, m] : pts)
            work.AddPos(f.At({st, 0, m}));
        maker.Polyline(work, true, 0);
        maker.Hatch(work, 1, 0.4, -Pi / 4);
        maker.Hatch(work, 1, 0.4, Pi / 4);
        work.Clear();
    };
    auto dashedNormal = [&](double st1, double m1, double st2, double m2) {
        const TCadPos a = f.At({st1, 0, m1}), z = f.At({st2, 0, m2});
        DrawDashedLine(maker, a.X, a.Y, z.X, z.Y, 2, 1);
    };
    // The buried part of a wing, hidden behind the ground: w deep with a 0.1 m layer beneath, over
    // one wing length from the given station.
    auto hiddenBand = [&](double from) {
        dashedNormal(from, 0, from, w + 0.1);
        dashedNormal(from + Sh, 0, from + Sh, w + 0.1);
        dashedNormal(from, w, from + Sh, w);
        dashedNormal(from, w + 0.1, from + Sh, w + 0.1);
    };
    // Hatches the gathered loop and empties it, which lets a reconstruction fill a separate bed on
    // either side of the kept pipe. No contour is drawn round it.
    auto fillBed = [&] {
        bed.Join(work);
        HatchConcrete(maker, work);
        work.Clear();
        bed.Clear();
    };
    auto text = [&](int32_t align, const QString& s, const TCadPos& at, double angle) {
        maker.TextEx(align, s, at.X, at.Y, H, angle, 1, 0);
    };
    const QString oneToOne = QStringLiteral("1:1");
    // The socket step of the bed at a head end: only for the pipe without foundation, at the end the
    // last link's socket stands out at.
    auto bedDepth = [&](bool socketHere) { return basis == 0 ? F - 0.3 + (socketHere ? b : 0) : F - 0.1; };
    // Depth of the bed's top where it ends at the kept pipe. With F = 0.9 it is 0.6 for basis 0
    // and 0.8 otherwise.
    const double bedEdge = basis == 0 ? F - 0.3 : F - 0.1;

    // Marks: the link mark over a link, and the foundation blocks' mark under a link.
    auto sheetX = [&](double st) { return X0 + kx * st; };
    // The text stands two text heights above the pipe's top at station sl, and its leader comes
    // down to the pipe's top at sm.
    auto linkMark = [&](const QString& s, double sl, double sm) {
        const double xt = sheetX(sl), yt = Y0 + ky * (L0 + i * sl + D + t) + 2 * H;
        maker.Text(s, xt, yt);
        maker.Line(xt, yt - 0.5, xt + maker.TextWidth(s), yt - 0.5);
        maker.Line(xt, yt - 0.5, sheetX(sm), Y0 + ky * (L0 + i * sm + D + t));
    };
    // One mark serves both blocks of a link, so two leaders fan out from it to the blocks'
    // middles, at half and one and a half block lengths past the pad.
    auto blockMark = [&](const QString& s, double st, double l) {
        const double sb = st + l - p, yb = Y0 + ky * (L0 + i * sb - t - 0.38) - 2 * H;
        maker.Text(s, sheetX(sb) + 1, yb + 1);
        maker.Line(sheetX(sb), yb, sheetX(sb) + maker.TextWidth(s) + 2, yb);
        for (const double sm : {st + p + B / 2, st + p + 3 * B / 2})
            maker.Line(sheetX(sm), Y0 + ky * (L0 + i * sm - t - 0.13), sheetX(sb), yb);
    };

    // The left head.
    outline({{s0, 0}, {s0 + Sh, 0}, {s0 + Sh, -Hw}, {s0 + Sh - 0.4, -Hw}, {s0, -0.2}},
            leftWingBlockKept ? 3 : 0);
    hiddenBand(s0);
    outline({{s0, 0}, {s0, 0.2}, {s0 + Sh, 0.2}, {s0 + Sh, 0}}, 1);
    // A kept portal needs no new bed on this side, and the outline then stays empty here.
    if (!leftPortalKept) {
        // With a negative gradient the first link's socket lies at this head, so the bed starts
        // lower by the socket's step.
        const double d = bedDepth(i < 0);
        // The order matters: the points start at the bed's top beside the portal, pass under the
        // portal's footing and the wing's slab, follow the pit's side to the bottom and end at the
        // level F. The links' undersides join before the first point, and the rest of the bottom
        // follows the last. The step from hf to F runs 0.75 of its height: 1.5 to 0.9 takes 0.45
        // m.
        for (const TPt& pt : std::initializer_list<TPt>{{s0 + Sh + 0.35, d},
                                                        {s0 + Sh + 0.35, 0.87},
                                                        {s0 + Sh + 0.7, 0.87},
                                                        {s0 + Sh + 0.7, 1.22},
                                                        {s0 + Sh, 1.22},
                                                        {s0 + Sh, 0.2},
                                                        {s0, 0.2},
                                                        {s0 - c, 0.2 + c},
                                                        {s0, hf},
                                                        {s0 + Sh + Lf, hf},
                                                        {s0 + Sh + Lf + 0.75 * (hf - F), F}})
            bed.Add(f.At(pt));
        const TCadPos a = f.At({s0, 0.2}), m = f.At({s0 - c, 0.2 + c}), z = f.At({s0, hf});
        text(1, oneToOne, {(a.X + m.X) / 2 - 1, (a.Y + m.Y) / 2 + 1}, 45);
        text(1, oneToOne, {(m.X + z.X) / 2 - H / 2 - 1, (m.Y + z.Y) / 2 - H / 2 - 1}, -45);
        roundsheet::PitSlopeText(maker, true, f.At({s0 + Sh + Lf + 0.75 * (hf - F), F}));
    }
    double s = s0 + Sh;
    outline({{s, 0}, {s + 0.35, 0}, {s + 0.35, -(SH - 0.45)}, {s, -(SH - 0.45)}}, leftPortalKept ? 3 : 0);
    // The portal's footing is L-shaped: 0.87 m down under the wall, with a toe towards the links
    // that goes down to 1.22 m.
    outline({{s, 0}, {s + 0.35, 0}, {s + 0.35, 0.87}, {s + 0.7, 0.87}, {s + 0.7, 1.22}, {s, 1.22}}, 1);
    outline({{s, -(SH - 0.45)},
             {s + 0.35, -(SH - 0.45)},
             {s + 0.35, -SH},
             {s, -SH},
             {s - 0.05, -(SH - 0.05)},
             {s - 0.05, -(SH - 0.4)},
             {s, -(SH - 0.4)}},
            1);
    // The portal's 0.35 m and a 0.01 m joint, the same step the plan takes.
    s += 0.36;
    // The level marks start with no previous mark: the first stands wherever it falls.
    TRoundLevelMarks marks(*this, maker, X0, Y0, kx, ky, i, true);

    TLibraryRow linkRow(LinkRowSize);
    FindLinkRecord(linkRow);
    const QString mark = GetLinkMark();
    const QString blockText = CharFieldToStr(
        reinterpret_cast<const uint8_t*>(linkRow.Bytes().constData()) + FoundationBlockMarkField, 15);
    const int32_t entries = int32_t(FSegments.size());
    // The mark goes over the first new link, with its text at three quarters of the length and the
    // leader to the middle. If the left portal is kept, the links after the kept pipe are marked
    // when they are reached.
    if (!leftPortalKept && entries > 0) {
        const double l0 = std::fabs(FSegments[0].Length);
        linkMark(mark, s + 0.75 * l0, s + l0 / 2);
    }
    // The piece of pipe that fills the socket of the link at the upper head: its outer face, and its
    // bore, which carries the tray between that head's portal wall and the link as a link's bore does.
    auto socketPiece = [&] {
        // Uses the current station and moves it on by E, so it has to be called exactly where the
        // piece belongs: before the first link for a negative gradient, after the last one
        // otherwise.
        outline({{s, 0, t}, {s + E, 0, t}, {s + E, 0, -(D + t)}, {s, 0, -(D + t)}});
        outline({{s, 0}, {s + E, 0}, {s + E, 0, -D}, {s, 0, -D}});
        s += E;
    };
    // In a reconstruction the piece is needed only if the left side has new links, that is, a
    // first entry with a count other than zero.
    if (i < 0 && (!recon || (entries > 0 && FSegments[0].Count != 0)))
        socketPiece();

    // The links.
    for (int32_t k = 0; k < entries; ++k) {
        const TCulvertSegment& entry = FSegments[size_t(k)];
        const double le = std::fabs(entry.Length);
        if (recon && k == entries / 2) {
            // Closes the bed left of the kept pipe: down at the end of the last new link, up to
            // the bed's top, then hatched. With a positive gradient that link's socket sticks out
            // by E, so the bed goes that much further.
            if (!bed.Empty()) {
                const double ea = i > 0 ? E : 0;
                bed.Add(f.At({s - g + ea, F}));
                bed.Add(f.At({s - g + ea, bedEdge}));
                fillBed();
            }
            // The kept length to the right of the road axis is itself a station, so s is set
            // outright rather than moved on. New links begin one joint past it; a kept portal
            // begins its own length before it.
            if (!rightPortalKept) {
                s = GetRightKeptLength() + g;
                linkMark(mark, s + 0.75 * le, s + le / 2);
            } else {
                s = GetRightKeptLength() - GetHeadPortalLength();
            }
            const double eb = i < 0 ? E : 0;
            // Opens the bed right of the kept pipe in the same loop order, from the top edge down
            // to F. With a negative gradient it starts E earlier, to take in the first link's
            // socket.
            bed.Add(f.At({s - g - eb, bedEdge}));
            bed.Add(f.At({s - g - eb, F}));
        }
        // The pad under the start of the entry's first link; later joints are covered by the pad
        // drawn with the link before them. It lies 0.01 m below the pipe and is 0.25 m thick: a
        // 0.1 m wall puts it from 0.11 to 0.36.
        if (basis == 1 && entry.Count != 0) {
            if (i > 0)
                pad({{s, 0.01 + t}, {s + p, 0.01 + t}, {s + p, 0.26 + t}, {s, 0.26 + t}});
            else
                pad({{s - E, 0.01 + t + b},
                     {s, 0.01 + t + b},
                     {s + E, 0.01 + t},
                     {s + p, 0.01 + t},
                     {s + p, 0.26 + t},
                     {s - E, 0.26 + t}});
        }
        for (int32_t j = 0; j < entry.Count; ++j) {
            const double l = le;
            const bool first = j == 0, last = j == entry.Count - 1;
            DrawLink(maker, X0, Y0, kx, ky, L0, i, s, t, l, D, E, b);
            marks.Draw(s + l / 2);
            if (basis == 0) {
                // Takes a point on the link's underside: m = 0 is the barrel and m = b the socket.
                // Calls must go from left to right, because the outline reverses them when it is
                // joined.
                auto front = [&](double st, double m) { bed.AddFront(f.At({st, t, m})); };
                if (i > 0) {
                    front(s + l - E, 0);
                    front(s + l, b);
                    front(s + l + E, b);
                    // The step from the socket back up to the next barrel is left out after the
                    // last link: the right head's bed already starts at the socket's depth.
                    if (!last)
                        front(s + l + E, 0);
                } else {
                    // The mirror of the rule above: the first link's socket meets the left head's
                    // bed, which was started at the socket's depth.
                    if (!first)
                        front(s - E, 0);
                    front(s - E, b);
                    front(s, b);
                    front(s + E, 0);
                }
            } else if (basis == 1) {
                // Two blocks of length B stand under the link with 0.02 m between them and 0.01 m
                // between the first one and the pad.
                for (const double from : {s + p + 0.01, s + p + B + 0.03})
                    DrawHatchedStrip(maker, X0, Y0, kx, ky, L0 - (0.01 + t) * Q, i, from + (0.01 + t) * i, B,
                                     0.25, -Pi / 4);
                if (first)
                    blockMark(blockText, s, l);
                // Station where the pad after the second block starts. The steps below put the
                // link's end at m + p, which fits a link of 2 · p + 2 · B + 0.04: with p = 0.48
                // and B = 2 that is 5 m.
                const double m = s + p + 2 * B + 0.04, u = 0.01 + t, v = 0.26 + t;
                // Between two links the pad bridges the joint and is 2 · p + g long, stepped down
                // for the socket. Under the last link it stops near the link's end.
                if (i > 0 && !last)
                    pad({{m, u},
                         {m + p - E, u},
                         {m + p, u + b},
                         {m + p + E + 0.01, u + b},
                         {m + p + E + 0.01, u},
                         {m + 2 * p + g, u},
                         {m + 2 * p + g, v},
                         {m, v}});
                else if (i > 0)
                    pad({{m, u}, {m + p - E, u}, {m + p, u + b}, {m + p + E, u + b}, {m + p + E, v}, {m, v}});
                else if (!last)
                    pad({{m, u},
                         {m + p + g - E - 0.01, u},
                         {m + p + g - E - 0.01, u + b},
                         {m + p + g, u + b},
                         {m + p + g + E, u},
                         {m + 2 * p + g, u},
                         {m + 2 * p + g, v},
                         {m, v}});
                else
                    pad({{m, u}, {m + p, u}, {m + p, v}, {m, v}});
            } else if (basis == 3) {
                const double u = 0.01 + t, v = 0.31 + t;
                work.Clear();
                if (i > 0) {
                    // The slab under the previous link runs E past that link's end to carry its
                    // socket, so later slabs start E further on and do not overlap it. The first
                    // has no neighbour and starts at the link itself.
                    const double a = first ? 0 : E;
                    for (const auto& [st, m] :
                         std::initializer_list<std::pair<double, double>>{{s + a, u},
                                                                          {s + l - E, u},
                                                                          {s + l, u + b},
                                                                          {s + l + E, u + b},
                                                                          {s + l + E, v},
                                                                          {s + a, v}})
                        work.AddPos(f.At({st, 0, m}));
                } else {
                    // Here the sockets are on the left, so it is the slab's far end that is cut
                    // back by E to make way for the next link's slab; the last one runs to the
                    // link's end.
                    const double a = last ? 0 : E;
                    for (const auto& [st, m] :
                         std::initializer_list<std::pair<double, double>>{{s - E, u + b},
                                                                          {s, u + b},
                                                                          {s + E, u},
                                                                          {s + l - a, u},
                                                                          {s + l - a, v},
                                                                          {s - E, v}})
                        work.AddPos(f.At({st, 0, m}));
                }
                maker.Polyline(work, true, 0);
                maker.Hatch(work, 1, 0.4, -Pi / 4);
                work.Clear();
            }
            s += l + g;
        }
    }
    // Takes back the joint added after the last link, so that s is the end of the pipe.
    s -= g;
    // For a gradient of zero or more the last socket faces this head and is filled here. In a
    // reconstruction the second entry tells whether the right side has new links.
    if (i >= 0 && (!recon || (entries > 1 && FSegments[1].Count != 0)))
        socketPiece();
    s += 0.01;

    // The right head.
    outline({{s, 0}, {s + 0.35, 0}, {s + 0.35, -(SH - 0.45)}, {s, -(SH - 0.45)}}, rightPortalKept ? 3 : 0);
    outline({{s, 0.87}, {s - 0.35, 0.87}, {s - 0.35, 1.22}, {s + 0.35, 1.22}, {s + 0.35, 0}, {s, 0}}, 1);
    outline({{s, -SH},
             {s, -(SH - 0.45)},
             {s + 0.35, -(SH - 0.45)},
             {s + 0.35, -(SH - 0.4)},
             {s + 0.4, -(SH - 0.4)},
             {s + 0.4, -(SH - 0.05)},
             {s + 0.35, -SH}},
            1);
    // From here s is the portal's outer face, where the right wing begins.
    s += 0.35;
    if (!rightPortalKept) {
        const double d = bedDepth(i > 0);
        // Completes the loop begun at the left head or after the kept pipe: along the bottom to
        // hf, round the wing's slab and the portal's footing, and up to the bed's top, where the
        // last link's underside follows.
        for (const TPt& pt : std::initializer_list<TPt>{{s - Lf - 0.75 * (hf - F), F},
                                                        {s - Lf, hf},
                                                        {s + Sh, hf},
                                                        {s + Sh + c, 0.2 + c},
                                                        {s + Sh, 0.2},
                                                        {s, 0.2},
                                                        {s, 1.22},
                                                        {s - 0.7, 1.22},
                                                        {s - 0.7, 0.87},
                                                        {s - 0.35, 0.87},
                                                        {s - 0.35, d}})
            bed.Add(f.At(pt));
        // Must come after the links and the points above, since the loop is complete only now.
        fillBed();
        const TCadPos a = f.At({s + Sh, 0.2}), m = f.At({s + Sh + c, 0.2 + c}), z = f.At({s + Sh, hf});
        text(1, oneToOne, {(a.X + m.X) / 2 + 1, (a.Y + m.Y) / 2 + 1}, -45);
        text(1, oneToOne, {(m.X + z.X) / 2 + H / 2 + 1, (m.Y + z.Y) / 2 - H / 2 - 1}, 45);
        roundsheet::PitSlopeText(maker, false, f.At({s - Lf - 0.75 * (hf - F), F}));
    }
    // The mirror of the left wing: full height at the portal, falling to 0.2 m at the free end.
    outline({{s, 0}, {s + Sh, 0}, {s + Sh, -0.2}, {s + 0.4, -Hw}, {s, -Hw}}, rightWingBlockKept ? 3 : 0);
    hiddenBand(s);
    outline({{s, 0}, {s, 0.2}, {s + Sh, 0.2}, {s + Sh, 0}}, 1);
}
