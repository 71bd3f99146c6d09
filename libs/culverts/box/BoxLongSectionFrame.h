// The frame every box culvert's longitudinal section draws in: the sheet origin and scales, the pipe's
// slope and its invert level at the road axis, the two mappings of a point given by its axial position u
// (metres along the pipe from the road axis, negative to the left) and its offset w normal to the pipe
// (positive up), and the pieces, strips, hidden lines and marks the sections are drawn with.
//
// Mapping A places parts above the invert: x = (u − w·s)/P, z = z0 + u·s/P + w·P; mapping B parts below
// it: x = (u − w·s)/P, z = z0 + (u·s + w)/P; the sheet point is (Xo + Kx·x, Yo + Ky·z).
#pragma once

#include "culverts/box/BoxLevelMarks.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgMaker.h"

#include <initializer_list>
#include <numbers>
#include <optional>
#include <utility>

struct TBoxLongFrame {
    TBoxLongFrame(TCulvertVariant& variant, TDwgMaker& maker) : Variant(variant), Maker(maker) {}

    TCulvertVariant& Variant;
    TDwgMaker& Maker;
    // Sheet origin, sheet millimetres per metre, the slope s and P = √(1 + s²), the invert level z0 at
    // the road axis and the slab thickness t of the pieces.
    double Xo = 0, Yo = 0, Kx = 0, Ky = 0, S = 0, P = 1, Z0 = 0, T = 0;
    // The outline array: emptied after each use.
    TPosArray Work;
    // The level marks of the drawing, once the frame is set.
    std::optional<TBoxLevelMarks> Marks;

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
    // A strip Length long along the pipe from u whose top lies Depth below the invert, Thickness thick,
    // hatched with pattern 1 at −45°.
    void Strip(double u, double depth, double length, double thickness) const;
    // A strip along the pipe from the cursor Fc of the foundation level Zf (the level at Fc = 0),
    // Thickness thick, hatched with pattern 1 at −45°.
    void FoundationStrip(double zf, double fc, double length, double thickness) const;
    // A text with its sheet lines: a block mark over the pipe at u_m, H_m above the invert plus Wall,
    // with its shelf and its leaders to the roofs at Roofs.
    void BlockMark(const QString& text, double um, double hm, double wall, std::initializer_list<double> roofs);
    // A foundation mark under the foundation at the cursor Fc (level Zf at Fc = 0), Depth being the
    // foundation depth, with its shelf and its leaders from the foundation at Points.
    void FoundationMark(const QString& text, double zf, double fc, double depth, std::initializer_list<double> points);
    // The foundation under the sections once the right end section is drawn, the cursor Fc (level Zf at
    // Fc = 0) standing after it: a prefabricated foundation (Basis 1) gets its last 2.01 m strip 0.03 on
    // unless the right wings stay; a monolithic one (Basis 3) one 0.4 m strip between the heads, or in a
    // reconstruction one strip for each new part whose wings do not stay, G being the joint gap.
    void FoundationUnderSections(TReconstructingCulvertVariant& v, int32_t basis, double zf, double& fc, bool leftWingsKept,
                                 bool rightWingsKept, double g) const;
};
