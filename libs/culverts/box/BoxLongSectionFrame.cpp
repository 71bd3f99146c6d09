#include "culverts/box/BoxLongSectionFrame.h"

#include "culverts/model/CulvertsDrawPrimitives.h"

void TBoxLongFrame::Hidden(double u1, double w1, double u2, double w2) const {
    const TCadPos a = B(u1, w1), b = B(u2, w2);
    DrawDashedLine(Maker, a.X, a.Y, b.X, b.Y, 2, 1);
}

void TBoxLongFrame::Piece(double u, double length, double height) {
    Variant.DrawPipeSectionInLongSection(Maker, Xo, Yo, Kx, Ky, Z0, S, u, T, length, height);
    Mark(u + length / 2);
}

void TBoxLongFrame::Strip(double u, double depth, double length, double thickness) const {
    Variant.DrawHatchedStrip(Maker, Xo, Yo, Kx, Ky, Z0 - depth / P, S, u + depth * S / P, length, thickness,
                             -std::numbers::pi / 4);
}

void TBoxLongFrame::FoundationStrip(double zf, double fc, double length, double thickness) const {
    Variant.DrawHatchedStrip(Maker, Xo, Yo, Kx, Ky, zf, S, fc, length, thickness, -std::numbers::pi / 4);
}

void TBoxLongFrame::BlockMark(const QString& text, double um, double hm, double wall,
                              std::initializer_list<double> roofs) {
    const double h = Maker.TextHeight;
    const double x = Xo + Kx * um, y = Yo + Ky * (Z0 + um * S + wall + hm) + 2 * h;
    Maker.Text(text, x, y);
    Maker.Line(x, y - 0.5, x + Maker.TextWidth(text), y - 0.5);
    for (double uc : roofs)
        Maker.Line(x, y - 0.5, Xo + Kx * uc, Yo + Ky * (Z0 + uc * S + hm + wall));
}

void TBoxLongFrame::FoundationMark(const QString& text, double zf, double fc, double depth,
                                   std::initializer_list<double> points) {
    const double h = Maker.TextHeight;
    const double x = Xo + Kx * fc, y = Yo + Ky * (zf + fc * S - depth) - 2 * h;
    Maker.Text(text, x + 1, y + 1);
    Maker.Line(x, y, x + Maker.TextWidth(text) + 2, y);
    for (double uc : points)
        Maker.Line(Xo + Kx * uc, Yo + Ky * (zf + uc * S - 0.1), x, y);
}

void TBoxLongFrame::FoundationUnderSections(TReconstructingCulvertVariant& v, int32_t basis, double zf, double& fc,
                                            bool leftWingsKept, bool rightWingsKept, double g) const {
    const bool rising = S > 0;
    if (basis == 1) {
        if (!rightWingsKept) {
            fc += 0.03;
            FoundationStrip(zf, fc, 2.01, 0.2);
            fc += 2.04;
        }
    } else if (basis == 3) {
        if (!v.IsReconstruction()) {
            FoundationStrip(zf, fc, v.GetTotalLength() - v.GetInletHeadSetback() - v.GetOutletHeadSetback() - 2.06, 0.4);
        } else {
            if (!leftWingsKept)
                FoundationStrip(zf, fc,
                                v.GetInletEndOffset() - v.GetLeftKeptLength() -
                                    (rising ? v.GetOutletHeadSetback() : v.GetInletHeadSetback()) - 1.06,
                                0.4);
            if (!rightWingsKept)
                FoundationStrip(zf, v.GetRightKeptLength() + g + (0.01 + T) * S / P,
                                v.GetOutletEndOffset() - v.GetRightKeptLength() -
                                    (rising ? v.GetInletHeadSetback() : v.GetOutletHeadSetback()) - 1.03,
                                0.4);
        }
    }
}
