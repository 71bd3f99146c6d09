/*
 * Shows a page with two grids, one for each end of an existing pipe, where the user says which
 * head parts exist, which are dismantled and which precast block each one is made of. Each grid
 * holds two fixed-layout byte records, the wing above the portal, and the code reads and writes a
 * cell by copying the whole record out and back. The setters store an input and call Refresh,
 * which works with a temporary variant in the current culvert to propose blocks and to find ends
 * that the new embankment covers. GridsModified links the parts: once it is set, Refresh leaves
 * the blocks alone and works out just the dismantle flags. SaveToVariant and LoadFromVariant carry
 * the four records to and from the reconstruction variant, and Validate checks the sizes against
 * the length of the pipe.
 */
#include "culverts/pages/FrameReconstructingCulvertVariantHead.h"

#include "controls/CadGrids.h"
#include "controls/MessageBoxes.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "culverts/model/CulvertsTypes.h"
#include "culverts/pages/CulvertPagesServices.h"
#include "culverts/pages/PagesSupport.h"
#include "culverts/pages/ReconstructionPagesSupport.h"
#include "orvicad/core/Array.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSplitter>
#include <QVBoxLayout>
#include <array>
#include <cmath>
#include <cstring>

using namespace reconstructionpages;

namespace {

// The record length given to LoadGrid. It covers the caption in bytes 0 to 7, the two flags in 8
// to 10 and 11 to 13, and the block from 14 on.
constexpr int32_t RowSize = 87;
using TRow = std::array<char, RowSize>;
// Offsets of the row.
constexpr int32_t ExistsAt = 8;
constexpr int32_t DismantleAt = 11;
constexpr int32_t FlagWidth = 3;
// The block runs to the end of the row, which leaves 87 - 14 = 73 bytes for the records copied
// here.
constexpr int32_t BlockAt = 14;
// Columns of the grid.
constexpr int32_t ExistsColumn = 1;
constexpr int32_t DismantleColumn = 2;
constexpr int32_t MarkColumn = 3;
constexpr int32_t SizeColumn = 4;
// The last column that can be selected; column 0 holds the caption and is never selectable.
constexpr int32_t LastColumn = 8;
// Rows.
constexpr int32_t WingRow = 0;
// The portal must stay directly below the wing: IsCellEditable looks at the next row to find the
// portal, and ToggleFlag cascades from the toggled row up to row 0.
constexpr int32_t PortalRow = 1;
// The kinds are compared with PrecastBlockKind and are not row numbers: kind 1 belongs to row 0
// and kind 2 to row 1.
constexpr int32_t WingKind = 1;
constexpr int32_t PortalKind = 2;
// What the new embankment may cover of an existing head beyond its setback.
constexpr double BuriedMargin = 0.35;

// These two texts are the stored values of the flag cells as well as what the user sees, so
// changing them changes what IsYes recognises.
const QString Yes = QStringLiteral("Да");
const QString No = QStringLiteral("Нет");

// The %d takes the row number counted from 1, so callers pass row + 1.
QString LeftHeadSizeMessage() {
    return QStringLiteral("Неверно задан размер блока в таблице демонтажа оголовка трубы с лева (строка %d), "
                          "данный блок будет считаться несуществующим");
}
QString RightHeadSizeMessage() {
    return QStringLiteral(
        "Неверно задан размер блока в таблице демонтажа оголовка трубы с права (строка %d), "
        "данный блок будет считаться несуществующим");
}

// Returns a copy of the record. A change to it reaches the grid only through SetRecord, and the
// grid's record length must equal RowSize, or the read would not match the buffer.
TRow ReadRow(TCadGrid& grid, int32_t row) {
    TRow bytes{};
    grid.RecordArray()->GetRecord(row, bytes.data());
    return bytes;
}

QString Text(const TRow& row, int32_t at, int32_t width) {
    return CharFieldToStr(reinterpret_cast<const uint8_t*>(row.data() + at), width).trimmed();
}

void PutText(TRow& row, int32_t at, int32_t width, const QString& text) {
    StrToCharField(text, reinterpret_cast<uint8_t*>(row.data() + at), width);
}

// Any text other than "Да", an empty field included, counts as no; case and surrounding blanks do
// not matter.
bool IsYes(const QString& text) {
    return text.trimmed().compare(Yes, Qt::CaseInsensitive) == 0;
}

bool Exists(const TRow& row) {
    return IsYes(Text(row, ExistsAt, FlagWidth));
}

QString SizeText(const TRow& row) {
    return PrecastBlockSizeText(row.data() + BlockAt);
}

// The initial row of the page: the part exists, is kept, and is made of an unknown block of size 100.
TRow InitialRow(const QString& caption, int32_t kind) {
    TRow row{};
    PutText(row, 0, 8, caption);
    PutText(row, ExistsAt, FlagWidth, Yes);
    PutText(row, DismantleAt, FlagWidth, No);
    char* block = row.data() + BlockAt;
    SetPrecastBlockMark(block, QStringLiteral("Неизвестный"));
    SetPrecastBlockSizeText(block, QStringLiteral("100"));
    // Bytes 35 to 44 of the block become blanks, since the new row is filled with zeros.
    std::memset(block + 35, ' ', 10);
    SetPrecastBlockKind(block, kind);
    return row;
}

// The wing marks a side offers: the left side those with "Л" or without "П", the right side those with
// "П" or without "Л".
bool WingOfSide(const QString& mark, bool left) {
    // A mark with both letters, or with neither, fits both sides; a mark with "Л" alone fits just
    // the left one. Upper-casing first makes "л" and "п" count too.
    const QString m = mark.toUpper();
    const bool l = m.contains(QStringLiteral("Л"));
    const bool p = m.contains(QStringLiteral("П"));
    return left ? (l || !p) : (p || !l);
}

} // namespace

