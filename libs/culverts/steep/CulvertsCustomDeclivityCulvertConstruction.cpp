/*
 * Produces the lists of admissible chute, dampener and outlet head values and checks a variant by
 * asking those same virtual getters, so an override that changes a list changes the check with it.
 * Permitted chute length and wall heights come from one catalogue search keyed by pipe size, chute
 * width, discharge and gradient. The two parameter pages are made on demand and held by raw
 * pointers that the pages' own OnDestroy handlers clear. Fill height, foundation type and pipe
 * size flow one way, from the main page to the second page, both when the second is requested and
 * when the main page changes.
 */
#include "culverts/steep/CulvertsCustomDeclivityCulvertConstruction.h"

#include "culverts/model/CulvertsCheckMessages.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/steep/CulvertsCustomDeclivityCulvertLib.h"
#include "culverts/steep/CulvertsCustomDeclivityCulvertVariant.h"
#include "culverts/steep/DeclivityCulvertParamsPages.h"
#include "culverts/steep/SteepCulvertMessages.h"
#include "orvicad/core/Array.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The program's comparison tolerance of lengths, levels and diameters.
constexpr double Tolerance = 0.001;

QString PagesNotInstalled() {
    return QStringLiteral("Страницы параметров варианта не подключены");
}

// Ownership passes to the caller only after the cast has succeeded: a page of another kind is
// still held by the unique_ptr and is freed as the exception leaves. A null page raises too, since
// the cast of null is null.
template <typename TPage> TPage* TakePage(std::unique_ptr<ICulvertParamsPage> page) {
    auto* typed = dynamic_cast<TPage*>(page.get());
    if (!typed)
        throw Exception(PagesNotInstalled());
    page.release();
    return typed;
}

// The bound is inclusive and an empty list admits no value. With 1.5 listed, 1.5005 is found and
// 1.502 is not.
bool AnyWithin(const std::vector<double>& values, double value) {
    return std::any_of(values.rbegin(), values.rend(),
                       [value](double v) { return std::fabs(v - value) <= Tolerance; });
}

} // namespace

TCustomDeclivityCulvertConstruction::TCustomDeclivityCulvertConstruction() = default;

TCustomDeclivityCulvertConstruction::~TCustomDeclivityCulvertConstruction() {
    // A page freed here fires no notification into the construction; the base frees the main page.
    if (ICulvertDeclivityHoleParamsPage* page = std::exchange(FDeclivityHoleFrame, nullptr)) {
        page->OnDestroy = nullptr;
        delete page;
    }
}

double TCustomDeclivityCulvertConstruction::GetMaxGradient() {
    double smallest = 0;
    for (int32_t n = 0; n < GetDiameterCount(0, false); ++n) {
        const double d = GetDiameter(n, 0, false);
        if (d > Tolerance && (smallest == 0 || d < smallest))
            smallest = d;
    }
    return smallest > 0 ? 1000 * InclinedRise / smallest : TCulvertConstruction::GetMaxGradient();
}

// --------------------------------------------------------------------------------------------- pages

ICulvertDeclivityMainParamsPage* TCustomDeclivityCulvertConstruction::DeclivityMainFrame() const {
    // A cast across to the other main page interface; it gives null when there is no main page, so
    // callers test this one result for both.
    return dynamic_cast<ICulvertDeclivityMainParamsPage*>(FMainFrame);
}

