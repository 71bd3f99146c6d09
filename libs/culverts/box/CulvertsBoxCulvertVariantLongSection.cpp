// The longitudinal section of the box culvert in its ordinary build, and the footing and structure-height
// accessors of both builds.
#include "culverts/box/BoxCulvertMessages.h"
#include "culverts/box/BoxDrawingSupport.h"
#include "culverts/box/BoxLongSectionFrame.h"
#include "culverts/box/BoxOrdinaryHeadRow.h"
#include "culverts/box/CulvertsBoxCulvertVariant.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsKeptParts.h"
#include "culverts/model/CulvertsTextMover.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Draws the ordinary build's longitudinal section on top of the inherited one, and derives the
// footing sizes, foundation levels and structure heights of both heads from their head types. The
// drawing runs from left to right on two cursors, u along the invert and fc along the foundation
// line under it; each part starts where the one before it left them. The bedding outline is also
// handed on, from the left footing through the sections to the right footing, so these steps can't
// change places. In a reconstruction the kept head parts are still outlined, but get no new
// footing, start sections or pad.
constexpr double Eps = 0.001;

} // namespace

// ------------------------------------------------------------------------------------- accessors

double TBoxCulvertVariant::FootingLength(int32_t headType) {
    // The row is sized to end just behind the 8-byte value read: 108 bytes in a severe climate,
    // else 60.
    const int32_t offset = FSevereClimate ? 100 : 52;
    TLibraryRow row(offset + 8);
    FindHeadRecord(row, headType, true);
    return row.Metres(offset) + (FSevereClimate ? 1.4 : 0.0);
}

double TBoxCulvertVariant::FootingDepth(int32_t headType) {
    const int32_t offset = FSevereClimate ? 44 : 60;
    TLibraryRow row(offset + 8);
    FindHeadRecord(row, headType, true);
    // A severe climate adds 3.12 m to the row's value, so 1.20 m in the row gives a depth of 4.32
    // m.
    return row.Metres(offset) + (FSevereClimate ? 0.02 + 3 + 0.1 : 0.0);
}

double TBoxCulvertVariant::GetInletFootingLength() {
    return FootingLength(FInletHeadType);
}

double TBoxCulvertVariant::GetOutletFootingLength() {
    return FootingLength(FOutletHeadType);
}

double TBoxCulvertVariant::GetInletFootingDepth() {
    return FootingDepth(FInletHeadType);
}

double TBoxCulvertVariant::GetOutletFootingDepth() {
    return FootingDepth(FOutletHeadType);
}

// Both builds draw each head's footing its footing depth under the invert (the northern build's deep
// footing, the ordinary one's under the end block) and no wall under it; the ordinary build takes it 0.25 m
// under a deeper frost, the northern one draws its deep footing at its depth whatever the frost.
double TBoxCulvertVariant::GetInletFoundationDepth() {
    return FootingLevel(GetUpperHeadLevel(), GetInletFootingDepth(), !SevereClimate());
}

double TBoxCulvertVariant::GetOutletFoundationDepth() {
    return FootingLevel(GetLowerHeadLevel(), GetOutletFootingDepth(), !SevereClimate());
}

double TBoxCulvertVariant::StructureHeight(int32_t headType) {
    // A 2.0 m hole with head type 1 and a 0.2 m wall gives 2.0 + 0.5 + 0.2 + 0.4 = 3.1 m; with
    // another head type the 0.5 falls away and it is 2.6 m.
    return 2.0 + ((GetHoleWidth() > 2.5 || headType == 1) ? 0.5 : 0.0) + GetWallThickness() + 0.4;
}

double TBoxCulvertVariant::GetInletStructureHeight() {
    return StructureHeight(FInletHeadType);
}

double TBoxCulvertVariant::GetOutletStructureHeight() {
    return StructureHeight(FOutletHeadType);
}

// ------------------------------------------------------------------------------ longitudinal section