TFrameReconstructingCulvertVariantHead::TFrameReconstructingCulvertVariantHead(QWidget* parent)
    : TFrameCulvertVariantParams(parent) {
    setObjectName(QStringLiteral("FrameReconstructingCulvertVariantHead"));
    setWindowTitle(QStringLiteral("Демонтаж оголовков"));
    advspHead = reconstructionpages::MakeSplitPage(ClientPanel(), pHeadReconstruct, "pHeadReconstruct", PageWidth,
                                                   PageHeight, "advspHead");
    // MakeHalf has to run before the LoadGrid calls, which dereference the grid pointers passed to
    // it here.
    advspHead->addWidget(reconstructionpages::MakeHalf(advspHead, "pHeadLeft", TPipeEnd::Left, hReconstructHeadLeft,
                                                       cgReconstructHeadLeft, "hReconstructHeadLeft",
                                                       "cgReconstructHeadLeft"));
    advspHead->addWidget(reconstructionpages::MakeHalf(advspHead, "pHeadRight", TPipeEnd::Right, hReconstructHeadRight,
                                                       cgReconstructHeadRight, "hReconstructHeadRight",
                                                       "cgReconstructHeadRight"));

    LoadGrid(*cgReconstructHeadLeft, *hReconstructHeadLeft, QStringLiteral("CulvertBreackingHeadLeft.htf"),
             RowSize);
    LoadGrid(*cgReconstructHeadRight, *hReconstructHeadRight, QStringLiteral("CulvertBreackingHeadRight.htf"),
             RowSize);
    cgReconstructHeadLeft->SetTag(0);
    cgReconstructHeadRight->SetTag(1);
    for (TCadGrid* grid : {cgReconstructHeadLeft, cgReconstructHeadRight}) {
        // Row 0 must be the wing and row 1 the portal, so the order of the two Add calls below
        // matters.
        const TRow wing = InitialRow(QStringLiteral("Открылок"), WingKind);
        const TRow portal = InitialRow(QStringLiteral("Портал"), PortalKind);
        grid->RecordArray()->Add(wing.data());
        grid->RecordArray()->Add(portal.data());
        grid->SetRowCount(2);
        grid->FocusCell(ExistsColumn, 0);
        // The focused cell is a flag, which is toggled and not typed, so the in-place editor
        // starts switched off. The select handler switches it on for the text columns.
        grid->SetOptions(grid->Options() & ~goEditing);
    }
    WingBlocks = NewBlockList();
    PortalBlocks = NewBlockList();

    // The handlers are attached after the initial rows are in place, so filling the grids does not
    // run them.
    for (TCadGrid* grid : {cgReconstructHeadLeft, cgReconstructHeadRight}) {
        grid->OnChange = [this](QObject* sender) { cgReconstructHeadChange(sender); };
        grid->OnDrawCell = [this](QObject* sender, int32_t col, int32_t row, const QRect& rect,
                                  TGridDrawState, QPainter& canvas) {
            cgReconstructHeadDrawCell(sender, col, row, rect, canvas);
        };
        grid->OnKeyDown = [this](QObject* sender, int& key, Qt::KeyboardModifiers) {
            cgReconstructHeadKeyDown(sender, key);
        };
        grid->OnSelectCell = [this](QObject* sender, int32_t col, int32_t row, bool& canSelect) {
            cgReconstructHeadSelectCell(sender, col, row, canSelect);
        };
        grid->OnSetStr = [this](QObject* sender, int32_t field, int32_t record, int32_t, QString& value) {
            cgReconstructHeadSetStr(sender, field, record, value);
        };
        // The flag cells toggle on a double click and on the space key.
        grid->installEventFilter(this);
        // Both objects are watched because eventFilter expects the double click from the viewport
        // and the key press from the grid itself.
        grid->viewport()->installEventFilter(this);
    }
    // The initial rows count as untouched, so the first complete Refresh may replace their
    // placeholder block with the construction's own.
    GridsModified = false;
}

TFrameReconstructingCulvertVariantHead::~TFrameReconstructingCulvertVariantHead() {
    // These handlers and filters refer to this page. Detaching them keeps a change or a selection
    // during teardown from calling into an object that is being destroyed.
    for (TCadGrid* grid : {cgReconstructHeadLeft, cgReconstructHeadRight}) {
        grid->OnChange = nullptr;
        grid->OnSelectCell = nullptr;
        grid->removeEventFilter(this);
        grid->viewport()->removeEventFilter(this);
    }
}

// ---------------------------------------------------------------------------------------------- inputs

void TFrameReconstructingCulvertVariantHead::SetBasisType(int32_t value) {
    BasisType = value;
    // The setters may come in any order: Refresh returns at once while the construction, the
    // design section, the hole height or one of the types is not set yet.
    Refresh();
}

void TFrameReconstructingCulvertVariantHead::SetFillHeight(double value) {
    FillHeight = value;
    Refresh();
}

void TFrameReconstructingCulvertVariantHead::SetHoleCount(int32_t value) {
    HoleCount = value;
    Refresh();
}

void TFrameReconstructingCulvertVariantHead::SetHoleHeight(double value) {
    HoleHeight = value;
    Refresh();
}

void TFrameReconstructingCulvertVariantHead::SetInHeadType(int32_t value) {
    InHeadType = value;
    Refresh();
}

void TFrameReconstructingCulvertVariantHead::SetRoadKind(uint8_t value) {
    RoadKind = value;
    Refresh();
}

void TFrameReconstructingCulvertVariantHead::SetLeftEnd(const TCadPos& point) {
    LeftEnd = point;
    Refresh();
}

void TFrameReconstructingCulvertVariantHead::SetOutHeadType(int32_t value) {
    OutHeadType = value;
    Refresh();
}

void TFrameReconstructingCulvertVariantHead::SetRightEnd(const TCadPos& point) {
    RightEnd = point;
    Refresh();
}

void TFrameReconstructingCulvertVariantHead::SetDesignSection(TSection* section) {
    TFrameCulvertVariantParams::SetDesignSection(section);
    Refresh();
}

