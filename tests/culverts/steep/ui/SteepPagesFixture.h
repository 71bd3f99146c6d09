// The fixture of the steep-slope page tests: the common and the steep-slope pages installed, recorded
// message boxes, the round steep-slope construction with its catalogue (SteepFixture.h), a variant that
// records its setters, and helpers that act as the user does.
#pragma once

#include "SteepFixture.h"

#include "controls/MessageBoxes.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/pages/FrameCulvertVariantParams.h"
#include "culverts/steep/ui/SteepCulvertPages.h"
#include "support/PageActions.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QImage>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

namespace steeptest {

// What a user does to a page's controls, as the tests call it.
using namespace pageactions;

// A round steep-slope variant that records the setters the pages call, in order.
class TRecordingVariant : public TDeclivityRoundCulvertVariant {
public:
    using TDeclivityRoundCulvertVariant::TDeclivityRoundCulvertVariant;
    QStringList Calls;

    void SetChuteType(int32_t value) override {
        Calls << QStringLiteral("type %1").arg(value);
        TDeclivityRoundCulvertVariant::SetChuteType(value);
    }
    void SetChuteWidth(double value) override {
        Calls << QStringLiteral("width %1").arg(value);
        TDeclivityRoundCulvertVariant::SetChuteWidth(value);
    }
    void SetChuteGradient(double value) override {
        Calls << QStringLiteral("gradient %1").arg(value);
        TDeclivityRoundCulvertVariant::SetChuteGradient(value);
    }
    void SetChuteWallHeight(double value) override {
        Calls << QStringLiteral("wall %1").arg(value);
        TDeclivityRoundCulvertVariant::SetChuteWallHeight(value);
    }
    void SetChuteLength(double value) override {
        Calls << QStringLiteral("length %1").arg(value);
        TDeclivityRoundCulvertVariant::SetChuteLength(value);
    }
    void SetDampenerType(int32_t value) override {
        Calls << QStringLiteral("dampener %1").arg(value);
        TDeclivityRoundCulvertVariant::SetDampenerType(value);
    }
    void SetOutletHeadType(int32_t value) override {
        Calls << QStringLiteral("outlet %1").arg(value);
        TDeclivityRoundCulvertVariant::SetOutletHeadType(value);
    }
    void SetBasisType(int32_t value) override {
        Calls << QStringLiteral("basis %1").arg(value);
        TDeclivityRoundCulvertVariant::SetBasisType(value);
    }
    void SetPitWidth(double value) override {
        Calls << QStringLiteral("pit %1").arg(value);
        TDeclivityRoundCulvertVariant::SetPitWidth(value);
    }
    void SetHoleCount(int32_t value) override {
        Calls << QStringLiteral("count %1").arg(value);
        TDeclivityRoundCulvertVariant::SetHoleCount(value);
    }
    void SetHoleHeight(double value) override {
        Calls << QStringLiteral("size %1").arg(value);
        TDeclivityRoundCulvertVariant::SetHoleHeight(value);
    }
    void ForceHoleCount(int32_t value) { FHoleCount = value; }
};

class SteepPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetCulvertPrecisions();
        InstallCulvertParamsPages();
        InstallSteepCulvertParamsPages();
    }
    void TearDown() override {
        UninstallSteepCulvertParamsPages();
        SetCulvertParamsPageCreators({});
        ResetCulvertPrecisions();
    }

    // A free-standing recording variant of the fixture's construction as GoodVariant sets it up (one pipe
    // of 1.0 m, chute type 1 of 1.0 m, 200 per mille, 12 m, wall 1.2, dampener 3, raised outlet head).
    std::unique_ptr<TRecordingVariant> RecordingVariant() {
        auto v = std::make_unique<TRecordingVariant>(nullptr);
        v->SetConstruction(F.Construction.get());
        SetChute(*v, 1, 3.0, 1.0, 12);
        v->SetPitWidth(5);
        v->Calls.clear();
        return v;
    }

    TRecordingMessageBoxes Boxes;
    TSteepFixture F;
};

} // namespace steeptest
