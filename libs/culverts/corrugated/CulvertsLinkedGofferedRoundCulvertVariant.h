// The corrugated variants that draw their pipe link by link over the corrugated base's long section and
// plan (the general kind and series 186): one link in each view, and the views that read the link data
// first, then draw the base's view and the links over it.
#pragma once

#include "culverts/corrugated/CulvertsCustomGofferedRoundCulvertVariant.h"
#include "culverts/corrugated/CulvertsGofferedLinkSteps.h"

#include <cstdint>

class TLinkedGofferedRoundCulvertVariant : public TCustomGofferedRoundCulvertVariant {
public:
    using TCustomGofferedRoundCulvertVariant::TCustomGofferedRoundCulvertVariant;

    // The wall's offset beyond a link's ends and the seam's chord in plan (m).
    virtual double GetPlanWallOffset() = 0;
    virtual double GetPlanSeamChord() = 0;
    // The bevel cut's offsets at the start of a bevelled end and at its end (m).
    virtual double GetBevelStartOffset() = 0;
    virtual double GetBevelEndOffset() = 0;

    // The long section's pipe over the base's view; nothing at all without a design section. The link
    // data is read and checked before anything is drawn.
    void DrawLongSection(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scaleH,
                         double scaleV) override;
    // Every pipe in plan over the base's view, the frame held to what the plan draws beyond it.
    void DrawPlan(TDwgMaker& maker, bool withTitle, double left, double top, double scaleH, double scaleV,
                  TCadFrame& rect) override;
    // One link of the long section whose invert start (without the overlap) is the sheet point (X0, Y0);
    // HS, VS drawing units per metre, I the slope, T the wall, L the link, D the diameter; seams from
    // Start + half the seam angle by Step (radians). The overlap and the seam chord are the variant's.
    // A Step not above 0 or a seam chord wider than D raises "Неверно заданы данные".
    virtual void DrawLongSectionLink(TDwgMaker& maker, double x0, double y0, double hs, double vs, double i,
                                     double t, double l, double d, double step, double start);
    // One link of each of the N pipes in plan, starting (without the overlap) at (X0, Y0) on the group's
    // centre line, pipe 1 highest; Dx the outline's diameter, As the axis spacing. The same refusals.
    virtual void DrawPlanLink(TDwgMaker& maker, int32_t n, double x0, double y0, double hs, double vs,
                              double i, double l, double dx, double as, double step, double start);

protected:
    // What the long section and the plan of the links need, read and checked (raises "Неверно заданы
    // данные" for what cannot be drawn).
    virtual gofferedlinks::TLinkData LinkData() = 0;
};
