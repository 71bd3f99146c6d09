// The box construction base: the box rules and the check of a box variant.
#include "culverts/box/CulvertsCustomBoxCulvertConstruction.h"

#include "culverts/box/BoxCulvertParamsPages.h"
#include "culverts/box/CulvertsCustomBoxCulvertVariant.h"
#include "culverts/model/CulvertsCheckMessages.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "qfc/Exception.h"
#include "qfc/QfcConsts.h"

#include <algorithm>
#include <cmath>

// Judges a box variant against the construction's rules and keeps the parameter pages in step with
// the hole page's values. CheckVariant works through the overridable lists of foundations, heights
// and heads, so a derived class must supply the heights before a check can run. On the page side,
// GetParamsFrame fills pages as they are requested, and HoleWidthChanged carries later width edits
// to the pages that exist. The page methods share the FHoleFrame, FPitchingFrame and FHeadPage
// pointers, which may still be null because pages can be requested in any order.
double TCustomBoxCulvertConstruction::GetMaxFillHeightForHole(int32_t basisType, uint8_t roadKind,
                                                              double holeWidth, double) {
    return GetMaxFillHeight(basisType, roadKind, holeWidth);
}

THoleWidths TCustomBoxCulvertConstruction::GetHoleWidths(int32_t, int32_t, double, double, int32_t, uint8_t,
                                                         uint8_t) {
    throw EAbstractError();
}

// CheckVariant calls this for every box variant, so a derived class without an override makes the
// check throw instead of reporting a message.
THoleHeights TCustomBoxCulvertConstruction::GetHoleHeightsForWidth(int32_t, int32_t, double, double, double,
                                                                   int32_t) {
    throw EAbstractError();
}

THeadTypes TCustomBoxCulvertConstruction::GetHeadTypesForHole(int32_t holeCount, int32_t passing,
                                                              double holeWidth, double, double discharge,
                                                              int32_t soilType, bool inlet, uint8_t roadKind,
                                                              uint8_t kind) {
    // Hole height plays no part here, and kind shrinks to a flag: 1 and 2 give the same list. An
    // override that needs either must use its own parameters.
    return GetHeadTypes(holeCount, passing, holeWidth, discharge, soilType, inlet, roadKind, kind != 0);
}

TPitchings TCustomBoxCulvertConstruction::GetPitchingTypesForHole(int32_t, uint8_t, double, double, double,
                                                                  uint8_t) {
    throw EAbstractError();
}

bool TCustomBoxCulvertConstruction::CheckVariant(TCulvert* culvert, TCulvertVariant* variant,
                                                 QString& messages) {
    auto* box = CheckedVariant<TCustomBoxCulvertVariant>(culvert, variant, messages);
    if (!box)
        return true;
    TCheckMessages check(messages);
    const int32_t passing = culvert->Passing();
    const double discharge = culvert->Expense();
    const uint8_t kind = box->SevereClimate() ? 1 : 0;

    // The limit is per hole, and equality passes: with a limit of 5 and two holes, a discharge of
    // 10 is accepted and 10.1 is not.
    if (GetMaxDischarge(passing) * box->HoleCount() < discharge)
        check.Fail(culvertsmsg::DischargeTooLarge());

    bool basisFound = false;
    // A type outside 0 to 6, such as the -1 that SetConstruction sets when no type is offered,
    // fails without being turned into text or looked up.
    if (box->BasisType() >= 0 && box->BasisType() <= 6) {
        const TBasisTypes types = GetBasisTypes(passing, box->RoadKind(), box->FillHeight(), kind != 0);
        basisFound = std::find(types.begin(), types.end(), BasisTypeToStr(box->BasisType())) != types.end();
    }
    if (!basisFound)
        check.Fail(culvertsmsg::BadBasisType());

    const THoleHeights heights = GetHoleHeightsForWidth(box->HoleCount(), passing, box->GetHoleWidth(),
                                                        discharge, box->FillHeight(), box->BasisType());
    // An empty list fails too, since none_of is true for it. This is also how a width with no
    // heights on offer is rejected, as the width has no test of its own. With 1.5 on offer,
    // 1.500005 passes and 1.50002 fails.
    if (std::none_of(heights.begin(), heights.end(),
                     [&](double h) { return std::fabs(h - box->HoleHeight()) <= 1e-5; }))
        check.Fail(culvertsmsg::BadHoleSize());

    if (GetMaxHoleCount() < box->HoleCount())
        check.Fail(culvertsmsg::BadHoleCount());

    // Inlet and outlet are looked up separately because the list may depend on the end. Codes
    // other than 0 and 1 are refused before any lookup.
    auto headAllowed = [&](int32_t code, bool inlet) {
        if (code < 0 || code > 1)
            return false;
        const THeadTypes types =
            GetHeadTypesForHole(box->HoleCount(), passing, box->GetHoleWidth(), box->HoleHeight(), discharge,
                                culvert->GroundType(), inlet, box->RoadKind(), kind);
        return std::find(types.begin(), types.end(), HeadTypeToStr(code, false)) != types.end();
    };
    if (!headAllowed(box->InletHeadType(), true))
        check.Fail(culvertsmsg::BadInletHead());
    if (!headAllowed(box->OutletHeadType(), false))
        check.Fail(culvertsmsg::BadOutletHead());
    return check.Passed();
}

