// The test fixture of the round pipe without foundation: a construction of the real class whose variants
// have hooks for the geometry the layout and the quantities read, a library tree made in memory whose
// rows hold their own byte offsets as values, and a chooser that answers the layout question.
#pragma once

#include "RoundFixture.h"
#include "RoundVariantKnobs.h"

#include "culverts/round/CulvertsUnfoundationRoundCulvertConstruction.h"
#include "culverts/round/CulvertsUnfoundationRoundCulvertVariant.h"
#include "culverts/round/RoundCulvertLayoutChooser.h"

#include <optional>
#include <ostream>

namespace roundtest {

class TUnfTestVariant : public TRoundKnobs<TUnfoundationRoundCulvertVariant> {
public:
    using TRoundKnobs<TUnfoundationRoundCulvertVariant>::TRoundKnobs;

    std::optional<double> SectionsLength, Channel, HeadPit;

    // Sets the variant's data around the setters' guards.
    void Force(double diameter, int32_t inletHead, int32_t outletHead) {
        FBasisType = 0;
        FHoleCount = 1;
        FHoleHeight = diameter;
        FInletHeadType = inletHead;
        FOutletHeadType = outletHead;
    }
    void ForceFill(double fill) { FFillHeight = fill; }
    void ForceSegments(const TCulvertSegments& segments) { FSegments = segments; }

    double GetChannel() const override {
        return Channel ? *Channel : TUnfoundationRoundCulvertVariant::GetChannel();
    }
    double GetSectionsLength() override {
        return SectionsLength ? *SectionsLength : TUnfoundationRoundCulvertVariant::GetSectionsLength();
    }
    // One head's pit, whatever head and depth.
    double HeadFootingPit(int32_t headType, double fromDepth) override {
        return HeadPit ? *HeadPit : TUnfoundationRoundCulvertVariant::HeadFootingPit(headType, fromDepth);
    }
};

// The real construction, making test variants.
class TUnfTestConstruction : public TUnfoundationRoundCulvertConstruction {
public:
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TUnfTestVariant>(owner);
    }
};

// A chooser of the layout option that answers what the test sets, counting the questions.
class TUnfTestChooser : public familytest::TInstalledChooser<TRoundCulvertLayoutChooser> {
public:
    TUnfTestChooser() : TInstalledChooser(roundlayout::Family) {}
    std::optional<int32_t> Answer;
    int Asked = 0;
    bool OneMetre = false;
    std::optional<TRoundSectionChoice> ChooseSectionLengths() override { return std::nullopt; }
    std::optional<int32_t> ChooseUnfoundationLayout(bool oneMetreLinks) override {
        ++Asked;
        OneMetre = oneMetreLinks;
        return Answer;
    }
};

// The offset tree of the five diameters. Link rows: d0 the diameter, d8 the permissible fill, every
// other double from 16 to 64 its own offset b; a second link row of 1.0 m holds 500 + b and takes fills
// above 4 m (the first takes up to 4 m). Pipe-section rows: 1000 + b (normal heads), 2000 + b (raised
// heads). Head rows: the normal head's sizes below, the raised head's a tenth larger. Every mark is in
// the block table.
struct TUnfTree {
    double Setback = 1.2;
    double WallDepth = 0.2;
    double BedDepth = 0.4;
    int32_t WingCount = 2;
    int32_t PortalCount = 1;
    // The head link's count in raised-head rows (normal-head rows have none).
    int32_t HeadLinkCount = 1;
};
void BuildUnfTree(TCulvertConstruction& construction, const TUnfTree& tree = {});
// Marks of the tree: links "ZK1".."ZK3" (1, 2, 3 m), and per head type (0 'N', 1 'R') the wing, portal
// and head-link marks "OG-N", "PS-N", "ZV-N".
QString UnfLinkMark(int32_t metres);
QString UnfHeadMark(const char* kind, int32_t headType);

} // namespace roundtest
