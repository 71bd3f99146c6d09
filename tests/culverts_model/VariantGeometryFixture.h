// The fixture of the geometry and check tests: the test family's library loaded with a construction
// and a variant class of the family that take a few knobs, and a culvert on a plain embankment.
#pragma once

#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/testfamily/TestFamily.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"
#include "qfc/Stream.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <functional>
#include <optional>

namespace geometrytest {

// The family's variant; each knob, when set, replaces what the family computes.
class TKnobVariant : public TTestCulvertVariant {
public:
    using TTestCulvertVariant::TTestCulvertVariant;

    std::optional<double> Gradient;    // GetGradient
    std::optional<double> EndsLength;  // GetEndsLength
    std::optional<double> ExtraLength; // GetTotalLength is the ends length plus this
    std::optional<double> Joint;       // GetJointGap
    std::optional<double> InletEnd;    // GetInletEndOffset
    std::optional<double> OutletEnd;   // GetOutletEndOffset
    TCulvertSegments Layout;           // LayoutSections, when not empty
    // Change the rows the library lookups found: the pitching row, the channel row (each with the
    // pitching type) and the ending row.
    std::function<void(TLibraryRow&, int32_t)> PatchSlopeRow, PatchChannelRow;
    std::function<void(TLibraryRow&)> PatchEndingRow;
    int32_t CheckErrorsCalls = 0;

    double GetGradient() override { return Gradient ? *Gradient : TTestCulvertVariant::GetGradient(); }
    double GetEndsLength() override {
        return EndsLength ? *EndsLength : TTestCulvertVariant::GetEndsLength();
    }
    double GetTotalLength() override {
        return ExtraLength ? GetEndsLength() + *ExtraLength : TTestCulvertVariant::GetTotalLength();
    }
    double GetJointGap() override { return Joint ? *Joint : TTestCulvertVariant::GetJointGap(); }
    double GetInletEndOffset() override {
        return InletEnd ? *InletEnd : TTestCulvertVariant::GetInletEndOffset();
    }
    double GetOutletEndOffset() override {
        return OutletEnd ? *OutletEnd : TTestCulvertVariant::GetOutletEndOffset();
    }
    TCulvertSegments LayoutSections(int32_t mode) override {
        return Layout.empty() ? TTestCulvertVariant::LayoutSections(mode) : Layout;
    }
    void FindSlopePitchingRecord(TLibraryRow& row, int32_t headType, int32_t pitchingType) override {
        TTestCulvertVariant::FindSlopePitchingRecord(row, headType, pitchingType);
        if (PatchSlopeRow)
            PatchSlopeRow(row, pitchingType);
    }
    void FindChannelPitchingRecord(TLibraryRow& row, int32_t headType, int32_t pitchingType) override {
        TTestCulvertVariant::FindChannelPitchingRecord(row, headType, pitchingType);
        if (PatchChannelRow)
            PatchChannelRow(row, pitchingType);
    }
    void GetSlopePitchingRecord(TLibraryRow& row) override {
        TTestCulvertVariant::GetSlopePitchingRecord(row);
        if (PatchEndingRow)
            PatchEndingRow(row);
    }
    int32_t CheckErrors(QStringList& lines) override {
        ++CheckErrorsCalls;
        return TTestCulvertVariant::CheckErrors(lines);
    }
};

// The family's construction with knobs for the hole sizes it offers, its largest fill height and the
// verdict of its variant check.
class TKnobConstruction : public TTestCulvertConstruction {
public:
    using TTestCulvertConstruction::TTestCulvertConstruction;

    THoleHeights Sizes;             // GetHoleHeights, when not empty
    std::optional<double> MaxFill;  // GetMaxFillHeight
    std::optional<QString> Verdict; // CheckVariant fails with these messages

    THoleHeights GetHoleHeights(int32_t holeCount, int32_t passing, double expense, double fillHeight,
                                int32_t basisType, uint8_t roadKind, bool kind) override {
        if (!Sizes.empty())
            return Sizes;
        return TTestCulvertConstruction::GetHoleHeights(holeCount, passing, expense, fillHeight, basisType,
                                                        roadKind, kind);
    }
    double GetMaxFillHeight(int32_t basisType, uint8_t roadKind, double holeHeight) override {
        return MaxFill ? *MaxFill
                       : TTestCulvertConstruction::GetMaxFillHeight(basisType, roadKind, holeHeight);
    }
    bool CheckVariant(TCulvert* culvert, TCulvertVariant* variant, QString& messages) override {
        if (!Verdict)
            return TTestCulvertConstruction::CheckVariant(culvert, variant, messages);
        messages = *Verdict;
        return false;
    }
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TKnobVariant>(owner);
    }
};

