// The fixture of the parameter-page tests: the generic pages installed, recorded message boxes, the
// test family's construction with rules a test may narrow, a culvert with both cross-sections, and the
// helpers that act as the user does (leaving an edit, entering a list, choosing an entry).
#pragma once

#include "controls/MessageBoxes.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsParamsPages.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/pages/FrameCulvertVariantParams.h"
#include "culverts/testfamily/TestFamily.h"
#include "support/PageActions.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>
#include <optional>

namespace pagestest {

// What a user does to a page's controls, as the tests call it.
using namespace pageactions;

// A change event of a variant.
using TVariantEvent = TCulvertVariant::TNotifyEvent TCulvertVariant::*;

// The test family's construction; a test may replace its foundation types, hole limit and pitching types.
class TPagesConstruction : public TTestCulvertConstruction {
public:
    TPagesConstruction() : TTestCulvertConstruction(testfamily::ConstructionGuid) {}

    std::optional<TBasisTypes> Basis;
    std::optional<uint8_t> MaxHoles;
    std::optional<TPitchings> Pitchings;

    TBasisTypes GetBasisTypes(int32_t passing, uint8_t roadKind, double fillHeight, bool kind) override {
        return Basis ? *Basis : TTestCulvertConstruction::GetBasisTypes(passing, roadKind, fillHeight, kind);
    }
    uint8_t GetMaxHoleCount() override {
        return MaxHoles ? *MaxHoles : TTestCulvertConstruction::GetMaxHoleCount();
    }
    TPitchings GetPitchingTypes(int32_t holeCount, uint8_t roadKind, double holeHeight, double discharge,
                                bool kind) override {
        return Pitchings ? *Pitchings
                         : TTestCulvertConstruction::GetPitchingTypes(holeCount, roadKind, holeHeight,
                                                                      discharge, kind);
    }
};

class TProject : public ICulvertsOwner {
public:
    IObject* GetCulvertsParent() override { return &Parent; }
    TCulvertConstructions* GetCulvertsLibrary() override { return nullptr; }
    TQfcObject Parent;
};

class PagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetCulvertPrecisions();
        InstallCulvertParamsPages();
    }
    void TearDown() override {
        SetCulvertParamsPageCreators({});
        ResetCulvertPrecisions();
    }

    // A culvert with a flat-ended embankment: the ground falls from 100.5 at X = -20 to 99.5 at X = 20
    // (25 per mille), the design section rises to 106 between X = -6 and 6; its toes lie at X = -15
    // and 15. Discharge 2 m³/s.
    TCulvert* MakeCulvert() {
        TCulvert* culvert = Culverts.AddCulvert();
        culvert->AddEgSectionPoint(-20, 100.5, 0);
        culvert->AddEgSectionPoint(0, 100, 0);
        culvert->AddEgSectionPoint(20, 99.5, 0);
        culvert->AddFgSectionPoint(-20, 100.5, 0);
        culvert->AddFgSectionPoint(-15, 100.375, 0);
        culvert->AddFgSectionPoint(-6, 106, LeftRoadEdgeCode);
        culvert->AddFgSectionPoint(0, 106, 0);
        culvert->AddFgSectionPoint(6, 106, RightRoadEdgeCode);
        culvert->AddFgSectionPoint(15, 99.625, 0);
        culvert->AddFgSectionPoint(20, 99.5, 0);
        culvert->SetExpense(2.0);
        return culvert;
    }

    // A variant of Construction in Culvert's list: foundation 1, two holes of 1.5 m, heads 0 and 1,
    // channel 100, fill height 6, gradient 10, camber 50, pitching monolithic everywhere.
    TCulvertVariant* MakeVariant(TCulvert* culvert) {
        TCulvertVariant* v = Construction.CreateVariant(culvert->GetVariants());
        v->SetBasisType(1);
        v->SetHoleCount(2);
        v->SetHoleHeight(1.5);
        v->SetInletHeadType(0);
        v->SetOutletHeadType(1);
        v->PutChannel(100);
        v->SetFillHeight(6);
        v->SetGradient(10);
        v->SetCamberCoef(50);
        v->SetInSlopePitching(0);
        v->SetOutSlopePitching(0);
        v->SetInChannelPitching(0);
        v->SetOutChannelPitching(0);
        return v;
    }

    // Chains Check before the page's destroy notification (the construction's).
    static void WatchDestroy(ICulvertParamsPage* page, int& destroyed) {
        page->OnDestroy = [&destroyed, previous = page->OnDestroy](ICulvertParamsPage* sender) {
            ++destroyed;
            if (previous)
                previous(sender);
        };
    }

    // The construction outlives the culverts, whose variants refer to it.
    TPagesConstruction Construction;
    TRecordingMessageBoxes Boxes;
    TProject Project;
    TCulverts Culverts{Project};
};

} // namespace pagestest
