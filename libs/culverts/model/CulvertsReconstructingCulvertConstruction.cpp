/*
 * Creates the five parameter pages on request and carries values between them through callbacks.
 * Edits on the main and hole pages reach the two dismantling pages, and edits of the section
 * tables reach the head page. The page fields are the shared state: a field is null until its page
 * is requested and again once the page is destroyed, so handlers test it before use. Pages can be
 * requested in different orders, so a dismantling page takes what it needs from the existing pages
 * on each request, and later changes arrive through the handlers.
 */
#include "culverts/model/CulvertsReconstructingCulvertConstruction.h"

#include "culverts/model/CulvertsFamilyDialogs.h"

#include <utility>

using paramspages::RoadKindOf;
using paramspages::TakePage;

TReconstructingCulvertConstruction::TReconstructingCulvertConstruction() = default;

TReconstructingCulvertConstruction::~TReconstructingCulvertConstruction() {
    // The head page first, then the section page; the base frees its three. A page freed here fires no
    // notification into the construction.
    for (ICulvertParamsPage* page :
         {static_cast<ICulvertParamsPage*>(std::exchange(FHeadPage, nullptr)),
          static_cast<ICulvertParamsPage*>(std::exchange(FSegmentPage, nullptr))}) {
        // Both fields are already null here, because the braced list is evaluated in full before
        // the first pass; neither can be left pointing at a freed page.
        if (page) {
            // The callback captures this and, for the section page, also reaches into the head
            // page, so it is detached before the delete.
            page->OnDestroy = nullptr;
            delete page;
        }
    }
}

std::unique_ptr<ICulvertParamsPage> TReconstructingCulvertConstruction::NewParamsFrame(int32_t index) {
    const TCulvertParamsPageCreators& creators = CulvertParamsPageCreators();
    // The reconstruction's pages: the construction class's own where it has one registered, else the
    // installed creators'; the other pages as the base makes them.
    if (index == 0 || index == 3 || index == 4)
        if (std::unique_ptr<ICulvertParamsPage> own = NewCulvertOwnParamsPage(GetClassGUID(), index))
            return own;
    // Indexes 0, 3 and 4 get here only when the construction class supplied no page of its own.
    switch (index) {
    case 0:
        return paramspages::NewInstalled(creators.ReconstructingMain);
    case 3:
        return paramspages::NewInstalled(creators.Segment);
    case 4:
        return paramspages::NewInstalled(creators.Head);
    default:
        return TCulvertConstruction::NewParamsFrame(index);
    }
}

// Casts across from the plain main page interface to the reconstruction's; a null FMainFrame
// simply gives null.
ICulvertReconstructingMainParamsPage* TReconstructingCulvertConstruction::ReconstructingMain() const {
    return dynamic_cast<ICulvertReconstructingMainParamsPage*>(FMainFrame);
}

// Without a main page the answer is false, so a true result also guarantees that FMainFrame and
// ReconstructingMain() are not null. The callers below rely on this.
bool TReconstructingCulvertConstruction::IsReconstructionDesign() const {
    ICulvertReconstructingMainParamsPage* main = ReconstructingMain();
    return main && main->GetDesignType() == 1;
}

