/*
 * Grows one frame by the points the pen is given; a segment counts through its two ends.
 */
#include "orvicad/drawing/BoundFrame.h"

TBoundFrame::TBoundFrame() {
    Reset();
}

void TBoundFrame::Reset() {
    // Inverted limits let the first point strictly within ±1e12 set all four sides.
    FFrame = TCadFrame{1e12, 1e12, -1e12, -1e12};
}

void TBoundFrame::Include(const TCadPos& p) {
    if (FFrame.Left > p.X)
        FFrame.Left = p.X;
    if (!(p.X <= FFrame.Right))
        FFrame.Right = p.X;
    if (FFrame.Bottom > p.Y)
        FFrame.Bottom = p.Y;
    if (!(p.Y <= FFrame.Top))
        FFrame.Top = p.Y;
}

void TBoundFrame::DrawPoint(const TCadPos& p) {
    Include(p);
}

void TBoundFrame::Segment(const TCadPos& p1, const TCadPos& p2) {
    Include(p1);
    Include(p2);
}