// ---------------------------------------------------------------------------------------------- pages

double TCustomBoxCulvertConstruction::HolePageWidth() const {
    // The cast yields null both for a missing page and for a page that isn't a box page, so either
    // case gives 0.
    auto* hole = dynamic_cast<IBoxHoleParamsPage*>(FHoleFrame);
    return hole ? hole->GetHoleWidth() : 0;
}

void TCustomBoxCulvertConstruction::PushHoleValuesToPitching() {
    // Values move only once both pages exist, so it may be called after either one is made.
    if (!FHoleFrame || !FPitchingFrame)
        return;
    if (auto* pitching = dynamic_cast<IBoxPitchingParamsPage*>(FPitchingFrame))
        pitching->SetHoleWidth(HolePageWidth());
    FPitchingFrame->SetHoleSize(FHoleFrame->GetHoleHeight());
    FPitchingFrame->SetHoleCount(FHoleFrame->GetHoleCount());
}

ICulvertParamsPage* TCustomBoxCulvertConstruction::GetParamsFrame(int32_t index) {
    switch (index) {
    case 1: {
        // Read before the inherited call, which makes the page; read afterwards, it would be false
        // and an earlier pitching page would stay unfilled.
        const bool made = FHoleFrame == nullptr;
        ICulvertParamsPage* page = TReconstructingCulvertConstruction::GetParamsFrame(1);
        // The handler holds a bare this, so the page must not fire it after this construction is
        // destroyed.
        if (auto* hole = dynamic_cast<IBoxHoleParamsPage*>(FHoleFrame))
            hole->OnHoleWidthChange = [this](ICulvertParamsPage* sender) { HoleWidthChanged(sender); };
        // A pitching page asked for first gets the hole values now.
        if (made)
            PushHoleValuesToPitching();
        return page;
    }
    case 2: {
        ICulvertParamsPage* page = TReconstructingCulvertConstruction::GetParamsFrame(2);
        // Repeated on every request, because HoleWidthChanged passes on the width but not the
        // height or count.
        PushHoleValuesToPitching();
        return page;
    }
    case 4: {
        ICulvertParamsPage* page = TReconstructingCulvertConstruction::GetParamsFrame(4);
        // Without the FHoleFrame test, a missing hole page would put a width of 0 into the head
        // page.
        if (auto* head = dynamic_cast<IBoxHeadParamsPage*>(FHeadPage); head && FHoleFrame && IsReconstructionDesign())
            head->SetHoleWidth(HolePageWidth());
        return page;
    }
    default:
        return TReconstructingCulvertConstruction::GetParamsFrame(index);
    }
}

void TCustomBoxCulvertConstruction::HoleWidthChanged(ICulvertParamsPage*) {
    // The width comes from FHoleFrame, not from the sender, and pages not yet made are skipped.
    if (auto* pitching = dynamic_cast<IBoxPitchingParamsPage*>(FPitchingFrame))
        pitching->SetHoleWidth(HolePageWidth());
    if (auto* head = dynamic_cast<IBoxHeadParamsPage*>(FHeadPage); head && IsReconstructionDesign())
        head->SetHoleWidth(HolePageWidth());
}

void TCustomBoxCulvertConstruction::ExistingPipeChanged(ICulvertParamsPage* frame) {
    // Runs first so that any change it makes to the hole page is in the width read below.
    TReconstructingCulvertConstruction::ExistingPipeChanged(frame);
    if (auto* head = dynamic_cast<IBoxHeadParamsPage*>(FHeadPage); head && IsReconstructionDesign())
        head->SetHoleWidth(HolePageWidth());
}
