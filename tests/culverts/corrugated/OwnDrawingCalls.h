// A recorded drawing that tells the calls a corrugated variant's own drawing adds to the corrugated
// base's long section, plan and cross-section: the base's view is drawn first, then the variant's whole
// view, and the calls past the base's count are the variant's own.
#pragma once

#include "culverts/corrugated/CulvertsCustomGofferedRoundCulvertVariant.h"
#include "support/RecordedDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace gofferedtest {

class TOwnDrawingCalls : public familytest::TRecordedDrawing {
protected:
    // The variant whose views are drawn.
    virtual TCustomGofferedRoundCulvertVariant& Drawn() = 0;
    // A fresh builder and no calls recorded.
    virtual void Restart() {
        Calls.clear();
        StartRecording();
    }
    // The calls Whole makes past the count Base makes.
    template <typename F, typename G> std::vector<TDwgMakerCall> Own(F base, G whole) {
        Restart();
        base();
        const size_t n = Calls.size();
        Restart();
        whole();
        EXPECT_GE(Calls.size(), n);
        return std::vector<TDwgMakerCall>(Calls.begin() + std::ptrdiff_t(std::min(n, Calls.size())),
                                          Calls.end());
    }
    std::vector<TDwgMakerCall> OwnLongSection() {
        TCustomGofferedRoundCulvertVariant& v = Drawn();
        return Own([&] { v.TCustomGofferedRoundCulvertVariant::DrawLongSection(*Maker, Rect, 0, 0, 0.01, 0.01); },
                   [&] { v.DrawLongSection(*Maker, Rect, 0, 0, 0.01, 0.01); });
    }
    std::vector<TDwgMakerCall> OwnPlan() {
        TCustomGofferedRoundCulvertVariant& v = Drawn();
        return Own(
            [&] { v.TCustomGofferedRoundCulvertVariant::DrawPlan(*Maker, true, 0, -300, 0.01, 0.01, Rect); },
            [&] { v.DrawPlan(*Maker, true, 0, -300, 0.01, 0.01, Rect); });
    }
    std::vector<TDwgMakerCall> OwnCrossSection() {
        TCustomGofferedRoundCulvertVariant& v = Drawn();
        return Own(
            [&] {
                v.TCustomGofferedRoundCulvertVariant::DrawCrossSection(*Maker, Rect, 0, 0, 0.02);
                BaseRect = Rect;
            },
            [&] { v.DrawCrossSection(*Maker, Rect, 0, 0, 0.02); });
    }

    TCadFrame Rect;
    // The frame the base's cross-section reports, before the variant's view fits its frame to what it drew
    // (a view whose texts reach left of its frame moves right within it).
    TCadFrame BaseRect;
};

} // namespace gofferedtest