ICulvertParamsPage* TCustomDeclivityCulvertConstruction::GetParamsFrame(int32_t index) {
    switch (index) {
    case 0: {
        if (!FMainFrame) {
            std::unique_ptr<ICulvertParamsPage> page = NewParamsFrame(0);
            // The steep-slope main page is both kinds of main page.
            if (!dynamic_cast<ICulvertDeclivityMainParamsPage*>(page.get()))
                throw Exception(PagesNotInstalled());
            // The member is set only once the page has passed both casts, so after a failure it is
            // still null and the next request tries again.
            FMainFrame = TakePage<ICulvertMainParamsPage>(std::move(page));
        }
        ICulvertDeclivityMainParamsPage* main = DeclivityMainFrame();
        // Clearing the member when the page goes makes the next request build a new page instead
        // of returning a dangling pointer. The handlers capture this, and they are set anew on
        // each request, for a page kept from before as well.
        FMainFrame->OnDestroy = [this](ICulvertParamsPage*) { FMainFrame = nullptr; };
        FMainFrame->OnFillHeightChange = [this](ICulvertParamsPage* sender) { MainParamsChanged(sender); };
        main->OnBasisTypeChange = [this](ICulvertParamsPage* sender) { SyncBasisToHoleFrame(sender); };
        main->OnHoleHeightChange = [this](ICulvertParamsPage* sender) { SyncHoleSizeToHoleFrame(sender); };
        return FMainFrame;
    }
    case 1: {
        if (!FDeclivityHoleFrame)
            FDeclivityHoleFrame = TakePage<ICulvertDeclivityHoleParamsPage>(NewParamsFrame(1));
        FDeclivityHoleFrame->OnDestroy = [this](ICulvertParamsPage*) { FDeclivityHoleFrame = nullptr; };
        // A second page requested before the main page exists gets no values here; they reach it
        // with its next request or with a change on the main page. A non-null main also proves
        // FMainFrame non-null for the fill height.
        if (ICulvertDeclivityMainParamsPage* main = DeclivityMainFrame()) {
            FDeclivityHoleFrame->SetFillHeight(FMainFrame->GetDumpHeight());
            FDeclivityHoleFrame->SetBasisType(main->GetBasisType());
            FDeclivityHoleFrame->SetHoleHeight(main->GetHoleHeight());
        }
        return FDeclivityHoleFrame;
    }
    default:
        return nullptr;
    }
}

// The value is read from the main page, not from the sender. A change made while the second page
// does not exist is dropped here and picked up when GetParamsFrame(1) makes that page.
void TCustomDeclivityCulvertConstruction::SyncBasisToHoleFrame(ICulvertParamsPage*) {
    if (ICulvertDeclivityMainParamsPage* main = DeclivityMainFrame(); main && FDeclivityHoleFrame)
        FDeclivityHoleFrame->SetBasisType(main->GetBasisType());
}

void TCustomDeclivityCulvertConstruction::SyncHoleSizeToHoleFrame(ICulvertParamsPage*) {
    if (ICulvertDeclivityMainParamsPage* main = DeclivityMainFrame(); main && FDeclivityHoleFrame)
        FDeclivityHoleFrame->SetHoleHeight(main->GetHoleHeight());
}

void TCustomDeclivityCulvertConstruction::MainParamsChanged(ICulvertParamsPage*) {
    if (FMainFrame && FDeclivityHoleFrame)
        FDeclivityHoleFrame->SetFillHeight(FMainFrame->GetDumpHeight());
}

// ------------------------------------------------------------------------------- lists and catalogue

bool TCustomDeclivityCulvertConstruction::FindChuteCatalogueRecord(TLibraryRow& row, int32_t chuteType,
                                                                   double d, double width, double discharge,
                                                                   double gradient) {
    const TCulvertsConstructionLibraryNode* node = FindChild(steepguids::Chutes);
    if (!node)
        return false;
    // Each missing level falls back to the node above it: without a node for the type the search
    // goes on from the common chutes node, and without a catalogue node the table is taken from
    // the node reached so far. A type outside 1..4 must not index the array and uses the common
    // node as well.
    if (chuteType >= 1 && chuteType <= 4)
        if (const TCulvertsConstructionLibraryNode* type =
                node->FindChild(steepguids::ChuteTypes[chuteType - 1]))
            node = type;
    if (const TCulvertsConstructionLibraryNode* catalogue = node->FindChild(steepguids::ChuteCatalogue))
        node = catalogue;
    const TArray* table = node->GetTable();
    // A table too narrow for the row's fields holds no catalogue row.
    if (!table || table->RecSize() < CatalogueRowSize)
        return false;
    // The buffer spans the table's whole record, which may be wider than the 64 bytes the lookup
    // reads, because GetRecord is given no size of its own.
    QByteArray bytes(table->RecSize(), '\0');
    TLibraryRow candidate(CatalogueRowSize);
    for (int32_t i = 0; i < table->RowCount(); ++i) {
        table->GetRecord(i, bytes.data());
        candidate.SetBytes(bytes);
        // Size and width must agree both ways, while discharge and gradient are lower bounds on
        // the row's limits. For a discharge of 5, a row with capacity 4.9995 qualifies and one
        // with 4.99 does not. The first match in table order wins, not the tightest, so the order
        // of the rows decides which limits apply.
        if (std::fabs(candidate.Double(0) - d) < Tolerance && candidate.Double(8) > discharge - Tolerance &&
            candidate.Double(16) > gradient - Tolerance &&
            std::fabs(candidate.Double(24) - width) < Tolerance) {
            row.SetBytes(bytes);
            return true;
        }
    }
    return false;
}