// A page is made once, but its callbacks are assigned again on every request. The returned pointer
// is not the caller's to free.
ICulvertParamsPage* TReconstructingCulvertConstruction::GetParamsFrame(int32_t index) {
    switch (index) {
    case 0: {
        if (!FMainFrame) {
            // The page stays in the unique_ptr until its kind has been checked; main is used below
            // without a null test because of that check.
            std::unique_ptr<ICulvertParamsPage> page = NewParamsFrame(0);
            // The reconstruction's main page is both kinds of main page.
            if (!dynamic_cast<ICulvertReconstructingMainParamsPage*>(page.get()))
                paramspages::RaiseNotInstalled();
            FMainFrame = TakePage<ICulvertMainParamsPage>(std::move(page));
        }
        ICulvertReconstructingMainParamsPage* main = ReconstructingMain();
        // Once the field is null, IsReconstructionDesign() turns false and the value handlers stop
        // reading the main page.
        FMainFrame->OnDestroy = [this](ICulvertParamsPage*) { FMainFrame = nullptr; };
        main->OnDesignTypeChange = [this](ICulvertParamsPage* sender) { ExistingPipeChanged(sender); };
        FMainFrame->OnFillHeightChange = [this](ICulvertParamsPage* sender) { MainParamsChanged(sender); };
        FMainFrame->OnRoadKindChange = [this](ICulvertParamsPage*) { RoadKindChanged(); };
        main->OnExistingEndsChange = [this](ICulvertParamsPage* sender) { ExistingEndsChanged(sender); };
        return FMainFrame;
    }
    case 1:
        // Unlike the base, the main page's road kind is not pushed here; it comes through RoadKindChanged.
        if (!FHoleFrame)
            FHoleFrame = TakePage<ICulvertHoleParamsPage>(NewParamsFrame(1));
        FHoleFrame->OnDestroy = [this](ICulvertParamsPage*) { FHoleFrame = nullptr; };
        FHoleFrame->OnBasisTypeChange = [this](ICulvertParamsPage* sender) { BasisTypeChanged(sender); };
        FHoleFrame->OnHoleSizeChange = [this](ICulvertParamsPage* sender) { HoleParamsChanged(sender); };
        // The hole count goes by way of PitchingParamsChanged, which runs the base's handling and
        // then updates the head page.
        FHoleFrame->OnHoleCountChange = [this](ICulvertParamsPage* sender) { PitchingParamsChanged(sender); };
        FHoleFrame->OnInHeadChange = [this](ICulvertParamsPage* sender) { InletHeadChanged(sender); };
        FHoleFrame->OnOutHeadChange = [this](ICulvertParamsPage* sender) { OutletHeadChanged(sender); };
        return FHoleFrame;
    case 2:
        return TCulvertConstruction::GetParamsFrame(2);
    case 3: {
        if (!FSegmentPage)
            FSegmentPage = TakePage<ICulvertSegmentParamsPage>(NewParamsFrame(3));
        FSegmentPage->OnDestroy = [this](ICulvertParamsPage*) {
            FSegmentPage = nullptr;
            // The head page reads the section tables of this page: it must not keep them.
            if (FHeadPage)
                FHeadPage->SetSectionsPage(nullptr);
        };
        FSegmentPage->OnLeftSegmentsChange = [this](ICulvertParamsPage* sender) {
            LeftSegmentsChanged(sender);
        };
        FSegmentPage->OnRightSegmentsChange = [this](ICulvertParamsPage* sender) {
            RightSegmentsChanged(sender);
        };
        // If the main page has not been made yet this is false: the page is returned hidden and
        // without ends, and ExistingPipeChanged supplies them when the design type changes to 1.
        const bool reconstruction = IsReconstructionDesign();
        if (reconstruction)
            PushEndsToSegments();
        FSegmentPage->FillBlockLists();
        FSegmentPage->SetPageVisible(reconstruction);
        return FSegmentPage;
    }
    case 4: {
        if (!FHeadPage)
            FHeadPage = TakePage<ICulvertHeadParamsPage>(NewParamsFrame(4));
        FHeadPage->OnDestroy = [this](ICulvertParamsPage*) { FHeadPage = nullptr; };
        // The link to the section page is set here and cleared by that page's destroy callback.
        if (FSegmentPage)
            FHeadPage->SetSectionsPage(FSegmentPage);
        const bool reconstruction = IsReconstructionDesign();
        if (FHoleFrame && reconstruction)
            PushHoleValuesToHead();
        if (reconstruction) {
            // The design test already proves that the main page exists; the hole page may still be
            // missing and is tested separately.
            ICulvertReconstructingMainParamsPage* main = ReconstructingMain();
            FHeadPage->SetFillHeight(FMainFrame->GetDumpHeight());
            if (FHoleFrame)
                FHeadPage->SetBasisType(FHoleFrame->GetBasisType());
            FHeadPage->SetLeftEnd(main->GetLeftEndPos());
            FHeadPage->SetRightEnd(main->GetRightEndPos());
        }
        FHeadPage->FillBlockLists();
        FHeadPage->SetPageVisible(reconstruction);
        return FHeadPage;
    }
    default:
        return nullptr;
    }
}

// Needs both the head page and the hole page; callers test for them first.
void TReconstructingCulvertConstruction::PushHoleValuesToHead() {
    FHeadPage->SetHoleHeight(FHoleFrame->GetHoleHeight());
    FHeadPage->SetHoleCount(FHoleFrame->GetHoleCount());
    FHeadPage->SetOutHeadType(FHoleFrame->GetOutHeadType());
    FHeadPage->SetInHeadType(FHoleFrame->GetInHeadType());
}

// Needs the section page and a reconstruction design, since main is not tested here.
void TReconstructingCulvertConstruction::PushEndsToSegments() {
    ICulvertReconstructingMainParamsPage* main = ReconstructingMain();
    FSegmentPage->SetLeftEndPos(main->GetLeftEndPos());
    FSegmentPage->SetRightEndPos(main->GetRightEndPos());
}

// ------------------------------------------------------------------------------------- the handlers

void TReconstructingCulvertConstruction::ExistingPipeChanged(ICulvertParamsPage*) {
    // While the design is not reconstruction, the value handlers pass nothing to the head page.
    // Switching to it therefore sends the ends, the hole values and the fill height again before
    // the block lists are filled.
    const bool reconstruction = IsReconstructionDesign();
    if (reconstruction) {
        ICulvertReconstructingMainParamsPage* main = ReconstructingMain();
        if (FSegmentPage) {
            PushEndsToSegments();
            FSegmentPage->FillBlockLists();
        }
        if (FHeadPage) {
            if (FHoleFrame)
                PushHoleValuesToHead();
            FHeadPage->SetFillHeight(FMainFrame->GetDumpHeight());
            FHeadPage->SetLeftEnd(main->GetLeftEndPos());
            FHeadPage->SetRightEnd(main->GetRightEndPos());
            FHeadPage->FillBlockLists();
        }
    }
    // Runs for both directions of the switch: leaving reconstruction only hides the pages, which
    // keep their values and stay alive.
    if (FSegmentPage)
        FSegmentPage->SetPageVisible(reconstruction);
    if (FHeadPage)
        FHeadPage->SetPageVisible(reconstruction);
}