void TFrameReconstructingCulvertVariantHead::SetConstruction(TCulvertConstruction* value) {
    // The base class takes the construction first, because both calls below read FConstruction.
    TFrameCulvertVariantParams::SetConstruction(value);
    FillBlockLists();
    Refresh();
}

void TFrameReconstructingCulvertVariantHead::SetSectionsPage(ICulvertSegmentParamsPage* page) {
    // Both pointers are cleared first, so passing null or a page that is not a widget disconnects
    // the old page. Without the grids, no sections count as chosen for dismantling.
    LeftSectionsGrid = nullptr;
    RightSectionsGrid = nullptr;
    auto* widget = dynamic_cast<QWidget*>(page);
    if (!widget)
        return;
    // The lookup goes by object name, so the names must match those the sections page gives its
    // grids.
    LeftSectionsGrid = widget->findChild<TCadGrid*>(QStringLiteral("cgReconstructLeftSegments"));
    RightSectionsGrid = widget->findChild<TCadGrid*>(QStringLiteral("cgReconstructRightSegments"));
}

// ------------------------------------------------------------------------------------------ the cells

void TFrameReconstructingCulvertVariantHead::WriteFlag(TCadGrid& grid, int32_t row, int32_t offset,
                                                       bool value) {
    // A change notification during SetRecord sets GridsModified. Restoring the old value keeps a
    // flag written by the program from counting as a user's edit, which would stop Refresh from
    // proposing blocks.
    const bool modified = GridsModified;
    TRow bytes = ReadRow(grid, row);
    PutText(bytes, offset, FlagWidth, value ? Yes : No);
    grid.RecordArray()->SetRecord(row, bytes.data());
    GridsModified = modified;
    grid.SetRowCount(2);
}

void TFrameReconstructingCulvertVariantHead::WriteSize(TCadGrid& grid, int32_t row, double value) {
    const bool modified = GridsModified;
    TRow bytes = ReadRow(grid, row);
    QString text = SizeText(bytes);
    // Strips the number at the end of the size text and keeps what stands before it: for the value
    // 150, "Н100" becomes "Н" and then "Н150", while a plain "100" becomes empty and then "150".
    while (!text.isEmpty() &&
           (text.back().isDigit() || text.back() == QLatin1Char('.') || text.back() == QLatin1Char(',')))
        text.chop(1);
    SetPrecastBlockSizeText(bytes.data() + BlockAt, text + FloatToStr(value));
    grid.RecordArray()->SetRecord(row, bytes.data());
    GridsModified = modified;
    grid.SetRowCount(2);
}

// The twelve setters from here on change one cell of one row. Unlike ToggleFlag they do not
// cascade, so a caller who marks a portal as missing or dismantled must set the wing as well.
void TFrameReconstructingCulvertVariantHead::SetLeftWingExists(bool v) {
    WriteFlag(*cgReconstructHeadLeft, WingRow, ExistsAt, v);
}
void TFrameReconstructingCulvertVariantHead::SetLeftWingDismantle(bool v) {
    WriteFlag(*cgReconstructHeadLeft, WingRow, DismantleAt, v);
}
void TFrameReconstructingCulvertVariantHead::SetLeftWingSize(double v) {
    WriteSize(*cgReconstructHeadLeft, WingRow, v);
}
void TFrameReconstructingCulvertVariantHead::SetRightWingExists(bool v) {
    WriteFlag(*cgReconstructHeadRight, WingRow, ExistsAt, v);
}
void TFrameReconstructingCulvertVariantHead::SetRightWingDismantle(bool v) {
    WriteFlag(*cgReconstructHeadRight, WingRow, DismantleAt, v);
}
void TFrameReconstructingCulvertVariantHead::SetRightWingSize(double v) {
    WriteSize(*cgReconstructHeadRight, WingRow, v);
}
void TFrameReconstructingCulvertVariantHead::SetLeftPortalExists(bool v) {
    WriteFlag(*cgReconstructHeadLeft, PortalRow, ExistsAt, v);
}
void TFrameReconstructingCulvertVariantHead::SetLeftPortalDismantle(bool v) {
    WriteFlag(*cgReconstructHeadLeft, PortalRow, DismantleAt, v);
}
void TFrameReconstructingCulvertVariantHead::SetLeftPortalSize(double v) {
    WriteSize(*cgReconstructHeadLeft, PortalRow, v);
}
void TFrameReconstructingCulvertVariantHead::SetRightPortalExists(bool v) {
    WriteFlag(*cgReconstructHeadRight, PortalRow, ExistsAt, v);
}
void TFrameReconstructingCulvertVariantHead::SetRightPortalDismantle(bool v) {
    WriteFlag(*cgReconstructHeadRight, PortalRow, DismantleAt, v);
}
void TFrameReconstructingCulvertVariantHead::SetRightPortalSize(double v) {
    WriteSize(*cgReconstructHeadRight, PortalRow, v);
}

// True for a part that exists, has a readable size above zero and is flagged for dismantling. An
// unreadable size opens an error dialog and counts as not dismantled, so a call has a visible
// effect and should not be repeated needlessly.
bool TFrameReconstructingCulvertVariantHead::RowDismantled(TCadGrid& grid, int32_t row,
                                                           const QString& message) {
    const TRow bytes = ReadRow(grid, row);
    if (!Exists(bytes))
        return false;
    double size = 0;
    if (!TryBlockSize(SizeText(bytes), size)) {
        MessageDlg(Format(message, {row + 1}), TMsgDlgType::mtError, mbOK, this);
        return false;
    }
    // A size of 0 means there is nothing to take down, even when the flag says "Да".
    return size > 0 && IsYes(Text(bytes, DismantleAt, FlagWidth));
}

