// The standard round pipe's test fixture: a construction of the real class whose variants have hooks
// for the geometry the layout and the quantities read, library trees made in memory whose rows hold
// their own byte offsets as values, and the round pipes' library loaded with that construction for the
// three standard GUIDs.
#pragma once

#include "RoundFixture.h"
#include "RoundVariantKnobs.h"

#include "culverts/round/CulvertsRoundCulvertConstruction.h"
#include "culverts/round/CulvertsRoundCulvertVariant.h"
#include "culverts/round/RoundCulvertLayoutChooser.h"

#include <optional>
#include <ostream>
#include <utility>
#include <vector>

// Sections compare by length (exactly), count and the stored filler.
inline bool operator==(const TCulvertSegment& a, const TCulvertSegment& b) {
    return a.Length == b.Length && a.Count == b.Count && a.Filler == b.Filler;
}
inline void PrintTo(const TCulvertSegment& s, std::ostream* os) {
    *os << "(" << s.Length << ", " << s.Count << ")";
}

namespace roundtest {

class TStdTestVariant : public TRoundKnobs<TRoundCulvertVariant> {
public:
    using TRoundKnobs<TRoundCulvertVariant>::TRoundKnobs;

    // The reconstruction (its kept blocks are the round knobs').
    std::optional<bool> Reconstructing;

    // Sets the variant's data around the setters' guards.
    void Force(int32_t basisType, int32_t holes, double diameter, int32_t inletHead, int32_t outletHead) {
        FBasisType = basisType;
        FHoleCount = holes;
        FHoleHeight = diameter;
        FInletHeadType = inletHead;
        FOutletHeadType = outletHead;
    }
    void ForceFill(double fill) { FFillHeight = fill; }

    // Metres the variant founds its pipe deeper than its foundation type does: a fault made on purpose.
    double ExtraFoundationDepth = 0;
    double GetFoundationDepth() override { return TRoundCulvertVariant::GetFoundationDepth() + ExtraFoundationDepth; }
    void ForceSegments(const TCulvertSegments& segments) { FSegments = segments; }

    // The links the longitudinal section draws: (start station, length).
    std::vector<std::pair<double, double>> Links;
    void DrawPipeSectionInLongSection(TDwgMaker& maker, double x0, double y0, double kx, double ky, double b,
                                      double s, double d0, double wall, double len, double height) override {
        Links.emplace_back(d0, len);
        TRoundCulvertVariant::DrawPipeSectionInLongSection(maker, x0, y0, kx, ky, b, s, d0, wall, len,
                                                           height);
    }

    // The rows of links the plan draws: sheet abscissa of the start, length, width of the row and the
    // link's width at its two ends.
    struct TElementRow {
        double X, Y, Length, Width, Start, End;
    };
    std::vector<TElementRow> Rows;
    void DrawElementRow(TDwgMaker& maker, int32_t count, double x0, double y0, double kx, double ky,
                        double d0, double s, double len, double totalWidth, double width1, double width2,
                        double wall, double xMin, double xMax) override {
        Rows.push_back({x0, y0, len, totalWidth, width1, width2});
        TRoundCulvertVariant::DrawElementRow(maker, count, x0, y0, kx, ky, d0, s, len, totalWidth, width1,
                                             width2, wall, xMin, xMax);
    }

    // The concrete fill from the source tree's support folder (the tests have no application whose
    // environment names the installation's).
    void HatchConcrete(TDwgMaker& maker, const TPosArray& outline) override;
    QString ConcreteHatchFile() override;

    bool IsReconstruction() override {
        return Reconstructing ? *Reconstructing : TRoundCulvertVariant::IsReconstruction();
    }

};

// The real construction of a GUID, making test variants.
class TStdTestConstruction : public TRoundCulvertConstruction {
public:
    explicit TStdTestConstruction(const QUuid& guid) : TRoundCulvertConstruction(guid, 0) {}
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TStdTestVariant>(owner);
    }
};

// A chooser that answers what the test sets, counting the questions.
class TTestChooser : public familytest::TInstalledChooser<TRoundCulvertLayoutChooser> {
public:
    TTestChooser() : TInstalledChooser(roundlayout::Family) {}
    std::optional<TRoundSectionChoice> Answer;
    int Asked = 0;
    std::optional<TRoundSectionChoice> ChooseSectionLengths() override {
        ++Asked;
        return Answer;
    }
};

// The offset rows: the double at byte b of a link row is b, of a normal-heads pipe row 1000 + b, of a
// raised-heads pipe row 2000 + b (railway: 3000 + b); counts of the pairs are given. Head rows carry
// WingLength at 68 and the sizes the getters read. Blocks: every mark named, in the block table.
struct TOffsetTree {
    double WingLength = 0.9;
    // Pair counts of the link row (A..I) and of the pipe rows (1..6).
    int32_t LinkCounts[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    int32_t PipeCounts[6] = {1, 1, 1, 2, 1, 3};
    // A link mark missing from the block table ("L-X" in pair A) when set.
    bool UnknownLinkMark = false;
};
// Builds the tree under Construction for 1.0 m pipes of one to three lines (the same values for each).
void BuildOffsetTree(TCulvertConstruction& construction, const TOffsetTree& tree = {});
// The mark of pair Index of a link row ("L-A".."L-I") and of a pipe row at a head ("N-1".., "R-1"..,
// "W-1".. for normal, raised and railway).
QString LinkMark(int32_t index);
QString PipeMark(char kind, int32_t index);

// The round pipes' libraries with TStdTestConstruction for the three standard GUIDs.
std::unique_ptr<TCulvertConstructions> LoadStandardLibrary();

} // namespace roundtest