void TBoxCulvertVariant::DrawLongSectionOrdinary(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                                 double scaleH, double scaleV) {
    // Counted before the inherited section draws, so that it is the index of the first entity this
    // section adds to the block.
    const int32_t first = maker.Block ? maker.Block->Entities().Count() : 0;
    TReconstructingCulvertVariant::DrawLongSection(maker, rect, left, top, scaleH, scaleV);
    TCulvert* culvert = GetCulvertObject();
    // The inherited section is already drawn here; without a culvert or ground rows it stays as
    // the whole result.
    if (!culvert || culvert->FgSection().RowCount() == 0)
        return;

    TBoxLongFrame f(*this, maker, first);
    f.SetUp(rect, scaleH, scaleV);
    // Z0 and T must be set before the constants below copy them and before anything is drawn from
    // the frame.
    f.Z0 = GetChannel();
    f.T = GetInletHeadDimension();
    const double s = f.S, P = f.P, t = f.T, W = GetHoleWidth(), g = GetJointGap();
    const double wall = GetWallThickness(), depth = GetFoundationDepth();
    const double frost = culvert->FrostZone();
    const int32_t b = FBasisType;
    // With a positive gradient the invert climbs to the right, so the outlet head stands at the
    // left. A level culvert counts as not rising and has its inlet there.
    const bool rising = s > 0;
    const bool recon = IsReconstruction();
    const int32_t leftType = rising ? FOutletHeadType : FInletHeadType;
    const int32_t rightType = rising ? FInletHeadType : FOutletHeadType;

    f.StartMarks();

    TLibraryRow leftRow(boxrow::OrdinaryHeadRowSize), rightRow(boxrow::OrdinaryHeadRowSize);
    FindHeadRecord(leftRow, leftType, true);
    FindHeadRecord(rightRow, rightType, true);
    const boxrow::TOrdinaryHead L(leftRow), R(rightRow);
    // Outside a reconstruction the flags are false without the kept parts being asked for, so
    // every part is drawn as new.
    const bool leftWingBlockKept = recon && WingBlockKept(*this, true),
               rightWingBlockKept = recon && WingBlockKept(*this, false);
    const bool leftPortalKept = recon && PortalBlockKept(*this, true),
               rightPortalKept = recon && PortalBlockKept(*this, false);

    // u0 is the outer end of the left head. The foundation line lies 0.01 + t under the invert,
    // square to the slope, which shifts its cursor along the pipe: with t = 0.2 and a slope of
    // 0.02 by about 0.004 m.
    const double u0 = -GetInletEndOffset();
    double fc = u0 + (0.01 + t) * s / P;
    const double zf = f.Z0 - (0.01 + t) / P;
    // The bedding's top and bottom under the invert.
    const double bedTop = b / 10.0 + 0.11 + t, bedBottom = b / 10.0 + 0.21 + t;
    // Gathers the bedding outline across the calls below; it must outlive them and not be cleared
    // in between.
    TPosArray footing;
    // A concrete pad 0.3 m thick. Its top is 0.01 above the foundation line, which brings it up to
    // the underside of the head's slab, t under the invert.
    auto pad = [&](double from, double length) {
        TPosArray points;
        for (const auto& [u, w] :
             {std::pair{from, 0.01}, std::pair{from, -0.29}, std::pair{from + length, -0.29}, std::pair{from + length, 0.01}})
            points.AddPos(f.AAt(zf, u, w));
        HatchConcrete(maker, points);
    };
    // Foundation types other than 1 and 3 have no entry in the pipe row and get an empty mark.
    auto pipeMark = [&](const TLibraryRow& row) {
        return b == 1 ? boxrow::PipeMark(row, 0) : b == 3 ? boxrow::PipeMark(row, 3) : QString();
    };

    // The left head.
    {
        const double A = L.Length, B = L.WallHeight, C = L.Step, H1 = L.Top - L.WallHeight, C1 = 0.75 * C;
        // The top falls from the wall height, held for 0.5 m at the inner end, to 0.2 at the outer
        // end. Pattern 3 marks a kept part, here and in the blocks below.
        f.Outline({{u0, 0}, {u0 + A, 0}, {u0 + A, B}, {u0 + A - 0.5, B}, {u0, 0.2}},
                  leftWingBlockKept ? 3 : 0);
        f.HeadFootingLines(u0 + A, u0, C, H1);
        f.Outline({{u0, 0}, {u0, -t}, {u0 + A, -t}, {u0 + A, 0}}, 1);
        if (!leftWingBlockKept)
            pad(fc, A);
        // Advances for a kept head too, or the foundation would fall behind the pipe.
        fc += A;
    }
    double u = u0 + L.Length;

    // The left footing.
    if (!leftPortalKept)
        f.EndFooting(true, u, FootingDepth(leftType), FootingLength(leftType), L.WingSlab, 0.01, frost,
                     recon ? -u - GetLeftKeptLength() : std::numeric_limits<double>::infinity(), false, footing,
                     bedTop, bedBottom);

    // The left wing block.
    fc += 1.03;
    {
        // The same rule as in StructureHeight: the block's top edge comes out at Hb + D + 0.4,
        // with the slab thickness from the head row in place of the wall thickness.
        const double Hb = (W > 2.5 || leftType == 1) ? 2.5 : 2.0, D = L.WingSlab;
        f.Outline({{u, 0}, {u + 1, 0}, {u + 1, Hb}, {u, Hb}}, leftPortalKept ? 3 : 0);
        f.Outline({{u, 0}, {u + 1, 0}, {u + 1, -D}, {u, -D}}, 1);
        // The slab over the hole with its parapet, 0.4 wide and 0.4 high, on the side of the head;
        // the right block mirrors it.
        f.Outline({{u, Hb}, {u + 1, Hb}, {u + 1, Hb + D}, {u + 0.4, Hb + D}, {u + 0.4, Hb + D + 0.4}, {u, Hb + D + 0.4}},
                  1);
        u += 1;
    }

    // The start sections next to a wing block: two 1.0 pieces 2.5 high, or one 2.0 piece 2.0 high.
    auto startSections = [&](int32_t headType) {
        TLibraryRow pipe(boxrow::PipeRowSize);
        // Pipe row 1 is taken just for a hole narrower than 3.0 made tall by head type 1. A 3.0 m
        // hole is tall as well but uses row 0, as does a 2.0 m hole with another head type.
        const bool tall = W > 3.0 - Eps || headType == 1;
        FindPipeRecord(pipe, tall && W < 3.0 - Eps ? 1 : 0);
        f.StartLinks(u, tall, t, pipeMark(pipe), 2.5, wall);
    };
    if (!leftPortalKept) {
        startSections(leftType);
        // Only the precast foundation has a strip of its own here; for the other types fc stays
        // behind u.
        if (b == 1) {
            f.FoundationStrip(zf, fc, 2.01, 0.2);
            fc += 2.04;
        }
    }

    // The sections: a 4.03 m section on the precast foundation lies on blocks of 0.5, 1.5, 0.5 and 1.5 m.
    TLibraryRow foundation(boxrow::FoundationRowSize);
    FindFoundationRecord(foundation);
    // Picks between the two entries of one section length by foundation type; any other type
    // leaves the mark empty.
    auto sectionMark = [&](int32_t prefab, int32_t monolith) {
        return b == 1 ? boxrow::FoundationMark(foundation, prefab)
                      : b == 3 ? boxrow::FoundationMark(foundation, monolith) : QString();
    };
    const double H = W > 2.5 ? 2.5 : 2.0;
    const TBoxSectionMarks marks{sectionMark(0, 3), sectionMark(1, 4), sectionMark(5, 8),
                                 boxrow::FoundationMark(foundation, 2)};
    f.Sections(*this, b, W, H, H, wall, zf, depth, u, fc, footing, bedTop, bedBottom, rightPortalKept, g,
               marks, [&](double& fc, bool first) {
                   // The steps add up to 0.51 + 1.51 + 0.51 + 1.5 = 4.03 m, the length of the
                   // section. The last block therefore goes without the 0.01 gap, and a change to
                   // one step must be made up in another.
                   f.FoundationStrip(zf, fc, 0.5, 0.2);
                   fc += 0.51;
                   // Marked once, on the first section. The cursor has already passed the block,
                   // so stepping back 0.25 puts the leader near the middle of its 0.5 m; the 1.5 m
                   // block below takes 0.75 likewise.
                   if (first)
                       f.FoundationMark(boxrow::FoundationMark(foundation, 6), zf, fc, depth, {fc - 0.25});
                   f.FoundationStrip(zf, fc, 1.5, 0.2);
                   fc += 1.51;
                   if (first)
                       f.FoundationMark(boxrow::FoundationMark(foundation, 7), zf, fc, depth, {fc - 0.75});
                   f.FoundationStrip(zf, fc, 0.5, 0.2);
                   fc += 0.51;
                   f.FoundationStrip(zf, fc, 1.5, 0.2);
                   fc += 1.5;
               });

    // The right start sections and wing block.
    if (!rightPortalKept)
        startSections(rightType);
    {
        const double Hb = (W > 2.5 || rightType == 1) ? 2.5 : 2.0, D = R.WingSlab;
        f.Outline({{u, 0}, {u + 1, 0}, {u + 1, Hb}, {u, Hb}}, rightPortalKept ? 3 : 0);
        f.Outline({{u, 0}, {u + 1, 0}, {u + 1, -D}, {u, -D}}, 1);
        f.Outline({{u, Hb}, {u + 1, Hb}, {u + 1, Hb + D + 0.4}, {u + 0.6, Hb + D + 0.4}, {u + 0.6, Hb + D}, {u, Hb + D}},
                  1);
        // From here u is the inner end of the right head, the point the footing and the head are
        // set from.
        u += 1;
    }

    // The foundation under the sections.
    f.FoundationUnderSections(*this, b, zf, fc, leftPortalKept, rightPortalKept, g);

    // The right footing, closing the bedding that runs from the left footing or the retained pipe.
    if (!rightPortalKept)
        f.EndFooting(false, u, FootingDepth(rightType), FootingLength(rightType), R.WingSlab, 0.01, frost,
                     recon ? u - GetRightKeptLength() : std::numeric_limits<double>::infinity(), false, footing,
                     bedTop, bedBottom);

    // The right head. Its pad lies under it, wherever the foundation cursor of a monolithic foundation
    // stayed.
    {
        // The length comes from the setback of whichever head stands at the right, not from the
        // head row as on the left.
        const double A = rising ? GetInletHeadSetback() : GetOutletHeadSetback();
        // The height at the inner end is the hole's height plus the wall: 2.0 + 0.5 + 0.2 = 2.7 m
        // for a wide hole with a 0.2 m wall.
        const double HR = 2.0 + ((W > 2.5 || rightType == 1) ? 0.5 : 0.0) + wall;
        const double C = R.Step, H1 = R.Top - R.WallHeight, C1 = 0.75 * C;
        f.Outline({{u, 0}, {u + A, 0}, {u + A, 0.2}, {u + 0.5, HR}, {u, HR}}, rightWingBlockKept ? 3 : 0);
        // The inner end goes first and the outer end second, as for the left head, though here the
        // outer end is the greater u.
        f.HeadFootingLines(u, u + A, C, H1);
        f.Outline({{u, 0}, {u, -t}, {u + A, -t}, {u + A, 0}}, 1);
        if (!rightWingBlockKept)
            pad(u + (0.01 + t) * s / P, A);
    }
    // Comes last, once all the labels of the section have been gathered.
    f.PlaceLabels();
}
