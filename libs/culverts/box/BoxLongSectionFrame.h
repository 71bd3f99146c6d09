// The frame every box culvert's longitudinal section draws in: the sheet origin and scales, the pipe's
// slope and its invert level at the road axis, the two mappings of a point given by its axial position u
// (metres along the pipe from the road axis, negative to the left) and its offset w normal to the pipe
// (positive up), and the pieces, strips, hidden lines and marks the sections are drawn with.
//
// Mapping A places parts above the invert: x = (u − w·s)/P, z = z0 + u·s/P + w·P; mapping B parts below
// it: x = (u − w·s)/P, z = z0 + (u·s + w)/P; the sheet point is (Xo + Kx·x, Yo + Ky·z).
#pragma once

#include "culverts/box/BoxDrawingSupport.h"
#include "culverts/box/BoxLevelMarks.h"
#include "culverts/model/CulvertsTextMover.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgMaker.h"

#include <functional>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <utility>

// The block marks a box long section writes over its sections: the first link of a 3.02 m section, its
// 2.0 m link (holes up to 2.5 m wide) and the first link of a 4.03 m section; and the precast foundation
// mark of a 3.02 m section.
struct TBoxSectionMarks {
    QString First3, Second3, First4, Foundation3;
};

struct TBoxLongFrame {
    // First: the view's first entity in the maker's block (where the view's text guard started).
    TBoxLongFrame(TCulvertVariant& variant, TDwgMaker& maker, int32_t first)
        : Variant(variant), Maker(maker), First(first) {}

    TCulvertVariant& Variant;
    TDwgMaker& Maker;
    int32_t First;
    // Sheet origin, sheet millimetres per metre, the slope s and P = √(1 + s²), the invert level z0 at
    // the road axis and the slab thickness t of the pieces.
    double Xo = 0, Yo = 0, Kx = 0, Ky = 0, S = 0, P = 1, Z0 = 0, T = 0;
    // The view's frame as the inherited section left it.
    TCadFrame View;
    // The outline array: emptied after each use.
    TPosArray Work;
    // The level marks of the drawing, once the frame is set.
    std::optional<TBoxLevelMarks> Marks;
    // The block and foundation marks written so far, set by PlaceLabels.
    culvertsheet::TShelfLabels Labels;

    // Sets the sheet scales (Kx, Ky from ScaleH, ScaleV), the slope (S, P) and the origin (Xo, Yo) of the
    // inherited section in its frame Rect: the leftmost of the existing ground's first point and the left
    // end with the channel pitching beyond it, the highest design-ground point, and the section's margins.
    // The culvert must have design-ground points.
    void SetUp(const TCadFrame& rect, double scaleH, double scaleV);
    // The five hidden lines of the footing under a head from its Inner end (at the pipe) to its Outer end:
    // the footing's bottom H1 + Footing and its top H1 below the invert, its inner side up to the invert,
    // its outer side up from its top, and its 1:0.75 toe reaching 0.75 · Footing beyond the outer end;
    // lines along the pipe run from right to left.
    void HeadFootingLines(double inner, double outer, double footing, double h1) const;
    // Sets the level marks up with the section's own axis exclusion and first-mark rule.
    void StartMarks(std::optional<double> axisExclusion = std::nullopt,
                    std::optional<double> previous = std::nullopt) {
        Marks.emplace(Variant, Maker, Xo, Yo, Kx, Ky, P, axisExclusion, previous);
    }
    void Mark(double u) {
        if (Marks)
            Marks->Draw(u);
    }

    TCadPos A(double u, double w) const { return {Xo + Kx * (u - w * S) / P, Yo + Ky * (Z0 + u * S / P + w * P)}; }
    TCadPos B(double u, double w) const { return {Xo + Kx * (u - w * S) / P, Yo + Ky * (Z0 + (u * S + w) / P)}; }
    // Mapping A around another level: the invert level Level at u = 0.
    TCadPos AAt(double level, double u, double w) const {
        return {Xo + Kx * (u - w * S) / P, Yo + Ky * (level + u * S / P + w * P)};
    }