void TReconstructingCulvertConstruction::ExistingEndsChanged(ICulvertParamsPage*) {
    if (!IsReconstructionDesign())
        return;
    ICulvertReconstructingMainParamsPage* main = ReconstructingMain();
    if (FHeadPage) {
        FHeadPage->SetLeftEnd(main->GetLeftEndPos());
        FHeadPage->SetRightEnd(main->GetRightEndPos());
    }
    if (FSegmentPage)
        PushEndsToSegments();
}

void TReconstructingCulvertConstruction::LeftSegmentsChanged(ICulvertParamsPage*) {
    if (!FHeadPage || !FSegmentPage)
        return;
    const bool sections = FSegmentPage->GetLeftSegmentCount() > 0;
    // Sections can switch the flags on but never off. With 2 sections wing and portal both become
    // true; when the count returns to 0, each flag keeps the value it had, so both stay true.
    FHeadPage->SetLeftWingDismantle(sections || FHeadPage->IsLeftWingDismantled());
    FHeadPage->SetLeftPortalDismantle(sections || FHeadPage->IsLeftPortalDismantled());
}

void TReconstructingCulvertConstruction::RightSegmentsChanged(ICulvertParamsPage*) {
    if (!FHeadPage || !FSegmentPage)
        return;
    const bool sections = FSegmentPage->GetRightSegmentCount() > 0;
    // Same rule for the right side: with no sections, a wing flag of true and a portal flag of
    // false stay as they are.
    FHeadPage->SetRightWingDismantle(sections || FHeadPage->IsRightWingDismantled());
    FHeadPage->SetRightPortalDismantle(sections || FHeadPage->IsRightPortalDismantled());
}

// A change dropped here because the head page does not exist yet is not lost: GetParamsFrame(4)
// reads the basis type when that page is requested.
void TReconstructingCulvertConstruction::BasisTypeChanged(ICulvertParamsPage*) {
    if (FHeadPage && FHoleFrame && IsReconstructionDesign())
        FHeadPage->SetBasisType(FHoleFrame->GetBasisType());
}

void TReconstructingCulvertConstruction::InletHeadChanged(ICulvertParamsPage*) {
    if (FHeadPage && FHoleFrame && IsReconstructionDesign())
        FHeadPage->SetInHeadType(FHoleFrame->GetInHeadType());
}

void TReconstructingCulvertConstruction::OutletHeadChanged(ICulvertParamsPage*) {
    if (FHeadPage && FHoleFrame && IsReconstructionDesign())
        FHeadPage->SetOutHeadType(FHoleFrame->GetOutHeadType());
}

void TReconstructingCulvertConstruction::RoadKindChanged() {
    TCulvertConstruction::RoadKindChanged();
    // Dereferencing FMainFrame is covered by the design test, which fails when there is no main
    // page.
    if (FHeadPage && IsReconstructionDesign())
        FHeadPage->SetRoadKind(RoadKindOf(*FMainFrame));
}

void TReconstructingCulvertConstruction::HoleParamsChanged(ICulvertParamsPage* frame) {
    TCulvertConstruction::HoleParamsChanged(frame);
    // The base's handling above runs whatever the design; only this transfer depends on it.
    if (FHeadPage && FHoleFrame && IsReconstructionDesign())
        FHeadPage->SetHoleHeight(FHoleFrame->GetHoleHeight());
}

void TReconstructingCulvertConstruction::PitchingParamsChanged(ICulvertParamsPage* frame) {
    TCulvertConstruction::PitchingParamsChanged(frame);
    if (FHeadPage && FHoleFrame && IsReconstructionDesign())
        FHeadPage->SetHoleCount(FHoleFrame->GetHoleCount());
}

void TReconstructingCulvertConstruction::MainParamsChanged(ICulvertParamsPage* frame) {
    TCulvertConstruction::MainParamsChanged(frame);
    // Values are read from the page that fired, not from FMainFrame. It must offer both
    // interfaces, one for the design type and one for the fill height; a null or different page
    // fails the casts and changes nothing on the head page.
    auto* main = dynamic_cast<ICulvertReconstructingMainParamsPage*>(frame);
    auto* values = dynamic_cast<ICulvertMainParamsPage*>(frame);
    if (FHeadPage && main && values && main->GetDesignType() == 1)
        FHeadPage->SetFillHeight(values->GetDumpHeight());
}
