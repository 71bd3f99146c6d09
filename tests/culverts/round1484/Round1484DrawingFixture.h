// What the drawing tests of series 1484 share: a fixture whose construction (of the test's class, over the
// tree made in memory) gives a culvert under a road embankment of 8 m a variant (of the test's class) at
// channel level 100 without frost, with the builder's calls recorded; and the recorded calls looked up by
// name and by hatch.
#pragma once

#include "HatsFixture.h"
#include "Round1484Fixture.h"
#include "support/DrawingCalls.h"
#include "support/RecordedDrawing.h"

#include <cmath>
#include <vector>

namespace round1484test {

using drawingcalls::Named;
using drawingcalls::TCalls;

// Hatches of built-in Pattern at Angle (radians).
inline std::vector<const TDwgMakerCall*> Hatches(const TCalls& calls, int pattern, double angle) {
    std::vector<const TDwgMakerCall*> found;
    for (const auto* c : Named(calls, "Hatch"))
        if (c->Args[c->Args.size() - 3] == pattern && std::fabs(c->Args.back() - angle) < 1e-9)
            found.push_back(c);
    return found;
}

template <class TConstruction, class TVariant>
class TDrawing1484Fixture : public roundtest::THatsEnvironment, protected familytest::TRecordedDrawing {
protected:
    TProject1484 Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TConstruction Construction;
    TVariant* V = nullptr;
    // Sheet mm per metre at 1:10, so that marks a metre apart do not overlap.
    static constexpr double K = 100;

    void SetUp() override {
        roundtest::THatsEnvironment::SetUp();
        BuildTree1484(Construction);
        familytest::AddRoadEmbankment(*Culvert, 108);
        V = static_cast<TVariant*>(Construction.CreateVariant(Culvert->GetVariants()));
        V->Channel = 100;
        V->Frost = 0;
        StartRecording();
    }
};

} // namespace round1484test