bool TFrameReconstructingCulvertVariantHead::IsLeftWingDismantled() {
    return RowDismantled(*cgReconstructHeadLeft, WingRow, LeftHeadSizeMessage());
}
bool TFrameReconstructingCulvertVariantHead::IsLeftPortalDismantled() {
    return RowDismantled(*cgReconstructHeadLeft, PortalRow, LeftHeadSizeMessage());
}
bool TFrameReconstructingCulvertVariantHead::IsRightWingDismantled() {
    return RowDismantled(*cgReconstructHeadRight, WingRow, RightHeadSizeMessage());
}
bool TFrameReconstructingCulvertVariantHead::IsRightPortalDismantled() {
    return RowDismantled(*cgReconstructHeadRight, PortalRow, RightHeadSizeMessage());
}

// Takes over the block whose mark the user entered. When the mark is in the list, the whole block
// record is copied, so the size and kind follow the mark, and text becomes the list's own
// spelling. An unknown mark leaves both the record and the text as they are.
void TFrameReconstructingCulvertVariantHead::LookupHeadBlock(TArray& blocks, TCadGrid& grid, QString& text,
                                                             int32_t row) {
    TRow bytes = ReadRow(grid, row);
    const int32_t found = FindBlock(blocks, text.trimmed());
    if (found >= 0) {
        TPrecastBlock block;
        blocks.GetRecord(found, block.Bytes);
        text = PrecastBlockMark(block.Bytes);
        std::memcpy(bytes.data() + BlockAt, block.Bytes, sizeof block.Bytes);
    }
    grid.RecordArray()->SetRecord(row, bytes.data());
    grid.SetRowCount(2);
}

// -------------------------------------------------------------------------------- the block lists

void TFrameReconstructingCulvertVariantHead::FillBlockLists() {
    if (!FConstruction)
        return;
    // The lists are emptied only when there is a construction; with none, the earlier blocks stay.
    WingBlocks->Clear();
    PortalBlocks->Clear();
    ForEachPrecastBlock(FConstruction, [&](const char* block) {
        const int32_t kind = PrecastBlockKind(block);
        TArray* list = kind == WingKind     ? WingBlocks.get()
                       : kind == PortalKind ? PortalBlocks.get()
                                            : nullptr;
        // Each mark is listed once. If two blocks share a mark, the first one met is kept and its
        // size is the one LookupHeadBlock will deliver.
        if (list && FindBlock(*list, PrecastBlockMark(block)) < 0)
            list->Add(block);
    });
}

// --------------------------------------------------------------------------- the temporary variant

TCulvertVariant* TFrameReconstructingCulvertVariantHead::MakeTempVariant() {
    // Adds a variant to the current culvert and gives it the page's inputs, so that the model can
    // answer for a construction the user has not accepted yet. Returns null without a construction
    // or a current culvert. The caller must hand the result to RemoveTempVariant, which
    // TTempVariant does on leaving its scope.
    ICulvertPagesCurrentCulvert* current = CulvertPagesCurrentCulvert();
    TCulvert* culvert = current ? current->CurrentCulvert() : nullptr;
    if (!FConstruction || !culvert)
        return nullptr;
    TCulvertVariants& list = culvert->GetVariants();
    // Neither the list's nor the culvert's notifications tell the views about it.
    const TCulvertVariants::TVariantEvent onAdd = std::exchange(list.OnAdd, nullptr);
    const TCulvert::TNotifyEvent onSelect = std::exchange(culvert->OnSelectedVariantChange, nullptr);
    // Remembered for the case where CreateVariant throws after it has already moved the selection.
    const int32_t selected = culvert->SelectedIndex();
    TCulvertVariant* variant = nullptr;
    try {
        variant = FConstruction->CreateVariant(list);
        // OnAdd has to be silent just while the variant is being added. The selection event stays
        // silent until the inputs are set.
        list.OnAdd = onAdd;
        variant->SetRoadKind(RoadKind);
        variant->SetHoleHeight(HoleHeight);
        variant->SetBasisType(BasisType);
        variant->SetInletHeadType(InHeadType);
        variant->SetOutletHeadType(OutHeadType);
    } catch (...) {
        list.OnAdd = onAdd;
        // The selection event is put back before the clean-up, because RemoveTempVariant saves and
        // restores whatever handler it finds.
        culvert->OnSelectedVariantChange = onSelect;
        if (variant) {
            RemoveTempVariant(variant);
        } else if (culvert->SelectedIndex() != selected) {
            // No variant was handed back, but the selection moved, so it is set back without
            // notifying the views.
            culvert->OnSelectedVariantChange = nullptr;
            culvert->SetSelectedIndex(selected);
            culvert->OnSelectedVariantChange = onSelect;
        }
        throw;
    }
    culvert->OnSelectedVariantChange = onSelect;
    return variant;
}

void TFrameReconstructingCulvertVariantHead::RemoveTempVariant(TCulvertVariant* variant) {
    // Null is accepted, and so is a variant that is no longer in its culvert's list; in both cases
    // nothing happens.
    if (!variant)
        return;
    TCulvert* culvert = variant->GetCulvertObject();
    if (!culvert)
        return;
    TCulvertVariants& list = culvert->GetVariants();
    // The index must be taken before Remove, because it tells whether the selection points at the
    // temporary variant.
    const int32_t index = list.IndexOf(variant);
    if (index < 0)
        return;
    const TCulvertVariants::TVariantEvent onRemove = std::exchange(list.OnRemove, nullptr);
    const TCulvert::TNotifyEvent onSelect = std::exchange(culvert->OnSelectedVariantChange, nullptr);
    // The selection the culvert had before the variant came: the temporary one was appended last, and
    // on an empty list it took the selection.
    int32_t selected = culvert->SelectedIndex();
    // With three variants and selection 1, the temporary one has index 3 and selection 1 is kept.
    // On an empty list it has index 0 and is itself selected, so the selection goes back to -1.
    if (selected == index)
        selected = -1;
    list.Remove(variant);
    // Removing an entry may move the selection, so it is compared again and set only if it
    // differs.
    if (culvert->SelectedIndex() != selected)
        culvert->SetSelectedIndex(selected);
    list.OnRemove = onRemove;
    culvert->OnSelectedVariantChange = onSelect;
}

