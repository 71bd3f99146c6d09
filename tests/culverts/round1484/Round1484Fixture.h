// The test fixture of the round pipe of series 1484: a construction of the real class whose variants have
// hooks for the geometry the layout reads, a library tree made in memory, and a chooser that answers the
// layout question.
//
// The tree, for both builds: foundation rows (road 347, railway 406 bytes) of every hole count (1 to 3) and
// diameter with a fill of 20 m and a wall of 0.10, 0.12, 0.14 and 0.16 m by foundation type 0 to 3 (road
// 0, 1, 3; railway 1, 2, 3), every further double before the block entries holding its own offset, and
// before them a row of 1.25 m carrying 7 m with a wall of 0.3 m; pipe rows (road 422, railway 410 bytes)
// under both head nodes whose doubles hold their offset (normal heads) or 1000 + it (raised heads); head
// rows (156 bytes on the monolithic foundation, 148 on the others) under both head nodes and every offered
// foundation type whose doubles from 20 on hold their own offset / 100 (normal heads) or / 50 (raised
// heads), so a field read at 84, 92 or 100 tells which place was read. Block entries: foundation rows "F<offset>" (count 1; 2 at the second entries), pipe rows
// "P<offset>N" / "P<offset>R" by head (count 1), the pair entries (road 327, 346, 365, 384; railway 258,
// 277, 391) as pair marks "P<offset>Nпл" counting 2 (a right and a left block); every mark and every mark a pair stands for is in the block table.
#pragma once

#include "culverts/round/RoundVariantKnobs.h"
#include "support/CulvertFixtureBuilder.h"

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/round1484/CulvertsRoundCulvertConstruction1484.h"
#include "culverts/round1484/CulvertsRoundCulvertVariant1484.h"
#include "culverts/round1484/Round1484LayoutChooser.h"

#include <QByteArray>
#include <map>
#include <optional>
#include <vector>

namespace round1484test {

using roundtest::TRoundKnobs;

class TTestVariant1484 : public TRoundKnobs<TRoundCulvertVariant1484> {
public:
    using TRoundKnobs<TRoundCulvertVariant1484>::TRoundKnobs;

    std::optional<double> InletHeadLength, OutletHeadLength, Channel;
    std::optional<bool> Reconstruction;

    // Sets the variant's data around the setters' guards.
    void Force(uint8_t roadKind, int32_t basis, int32_t holes, double diameter, int32_t inletHead = 0,
               int32_t outletHead = 0, double fill = 5.0) {
        FRoadKind = roadKind;
        FBasisType = basis;
        FHoleCount = holes;
        FHoleHeight = diameter;
        FInletHeadType = inletHead;
        FOutletHeadType = outletHead;
        FFillHeight = fill;
    }
    void ForceSegments(const TCulvertSegments& segments) { FSegments = segments; }

    double GetInletHeadLength() override {
        return InletHeadLength ? *InletHeadLength : TRoundCulvertVariant1484::GetInletHeadLength();
    }
    double GetOutletHeadLength() override {
        return OutletHeadLength ? *OutletHeadLength : TRoundCulvertVariant1484::GetOutletHeadLength();
    }
    bool IsReconstruction() override {
        return Reconstruction ? *Reconstruction : TRoundCulvertVariant1484::IsReconstruction();
    }
    double GetChannel() const override { return Channel ? *Channel : TRoundCulvertVariant1484::GetChannel(); }
    void ForceName(const QString& name) { FName = name; }
    void ForcePitWidth(double width) { FPitWidth = width; }
};

// The real construction, making test variants.
class TTestConstruction1484 : public TRoundCulvertConstruction1484 {
public:
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TTestVariant1484>(owner);
    }
};

// A chooser of the layout option that answers what the test sets, counting the questions.
class TTestChooser1484 : public familytest::TInstalledChooser<TRound1484LayoutChooser> {
public:
    TTestChooser1484() : TInstalledChooser(round1484layout::Family) {}
    std::optional<int32_t> Answer;
    int Asked = 0;
    std::optional<int32_t> ChooseSectionLengths() override {
        ++Asked;
        return Answer;
    }
};

// The project side of a culverts list.
using TProject1484 = familytest::TFixtureProject;

#ifdef VELTA_BUILD_DIR
// The installation's library as the build compiled it, the series' construction of the test's class.
inline std::unique_ptr<TCulvertConstructions> LoadShippedTestLibrary() {
    return familytest::LoadShippedLibrary(
        {familytest::OwnClass<TTestConstruction1484>(culvertguids::RoundCulvertConstruction1484)});
}
#endif

struct TTree1484 {
    // The foundation type (1 or 3) whose rows lie under the common fallback node instead of its own; 0
    // for none.
    int32_t FoundedFallback = 0;
};
void BuildTree1484(TCulvertConstruction& construction, const TTree1484& tree = {});
// Sets doubles (Offset → Value) in every head row of a build (road kind), head type and foundation node.
void SetHeadValues(TCulvertConstruction& construction, uint8_t roadKind, int32_t headType, int32_t basis,
                   const std::map<int32_t, double>& values);
// The marks of the tree's block entries.
QString FoundationMark(int32_t offset);
QString PipeMark(int32_t offset, int32_t headType);
// Puts Mark into the entry at Offset of every row of the road build's foundation table of Basis (Pipe
// false) or pipe table of head type Basis (Pipe true).
void SetRoadEntryMark(TCulvertConstruction& construction, bool pipe, int32_t basis, int32_t offset,
                      const QString& mark);
// The head rows' table of a build, head type and foundation type (its own node or the fallback).
TArray* HeadTable(TCulvertConstruction& construction, uint8_t roadKind, int32_t headType, int32_t basis);

} // namespace round1484test