// The project side with the family's library, its test construction made of TKnobConstruction.
class TKnobProject : public ICulvertsOwner {
public:
    TKnobProject() {
        testfamily::RegisterTestFamily();
        RegisterCulvertConstruction(testfamily::ConstructionGuid, [](const QUuid& guid) {
            return std::make_unique<TKnobConstruction>(guid);
        });
        QFile file(testfamily::LibraryFile());
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(testfamily::LibraryFile() + QStringLiteral(": cannot be read"));
        const QByteArray bytes = file.readAll();
        TMemoryIStream stream(bytes);
        Library->LoadFromStream(stream);
    }
    ~TKnobProject() { testfamily::UnregisterTestFamily(); }
    IObject* GetCulvertsParent() override { return &Parent; }
    TCulvertConstructions* GetCulvertsLibrary() override { return Library.get(); }
    TQfcObject Parent;
    std::unique_ptr<TCulvertConstructions> Library = std::make_unique<TCulvertConstructions>();
};

// A culvert with a plain embankment and a variant on it: channel C = 100 at the axis; the design
// section has the road edges (codes 258, 259) at x = ±6 and level 100 + Fill, slopes 1:1.5 down to the
// channel level at x = ±(6 + 1.5 Fill) and beyond them the ground 1 m lower 15 m further out; the
// ground section runs from -40 to 40 at level 100 with its axis point at GroundAtAxis. The variant:
// one hole of 1.5 m, foundation 0, both heads 0, gradient 10 per mille, no pitching anywhere.
class VariantFixture : public ::testing::Test {
protected:
    static constexpr double C = 100;

    TKnobProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();

    void SetUp() override {
        ResetCulvertPrecisions();
        Culvert->PutName(QStringLiteral("Объект"));
        Culvert->SetExpense(2.0);
        Culvert->SetFrostZone(1.2);
    }
    void TearDown() override { ResetCulvertPrecisions(); }

    TKnobConstruction* Construction() {
        auto* c = dynamic_cast<TKnobConstruction*>(Project.Library->FindChild(testfamily::ConstructionGuid));
        EXPECT_NE(c, nullptr);
        return c;
    }

    // The design section of an embankment of Fill with the given crown at the axis (none: no point at
    // the axis), and the ground section.
    void Embankment(double fill, std::optional<double> groundAtAxis = 100.0) {
        Culvert->ClearFgSection();
        const double toe = 6 + 1.5 * fill;
        Culvert->AddFgSectionPoint(-toe - 15, C - 1, 0);
        Culvert->AddFgSectionPoint(-toe, C, 0);
        Culvert->AddFgSectionPoint(-6, C + fill, LeftRoadEdgeCode);
        Culvert->AddFgSectionPoint(0, C + fill, 0);
        Culvert->AddFgSectionPoint(6, C + fill, RightRoadEdgeCode);
        Culvert->AddFgSectionPoint(toe, C, 0);
        Culvert->AddFgSectionPoint(toe + 15, C - 1, 0);
        Culvert->ClearEgSection();
        Culvert->AddEgSectionPoint(-40, 100, 0);
        if (groundAtAxis)
            Culvert->AddEgSectionPoint(0, *groundAtAxis, 0);
        Culvert->AddEgSectionPoint(40, 100, 0);
    }

    // A variant of the test construction on the embankment.
    TKnobVariant* Variant(double fill = 6, double size = 1.5) {
        Embankment(fill);
        auto* v = static_cast<TKnobVariant*>(Construction()->CreateVariant(Culvert->GetVariants()));
        v->PutName(QStringLiteral("Вариант"));
        v->PutChannel(C);
        v->SetHoleHeight(size);
        v->SetGradient(10);
        v->SetInSlopePitching(-1);
        v->SetOutSlopePitching(-1);
        v->SetInChannelPitching(-1);
        v->SetOutChannelPitching(-1);
        return v;
    }
};

} // namespace geometrytest