namespace {

// Removes the temporary variant on every way out.
struct TTempVariant {
    TFrameReconstructingCulvertVariantHead& Page;
    TCulvertVariant* Variant;
    // Variant may be null when MakeTempVariant had nothing to build with; RemoveTempVariant
    // ignores that.
    ~TTempVariant() { Page.RemoveTempVariant(Variant); }
};

} // namespace

// The setback that the new construction's head has at one end, or 0 when no variant can be made or
// it has errors. Every call builds and removes a temporary variant, so callers keep the result
// where they can.
double TFrameReconstructingCulvertVariantHead::HeadSetback(bool left) {
    TTempVariant temp{*this, MakeTempVariant()};
    if (!temp.Variant || temp.Variant->HasErrors())
        return 0;
    const double dx = RightEnd.X - LeftEnd.X;
    // The gradient is in thousandths: ends at (-10, 100) and (10, 100.2) give 0.2 / 20 * 1000 =
    // 10, so the left end takes the outlet setback. A level pipe, or one with both ends at the
    // same X, counts the left end as the inlet.
    const double gradient = dx == 0 ? 0 : (RightEnd.Y - LeftEnd.Y) / dx * 1000;
    // With a positive gradient the inlet is the right end, so the left end carries the outlet head.
    const bool outlet = left ? gradient > 0 : !(gradient > 0);
    return outlet ? temp.Variant->GetOutletHeadSetback() : temp.Variant->GetInletHeadSetback();
}

// ------------------------------------------------------------------------------------------ geometry

TCadPos TFrameReconstructingCulvertVariantHead::GetSlope(int32_t side) {
    // Finds where the line of the existing pipe meets the new embankment slope: side 1 searches
    // from the left end of the design section, -1 from the right. With no section, or fewer than
    // five points, the default point is returned.
    if (side != 1 && side != -1)
        throw Exception(pagesmsg::BadSideInGetSlope());
    TCadPos result;
    if (!FDesignSection || FDesignSection->RowCount() < 5)
        return result;
    const TSection& d = *FDesignSection;
    const int32_t count = d.RowCount();
    auto point = [&](int32_t i) {
        const TSectionRec rec = d.GetPoint(i);
        return TCadPos{rec.X, rec.Y};
    };
    int32_t i = side == 1 ? 0 : count - 1;
    TCadPos a = point(i);
    i += side;
    TCadPos b = point(i);
    // Skips segments that do not rise towards the middle. From (-8, 100) to (-5, 102) the value is
    // 2 / 3, which ends the search; a level segment gives 0 and is passed. Multiplying by side
    // gives the mirrored segment on the right the same sign.
    while (i > 0 && i < count - 1 && (b.Y - a.Y) * side / (b.X - a.X) < 0.0001) {
        a = b;
        i += side;
        b = point(i);
    }
    const TCadPos l = LeftEnd, r = RightEnd;
    // Intersects the pipe line with the segment a-b and, on success, stores the crossing in a. The
    // parameter t is 1 at a and 0 at b.
    auto meets = [&]() {
        const double det = (l.X - r.X) * (a.Y - b.Y) - (l.Y - r.Y) * (a.X - b.X);
        // Parallel lines have no single crossing, and neither do pipe ends that coincide; the
        // search then goes on to the next segment.
        if (!(std::fabs(det) > 0.00001))
            return false;
        const double t = ((r.Y - b.Y) * (l.X - r.X) - (r.X - b.X) * (l.Y - r.Y)) / det;
        // Only crossings beyond b are refused. With a (-8, 100), b (-5, 103) and a level pipe at
        // 101, t is 2/3 and the crossing is (-7, 101). At 99, t is 4/3 and the slope is extended
        // below a to (-9, 99), which is accepted.
        if (!(t >= -0.00001))
            return false;
        a = TCadPos{a.X * t + b.X * (1 - t), a.Y * t + b.Y * (1 - t)};
        return true;
    };
    // When no segment meets the pipe before the far end of the section, the loop stops and a is
    // the start of the last segment.
    while (i > 0 && i < count - 1 && !meets()) {
        a = b;
        i += side;
        b = point(i);
    }
    return a;
}

bool TFrameReconstructingCulvertVariantHead::EndBuried(int32_t side) {
    // The precision tolerance lowers the limit below, so that an end lying exactly on it still
    // counts as buried.
    const double e = PrecisionTolerance(CulvertPrecisions().DistPrec);
    const double a = FConstruction ? HeadSetback(side == 1) : 0;
    const TCadPos s = GetSlope(side);
    const TCadPos end = side == 1 ? LeftEnd : RightEnd;
    double dist = Distance(s.X, s.Y, end.X, end.Y);
    const double dx = RightEnd.X - LeftEnd.X;
    // The level of the pipe line at the axis; the existing end outside the new slope counts negative.
    const double b = dx == 0 ? LeftEnd.Y : RightEnd.Y - RightEnd.X * (RightEnd.Y - LeftEnd.Y) / dx;
    if (Distance(0, b, s.X, s.Y) < Distance(0, b, end.X, end.Y))
        dist = -dist;
    // With a setback of 0.5 the limit is 0.85. An existing end 1 m inside the new slope is buried;
    // one 1 m outside has the distance -1 and is not.
    return dist > a + BuriedMargin - e;
}

bool TFrameReconstructingCulvertVariantHead::LeftEndBuried() {
    return EndBuried(1);
}

bool TFrameReconstructingCulvertVariantHead::RightEndBuried() {
    return EndBuried(-1);
}

// ------------------------------------------------------------------------------------------- Refresh

