// A pen that records what reaches its outputs, for the pen and font tests.
#pragma once

#include "orvicad/core/CadPen.h"

#include <vector>

namespace orvicadtest {

class TRecordingPen : public TCadPen {
public:
    struct Seg {
        TCadPos P1, P2;
    };
    double PixelsPerUnit() const override { return Ppu; }
    void Segment(const TCadPos& p1, const TCadPos& p2) override {
        if (FailOnSegment)
            throw Exception(QStringLiteral("segment refused"));
        Segments.push_back({p1, p2});
    }
    void DrawPoint(const TCadPos& p) override { Points.push_back(p); }
    void Reset() {
        Segments.clear();
        Points.clear();
    }

    double Ppu = 1e9;
    bool FailOnSegment = false;
    std::vector<Seg> Segments;
    std::vector<TCadPos> Points;
};

} // namespace orvicadtest