    // A closed outline (mapping A), hatched with a built-in Pattern at scale 0.4 and Angle when Pattern
    // is not 0.
    void Outline(std::initializer_list<std::pair<double, double>> points, int32_t pattern = 0,
                 double angle = std::numbers::pi / 4) {
        Work.Clear();
        for (const auto& [u, w] : points)
            Work.AddPos(A(u, w));
        Maker.Polyline(Work, true, 0);
        if (pattern)
            Maker.Hatch(Work, pattern, 0.4, angle);
        Work.Clear();
    }
    // Appends points (mapping B) to a list.
    void Append(TPosArray& list, std::initializer_list<std::pair<double, double>> points) const {
        for (const auto& [u, w] : points)
            list.AddPos(B(u, w));
    }
    // A hidden line (mapping B): dashes of 2 mm with gaps of 1 mm.
    void Hidden(double u1, double w1, double u2, double w2) const;
    // A piece of length L and inner height H at u: its bottom slab down from the invert and its roof slab
    // from H up, both T thick and hatched, and its outline; then the level mark at its centre.
    void Piece(double u, double length, double height);
    // The same piece with slabs Slab thick.
    void Piece(double u, double length, double height, double slab);
    // A strip Length long along the pipe from u whose top lies Depth below the invert, Thickness thick,
    // hatched with pattern 1 at −45°.
    void Strip(double u, double depth, double length, double thickness) const;
    // A strip along the pipe from the cursor Fc of the foundation level Zf (the level at Fc = 0),
    // Thickness thick, hatched with pattern 1 at −45°.
    void FoundationStrip(double zf, double fc, double length, double thickness) const;
    // Sets the block and foundation marks written so far clear of the section's strokes and texts
    // (culvertsheet::TShelfLabels, placed within the view); the section calls it once all its outlines are drawn. The callouts, level marks and
    // dimensions the view noted for its end are then placed (as its text guard would place them), and a
    // block mark whose text or leaders they came to lie on goes again the least way that clears it
    // (culvertsheet::TShelfLabels::PlaceAgain).
    void PlaceLabels();
    // A text with its sheet lines: a block mark over the pipe at u_m, H_m above the invert plus Wall,
    // with its shelf and its leaders to the roofs at Roofs.
    void BlockMark(const QString& text, double um, double hm, double wall, std::initializer_list<double> roofs);
    // The same mark with its leaders to roofs Roof above the invert.
    void BlockMark(const QString& text, double um, double hm, double wall, std::initializer_list<double> roofs,
                   double roof);
    // A foundation mark under the foundation at the cursor Fc (level Zf at Fc = 0), Depth being the
    // foundation depth, Lines text heights lower, with its shelf and its leaders from the foundation at
    // Points.
    void FoundationMark(const QString& text, double zf, double fc, double depth, std::initializer_list<double> points,
                        double lines = 2);
    // The footing under a head's end block whose outer face stands at U (the left end when Left, else the
    // right), added to the bedding outline Footing (the left footing starts it, the right one closes and
    // hatches it): down to the deeper of Depth and Frost + 0.25 m over Length from the face, rising on a
    // 1:0.75 slope to BedBottom at most Reach from the face, and 1 m in under the block down to the bottom
    // of the block's foundation (1.5 m thick, its top Gap + Slab below the invert), with that foundation,
    // the hidden line of its bottom and the slope text "1:0.75" at the slope's foot (at the slope's full
    // reach when TextAtFullReach, else where Reach cuts it).
    void EndFooting(bool left, double u, double depth, double length, double slab, double gap, double frost,
                    double reach, bool textAtFullReach, TPosArray& footing, double bedTop, double bedBottom);
    // The start links between a head's end block and the sections from the cursor U, which moves past
    // them: two tall 1.0 m links 2.5 m high (slabs TallSlab) when Tall, else one 2.0 m link 2.0 m high
    // (slabs of the frame), each with its level mark; then their block mark, the tall links' TallMark
    // above the invert, with leaders to their roofs.
    void StartLinks(double& u, bool tall, double tallSlab, const QString& mark, double tallMark, double wall);
    // The sections of the variant's layout from the cursor U (the foundation cursor Fc, level Zf at Fc =
    // 0), both moving past them, for holes Width wide: each 3.02 m section a 1.0 m link and two more
    // (above 2.5 m wide) or a 2.0 m link, each 4.03 m section four 1.0 m links or two 2.0 m links, Height
    // their clear height (Roof that of the first link's roof), with the level marks and the first
    // section's block marks of each record. A precast foundation (Basis 1) lays two 1.5 m blocks under a
    // 3.02 m section and what Foundation4 lays under a 4.03 m one (the cursor and whether it is the
    // record's first section). In a reconstruction the left new part ends at the middle of the list: the
    // bedding in Footing is closed down to BedBottom and up to BedTop and hatched, and the right part
    // starts behind the retained pipe (less the portal when the right portal stays), G being the joint gap.
    void Sections(TReconstructingCulvertVariant& v, int32_t basis, double width, double height, double roof,
                  double wall, double zf, double depth, double& u, double& fc, TPosArray& footing,
                  double bedTop, double bedBottom, bool rightPortalKept, double g,
                  const TBoxSectionMarks& marks,
                  const std::function<void(double& fc, bool first)>& foundation4);
    // The foundation under the sections once the right end section is drawn, the cursor Fc (level Zf at
    // Fc = 0) standing after it: a prefabricated foundation (Basis 1) gets its last 2.01 m strip 0.03 on
    // unless the right portal stays; a monolithic one (Basis 3) one 0.4 m strip between the heads, or in a
    // reconstruction one strip for each new part whose portal does not stay, G being the joint gap.
    void FoundationUnderSections(TReconstructingCulvertVariant& v, int32_t basis, double zf, double& fc,
                                 bool leftPortalKept, bool rightPortalKept, double g) const;
};