void TFrameReconstructingCulvertVariantHead::Refresh() {
    // Brings the grids in line with the inputs, in two steps: first the blocks, as long as nobody
    // has changed the grids, then the dismantle flags every time. Negative types mean that no
    // choice has been made yet.
    if (!FConstruction || !(HoleHeight > 0) || BasisType < 0 || InHeadType < 0 || OutHeadType < 0 ||
        !FDesignSection)
        return;
    if (!GridsModified) {
        // The temporary variant is gone at the end of this block, before LeftEndBuried and
        // RightEndBuried create their own below.
        TTempVariant temp{*this, MakeTempVariant()};
        if (temp.Variant) {
            TArray spec(int32_t(sizeof(TBlockSpecRow)), nullptr);
            spec.SetRecStructure(ReadTableFields(temp.Variant->GetBlockSpecificationTemplate()));
            // The page's present rows go into the variant first, because the specification is
            // filled from the variant's state.
            SaveToVariant(temp.Variant);
            temp.Variant->FillBlockSpecification(spec);
            TBlockSpecRow row;
            for (int32_t i = 0; i < spec.RowCount(); ++i) {
                spec.GetRecord(i, row.Bytes);
                // The block record starts at byte 4 of a specification row.
                const char* block = row.Bytes + 4;
                const int32_t kind = PrecastBlockKind(block);
                if (kind != WingKind && kind != PortalKind)
                    continue;
                const int32_t gridRow = kind == WingKind ? WingRow : PortalRow;
                const QString mark = PrecastBlockMark(block);
                for (TCadGrid* grid : {cgReconstructHeadLeft, cgReconstructHeadRight}) {
                    // A portal block goes into both grids, while a wing block goes just to the
                    // sides its mark allows. If several rows fit the same cell, the last one wins.
                    if (kind == WingKind && !WingOfSide(mark, grid == cgReconstructHeadLeft))
                        continue;
                    TRow bytes = ReadRow(*grid, gridRow);
                    std::memcpy(bytes.data() + BlockAt, block, sizeof(TPrecastBlock));
                    grid->RecordArray()->SetRecord(gridRow, bytes.data());
                    grid->SetRowCount(2);
                }
            }
        }
    }
    // Each answer is worked out once and used for two rows, since each one costs a temporary
    // variant.
    const bool leftBuried = LeftEndBuried();
    const bool rightBuried = RightEndBuried();
    // A buried end forces the dismantling, and the short circuit then skips the size check with
    // its dialog. Otherwise the user's flag is written back, but it becomes "Нет" for a part that
    // is missing or has no usable size.
    SetLeftWingDismantle(leftBuried || IsLeftWingDismantled());
    SetLeftPortalDismantle(leftBuried || IsLeftPortalDismantled());
    SetRightWingDismantle(rightBuried || IsRightWingDismantled());
    SetRightPortalDismantle(rightBuried || IsRightPortalDismantled());
}

// ------------------------------------------------------------------------------------------ handlers

bool TFrameReconstructingCulvertVariantHead::IsCellEditable(TCadGrid& grid, int32_t col, int32_t row) {
    // Decides both whether a cell can be changed and whether it is drawn grey. The caption column
    // is reported as editable so that it keeps the normal text colour; the select handler excludes
    // it separately.
    if (col <= 0)
        return true;
    const TRow bytes = ReadRow(grid, row);
    bool editable = true;
    // A missing part locks every column except the caption and its own existence flag, through
    // which it can be brought back.
    if (col >= DismantleColumn && !Exists(bytes))
        editable = false;
    if (editable && col == DismantleColumn) {
        const bool left = &grid == cgReconstructHeadLeft;
        const QPointer<TCadGrid>& sections = left ? LeftSectionsGrid : RightSectionsGrid;
        // The flag is fixed when Refresh forces it for a buried end, or when pipe sections on the
        // same side are listed for dismantling.
        if ((left ? LeftEndBuried() : RightEndBuried()) || (sections && sections->RecordCount() > 0))
            editable = false;
    }
    // Wing walls exist only with a portal.
    if (editable && row < grid.RecordCount() - 1 && !Exists(ReadRow(grid, row + 1)))
        editable = false;
    return editable;
}

void TFrameReconstructingCulvertVariantHead::cgReconstructHeadChange(QObject* sender) {
    // From here on Refresh no longer replaces the blocks, so the user's input survives later
    // changes of the inputs.
    GridsModified = true;
    // The page reads rows 0 and 1 without checking, so the grid is held at exactly two rows.
    if (auto* grid = qobject_cast<TCadGrid*>(sender))
        grid->SetRowCount(2);
}

void TFrameReconstructingCulvertVariantHead::cgReconstructHeadSelectCell(QObject* sender, int32_t col,
                                                                         int32_t row, bool& canSelect) {
    auto* grid = qobject_cast<TCadGrid*>(sender);
    // For a row without a record, canSelect keeps the value the caller gave it.
    if (!grid || row < 0 || row >= grid->RecordCount())
        return;
    canSelect = col >= ExistsColumn && col <= LastColumn && IsCellEditable(*grid, col, row);
    if (!canSelect)
        return;
    // Flag cells change through ToggleFlag alone, so the editor is switched off for them and on
    // for the other columns.
    if (col == ExistsColumn || col == DismantleColumn)
        grid->SetOptions(grid->Options() & ~goEditing);
    else
        grid->SetOptions(grid->Options() | goEditing);
    // The pick list belongs to the column, which both rows share, so it is rebuilt on each
    // selection: portal marks for the portal row, and for the wing row those wing marks that fit
    // this side.
    if (col == MarkColumn) {
        QStringList& pickList = grid->Columns().Items(MarkColumn)->PickList();
        pickList.clear();
        const TArray& blocks = row == WingRow ? *WingBlocks : *PortalBlocks;
        TPrecastBlock block;
        for (int32_t i = 0; i < blocks.RowCount(); ++i) {
            blocks.GetRecord(i, block.Bytes);
            const QString mark = PrecastBlockMark(block.Bytes);
            if (row != WingRow || WingOfSide(mark, grid == cgReconstructHeadLeft))
                pickList.append(mark);
        }
    }
}

void TFrameReconstructingCulvertVariantHead::cgReconstructHeadSetStr(QObject* sender, int32_t field,
                                                                     int32_t record, QString& value) {
    auto* grid = qobject_cast<TCadGrid*>(sender);
    if (!grid || field != grid->Columns().Items(MarkColumn)->FieldIndex())
        return;
    // Entering the mark that is already there does nothing; otherwise the lookup would put back
    // the block's standard size over one the user has changed.
    if (value != grid->RecordArray()->GetFieldText(field, record))
        LookupHeadBlock(record == WingRow ? *WingBlocks : *PortalBlocks, *grid, value, record);
}

