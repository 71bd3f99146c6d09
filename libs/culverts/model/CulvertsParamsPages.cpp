/*
 * Creates a construction's parameter pages on request and carries values between them through
 * their change events. Values flow one way, from the main page to the hole page and from both to
 * the pitching page, and each transfer is skipped while a page it needs does not exist. The page
 * slots are raw pointers that a page's OnDestroy empties, so whichever side destroys a page first,
 * the other does not touch it again.
 */
#include "culverts/model/CulvertsParamsPages.h"

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsFamilyDialogs.h"
#include "qfc/Exception.h"

#include <QString>
#include <utility>

namespace {

TCulvertParamsPageCreators& Creators() {
    static TCulvertParamsPageCreators creators;
    return creators;
}

} // namespace

void paramspages::RaiseNotInstalled() {
    throw Exception(QStringLiteral("Страницы параметров варианта не подключены"));
}

// The test keeps -1, nothing chosen, from wrapping to 255 in the unsigned byte.
uint8_t paramspages::RoadKindOf(ICulvertMainParamsPage& page) {
    const int32_t kind = page.GetRoadKind();
    return kind > 0 ? uint8_t(kind) : uint8_t(0);
}

// Handing back the previous set lets a caller put it back later.
TCulvertParamsPageCreators SetCulvertParamsPageCreators(TCulvertParamsPageCreators creators) {
    return std::exchange(Creators(), std::move(creators));
}

const TCulvertParamsPageCreators& CulvertParamsPageCreators() {
    return Creators();
}

// ------------------------------------------------------------------------- the construction's pages

std::unique_ptr<ICulvertParamsPage> TCulvertConstruction::NewParamsFrame(int32_t index) {
    // The construction class's own page where it has one registered, else the common page.
    if (std::unique_ptr<ICulvertParamsPage> own = NewCulvertOwnParamsPage(GetClassGUID(), index))
        return own;
    // Reached only when the construction's class has no page of its own for this index.
    const TCulvertParamsPageCreators& creators = Creators();
    switch (index) {
    case 0:
        return paramspages::NewInstalled(creators.Main);
    case 1:
        return paramspages::NewInstalled(creators.Hole);
    case 2:
        return paramspages::NewInstalled(creators.Pitching);
    default:
        paramspages::RaiseNotInstalled();
    }
}

using paramspages::RoadKindOf;
using paramspages::TakePage;

// The handlers are set again on every call, for a kept page as well as a new one. If creation
// throws, the slot stays null and the next request tries again.
ICulvertParamsPage* TCulvertConstruction::GetParamsFrame(int32_t index) {
    switch (index) {
    case 0:
        if (!FMainFrame)
            FMainFrame = TakePage<ICulvertMainParamsPage>(NewParamsFrame(0));
        // Without this, a page destroyed by its tab sheet would leave a dangling pointer that
        // FreeParamsFrames would delete a second time.
        FMainFrame->OnDestroy = [this](ICulvertParamsPage*) { FMainFrame = nullptr; };
        FMainFrame->OnFillHeightChange = [this](ICulvertParamsPage* sender) { MainParamsChanged(sender); };
        FMainFrame->OnRoadKindChange = [this](ICulvertParamsPage*) { RoadKindChanged(); };
        return FMainFrame;
    case 1:
        if (!FHoleFrame)
            FHoleFrame = TakePage<ICulvertHoleParamsPage>(NewParamsFrame(1));
        FHoleFrame->OnDestroy = [this](ICulvertParamsPage*) { FHoleFrame = nullptr; };
        FHoleFrame->OnHoleSizeChange = [this](ICulvertParamsPage* sender) { HoleParamsChanged(sender); };
        // A new count concerns the pitching page, hence the different handler from the one for
        // size.
        FHoleFrame->OnHoleCountChange = [this](ICulvertParamsPage* sender) { PitchingParamsChanged(sender); };
        if (FMainFrame)
            FHoleFrame->SetRoadKind(RoadKindOf(*FMainFrame));
        return FHoleFrame;
    case 2:
        if (!FPitchingFrame)
            FPitchingFrame = TakePage<ICulvertPitchingParamsPage>(NewParamsFrame(2));
        FPitchingFrame->OnDestroy = [this](ICulvertParamsPage*) { FPitchingFrame = nullptr; };
        // A pitching page opened after the hole page missed its earlier change events, so it takes
        // the current size and count here.
        if (FHoleFrame) {
            FPitchingFrame->SetHoleSize(FHoleFrame->GetHoleHeight());
            FPitchingFrame->SetHoleCount(FHoleFrame->GetHoleCount());
        }
        return FPitchingFrame;
    default:
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    }
}

// Also runs before the other pages are opened; the hole page then reads the kind when it is
// requested.
void TCulvertConstruction::RoadKindChanged() {
    if (!FMainFrame)
        return;
    const uint8_t kind = RoadKindOf(*FMainFrame);
    if (FHoleFrame)
        FHoleFrame->SetRoadKind(kind);
    if (FPitchingFrame)
        FPitchingFrame->SetRoadKind(kind);
}

void TCulvertConstruction::HoleParamsChanged(ICulvertParamsPage*) {
    if (FPitchingFrame && FHoleFrame)
        FPitchingFrame->SetHoleSize(FHoleFrame->GetHoleHeight());
}

void TCulvertConstruction::PitchingParamsChanged(ICulvertParamsPage*) {
    if (FPitchingFrame && FHoleFrame)
        FPitchingFrame->SetHoleCount(FHoleFrame->GetHoleCount());
}

void TCulvertConstruction::MainParamsChanged(ICulvertParamsPage*) {
    if (FHoleFrame && FMainFrame)
        FHoleFrame->SetFillHeight(FMainFrame->GetDumpHeight());
}

// Must run while the construction is still alive, since the page handlers capture it. Pages go in
// the reverse of the order in which values flow, receivers before their sources.
void TCulvertConstruction::FreeParamsFrames() {
    // Freed pages fire no notification into a construction that is going.
    auto free = [](auto*& slot) {
        // The slot is emptied before the delete, so a change event fired while the page goes finds
        // null and passes nothing on.
        auto* page = std::exchange(slot, nullptr);
        if (page) {
            page->OnDestroy = nullptr;
            delete page;
        }
    };
    free(FPitchingFrame);
    free(FHoleFrame);
    free(FMainFrame);
}
