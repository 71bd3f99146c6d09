// The bounding pen: draws nothing and accumulates the frame of every point and segment that reaches
// it (in the pen's device coordinates; drawing units with the identity matrices of a new pen).
#pragma once

#include "orvicad/core/CadPen.h"

class TBoundFrame : public TCadPen {
public:
    // An empty frame: Left = Bottom = 1e12, Right = Top = -1e12.
    TBoundFrame();

    const TCadFrame& Frame() const { return FFrame; }
    // Back to the empty frame.
    void Reset();

    void DrawPoint(const TCadPos& p) override;
    void Segment(const TCadPos& p1, const TCadPos& p2) override;

private:
    void Include(const TCadPos& p);

    TCadFrame FFrame;
};