// Moves left or right to the nearest cell that can be selected, passing over locked ones. When the
// dismantle flag is locked, Right in column 1 goes to column 3. If nothing is found, the focus
// stays where it is.
void TFrameReconstructingCulvertVariantHead::cgReconstructHeadKeyDown(QObject* sender, int& key) {
    auto* grid = qobject_cast<TCadGrid*>(sender);
    if (!grid || (key != Qt::Key_Left && key != Qt::Key_Right))
        return;
    const int32_t step = key == Qt::Key_Left ? -1 : 1;
    const int32_t row = grid->Row();
    for (int32_t col = grid->Col() + step; col >= ExistsColumn && col < grid->ColCount(); col += step) {
        bool canSelect = true;
        cgReconstructHeadSelectCell(grid, col, row, canSelect);
        if (canSelect) {
            grid->FocusCell(col, row);
            break;
        }
    }
    // Both arrow keys are used up even when the focus did not move, so the grid does not then
    // apply its own step onto a locked cell.
    key = 0;
}

void TFrameReconstructingCulvertVariantHead::cgReconstructHeadDrawCell(QObject* sender, int32_t col,
                                                                       int32_t row, const QRect& rect,
                                                                       QPainter& canvas) {
    auto* grid = qobject_cast<TCadGrid*>(sender);
    if (!grid || row < 0 || row >= grid->RecordCount())
        return;
    const TRow bytes = ReadRow(*grid, row);
    double size = 0;
    // Marks in red the same sizes that Validate rejects; a missing part is not marked, because its
    // size is not used.
    if (col == SizeColumn && Exists(bytes) && !TryBlockSize(SizeText(bytes), size)) {
        canvas.setBrush(QColor(Qt::red));
        canvas.fillRect(rect, QColor(Qt::red));
    }
    canvas.setPen(IsCellEditable(*grid, col, row) ? grid->palette().color(QPalette::Text)
                                                  : QColor(192, 192, 192));
    if (col == 0) {
        // The pen is saved and put back, so the border lines do not change the text colour chosen
        // above.
        const QPen pen = canvas.pen();
        canvas.setPen(Qt::black);
        canvas.drawLine(rect.topRight(), rect.bottomRight());
        canvas.drawLine(rect.bottomLeft(), rect.bottomRight());
        canvas.setPen(pen);
    }
}

// Flips a flag cell and returns true, or returns false and changes nothing for another column, a
// row without a record or a locked cell. The event filter uses the result to decide whether the
// event is used up.
bool TFrameReconstructingCulvertVariantHead::ToggleFlag(TCadGrid& grid, int32_t col, int32_t row) {
    if ((col != ExistsColumn && col != DismantleColumn) || row < 0 || row >= grid.RecordCount() ||
        !IsCellEditable(grid, col, row))
        return false;
    const int32_t at = col == ExistsColumn ? ExistsAt : DismantleAt;
    const bool yes = IsYes(Text(ReadRow(grid, row), at, FlagWidth));
    const QString value = yes ? No : Yes;
    // A missing portal means missing wing walls, a dismantled portal dismantled wing walls.
    const bool cascade = col == ExistsColumn ? yes : !yes;
    // Switching a portal to missing writes "Нет" into rows 0 and 1. Switching it back changes row
    // 1 alone, so the wing stays missing until the user sets it. For the wing row the loop covers
    // just that row.
    for (int32_t r = cascade ? 0 : row; r <= row; ++r) {
        TRow bytes = ReadRow(grid, r);
        PutText(bytes, at, FlagWidth, value);
        grid.RecordArray()->SetRecord(r, bytes.data());
    }
    grid.SetRowCount(2);
    grid.viewport()->update();
    return true;
}

bool TFrameReconstructingCulvertVariantHead::eventFilter(QObject* watched, QEvent* event) {
    for (TCadGrid* grid : {cgReconstructHeadLeft, cgReconstructHeadRight}) {
        if (event->type() == QEvent::MouseButtonDblClick && watched == grid->viewport()) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            int32_t col = 0, row = 0;
            if (mouse->button() == Qt::LeftButton && grid->CellAt(mouse->position().toPoint(), col, row) &&
                ToggleFlag(*grid, col, row - grid->FixedRows()))
                return true;
        } else if (event->type() == QEvent::KeyPress && watched == grid) {
            auto* key = static_cast<QKeyEvent*>(event);
            // While a cell editor is open, the space belongs to the text being typed.
            if (key->key() == Qt::Key_Space && !grid->EditorMode() &&
                ToggleFlag(*grid, grid->Col(), grid->Row() - grid->FixedRows()))
                return true;
        }
    }
    // Events that toggled nothing go on to the base class, so double clicks and spaces in the text
    // columns keep their usual effect.
    return TFrameCulvertVariantParams::eventFilter(watched, event);
}

// ------------------------------------------------------------------------------------------- variant