// The texts come from the numbers here, and CheckVariant turns them back with StrToChuteType, so a
// type added to this list needs a text that converts both ways.
void TCustomDeclivityCulvertConstruction::GetChuteTypes(TCulvertDeclivityChutes& types, double) {
    types.clear();
    for (int32_t type = 1; type <= 4; ++type)
        types.push_back(ChuteTypeToStr(type));
}

void TCustomDeclivityCulvertConstruction::GetDampenerTypes(TCulvertDeclivityDampeners& types, double) {
    types.clear();
    for (int32_t type = 1; type <= 3; ++type)
        types.push_back(DampenerTypeToStr(type));
}

void TCustomDeclivityCulvertConstruction::GetOutletHeadTypes(int32_t, int32_t, double, double,
                                                             THeadTypes& types) {
    types = {HeadTypeToStr(0, false), HeadTypeToStr(1, false)};
}

void TCustomDeclivityCulvertConstruction::GetChuteWidths(int32_t, TCulvertDeclivityChuteWidths& widths,
                                                         double d) {
    // The only width is the pipe size itself, so with this list a chute wider or narrower than the
    // pipe by more than the tolerance fails CheckVariant.
    widths = {d};
}

double TCustomDeclivityCulvertConstruction::GetMaxChuteLength(int32_t chuteType, double d, double width,
                                                              double discharge, double gradient) {
    if (chuteType != 1)
        return NoLengthLimit;
    TLibraryRow row(CatalogueRowSize);
    // Without a matching row the length is left unlimited. CheckVariant still rejects such a
    // variant of type 1, through the wall height, because GetChuteHeights then returns an empty
    // list.
    if (!FindChuteCatalogueRecord(row, chuteType, d, width, discharge, gradient))
        return NoLengthLimit;
    const double length = row.Double(56);
    // A zero or negative entry in the catalogue counts as no limit, not as a ban on any length.
    return length > 0 ? length : NoLengthLimit;
}

void TCustomDeclivityCulvertConstruction::GetChuteHeights(int32_t chuteType,
                                                          TCulvertDeclivityChuteHeights& heights, double d,
                                                          double width, double discharge, double gradient) {
    heights.clear();
    if (chuteType != 1)
        return;
    TLibraryRow row(CatalogueRowSize);
    // Row heights of 0.8, 1.0 and 0.9 give one admissible wall height, 1.0 + 0.2 = 1.2.
    if (FindChuteCatalogueRecord(row, chuteType, d, width, discharge, gradient))
        heights.push_back(std::max({row.Double(32), row.Double(40), row.Double(48)}) + 0.2);
}

// --------------------------------------------------------------------------------------------- rules

TPitchings TCustomDeclivityCulvertConstruction::GetPitchingTypes(int32_t, uint8_t, double, double, bool) {
    return {PitchingTypeToStr(0)};
}

THeadTypes TCustomDeclivityCulvertConstruction::GetHeadTypes(int32_t, int32_t, double, double, int32_t, bool,
                                                             uint8_t, bool) {
    throw Exception(steepmsg::NotSupported(ClassName()));
}

