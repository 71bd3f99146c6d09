// Small fixtures of the culvert model tests: a project stand-in, a construction whose rules are plain
// lists the test sets, a variant whose layout the test chooses, and an event recorder.
#pragma once

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsLib.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace culverttest {

// The project side of a culverts list.
class TTestProject : public ICulvertsOwner {
public:
    IObject* GetCulvertsParent() override { return &Parent; }
    TCulvertConstructions* GetCulvertsLibrary() override { return nullptr; }
    TQfcObject Parent;
};

// A variant whose layout gives the sections the test put into Layout.
class TLayoutVariant : public TCulvertVariant {
public:
    using TCulvertVariant::TCulvertVariant;
    TCulvertSegments Layout;
    std::vector<int32_t> Modes; // modes LayoutSections was asked with
    TCulvertSegments LayoutSections(int32_t mode) override {
        Modes.push_back(mode);
        return Layout;
    }
};

// A construction whose rules answer the lists below, whatever they are asked.
class TRuleConstruction : public TCulvertConstruction {
public:
    TBasisTypes Basis = {BasisTypeToStr(0), BasisTypeToStr(1), BasisTypeToStr(3)};
    THoleHeights Sizes = {1.0, 1.5, 2.0};
    THeadTypes InletHeads = {HeadTypeToStr(0, false), HeadTypeToStr(1, false)};
    THeadTypes OutletHeads = {HeadTypeToStr(0, false), HeadTypeToStr(1, false)};
    uint8_t MaxHoles = 3;
    double MaxDischarge = 10; // per hole
    bool Corrugated = false;

    TBasisTypes GetBasisTypes(int32_t, uint8_t, double, bool) override { return Basis; }
    THoleHeights GetHoleHeights(int32_t, int32_t, double, double, int32_t, uint8_t, bool) override {
        return Sizes;
    }
    THeadTypes GetHeadTypes(int32_t, int32_t, double, double, int32_t, bool isInlet, uint8_t, bool) override {
        return isInlet ? InletHeads : OutletHeads;
    }
    uint8_t GetMaxHoleCount() override { return MaxHoles; }
    double GetMaxDischarge(int32_t) override { return MaxDischarge; }
    bool IsCorrugated() const override { return Corrugated; }
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TLayoutVariant>(owner);
    }
};

// Records the names of the variant events in the order they fire.
inline void RecordVariantEvents(TCulvertVariant& v, QStringList& log) {
    struct Binding {
        TCulvertVariant::TNotifyEvent TCulvertVariant::*Event;
        const char* Name;
    };
    static const Binding bindings[] = {
        {&TCulvertVariant::OnCommentsChange, "Comments"},
        {&TCulvertVariant::OnNameChange, "Name"},
        {&TCulvertVariant::OnConstructionChange, "Construction"},
        {&TCulvertVariant::OnBasisTypeChange, "BasisType"},
        {&TCulvertVariant::OnFillHeightChange, "FillHeight"},
        {&TCulvertVariant::OnCalcStateChange, "CalcState"},
        {&TCulvertVariant::OnPitWidthChange, "PitWidth"},
        {&TCulvertVariant::OnInletHeadChange, "InletHead"},
        {&TCulvertVariant::OnHoleCountChange, "HoleCount"},
        {&TCulvertVariant::OnOutletHeadChange, "OutletHead"},
        {&TCulvertVariant::OnGradientChange, "Gradient"},
        {&TCulvertVariant::OnHoleHeightChange, "HoleHeight"},
        {&TCulvertVariant::OnSectionsChange, "Sections"},
        {&TCulvertVariant::OnCamberCoefChange, "CamberCoef"},
        {&TCulvertVariant::OnInChannelPitchingChange, "InChannelPitching"},
        {&TCulvertVariant::OnOutChannelPitchingChange, "OutChannelPitching"},
        {&TCulvertVariant::OnInSlopePitchingChange, "InSlopePitching"},
        {&TCulvertVariant::OnOutSlopePitchingChange, "OutSlopePitching"},
        {&TCulvertVariant::OnChannelChange, "Channel"},
    };
    for (const Binding& b : bindings) {
        const QString name = QString::fromLatin1(b.Name);
        (v.*b.Event) = [&log, name, &v](TCulvertVariant* sender) {
            if (sender == &v)
                log.append(name);
            else
                log.append(name + QStringLiteral("?"));
        };
    }
}

// A design section with road edges at -6 and 6 and its axis point at Y = axisY (0 for none), and a
// ground section from -10 to 10 with an axis point.
inline void FillSections(TCulvert& culvert, double axisY = 105) {
    culvert.AddEgSectionPoint(-10, 99, 0);
    culvert.AddEgSectionPoint(0, 98, 0);
    culvert.AddEgSectionPoint(10, 99, 0);
    culvert.AddFgSectionPoint(-15, 100, 0);
    culvert.AddFgSectionPoint(-6, 104.8, LeftRoadEdgeCode);
    if (axisY != 0)
        culvert.AddFgSectionPoint(0, axisY, 0);
    culvert.AddFgSectionPoint(6, 104.8, RightRoadEdgeCode);
    culvert.AddFgSectionPoint(15, 100, 0);
}

} // namespace culverttest
