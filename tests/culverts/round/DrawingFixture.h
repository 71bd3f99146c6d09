// What the round pipes' drawing tests set up alike: a drawing whose builder records every call it makes,
// and the embankment of a road over the culvert.
#pragma once

#include "culverts/model/CulvertsCulvert.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"

#include <memory>
#include <vector>

namespace roundtest {

// A drawing and its builder, which appends each call it makes to Calls.
class TRecordedDrawing {
protected:
    TDrawing Drawing;
    std::unique_ptr<TDwgMaker> Maker;
    std::vector<TDwgMakerCall> Calls;

    // Clears the drawing and starts a builder on it with text of TextHeight.
    void StartRecording(double textHeight = 2.5) {
        Drawing.Clear();
        Maker = std::make_unique<TDwgMaker>(&Drawing);
        Maker->TextHeight = textHeight;
        Maker->Observer = [this](const TDwgMakerCall& call) { Calls.push_back(call); };
    }
};

// Lays the embankment of a 12 m road over Culvert: the ground level at 100 from -30 to 30 m, the fill
// rising from 100 at ±Foot to Crest at the road edges (±6 m) and across the road.
inline void AddRoadEmbankment(TCulvert& culvert, double crest, double foot = 20) {
    culvert.AddEgSectionPoint(-30, 100, 0);
    culvert.AddEgSectionPoint(30, 100, 0);
    culvert.AddFgSectionPoint(-foot, 100, 0);
    culvert.AddFgSectionPoint(-6, crest, LeftRoadEdgeCode);
    culvert.AddFgSectionPoint(0, crest, 0);
    culvert.AddFgSectionPoint(6, crest, RightRoadEdgeCode);
    culvert.AddFgSectionPoint(foot, 100, 0);
}

} // namespace roundtest