// No rule stops the ones after it, so one call gathers the messages of all failures; the order of
// the blocks is the order of the messages.
bool TCustomDeclivityCulvertConstruction::CheckVariant(TCulvert* culvert, TCulvertVariant* variant,
                                                       QString& messages) {
    auto* v = CheckedVariant<TCustomDeclivityCulvertVariant>(culvert, variant, messages);
    if (!v)
        return true;
    TCheckMessages check(messages);
    const int32_t passing = culvert->Passing();
    const double discharge = culvert->Expense();
    const double d = v->HoleHeight();

    // The capacity is per pipe and is multiplied by the pipe count: two pipes of 3 each carry 6,
    // so a discharge of 6 passes and 7 fails.
    if (GetMaxDischargeForKind(passing, v->RoadKind(), false) * v->HoleCount() < discharge)
        check.Fail(culvertsmsg::DischargeTooLarge());

    bool basisFound = false;
    // Types are matched by their text, and a number outside 0..5 is refused before it is turned
    // into one.
    if (v->BasisType() >= 0 && v->BasisType() <= 5) {
        const TBasisTypes types = GetBasisTypes(passing, v->RoadKind(), v->FillHeight(), false);
        basisFound = std::find(types.rbegin(), types.rend(), BasisTypeToStr(v->BasisType())) != types.rend();
    }
    if (!basisFound)
        check.Fail(culvertsmsg::BadBasisType());

    if (!AnyWithin(GetHoleHeights(v->HoleCount(), passing, discharge, v->FillHeight(), v->BasisType(),
                                  v->RoadKind(), false),
                   d))
        check.Fail(culvertsmsg::BadHoleSize());

    if (GetMaxHoleCount() < v->HoleCount())
        check.Fail(culvertsmsg::BadHoleCount());

    TCulvertDeclivityChutes chutes;
    GetChuteTypes(chutes, d);
    // The test for a positive type must come first: StrToChuteType gives -1 for a text it does not
    // know, and a stored -1 would otherwise match such a text.
    if (v->ChuteType() <= 0 || std::none_of(chutes.rbegin(), chutes.rend(), [&](const QString& text) {
            return StrToChuteType(text) == v->ChuteType();
        }))
        check.Fail(steepmsg::BadChuteType());

    if (v->ChuteGradient() < 0 || v->ChuteGradient() > 400)
        check.Fail(steepmsg::BadChuteGradient());

    // The limit depends on the variant's own width and gradient even if those fail their rules.
    // The comparison has no tolerance: with a limit of 20, a length of 20 passes and 20.0005
    // fails.
    const double maxLength =
        GetMaxChuteLength(v->ChuteType(), d, v->ChuteWidth(), discharge, v->ChuteGradient());
    if (v->ChuteLength() > maxLength)
        check.Fail(Format(steepmsg::ChuteTooLong(), {maxLength}));

    TCulvertDeclivityChuteHeights heights;
    GetChuteHeights(v->ChuteType(), heights, d, v->ChuteWidth(), discharge, v->ChuteGradient());
    if (v->ChuteWallHeight() <= 0 || !AnyWithin(heights, v->ChuteWallHeight()))
        check.Fail(steepmsg::BadChuteHeight());

    TCulvertDeclivityChuteWidths widths;
    GetChuteWidths(v->ChuteType(), widths, d);
    // The list is derived from the pipe size, so a pipe size of zero would list a zero width and
    // let a zero chute width match; the first condition prevents that.
    if (v->ChuteWidth() <= Tolerance || !AnyWithin(widths, v->ChuteWidth()))
        check.Fail(steepmsg::BadChuteWidth());

    TCulvertDeclivityDampeners dampeners;
    GetDampenerTypes(dampeners, d);
    // As with the chute type, the positive test keeps a stored -1 from matching a text that
    // converts to -1.
    if (v->DampenerType() <= 0 ||
        std::none_of(dampeners.rbegin(), dampeners.rend(),
                     [&](const QString& text) { return StrToDampenerType(text) == v->DampenerType(); }))
        check.Fail(steepmsg::BadDampenerType());

    bool headFound = false;
    // A variant without an outlet head, stored as -1, fails here without being converted to text.
    if (v->OutletHeadType() >= 0 && v->OutletHeadType() <= 1) {
        THeadTypes heads;
        GetOutletHeadTypes(passing, v->DampenerType(), d, discharge, heads);
        headFound = std::find(heads.rbegin(), heads.rend(), HeadTypeToStr(v->OutletHeadType(), false)) !=
                    heads.rend();
    }
    if (!headFound)
        check.Fail(steepmsg::BadOutletHead());
    return check.Passed();
}
