// What every culvert family's drawing tests set up alike: a drawing whose builder records every call it
// makes, and the embankment of a road over the culvert.
#pragma once

#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"

#include <cstring>
#include <memory>
#include <vector>

namespace familytest {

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
    // The recorded calls named Name, in order.
    std::vector<TDwgMakerCall> Of(const char* name) const {
        std::vector<TDwgMakerCall> found;
        for (const TDwgMakerCall& c : Calls)
            if (std::strcmp(c.Name, name) == 0)
                found.push_back(c);
        return found;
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

// Lays a test variant level (gradient 0) with its ends InletEnd and OutletEnd from the axis, no pitching
// at either end, in Segments. The variant is one of the fixtures' test variants, whose gradient and end
// offsets can be forced.
template <typename TVariant>
void LevelWithoutPitching(TVariant& v, double inletEnd, double outletEnd, const TCulvertSegments& segments) {
    v.Gradient = 0;
    v.InletEndOffset = inletEnd;
    v.OutletEndOffset = outletEnd;
    v.SetInSlopePitching(-1);
    v.SetOutSlopePitching(-1);
    v.SetInChannelPitching(-1);
    v.SetOutChannelPitching(-1);
    v.ForceSegments(segments);
}

// Makes Maker draw on the layer Name (colour 7) of Drawing from now on.
inline void UseLayer(TDrawing& drawing, TDwgMaker& maker, const char* name) {
    maker.Layer = drawing.Layers().AddLayer(QString::fromLatin1(name), 7, nullptr);
}

struct TFourViews {
    TCadFrame LongSection{}, Plan{}, Facade{}, CrossSection{};
};

// Draws the variant's four views on one sheet, each on its own layer: the longitudinal section ("LONG")
// and under it the plan ("PLAN") at 1:100, right of them the inlet-head facade ("FACADE") and the
// cross-section ("SECTION") at 1:50.
inline TFourViews DrawFourViewsOnLayers(TDrawing& drawing, TDwgMaker& maker, TCulvertVariant& v) {
    TFourViews views;
    UseLayer(drawing, maker, "LONG");
    v.DrawLongSection(maker, views.LongSection, 0, 0, 0.01, 0.01);
    UseLayer(drawing, maker, "PLAN");
    v.DrawPlan(maker, true, 0, views.LongSection.Bottom - 10, 0.01, 0.01, views.Plan);
    UseLayer(drawing, maker, "FACADE");
    v.DrawInletFacade(maker, views.Facade, views.LongSection.Right + 10, 0, 0.02);
    UseLayer(drawing, maker, "SECTION");
    v.DrawCrossSection(maker, views.CrossSection, views.Facade.Right + 10, 0, 0.02);
    return views;
}

} // namespace familytest