void TFrameReconstructingCulvertVariantHead::SaveToVariant(TQfcObject* object) {
    TReconstructingCulvertVariant& v = reconstructionpages::ReconstructingOf(object);
    auto record = [](const TRow& row) {
        TDismantledHeadBlock block;
        std::memcpy(block.Bytes, row.data() + BlockAt, sizeof block.Bytes);
        // The variant's block record has no existence flag, so a missing part is stored with size
        // 0, and LoadFromVariant reads that as "Нет".
        if (!Exists(row))
            SetPrecastBlockSizeText(block.Bytes, QStringLiteral("0"));
        return block;
    };
    auto dismantle = [](const TRow& row) { return IsYes(Text(row, DismantleAt, FlagWidth)); };
    // The portal first: dismantling a portal marks the wing walls too, the wing's own flag follows.
    const TRow leftPortal = ReadRow(*cgReconstructHeadLeft, PortalRow);
    v.SetDismantleLeftPortal(dismantle(leftPortal));
    v.SetLeftPortalRecord(record(leftPortal));
    const TRow leftWing = ReadRow(*cgReconstructHeadLeft, WingRow);
    v.SetDismantleLeftWing(dismantle(leftWing));
    v.SetLeftWingRecord(record(leftWing));
    const TRow rightPortal = ReadRow(*cgReconstructHeadRight, PortalRow);
    v.SetDismantleRightPortal(dismantle(rightPortal));
    v.SetRightPortalRecord(record(rightPortal));
    const TRow rightWing = ReadRow(*cgReconstructHeadRight, WingRow);
    v.SetDismantleRightWing(dismantle(rightWing));
    v.SetRightWingRecord(record(rightWing));
}

void TFrameReconstructingCulvertVariantHead::LoadFromVariant(TQfcObject* object) {
    TReconstructingCulvertVariant& v = reconstructionpages::ReconstructingOf(object);
    // Rebuilds a row from the variant and keeps its caption. A length of 0 turns into "Нет", the
    // counterpart of the "0" written by SaveToVariant.
    auto put = [](TCadGrid& grid, int32_t r, double length, bool dismantle,
                  const TDismantledHeadBlock& block) {
        TRow bytes = ReadRow(grid, r);
        PutText(bytes, ExistsAt, FlagWidth, length > 0.00001 ? Yes : No);
        PutText(bytes, DismantleAt, FlagWidth, dismantle ? Yes : No);
        std::memcpy(bytes.data() + BlockAt, block.Bytes, sizeof block.Bytes);
        grid.RecordArray()->SetRecord(r, bytes.data());
        grid.SetRowCount(2);
    };
    put(*cgReconstructHeadLeft, WingRow, v.GetLeftWingBlockLength(), v.GetDismantleLeftWing(),
        v.GetLeftWingRecord());
    put(*cgReconstructHeadLeft, PortalRow, v.GetLeftPortalBlockLength(), v.GetDismantleLeftPortal(),
        v.GetLeftPortalRecord());
    put(*cgReconstructHeadRight, WingRow, v.GetRightWingBlockLength(), v.GetDismantleRightWing(),
        v.GetRightWingRecord());
    put(*cgReconstructHeadRight, PortalRow, v.GetRightPortalBlockLength(), v.GetDismantleRightPortal(),
        v.GetRightPortalRecord());
    cgReconstructHeadLeft->viewport()->update();
    cgReconstructHeadRight->viewport()->update();
    // The inputs are assigned directly and not through the setters, so no Refresh runs halfway
    // through loading and changes the flags just read.
    HoleHeight = v.HoleHeight();
    HoleCount = v.HoleCount();
    OutHeadType = v.OutletHeadType();
    InHeadType = v.InletHeadType();
    FillHeight = v.FillHeight();
    BasisType = v.BasisType();
    LeftEnd = v.GetLeftExistingEnd();
    RightEnd = v.GetRightExistingEnd();
    // Loaded rows count as the user's own, so a later Refresh does not replace their blocks with
    // the construction's proposal.
    GridsModified = true;
}

// Leaves message empty when the data can be accepted. It stops at the first existing part with an
// unreadable size, and only then compares the lengths.
void TFrameReconstructingCulvertVariantHead::Validate(QString& message) {
    message.clear();
    const struct {
        TCadGrid* Grid;
        QString Text;
    } sides[] = {{cgReconstructHeadLeft, LeftHeadSizeMessage()},
                 {cgReconstructHeadRight, RightHeadSizeMessage()}};
    for (const auto& side : sides) {
        for (int32_t r = 0; r < side.Grid->RecordCount(); ++r) {
            const TRow bytes = ReadRow(*side.Grid, r);
            double size = 0;
            if (Exists(bytes) && !TryBlockSize(SizeText(bytes), size)) {
                message = Format(side.Text, {r + 1});
                return;
            }
        }
    }
    // The dismantled sections of both ends and both portals must fit into the existing pipe.
    double total = 0;
    const struct {
        QPointer<TCadGrid> Grid;
        QString Text;
    } sections[] = {{LeftSectionsGrid, culvertsmsg::ReconstructionBadLeftSize()},
                    {RightSectionsGrid, culvertsmsg::ReconstructionBadRightSize()}};
    for (const auto& s : sections) {
        // A sections page that was never connected adds nothing to the total.
        if (!s.Grid || !s.Grid->RecordArray())
            continue;
        TArray& rows = *s.Grid->RecordArray();
        TDismantledSection section;
        for (int32_t i = 0; i < rows.RowCount(); ++i) {
            rows.GetRecord(i, section.Bytes);
            double size = 0;
            if (TryBlockSize(PrecastBlockSizeText(section.Bytes), size))
                total += (size + section.Joint()) / 100;
            else
                MessageDlg(Format(s.Text, {i + 1}), TMsgDlgType::mtError, mbOK, this);
        }
    }
    for (const auto& side : sides) {
        // Only portals take up length along the pipe here; wings are not added. An existing portal
        // counts whether or not it is flagged for dismantling.
        const TRow portal = ReadRow(*side.Grid, PortalRow);
        if (!Exists(portal))
            continue;
        double size = 0;
        if (TryBlockSize(SizeText(portal), size))
            total += size / 100;
        else
            MessageDlg(Format(side.Text, {PortalRow + 1}), TMsgDlgType::mtError, mbOK, this);
    }
    // Two sections of 2.01 and two portals of 1.00 make 6.02, which is too much for ends 6 apart.
    // A total equal to the length is accepted.
    if (Distance(LeftEnd.X, LeftEnd.Y, RightEnd.X, RightEnd.Y) < total)
        message = QStringLiteral("Длина существующей трубы меньше, чем сумарная длина сегментов и оголовков "
                                 "заданных для разбора. Уменьшите длину оголовков или количество сегментов.");
}
