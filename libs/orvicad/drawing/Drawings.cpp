/*
 * Implements the drawing model: tables of named items, the entities in each block's collection,
 * the colour palette, and the drawing that owns them. Entity edits are bracketed by BeginChange
 * and EndChange, while AddEntity and RemoveEntity move entities in and out of blocks; both ways
 * record undo and mark the drawing modified. Streams store references as table indices, so line
 * types must be loaded before layers, and both before blocks; ResolveInserts then turns block
 * indices into pointers. Handlers attached to an entity can veto its default painting,
 * transforming, snapping and copying, and add their own.
 */
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/EntityCollectionLife.h"

#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/core/CadPen.h"
#include "orvicad/symbology/FontManager.h"
#include "qfc/CodePage.h"
#include "qfc/QfcStreamUtils.h"
#include "qfc/SysUtils.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <unordered_map>

// --- stream helpers

QString ReadShortString(TStream& stream) {
    // The format is one length byte followed by that many ANSI bytes, without a terminator, so a
    // text takes at most 256 bytes in the stream.
    const uint8_t length = ReadStreamByte(stream);
    if (length == 0)
        return QString();
    QByteArray bytes(length, Qt::Uninitialized);
    stream.ReadBuffer(bytes.data(), length);
    return AnsiToUnicode(bytes);
}

void WriteShortString(TStream& stream, const QString& text) {
    QByteArray bytes = UnicodeToAnsi(text);
    // The cut is made after the conversion because the length byte counts ANSI bytes, not
    // characters. A text of 300 bytes is stored as its first 255.
    if (bytes.size() > 255)
        bytes.truncate(255);
    WriteStreamByte(stream, uint8_t(bytes.size()));
    if (!bytes.isEmpty())
        stream.WriteBuffer(bytes.constData(), bytes.size());
}

int32_t ReadInt32(TStream& stream) {
    return ReadStreamInt32(stream);
}

void WriteInt32(TStream& stream, int32_t value) {
    WriteStreamInt32(stream, value);
}

int64_t ReadInt64(TStream& stream) {
    return ReadStreamInt64(stream);
}

void WriteInt64(TStream& stream, int64_t value) {
    WriteStreamInt64(stream, value);
}

double ReadDouble(TStream& stream) {
    return ReadStreamDouble(stream);
}

void WriteDouble(TStream& stream, double value) {
    WriteStreamDouble(stream, value);
}

// Separate assignments fix the reading order X, Y, Z that WritePoint3 uses. Reads passed as
// arguments of one function call would have no defined order.
TVec3 ReadPoint3(TStream& stream) {
    TVec3 p;
    p.X = ReadStreamDouble(stream);
    p.Y = ReadStreamDouble(stream);
    p.Z = ReadStreamDouble(stream);
    return p;
}

void WritePoint3(TStream& stream, const TVec3& p) {
    WriteStreamDouble(stream, p.X);
    WriteStreamDouble(stream, p.Y);
    WriteStreamDouble(stream, p.Z);
}

namespace {

// Internal errors: broken invariants of the model's callers.
[[noreturn]] void Internal(const char* what) {
    throw EAssertionFailed(QString::fromLatin1(what));
}

// A count read from a stream must be able to fit in the bytes that remain, each element taking at least
// MinSize bytes.
void CheckCount(TStream& stream, int32_t count, int64_t minSize) {
    // The product is formed in 64 bits, so a huge count cannot overflow, and the refusal comes
    // before any item is created. With a minimum of 28 bytes, a count of 1000 needs 28000
    // remaining bytes. Zero and negative counts pass, and the loading loops then run no rounds.
    if (count > 0 && int64_t(count) * minSize > stream.Remaining())
        throw EReadError();
}

} // namespace

// --- table items

TDwgTableItem::TDwgTableItem(TDwgTable* table) {
    // The item is listed before it has a name, so a valid name index may first hold it under the
    // empty text; StoreName moves the entry later.
    SetTable(table);
}

TDwgTableItem::~TDwgTableItem() {
    // Leaving the list is part of destruction, so deleting an item is enough to remove it from its
    // table. The loop in TDwgTable::Clear ends only because of this.
    SetTable(nullptr);
}

TDrawing* TDwgTableItem::GetDrawing() const {
    if (!FTable)
        Internal("TDwgTableItem.GetDrawing: the item has no table");
    return FTable->Drawing();
}

int32_t TDwgTableItem::GetIndex() const {
    return FTable ? FTable->IndexOf(this) : -1;
}

// Only the Latin letters A to Z are lowered and only a leading a to z is raised, so "STANDARD"
// becomes "Standard" while Cyrillic letters keep their case. Table lookups ignore case, so a
// caption still finds its item.
QString TDwgTableItem::GetCaption() const {
    QString caption = FName;
    for (QChar& c : caption)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    if (!caption.isEmpty() && caption[0] >= u'a' && caption[0] <= u'z')
        caption[0] = QChar(caption[0].unicode() - (u'a' - u'A'));
    return caption;
}

// Cuts the name to DwgNameLength but keeps its case and does not mark the drawing modified;
// SetName adds both steps. The old name is handed on because the table's name index is keyed by it
// and could not find the entry to replace otherwise.
void TDwgTableItem::StoreName(const QString& name) {
    const QString oldName = FName;
    FName = name.left(DwgNameLength);
    if (FTable)
        FTable->ItemRenamed(this, oldName);
}

void TDwgTableItem::MarkModified() {
    if (FTable && FTable->Drawing())
        FTable->Drawing()->Modified();
}

void TDwgTableItem::SetName(const QString& name) {
    StoreName(name.toUpper());
    MarkModified();
}

// The check comes before anything is stored, so a refused name leaves the item with its old one.
void TDwgTableItem::SetValidName(const QString& name) {
    if (!IsValidDwgName(name))
        throw ECadError(orvicadmsg::InvalidDwgName(name));
    SetName(name);
}

// Moves the item from its present table to another, or to none. The hooks depend on the order:
// ItemRemoving must run while the item is still listed, since it checks whether the item is the
// last one, and ItemAppended runs once the item stands at the end.
void TDwgTableItem::SetTable(TDwgTable* table) {
    if (table == FTable)
        return;
    if (FTable) {
        FTable->ItemRemoving(this);
        auto& items = FTable->FItems;
        // Items usually leave from the end (Clear frees the last first).
        auto it = std::find(items.rbegin(), items.rend(), this);
        // The item may be absent: TDwgTable::LoadFromStream takes the old items out of the list
        // before freeing them. For a reverse iterator, std::next(it).base() is the forward
        // iterator to the same element; it.base() would point one element further on and erase the
        // wrong item.
        if (it != items.rend())
            items.erase(std::next(it).base());
        FTable = nullptr;
    }
    if (table) {
        table->FItems.push_back(this);
        FTable = table;
        table->ItemAppended(this);
    }
}

// An item stored without a name gets the smallest free number: with "Unnamed_0" and "Unnamed_2"
// already loaded it becomes "Unnamed_1". The final name is then noted, so that the next unnamed
// item steps over it.
void TDwgTableItem::LoadFromStream(TStream& stream) {
    StoreName(ReadShortString(stream));
    if (FName.isEmpty())
        StoreName(QStringLiteral("Unnamed_") + IntToStr(FTable ? FTable->FreeUnnamedNumber() : 0));
    if (FTable)
        FTable->NoteLoadedName(FName);
}

void TDwgTableItem::SaveToStream(TStream& stream, int32_t) {
    WriteShortString(stream, FName);
}

// --- tables

namespace {

// N when Name equals "Unnamed_N" without regard to case for some N in 0..INT32_MAX, else -1: the names
// the search for a free "Unnamed_N" has to step over. The digits are those IntToStr writes (no sign, no
// leading zero), since only such a name equals one of the candidates.
int32_t UnnamedNumber(const QString& name) {
    static const QString prefix = QStringLiteral("Unnamed_");
    const qsizetype digits = name.size() - prefix.size();
    // Ten digits at most keep the value far inside 64 bits, so the range is tested only once, at
    // the end. "Unnamed_2147483648" passes here and is refused there, and "Unnamed_07" fails the
    // leading zero test.
    if (digits < 1 || digits > 10 ||
        QStringView(name).left(prefix.size()).compare(prefix, Qt::CaseInsensitive) != 0)
        return -1;
    const QStringView number = QStringView(name).mid(prefix.size());
    if (number.size() > 1 && number[0] == u'0')
        return -1;
    int64_t value = 0;
    for (QChar c : number) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value > INT32_MAX ? -1 : int32_t(value);
}

} // namespace

TDwgTable::TDwgTable(TDrawing* drawing) : FDrawing(drawing) {}

// During a load the taken numbers are collected as names arrive and the search resumes where it
// last stopped, so a file with many unnamed items does not rescan the table for each one. Outside
// a load the list is scanned afresh, because items may have been renamed or deleted.
int32_t TDwgTable::FreeUnnamedNumber() const {
    if (FLoading) {
        // Items are only added while a table loads, so the smallest free number never goes down.
        int32_t n = FUnnamedNext;
        while (FUnnamedTaken.count(n) != 0)
            ++n;
        // Only the starting point of the next search is remembered; the answer stays the same,
        // which is why a const method may write it. The number is not reserved until
        // NoteLoadedName sees the name.
        const_cast<TDwgTable*>(this)->FUnnamedNext = n;
        return n;
    }
    std::unordered_set<int32_t> taken;
    for (const TDwgTableItem* item : FItems)
        if (const int32_t n = UnnamedNumber(item->Name()); n >= 0)
            taken.insert(n);
    int32_t n = 0;
    while (taken.count(n) != 0)
        ++n;
    return n;
}

void TDwgTable::NoteLoadedName(const QString& name) {
    if (!FLoading)
        return;
    if (const int32_t n = UnnamedNumber(name); n >= 0)
        FUnnamedTaken.insert(n);
}

TDwgTable::~TDwgTable() {
    Clear();
}

// The table is not appended to here: CreateItem constructs the item with this table, and the
// item's base constructor puts it in the list.
TDwgTableItem* TDwgTable::Add() {
    return CreateItem();
}

void TDwgTable::Clear() {
    // Each item leaves the list in its destructor.
    while (!FItems.empty())
        delete FItems.back();
}

TDwgTableItem* TDwgTable::GetItem(int32_t index) const {
    if (index < 0 || index >= Count())
        throw EListError(ListIndexError(index));
    return FItems[size_t(index)];
}

// Builds the name index on the first lookup after it was dropped. emplace leaves an existing key
// alone, so among items whose names differ only in case the first in list order is found.
// ItemAppended, ItemRenamed and ItemRemoving must keep that same rule whenever they patch the
// index instead of dropping it. Nil means that no item has the name.
TDwgTableItem* TDwgTable::FindByName(const QString& name) const {
    if (!FNameIndexValid) {
        FNameIndex.clear();
        FNameIndex.reserve(FItems.size());
        for (TDwgTableItem* item : FItems)
            FNameIndex.emplace(item->Name().toCaseFolded(), item);
        FNameIndexValid = true;
    }
    const auto it = FNameIndex.find(name.toCaseFolded());
    return it == FNameIndex.end() ? nullptr : it->second;
}

void TDwgTable::ItemAppended(TDwgTableItem* item) {
    // An earlier item of the same name stays the first one.
    if (FNameIndexValid)
        FNameIndex.emplace(item->Name().toCaseFolded(), item);
}

void TDwgTable::ItemRenamed(TDwgTableItem* item, const QString& oldName) {
    if (!FNameIndexValid)
        return;
    // For an item in the middle a patch is not enough: a later item may bear the old name and now
    // become its first bearer, or an indexed later item may bear the new name and lose that place.
    // The next lookup rebuilds the index.
    if (FItems.empty() || FItems.back() != item) {
        DropNameIndex();
        return;
    }
    // The last item: where the old name maps to it, no other item bears that name; under the new name
    // an earlier item, if any, stays first.
    const auto old = FNameIndex.find(oldName.toCaseFolded());
    if (old != FNameIndex.end() && old->second == item)
        FNameIndex.erase(old);
    FNameIndex.emplace(item->Name().toCaseFolded(), item);
}

void TDwgTable::ItemRemoving(TDwgTableItem* item) {
    if (!FNameIndexValid)
        return;
    const auto it = FNameIndex.find(item->Name().toCaseFolded());
    if (it == FNameIndex.end() || it->second != item)
        return; // an earlier item of the name stays first
    if (!FItems.empty() && FItems.back() == item)
        FNameIndex.erase(it); // nothing follows that could bear the name
    else
        DropNameIndex();
}

void TDwgTable::DropNameIndex() {
    FNameIndex.clear();
    FNameIndexValid = false;
}

// Position in the list is what streams store for a reference, so the order must not change between
// saving a table and saving the layers or entities that refer to it. The search is linear.
int32_t TDwgTable::IndexOf(const TDwgTableItem* item) const {
    auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : int32_t(it - FItems.begin());
}

void TDwgTable::LoadFromStream(TStream& stream) {
    // The items the table had stay whole, out of the list, until the new ones are complete: nothing
    // that refers to them is left pointing at a freed item, whether the load fails or not.
    std::vector<TDwgTableItem*> previous;
    previous.swap(FItems);
    DropNameIndex();
    FLoading = true;
    FUnnamedTaken.clear();
    FUnnamedNext = 0;
    // Both ways out of the load need this reset; a leftover loading state would make
    // FreeUnnamedNumber answer from outdated numbers.
    auto endLoading = [this] {
        FLoading = false;
        FUnnamedTaken.clear();
        FUnnamedNext = 0;
    };
    try {
        const int32_t count = ReadInt32(stream);
        // Every item starts with the length byte of its name.
        CheckCount(stream, count, 1);
        // Add lists the item before it reads itself, so an item that fails halfway is already in
        // the list and is freed with the others.
        for (int32_t i = 0; i < count; ++i)
            Add()->LoadFromStream(stream);
    } catch (...) {
        // A failed load gives the table back its former items: the partly loaded ones are freed,
        // the old list returns, and the name index is dropped because it may have been built or
        // patched for the freed items.
        endLoading();
        while (!FItems.empty())
            delete FItems.back();
        FItems.swap(previous);
        DropNameIndex();
        throw;
    }
    endLoading();
    // This must come between completing the new list and freeing the old one: relinking reads the
    // names of the old items and searches the new ones for them.
    if (FDrawing)
        FDrawing->RelinkTableItems(*this, previous);
    while (!previous.empty()) {
        TDwgTableItem* item = previous.back();
        previous.pop_back();
        // Out of the list already; the destructor finds nothing to remove.
        delete item;
    }
}

void TDwgTable::SaveToStream(TStream& stream, int32_t version) {
    WriteInt32(stream, Count());
    for (TDwgTableItem* item : FItems)
        item->SaveToStream(stream, version);
}

// --- line types

TDwgLineType::TDwgLineType(TDwgTable* table)
    : TDwgTableItem(table), FPattern(std::make_unique<TDoubleArray>()) {}

TDwgLineType::~TDwgLineType() = default;

// The three built-in kinds reset the pattern, name and description together, while ltPattern
// changes only the kind and leaves those as they are. An unknown kind raises before the kind is
// stored.
void TDwgLineType::SetKind(int32_t kind) {
    switch (kind) {
    case ltContinuous:
        FPattern->Clear();
        SetName(QStringLiteral("CONTINUOUS"));
        FDescription = QStringLiteral("Сплошная");
        break;
    case ltByLayer:
        FPattern->Clear();
        SetName(QStringLiteral("BYLAYER"));
        FDescription = QStringLiteral("По слою");
        break;
    case ltByBlock:
        FPattern->Clear();
        SetName(QStringLiteral("BYBLOCK"));
        FDescription = QStringLiteral("По блоку");
        break;
    case ltPattern:
        break;
    default:
        Internal("TDwgLineType.SetKind: kind outside 1..4");
    }
    FKind = kind;
}

// The kind is assigned directly instead of through SetKind, which for a built-in kind would
// overwrite the name and description just read and clear the pattern.
void TDwgLineType::LoadFromStream(TStream& stream) {
    TDwgTableItem::LoadFromStream(stream);
    FDescription = ReadShortString(stream);
    FKind = ReadInt32(stream);
    FPattern->LoadFromStream(stream);
}

void TDwgLineType::SaveToStream(TStream& stream, int32_t version) {
    TDwgTableItem::SaveToStream(stream, version);
    WriteShortString(stream, FDescription);
    WriteInt32(stream, FKind);
    FPattern->SaveToStream(stream);
}

// --- styles

TDwgStyle::TDwgStyle(TDwgTable* table) : TDwgTableItem(table) {
    FFontName = QStringLiteral("Txt");
    ResolveFont(FFontName, true);
}

void TDwgStyle::ResolveFont(const QString& name, bool byIndex) {
    // The font manager answers a name it lacks with its default font, and nil only when it has no font
    // at all; then the style keeps no font instead of asking for a first font that does not exist.
    TFontManager* manager = GetFontManager();
    FFont = manager->FontByName(name);
    // The fallback differs by caller: the constructor and SetFontName take the manager's first
    // font, loading takes its default font. FFontName keeps the name asked for in either case.
    if (!FFont && manager->Count() > 0)
        FFont = byIndex ? manager->FontByName(manager->GetFontName(0)) : manager->GetDefaultFont();
}

void TDwgStyle::SetFontName(const QString& name) {
    FFontName = name;
    ResolveFont(name, true);
    MarkModified();
}

void TDwgStyle::SetHeight(double value) {
    FHeight = value;
    MarkModified();
}

void TDwgStyle::SetWidthFactor(double value) {
    FWidthFactor = value;
    MarkModified();
}

void TDwgStyle::SetObliqueAngle(double value) {
    FObliqueAngle = value;
    MarkModified();
}

// Gives the name of the font in use, so a style whose font was substituted is saved under the
// substitute's name. The name asked for is written only when there is no font at all.
QString TDwgStyle::ResolvedFontName() const {
    return FFont ? FFont->Name() : FFontName;
}

// Height, width factor and oblique angle are present only in versions above 8; for older streams
// they keep the values the style was created with. The version comes from the drawing, so it must
// be set before the tables are loaded.
void TDwgStyle::LoadFromStream(TStream& stream) {
    TDwgTableItem::LoadFromStream(stream);
    FFontName = ReadShortString(stream);
    ResolveFont(FFontName, false);
    FFlags = ReadInt32(stream);
    const TDrawing* drawing = Table() ? Table()->Drawing() : nullptr;
    if (drawing && drawing->ReadVersion() > 8) {
        FHeight = ReadDouble(stream);
        FWidthFactor = ReadDouble(stream);
        FObliqueAngle = ReadDouble(stream);
    }
}

void TDwgStyle::SaveToStream(TStream& stream, int32_t version) {
    TDwgTableItem::SaveToStream(stream, version);
    WriteShortString(stream, ResolvedFontName());
    WriteInt32(stream, FFlags);
    // Version 0 writes the full set of fields, as versions above 8 do. Below that the three
    // doubles must be left out, because LoadFromStream would take them for the start of the next
    // item.
    if (version == 0 || version > 8) {
        WriteDouble(stream, FHeight);
        WriteDouble(stream, FWidthFactor);
        WriteDouble(stream, FObliqueAngle);
    }
}

// --- layers

TDwgLayer::TDwgLayer(TDwgTable* table) : TDwgTableItem(table) {}

// The line type is looked up while the layer is read, so the line type table must already be
// loaded. An index outside that table raises EListError, and the layer itself must belong to a
// table with a drawing.
void TDwgLayer::LoadFromStream(TStream& stream) {
    TDwgTableItem::LoadFromStream(stream);
    FColor = ReadInt32(stream);
    const int32_t lineType = ReadInt32(stream);
    FLineType = GetDrawing()->LineTypes().GetLineType(lineType);
    FFlags = ReadInt32(stream);
}

namespace {

// The table index an item without one is saved with: the item named Name, else the first item; -1 only
// for an empty table (or no drawing), which nothing could be loaded against anyway.
int32_t DefaultIndex(const TDwgTable* table, const QString& name) {
    if (!table || table->Count() == 0)
        return -1;
    const TDwgTableItem* item = table->FindByName(name);
    return item ? item->GetIndex() : 0;
}

// Whether any entity of the drawing's blocks answers Uses.
template <class TUses>
bool AnyBlockEntity(TDrawing& drawing, TUses uses) {
    // Covers the entities now in blocks, the model space included. Entities held only by undo
    // steps are not visited, which is why Forgotten clears the history after a deletion.
    for (int32_t b = 0; b < drawing.Blocks().Count(); ++b) {
        const TEntityCollection& entities = drawing.Blocks().GetBlock(b)->Entities();
        for (int32_t i = 0; i < entities.Count(); ++i)
            if (uses(*entities.GetEntity(i)))
                return true;
    }
    return false;
}

// After a table item was freed: the undo history, which may point at it, goes, and the drawing tells
// its listeners (Kind) and counts as modified.
void Forgotten(TDrawing& drawing, int32_t kind) {
    drawing.ClearUndo();
    drawing.Notify(kind);
    drawing.Modified();
}

} // namespace

void TDwgLayer::SaveToStream(TStream& stream, int32_t version) {
    TDwgTableItem::SaveToStream(stream, version);
    WriteInt32(stream, FColor);
    const TDrawing* drawing = Table() ? Table()->Drawing() : nullptr;
    WriteInt32(stream, FLineType ? FLineType->GetIndex()
                                 : DefaultIndex(drawing ? &drawing->LineTypes() : nullptr,
                                                QStringLiteral("CONTINUOUS")));
    WriteInt32(stream, FFlags);
}

// --- concrete tables

TDwgTableItem* TDwgLineTypeTable::CreateItem() {
    return new TDwgLineType(this);
}

TDwgLineType* TDwgLineTypeTable::NewLineType() {
    return static_cast<TDwgLineType*>(Add());
}

// The cast is unchecked and relies on the table holding only what its CreateItem makes; the other
// typed getters follow the same rule.
TDwgLineType* TDwgLineTypeTable::GetLineType(int32_t index) const {
    return static_cast<TDwgLineType*>(GetItem(index));
}

TDwgLineType* TDwgLineTypeTable::FindLineType(const QString& name) const {
    return static_cast<TDwgLineType*>(FindByName(name));
}

// Returns 0 after deleting, otherwise the reason for refusing: 1 for nil, 2 for the current line
// type, 3 for one of the built-in names, 4 for one still used by a layer or an entity. All tests
// come before the delete because layers and entities hold plain pointers that would be left
// dangling.
int32_t TDwgLineTypeTable::DeleteLineType(TDwgLineType* lineType) {
    if (!lineType)
        return 1;
    TDrawing* drawing = Drawing();
    if (lineType == drawing->CurrentLineType())
        return 2;
    for (const char* builtIn : {"CONTINUOUS", "BYLAYER", "BYBLOCK"})
        if (lineType->Name().compare(QLatin1String(builtIn), Qt::CaseInsensitive) == 0)
            return 3;
    for (int32_t i = 0; i < drawing->Layers().Count(); ++i)
        if (drawing->Layers().GetLayer(i)->LineType() == lineType)
            return 4;
    if (AnyBlockEntity(*drawing, [lineType](const TEntity& e) { return e.LineType() == lineType; }))
        return 4;
    delete lineType;
    Forgotten(*drawing, TDrawing::dnLineTypeDeleted);
    return 0;
}

TDwgTableItem* TDwgStyleTable::CreateItem() {
    return new TDwgStyle(this);
}

// Listeners hear of this style while it still has no name; AddStyle announces it again once name,
// flags and font are set. TDrawing::Clear calls Add instead and so avoids both the notice and the
// modified mark.
TDwgStyle* TDwgStyleTable::NewStyle() {
    TDwgStyle* style = static_cast<TDwgStyle*>(Add());
    Drawing()->Notify(TDrawing::dnStyleAdded);
    Drawing()->Modified();
    return style;
}

TDwgStyle* TDwgStyleTable::GetStyle(int32_t index) const {
    return static_cast<TDwgStyle*>(GetItem(index));
}

TDwgStyle* TDwgStyleTable::FindStyle(const QString& name) const {
    return static_cast<TDwgStyle*>(FindByName(name));
}

TDwgStyle* TDwgStyleTable::AddStyle(const QString& name, const QString& fontName, int32_t flags) {
    // A refused name is checked before the style exists, so no unnamed style stays behind.
    if (!IsValidDwgName(name))
        throw ECadError(orvicadmsg::InvalidDwgName(name));
    TDwgStyle* style = NewStyle();
    style->SetValidName(name);
    style->SetFlags(flags);
    style->SetFontName(fontName);
    Drawing()->Notify(TDrawing::dnStyleAdded);
    Drawing()->Modified();
    return style;
}

TDwgTableItem* TDwgLayerTable::CreateItem() {
    return new TDwgLayer(this);
}

TDwgLayer* TDwgLayerTable::NewLayer() {
    return static_cast<TDwgLayer*>(Add());
}

TDwgLayer* TDwgLayerTable::GetLayer(int32_t index) const {
    return static_cast<TDwgLayer*>(GetItem(index));
}

TDwgLayer* TDwgLayerTable::FindLayer(const QString& name) const {
    return static_cast<TDwgLayer*>(FindByName(name));
}

bool TDwgLayerTable::CanAddLayer(const QString& name) const {
    return IsValidDwgName(name) && !FindLayer(name);
}

// Returns nil, and changes nothing, when the name is not valid or a layer of that name exists in
// any case of letters. Callers have to expect nil.
TDwgLayer* TDwgLayerTable::AddLayer(const QString& name, int32_t color, TDwgLineType* lineType) {
    if (!CanAddLayer(name))
        return nullptr;
    // A layer always has a line type, so that it can be saved and read back: without one it takes
    // CONTINUOUS (or the current line type when there is no CONTINUOUS).
    if (!lineType) {
        lineType = Drawing()->LineTypes().FindLineType(QStringLiteral("CONTINUOUS"));
        if (!lineType)
            lineType = Drawing()->CurrentLineType();
    }
    TDwgLayer* layer = NewLayer();
    // StoreName keeps the letters as given, where SetName would turn them to upper case. Lookups
    // ignore case, so either spelling finds the layer.
    layer->StoreName(name);
    layer->SetColor(color);
    layer->SetLineType(lineType);
    // -1 sets every flag bit, so a new layer starts visible and editable.
    layer->SetFlags(-1);
    Drawing()->Notify(TDrawing::dnLayerAdded);
    Drawing()->Modified();
    return layer;
}

// The result codes match those of DeleteLineType, except that 3 stands for layer "0", the layer
// that entities without one are saved with. Layers are referred to by entities only, so the
// entities of all blocks are the only users to test.
int32_t TDwgLayerTable::DeleteLayer(TDwgLayer* layer) {
    if (!layer)
        return 1;
    TDrawing* drawing = Drawing();
    if (layer == drawing->CurrentLayer())
        return 2;
    if (layer->Name() == QLatin1String("0"))
        return 3;
    if (AnyBlockEntity(*drawing, [layer](const TEntity& e) { return e.Layer() == layer; }))
        return 4;
    delete layer;
    Forgotten(*drawing, TDrawing::dnLayerDeleted);
    return 0;
}

TDwgTableItem* TDwgComplexLineTable::CreateItem() {
    return new TDwgComplexLine(this);
}

TDwgTableItem* TDwgComplexAreaTable::CreateItem() {
    return new TDwgComplexArea(this);
}

// --- colours

namespace {

// Red takes the lowest byte and blue the third, so pure red is 0x0000FF and pure blue 0xFF0000.
uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
    return r | (g << 8) | (b << 16);
}

// The hue wheel of indices 10..249.
uint32_t WheelColor(int32_t index) {
    // Ten neighbouring indices share a hue, in steps of 15 degrees; within the ten, each pair
    // shares a brightness from this list. For index 30, k is 20, the hue 30 degrees and the
    // brightness 255.
    static constexpr int32_t values[5] = {255, 204, 153, 127, 76};
    const int32_t k = index - 10;
    const int32_t hue = (k / 10) * 15;
    const int32_t v = values[(k % 10) / 2];
    // The even index of a pair is fully saturated; the odd one raises the weakest channel to half
    // the brightness. Index 30 has m = 0 and index 31 has m = 127.
    const int32_t m = (k % 2 == 0) ? 0 : v / 2;
    const int32_t sector = hue / 60;
    const double f = double(hue % 60) / 60.0;
    // Within a sector one channel moves between m and v while the other two stay at the ends.
    // Halfway through sector 0, index 30 gives floor(127.5) = 127 and so the colour (255, 127, 0);
    // index 31 gives floor(127 + 128 * 0.5) = 191 and so (255, 191, 127).
    const uint32_t rising = uint32_t(std::floor(m + (v - m) * f));
    const uint32_t falling = uint32_t(std::floor(v - (v - m) * f));
    const uint32_t V = uint32_t(v), M = uint32_t(m);
    // Neighbouring sectors meet without a jump: index 50 lies at 60 degrees, the start of sector
    // 1, where falling is still 255, which gives (255, 255, 0), the colour sector 0 was rising to.
    switch (sector) {
    case 0:
        return Rgb(V, rising, M);
    case 1:
        return Rgb(falling, V, M);
    case 2:
        return Rgb(M, V, rising);
    case 3:
        return Rgb(M, falling, V);
    case 4:
        return Rgb(rising, M, V);
    default:
        return Rgb(V, M, falling);
    }
}

struct TPalette {
    uint32_t Colors[256];
    TPalette() {
        Colors[0] = Rgb(255, 255, 255);
        Colors[1] = Rgb(255, 0, 0);
        Colors[2] = Rgb(255, 255, 0);
        Colors[3] = Rgb(0, 255, 0);
        Colors[4] = Rgb(0, 255, 255);
        Colors[5] = Rgb(0, 0, 255);
        Colors[6] = Rgb(255, 0, 255);
        Colors[7] = Rgb(255, 255, 255);
        Colors[8] = Rgb(128, 128, 128);
        Colors[9] = Rgb(192, 192, 192);
        for (int32_t i = 10; i <= 249; ++i)
            Colors[i] = WheelColor(i);
        static constexpr uint32_t greys[6] = {51, 91, 132, 173, 214, 255};
        for (int32_t i = 0; i < 6; ++i)
            Colors[250 + i] = Rgb(greys[i], greys[i], greys[i]);
    }
};

} // namespace

uint32_t PaletteColor(int32_t index) {
    // The table is built on the first call and kept. Index 0 and whatever lies outside 1..255,
    // negative numbers included, get entry 0, which is white.
    static const TPalette palette;
    return (index >= 1 && index <= 255) ? palette.Colors[index] : palette.Colors[0];
}

// Resolves one level of indirection: by layer takes the layer's colour, or 7 without a layer, and
// by block takes the colour the caller passes in. The layer's colour goes straight to the palette,
// so a layer cannot refer on to something else.
uint32_t EntityColor(const TEntity* entity, uint32_t blockColor) {
    const int32_t color = entity->Color();
    if (color == clByLayer)
        return PaletteColor(entity->Layer() ? entity->Layer()->Color() : 7);
    if (color == clByBlock)
        return blockColor;
    return PaletteColor(color);
}

// The result points into the line type and lives no longer than it does. A by-layer line type is
// followed once to the layer's own, and nil means that neither gives a pattern.
const TDoubleArray* EntityPattern(const TEntity* entity) {
    const TDwgLineType* lineType = entity->LineType();
    if (lineType && lineType->Kind() == TDwgLineType::ltByLayer)
        lineType = entity->Layer() ? entity->Layer()->LineType() : nullptr;
    return lineType ? &lineType->Pattern() : nullptr;
}

// --- entities

// The grip cache is made by the first grip edit: most entities are drawn and written without ever being
// edited, and a drawing holds many thousands of them.
TEntity::TEntity() : FHandlers(std::make_unique<TDwgSmtHandlerManager>(*this)) {}

// The shared empty array lets readers ask for the cache before a grip edit has created one. It is
// shared by all entities, so it must stay unchanged.
const TArray& TEntity::GripCache() const {
    static const TArray empty(int32_t(sizeof(TVec3)), nullptr);
    return FGripCache ? *FGripCache : empty;
}

// The order matters: the storage is reached through the collection, so the semantic object has to
// go before the entity leaves it, and the handlers, which refer to this entity, go last.
// Exceptions from the storage are swallowed because one leaving a destructor would end the
// program.
TEntity::~TEntity() {
    if (FSmtId != 0) {
        if (ISmtStorage* storage = GetSmtStorage()) {
            auto* smtStorage = dynamic_cast<TSmtStorage*>(storage);
            // Another storage refuses an object it does not hold; nothing is left to free then.
            try {
                if (!smtStorage || smtStorage->ObjectExists(FSmtId))
                    storage->DeleteObject(FSmtId);
            } catch (...) {
            }
        }
    }
    FGripCache.reset();
    SetCollection(nullptr);
    FHandlers.reset();
}

TSmtStorage* TEntity::SmtEntityStorage() const {
    return dynamic_cast<TSmtStorage*>(GetSmtStorage());
}

TDwgSmtServiceList* TEntity::SmtEntityServices() const {
    if (!FCollection || !FCollection->Block() || !FCollection->Block()->Table())
        return nullptr;
    const TDrawing* drawing = FCollection->Block()->Table()->Drawing();
    return drawing ? &drawing->SmtServices() : nullptr;
}

bool TEntity::CanDelete() const {
    for (int32_t i = 0; i < FHandlers->Count(); ++i)
        if (!FHandlers->GetHandler(i)->CanDelete())
            return false;
    return true;
}

void TEntity::RebuildHandlers() {
    FHandlers->Rebuild();
}

void TEntity::Regenerate() {
    FHandlers->Regenerate();
}

void TEntity::BuildVerbs(TDwgSmtVerb* verbs, const QUuid& context) {
    FHandlers->BuildVerbs(verbs, context);
}

// Assign leaves the handle out, so it is copied here; an undo copy has to carry the handle of the
// entity it stands for. The field is written directly because the clone is in no collection whose
// handle index would need to know.
std::unique_ptr<TEntity> TEntity::Clone() const {
    std::unique_ptr<TEntity> clone = NewInstance();
    clone->Assign(this);
    clone->FHandle = FHandle;
    return clone;
}

TDrawing* TEntity::GetDrawing() const {
    if (!FCollection)
        Internal("TEntity.GetDrawing: the entity is not in a drawing");
    return FCollection->GetDrawing();
}

int32_t TEntity::GetIndex() const {
    return FCollection ? FCollection->IndexOf(this) : -1;
}

// The drawing's storage takes precedence. FOwnSmtStorage, which Assign sets, serves entities
// outside a drawing, such as clones kept for undo, and is only a reference: the entity does not
// own that storage.
ISmtStorage* TEntity::GetSmtStorage() const {
    if (FCollection) {
        const TDwgBlock* block = FCollection->Block();
        const TDrawing* drawing = (block && block->Table()) ? block->Table()->Drawing() : nullptr;
        if (drawing)
            return drawing->GetSmtStorage();
    }
    return FOwnSmtStorage;
}

// BeginChange must precede the assignment, since it takes the undo copy from the old state. The
// extra Modified matters for nested calls, where EndChange does not reach its own. SetLayer and
// SetLineType follow the same steps.
void TEntity::SetColor(int32_t color) {
    BeginChange();
    FColor = color;
    EndChange();
    if (InDrawing())
        GetDrawing()->Modified();
}

void TEntity::SetLayer(TDwgLayer* layer) {
    BeginChange();
    FLayer = layer;
    EndChange();
    if (InDrawing())
        GetDrawing()->Modified();
}

void TEntity::SetLineType(TDwgLineType* lineType) {
    BeginChange();
    FLineType = lineType;
    EndChange();
    if (InDrawing())
        GetDrawing()->Modified();
}

// The collection finds entities through an index keyed by handle, so a new handle makes that index
// stale and the next lookup rebuilds it. Setting the same value again costs nothing.
void TEntity::SetHandle(int32_t value) {
    if (value != FHandle && FCollection)
        FCollection->FByHandleValid = false;
    FHandle = value;
}

// Only the lists and the back pointer change here; listeners are told by TEntityCollection::Insert
// and Remove. Whichever collection lists the entity frees it, so after a nil collection the caller
// is responsible for it. The handlers are rebuilt even when the collection is unchanged.
void TEntity::SetCollection(TEntityCollection* collection) {
    if (collection != FCollection) {
        if (FCollection) {
            FCollection->Detach(this);
            FCollection = nullptr;
        }
        if (collection) {
            collection->Append(this);
            FCollection = collection;
        }
    }
    if (collection)
        RebuildHandlers();
}

// Starts from zero, so the selected and editing bits are lost as well. Without a layer neither
// layer bit is set, and Paint then draws nothing.
void TEntity::UpdateLayerFlags() {
    FStateFlags = 0;
    if (FLayer) {
        if (FLayer->HasFlag(TDwgLayer::lfVisible))
            FStateFlags |= uint16_t(1u << sfLayerVisible);
        if (FLayer->HasFlag(TDwgLayer::lfEditable))
            FStateFlags |= uint16_t(1u << sfLayerEditable);
    }
}

// State flags are not written to streams, so a change is announced but neither recorded for undo
// nor counted as a modification. Setting a bit to the value it has is silent. The editing bit also
// fills the grip cache when it goes on and empties it when it goes off.
void TEntity::SetStateFlag(int32_t bit, bool on) {
    const uint16_t mask = uint16_t(1u << bit);
    const uint16_t flags = on ? uint16_t(FStateFlags | mask) : uint16_t(FStateFlags & ~mask);
    if (flags == FStateFlags)
        return;
    Notify(enBeforeChange);
    FStateFlags = flags;
    if (bit == sfEditing) {
        if (on)
            BeginGripEdit();
        else
            EndGripEdit();
    }
    FHandlers->NotifyChanged();
    Notify(enAfterChange);
}

// Unlike state flags, attributes are saved with the entity, so the change goes through BeginChange
// and EndChange and can be undone.
void TEntity::SetAttribute(int32_t mask, bool on) {
    const int32_t value = on ? (FAttributes | mask) : (FAttributes & ~mask);
    if (value == FAttributes)
        return;
    BeginChange();
    FAttributes = value;
    EndChange();
    FHandlers->NotifyChanged();
}

TVec3 TEntity::GetCachedGrip(int32_t index) const {
    // The check has to come first: before any grip edit FGripCache is nil, and the check on the
    // shared empty array is what stops the call before the pointer is used.
    GripCache().CheckIndex(index);
    TVec3 p;
    FGripCache->GetRecord(index, &p);
    return p;
}

void TEntity::SetCachedGrip(int32_t index, const TVec3& p) {
    GripCache().CheckIndex(index);
    FGripCache->SetRecord(index, &p);
}

// Announces the move but takes no undo copy; a caller that wants the step undoable has to bracket
// it with BeginChange and EndChange. A zero move is silent.
void TEntity::Move(double dx, double dy) {
    if (dx == 0 && dy == 0)
        return;
    Notify(enBeforeChange);
    Transform(TranslationMatrix(dx, dy, 0));
    Notify(enAfterChange);
}

// Handlers can suppress the entity's own geometry change, but they are handed the matrix in either
// case, and the extents are transformed regardless. The Collect methods, Paint and CopyToBlock use
// the same scheme: ask for leave, do the default, then call the handlers.
void TEntity::Transform(const TMatrix4& matrix) {
    TransformExtents(matrix);
    if (FHandlers->AllowDefaultTransform())
        TransformGeometry(matrix);
    FHandlers->Transform(matrix);
}

// A handler that reports a hit is enough, even where the entity's own extents lie outside the
// frame.
bool TEntity::IntersectsFrame(const TCadFrame& frame) const {
    return FramesIntersect(GetExtents(), frame) || FHandlers->IntersectsFrame(frame) != 0;
}

void TEntity::CollectSnapSegments(const TCadFrame& frame, TArcList& arcs, TLineList& lines) {
    if (FHandlers->AllowSnapSegments())
        AddSnapSegments(frame, arcs, lines);
    FHandlers->AddSnapSegments(frame, &arcs, &lines);
}

void TEntity::CollectEndPoints(TPointList& points) {
    if (FHandlers->AllowEndPoints())
        AddEndPoints(points);
    FHandlers->AddEndPoints(&points);
}

void TEntity::CollectMiddlePoints(TPointList& points) {
    if (FHandlers->AllowMiddlePoints())
        AddMiddlePoints(points);
    FHandlers->AddMiddlePoints(&points);
}

void TEntity::CollectPerpendicularPoints(const TCadFrame& frame, const TCadPos& from, TPointList& points,
                                         const TCadPos& cursor) {
    if (FHandlers->AllowPerpendicularPoints())
        AddPerpendicularPoints(frame, from, points, cursor);
    FHandlers->AddPerpendicularPoints(frame, from, &points, cursor);
}

void TEntity::CollectTangentPoints(const TCadPos& from, TPointList& points) {
    if (FHandlers->AllowTangentPoints())
        AddTangentPoints(from, points);
    FHandlers->AddTangentPoints(from, &points);
}

void TEntity::CollectInsertionPoints(TPointList& points) {
    if (FHandlers->AllowInsertionPoints())
        AddInsertionPoints(points);
    FHandlers->AddInsertionPoints(&points);
}

void TEntity::Notify(int32_t kind) {
    if (InDrawing())
        GetDrawing()->NotifyEntity(this, kind);
}

// Calls nest. Normally only the outermost pair records an undo copy and notifies, so several
// setters inside one bracket form a single step. While the entity is being edited the notices are
// reversed: the outer pair is silent and each nested pair notifies. With the editing flag on, a
// bracket around SetColor takes the count from 0 to 1 silently and from 1 to 2 with a notice.
void TEntity::BeginChange() {
    if (FChangeCount == 0) {
        if (InDrawing()) {
            TDrawing* drawing = GetDrawing();
            // Without undo levels a recorded clone would be freed at once; none is taken.
            if (drawing->UndoLevelCount() > 0)
                drawing->RecordUndo(2, FCollection, Clone().release());
        }
        if (!HasStateFlag(sfEditing))
            Notify(enBeforeChange);
    } else if (HasStateFlag(sfEditing)) {
        Notify(enBeforeChange);
    }
    ++FChangeCount;
}

void TEntity::EndChange() {
    // An end without a begin does nothing.
    if (FChangeCount == 0)
        return;
    // The count is lowered before the tests so that they mirror BeginChange: going from 2 to 1
    // ends a nested pair, going from 1 to 0 ends the outermost one.
    --FChangeCount;
    if (FChangeCount == 0) {
        if (!HasStateFlag(sfEditing))
            Notify(enAfterChange);
        if (InDrawing())
            GetDrawing()->Modified();
    } else if (HasStateFlag(sfEditing)) {
        Notify(enAfterChange);
    }
}

// Copies the common properties but not the handle, the collection or the state flags. The semantic
// object is duplicated instead of shared, because each entity deletes its own on destruction. When
// the source has none, or its storage is not a TSmtStorage, the copy ends up without one.
void TEntity::Assign(const TEntity* source) {
    FColor = source->FColor;
    FLayer = source->FLayer;
    FLineType = source->FLineType;
    FAttributes = source->FAttributes;
    FTag = source->FTag;
    FSmtId = 0;
    if (source->FSmtId == 0)
        return;
    ISmtStorage* storage = source->GetSmtStorage();
    if (!storage)
        storage = GetSmtStorage();
    auto* smtStorage = dynamic_cast<TSmtStorage*>(storage);
    if (!smtStorage)
        return;
    // The copy is made inside the source's storage, since CopyObject takes two ids of one storage.
    // The storage is remembered so that a clone outside any drawing can still find and delete its
    // object.
    FOwnSmtStorage = smtStorage;
    FSmtId = smtStorage->CreateObject();
    smtStorage->CopyObject(source->FSmtId, FSmtId);
}

// The entity must already be in a collection, because the drawing supplies both the version and
// the tables that the indices refer to; an index outside a table raises EListError. The tag exists
// from version 3 and the attributes from version 4.
void TEntity::LoadFromStream(TStream& stream) {
    TDrawing* drawing = GetDrawing();
    const int32_t version = drawing->ReadVersion();
    SetHandle(ReadInt32(stream));
    FColor = ReadInt32(stream);
    FLayer = drawing->Layers().GetLayer(ReadInt32(stream));
    FLineType = drawing->LineTypes().GetLineType(ReadInt32(stream));
    FTag = version >= 3 ? ReadInt32(stream) : 0;
    FAttributes = version >= 4 ? ReadInt32(stream) : 0;
    FSmtId = 0;
    if (version >= 5) {
        // Versions 5 and 6 store these eight bytes too, so they have to be read to keep the stream
        // in step, but the id is used only from version 7 on.
        const int64_t id = ReadInt64(stream);
        if (version >= 7)
            FSmtId = id;
    }
}

void TEntity::SaveToStream(TStream& stream, int32_t version) {
    WriteInt32(stream, FHandle);
    WriteInt32(stream, FColor);
    // Without a layer or line type the entity is saved with layer "0" and BYLAYER, which it draws with.
    const TDrawing* drawing = InDrawing() ? GetDrawing() : nullptr;
    WriteInt32(stream, FLayer ? FLayer->GetIndex()
                              : DefaultIndex(drawing ? &drawing->Layers() : nullptr, QStringLiteral("0")));
    WriteInt32(stream, FLineType ? FLineType->GetIndex()
                                 : DefaultIndex(drawing ? &drawing->LineTypes() : nullptr,
                                                QStringLiteral("BYLAYER")));
    WriteInt32(stream, FTag);
    WriteInt32(stream, FAttributes);
    if (version == 0 || version > 4)
        WriteInt64(stream, FSmtId);
}

// Writes the pointers directly, without undo or notices, since the old items are about to be
// freed. Pointers that are not in the map stay as they are.
void TEntity::RelinkTableItems(const TTableItemMap& map) {
    if (auto it = map.find(FLayer); FLayer && it != map.end())
        FLayer = static_cast<TDwgLayer*>(it->second);
    if (auto it = map.find(FLineType); FLineType && it != map.end())
        FLineType = static_cast<TDwgLineType*>(it->second);
}

// An inverted frame, such as the one TBoundFrame starts with, means no extents. Equal sides count,
// so a single point has extents.
bool TEntity::HasExtents() const {
    const TCadFrame frame = GetExtents();
    return frame.Left <= frame.Right && frame.Bottom <= frame.Top;
}

void TEntity::TransformExtents(const TMatrix4& matrix) {
    FExtents = TransformFrame(FExtents, matrix);
}

// An entity on an invisible layer paints nothing, its handlers included. Mode 1 skips the default
// drawing of entities outside the clip frame, while BeginDraw and EndDraw still run as a pair; the
// handlers are called even then and are given the frame to test for themselves.
void TEntity::Paint(const TPaint& paint) {
    if (!HasStateFlag(sfLayerVisible))
        return;
    TCadPen* pen = paint.Pen;
    SetupPen(pen, paint.Kind, paint.BlockColor);
    if (FHandlers->AllowDefaultPaint()) {
        pen->BeginDraw();
        if (paint.Mode != 1 || MeetsClipFrame(paint))
            Draw(paint);
        pen->EndDraw();
    }
    FHandlers->Paint(pen, paint.Mode, paint.PixelsPerUnit, paint.ClipFrame, paint.Kind);
}

bool TEntity::MeetsClipFrame(const TPaint& paint) const {
    return FramesIntersect(TransformFrame(GetExtents(), paint.Pen->ModelMatrix()), paint.ClipFrame);
}

// Sets mode, style, colour, width and dashes for one entity, so nothing carries over from the one
// painted before. Kind 3 is the exception for colour: the pen keeps the one it has.
void TEntity::SetupPen(TCadPen* pen, int32_t kind, uint32_t blockColor) const {
    constexpr uint32_t white = 0xFFFFFF;
    pen->SetMode(TCadPen::pmCopy);
    pen->SetStyle(TCadPen::psSolid);
    if (!HasStateFlag(sfLayerVisible))
        return;
    if (kind != 3) {
        const uint32_t background = uint32_t(pen->GetBkColor());
        const uint32_t own = EntityColor(this, blockColor);
        uint32_t color;
        // Selection overrides the colour choice of the kinds below: the entity is drawn dotted in
        // its own colour and in copy mode, even for kind 4.
        if (HasStateFlag(sfSelected)) {
            color = own;
            pen->SetStyle(psDot);
            pen->SetMode(TCadPen::pmCopy);
        } else {
            switch (kind) {
            case 1:
                color = own;
                // An entity in the background's colour would be invisible, so it is swapped: white
                // on white is drawn black, and any other match is drawn white.
                if (color == background)
                    color = color == white ? 0 : white;
                break;
            case 2:
                color = background;
                break;
            case 4:
                // A NOT-XOR pen turns a pixel into not(pen xor pixel), so the pen colour is chosen
                // to leave the entity's own colour on the background, and drawing twice restores
                // the background. Red 0x0000FF on white gives pen 0x0000FF, and not(0x0000FF xor
                // 0xFFFFFF) is red again. Where both colours match, the branches below give black
                // on white and white on the rest.
                if (own != background)
                    color = (~background ^ own) & white;
                else if (own == white)
                    color = ~background & white;
                else
                    color = background;
                pen->SetMode(TCadPen::pmNotXor);
                break;
            default:
                color = white;
            }
        }
        pen->SetColor(int32_t(color));
        pen->SetWidth(1);
    }
    pen->SetWidth(1);
    // Kind 5 got white from the default case above and is corrected here to the entity's own
    // colour, without the swap against the background that kind 1 makes.
    if (kind == 5)
        pen->SetColor(int32_t(EntityColor(this, blockColor)));
    // The pen copies a pattern only when it differs from the one it holds: entities in a row mostly
    // share their line type.
    if (const TDoubleArray* pattern = EntityPattern(this))
        pen->SetDashPattern(*pattern);
    else if (pen->DashPattern().RowCount() != 0)
        pen->DashPattern().SetRowCount(0);
}

void TEntity::CopyToBlock(TDwgBlock* block) {
    if (FHandlers->AllowDefaultCopy())
        CopyDefault(block);
    FHandlers->CopyToBlock(block);
}

void TEntity::CopyDefault(TDwgBlock* block) {
    // A copy of an insert into a block that the inserted block contains (in the same drawing) would
    // make that block insert itself; it is refused before anything changes.
    if (const TDwgBlock* inserted = InsertedBlock())
        if (inserted->Table() == block->Table() && inserted->Contains(block))
            throw ECadError(orvicadmsg::BlockInsertsItself());
    // With the id hidden, Assign does not duplicate the semantic object for the copy. It is
    // restored on both ways out; otherwise this entity would lose its object and its destructor
    // would not delete it.
    const int64_t smtId = FSmtId;
    FSmtId = 0;
    try {
        std::unique_ptr<TEntity> copy = NewInstance();
        // Released before the call because AddEntity owns the entity from its first statement and
        // frees it when it fails; a second owner here would free it twice.
        TEntity* added = copy.release();
        block->AddEntity(added);
        // Assign overwrites the layer and line type that AddEntity filled in with pointers from
        // the source, which may belong to another drawing. The two setters below must therefore
        // follow it.
        added->Assign(this);
        TDrawing* target = block->GetDrawing();
        // Without a layer or line type of the same name the copy keeps the target's current ones, so
        // that it never points into the source drawing nor stays without them.
        TDwgLayer* layer = FLayer ? target->Layers().FindLayer(FLayer->GetCaption()) : nullptr;
        added->SetLayer(layer ? layer : target->CurrentLayer());
        TDwgLineType* lineType =
            FLineType ? target->LineTypes().FindLineType(FLineType->GetCaption()) : nullptr;
        added->SetLineType(lineType ? lineType : target->CurrentLineType());
    } catch (...) {
        FSmtId = smtId;
        throw;
    }
    FSmtId = smtId;
}

// Deletion is handled here and not offered to the handlers. RemoveEntity hands the entity over to
// the undo record, which may free it, so no member may be used after that call.
void TEntity::ExecuteVerb(const QUuid& verb, const QUuid& arg) {
    if (verb == DeleteVerbId) {
        if (FCollection && FCollection->Block())
            FCollection->Block()->RemoveEntity(this);
        return;
    }
    FHandlers->ExecuteVerb(verb, arg);
}

// Takes a snapshot of the grips in index order, so that GetCachedGrip(i) keeps answering where
// grip i stood when editing began, while the entity itself changes.
void TEntity::BeginGripEdit() {
    if (!FGripCache)
        FGripCache = std::make_unique<TArray>(int32_t(sizeof(TVec3)), nullptr);
    FGripCache->Clear();
    const int32_t count = GetGripCount();
    for (int32_t i = 0; i < count; ++i) {
        const TVec3 p = GetGripPoint(i);
        FGripCache->Insert(FGripCache->RowCount(), &p);
    }
}

void TEntity::EndGripEdit() {
    if (FGripCache)
        FGripCache->Clear();
}

// --- the entity classes

namespace {
constexpr int32_t MaxEntityTypeCode = 10;

// A function-local static is built on first use, so classes can be registered from the
// initialisers of other globals in any order. Slot 0 stays empty so that type codes index the list
// directly.
std::vector<TEntityFactory>& EntityClasses() {
    static std::vector<TEntityFactory> classes = [] {
        std::vector<TEntityFactory> standard(size_t(MaxEntityTypeCode + 1));
        for (int32_t code = 1; code <= MaxEntityTypeCode; ++code)
            standard[size_t(code)] = StandardEntityFactory(code);
        return standard;
    }();
    return classes;
}
} // namespace

// Returns the factory that was registered before, so the caller can restore it or call it from the
// new one.
TEntityFactory RegisterEntityClass(int32_t typeCode, TEntityFactory factory) {
    if (typeCode < 1 || typeCode > MaxEntityTypeCode)
        Internal("RegisterEntityClass: type code outside 1..10");
    std::swap(EntityClasses()[size_t(typeCode)], factory);
    return factory;
}

std::unique_ptr<TEntity> CreateEntity(int32_t typeCode) {
    if (typeCode < 1 || typeCode > MaxEntityTypeCode || !EntityClasses()[size_t(typeCode)])
        throw EAssertionFailed(QStringLiteral("CreateEntity: unknown entity type code ") +
                               IntToStr(typeCode));
    return EntityClasses()[size_t(typeCode)]();
}

// --- entity collections

namespace {
std::atomic<uint64_t> GCollectionsFreed{0};
} // namespace

// The count is shared by all collections and only rises. A changed value tells that some
// collection was freed in the meantime, but not which one.
uint64_t EntityCollectionsFreed() {
    return GCollectionsFreed.load();
}

TEntityCollection::TEntityCollection(TDwgBlock* block) : FBlock(block) {}

TEntityCollection::~TEntityCollection() {
    ++GCollectionsFreed;
    // The entities are detached first so that freeing them from the first on does not shift the list.
    Compact();
    std::vector<TEntity*> entities;
    entities.swap(FEntities);
    // The handle index goes with its buckets: clearing a map costs its bucket count, and the index is
    // reset after each freed entity below.
    std::unordered_map<int32_t, TEntity*>().swap(FByHandle);
    FByHandleValid = false;
    for (TEntity* entity : entities)
        entity->FCollection = nullptr;
    for (TEntity* entity : entities) {
        // The entity still reaches the drawing's storage through this collection while it is freed.
        entity->FCollection = this;
        entity->FCollectionIndex = 0;
        // Each entity in turn becomes the only member while it is freed, at index 0, so its own
        // Detach finds it at once and never has to search or shift a long list.
        FEntities.assign(1, entity);
        delete entity;
        FEntities.clear();
        FHoles = 0;
        if (!FByHandle.empty())
            std::unordered_map<int32_t, TEntity*>().swap(FByHandle);
        FByHandleValid = false;
    }
}

// Closes the holes left by Detach in one pass, keeping the order and renumbering the entities: A,
// hole, B becomes A at 0 and B at 1. Writing in place works because the output position never
// passes the one being read. Methods that work with positions call it first, and it costs nothing
// without holes.
void TEntityCollection::Compact() const {
    if (FHoles == 0)
        return;
    size_t out = 0;
    for (TEntity* entity : FEntities)
        if (entity) {
            entity->FCollectionIndex = int32_t(out);
            FEntities[out++] = entity;
        }
    FEntities.resize(out);
    FHoles = 0;
}

// Sets only the index; SetCollection assigns the back pointer afterwards. When the handle is
// already indexed the earlier entity keeps the entry, and the flag records that a duplicate
// exists, which Detach needs to know.
void TEntityCollection::Append(TEntity* entity) {
    entity->FCollectionIndex = int32_t(FEntities.size());
    FEntities.push_back(entity);
    if (FByHandleValid) {
        auto [it, added] = FByHandle.try_emplace(entity->Handle(), entity);
        if (!added)
            FByHandleDuplicates = true;
    }
}

// Leaves a hole in place of the entity instead of shifting the rest, so removing many entities
// does not cost a move of the whole list each time.
void TEntityCollection::Detach(TEntity* entity) {
    const int32_t index = entity->FCollectionIndex;
    if (index >= 0 && size_t(index) < FEntities.size() && FEntities[size_t(index)] == entity) {
        FEntities[size_t(index)] = nullptr;
        ++FHoles;
        // The last entity leaves no hole to close.
        while (!FEntities.empty() && !FEntities.back()) {
            FEntities.pop_back();
            --FHoles;
        }
    } else {
        // Reached when the stored index does not lead to this entity. The list is then searched
        // from the end, and since erasing shifts what follows, the remaining entities are
        // renumbered, with holes still counted as positions.
        auto it = std::find(FEntities.rbegin(), FEntities.rend(), entity);
        if (it == FEntities.rend())
            return;
        FEntities.erase(std::next(it).base());
        for (size_t i = 0; i < FEntities.size(); ++i)
            if (FEntities[i])
                FEntities[i]->FCollectionIndex = int32_t(i);
    }
    entity->FCollectionIndex = -1;
    if (FByHandleValid) {
        auto it = FByHandle.find(entity->Handle());
        if (it != FByHandle.end() && it->second == entity) {
            // Another entity with the same handle further on takes its place; finding it needs a rebuild.
            if (FByHandleDuplicates)
                FByHandleValid = false;
            else
                FByHandle.erase(it);
        }
    }
}

// Compacting can move entities down, so an index obtained before a removal may name a different
// entity after it.
TEntity* TEntityCollection::GetEntity(int32_t index) const {
    if (index < 0 || index >= Count())
        throw EListError(ListIndexError(index));
    Compact();
    return FEntities[size_t(index)];
}

TDrawing* TEntityCollection::GetDrawing() const {
    return FBlock->GetDrawing();
}

int32_t TEntityCollection::IndexOf(const TEntity* entity) const {
    if (!entity || entity->FCollection != this)
        return -1;
    Compact();
    const int32_t index = entity->FCollectionIndex;
    if (index >= 0 && size_t(index) < FEntities.size() && FEntities[size_t(index)] == entity)
        return index;
    auto it = std::find(FEntities.begin(), FEntities.end(), entity);
    return it == FEntities.end() ? -1 : int32_t(it - FEntities.begin());
}

// The layer flags are set first and the notice is sent last, because listeners may look at
// visibility and Notify reaches the drawing through the collection. Remove works in reverse for
// the same reason: it notifies while the entity is still connected.
void TEntityCollection::Insert(TEntity* entity) {
    entity->UpdateLayerFlags();
    entity->SetCollection(this);
    entity->Notify(TEntity::enAdded);
}

void TEntityCollection::Remove(TEntity* entity) {
    entity->Notify(TEntity::enRemoved);
    entity->SetCollection(nullptr);
}

// The index is built on the first lookup after being invalidated. Among entities with the same
// handle the first in list order is found, so removing that one in Detach forces a rebuild that
// brings up the next. Nil means that no entity has the handle.
TEntity* TEntityCollection::FindByHandle(int32_t handle) const {
    if (!FByHandleValid) {
        Compact();
        FByHandle.clear();
        FByHandle.reserve(FEntities.size());
        FByHandleDuplicates = false;
        for (TEntity* entity : FEntities) {
            auto [it, added] = FByHandle.try_emplace(entity->Handle(), entity);
            if (!added)
                FByHandleDuplicates = true;
        }
        FByHandleValid = true;
    }
    auto it = FByHandle.find(handle);
    return it == FByHandle.end() ? nullptr : it->second;
}

void TEntityCollection::LoadFromStream(TStream& stream) {
    const int32_t count = ReadInt32(stream);
    // Every entity takes at least its type code and the 24 bytes of its common fields.
    CheckCount(stream, count, 4 + 24);
    for (int32_t i = 0; i < count; ++i) {
        std::unique_ptr<TEntity> entity = CreateEntity(ReadInt32(stream));
        // The collection takes the entity before its fields are read, because reading needs the
        // drawing. If reading fails, the entity stays in the collection and is freed with it.
        // Loading sends no notices and records no undo.
        TEntity* loaded = entity.release();
        loaded->SetCollection(this);
        loaded->LoadFromStream(stream);
        // The layer is known only after reading, so the visible and editable bits cannot be set
        // earlier.
        loaded->UpdateLayerFlags();
    }
}

void TEntityCollection::SaveToStream(TStream& stream, int32_t version) {
    Compact();
    WriteInt32(stream, Count());
    for (TEntity* entity : FEntities) {
        WriteInt32(stream, entity->GetTypeCode());
        entity->SaveToStream(stream, version);
    }
}

TEntity* TEntitySet::GetEntity(int32_t index) const {
    if (index < 0 || index >= Count())
        throw EListError(ListIndexError(index));
    return FEntities[size_t(index)];
}

// --- blocks

TDwgBlock::TDwgBlock(TDwgTable* table)
    : TDwgTableItem(table), FEntities(std::make_unique<TEntityCollection>(this)) {}

// The entities go while the base part still knows its table: their destructors reach the drawing's
// semantic storage through block and table, and that link is cut when the base destructor runs.
TDwgBlock::~TDwgBlock() {
    FEntities.reset();
}

bool TDwgBlock::Contains(const TDwgBlock* block) const {
    // Depth-first over the inserted blocks; each block is visited once, so cycles that are already
    // there end the walk too.
    std::vector<const TDwgBlock*> pending{this};
    std::vector<const TDwgBlock*> seen;
    while (!pending.empty()) {
        const TDwgBlock* current = pending.back();
        pending.pop_back();
        // The walk starts with this block itself, so a block counts as containing itself, and
        // AddEntity refuses a direct insert into its own block by the same test.
        if (current == block)
            return true;
        if (std::find(seen.begin(), seen.end(), current) != seen.end())
            continue;
        seen.push_back(current);
        const TEntityCollection& entities = current->Entities();
        for (int32_t i = 0; i < entities.Count(); ++i)
            if (const TDwgBlock* inserted = entities.GetEntity(i)->InsertedBlock())
                pending.push_back(inserted);
    }
    return false;
}

// Takes ownership at once, so a refusal or an error frees the entity and the caller must not use
// it afterwards. Missing layer, colour and line type are filled in before the insertion, so
// listeners see the final values. The handle is replaced by a new one, whatever the entity had.
void TDwgBlock::AddEntity(TEntity* entity) {
    std::unique_ptr<TEntity> owned(entity);
    TDrawing* drawing = GetDrawing();
    if (const TDwgBlock* inserted = entity->InsertedBlock())
        if (inserted->Contains(this))
            throw ECadError(orvicadmsg::BlockInsertsItself());
    if (!entity->Layer())
        entity->SetLayer(drawing->CurrentLayer());
    if (entity->Color() == clNotSet)
        entity->SetColor(drawing->CurrentColor());
    if (!entity->LineType())
        entity->SetLineType(drawing->CurrentLineType());
    entity->SetHandle(drawing->NextHandle());
    // Ownership is given up only after Insert returns. If a listener raises, freeing the entity
    // also detaches it, since its destructor leaves the collection.
    FEntities->Insert(owned.get());
    // From here the collection holds the entity.
    TEntity* added = owned.release();
    try {
        drawing->RecordUndo(0, FEntities.get(), added);
        FExtentsValid = 0;
        drawing->Modified();
    } catch (...) {
        // The views heard of the entity; they hear of its removal before it is freed.
        try {
            FEntities->Remove(added);
        } catch (...) {
        }
        delete added;
        throw;
    }
}

// The entity is detached but not freed; the undo record takes it over. Remove has to run first,
// because the entity may be gone once it is recorded.
void TDwgBlock::RemoveEntity(TEntity* entity) {
    TDrawing* drawing = GetDrawing();
    FEntities->Remove(entity);
    drawing->RecordUndo(1, FEntities.get(), entity);
    FExtentsValid = 0;
    drawing->Modified();
}

void TDwgBlock::UpdateExtents() {
    FExtents = TCadFrame();
    const int32_t count = FEntities->Count();
    if (count == 0)
        return;
    // Entities without extents neither widen the union nor drag it to the origin.
    bool any = false;
    for (int32_t i = 0; i < count; ++i) {
        TEntity* entity = FEntities->GetEntity(i);
        entity->RefreshExtents();
        if (!entity->HasExtents())
            continue;
        const TCadFrame frame = entity->GetExtents();
        // The first frame is copied instead of united with the initial one: a block lying from 10
        // to 20 would otherwise come out as 0 to 20.
        if (!any)
            FExtents = frame;
        else
            UnionFrames(FExtents, frame, FExtents);
        any = true;
    }
    FExtentsValid = any ? 1 : 0;
}

void TDwgBlock::LoadFromStream(TStream& stream) {
    TDwgTableItem::LoadFromStream(stream);
    FEntities->LoadFromStream(stream);
    FExtentsValid = 0;
}

void TDwgBlock::SaveToStream(TStream& stream, int32_t version) {
    TDwgTableItem::SaveToStream(stream, version);
    FEntities->SaveToStream(stream, version);
}

TDwgTableItem* TDwgBlockTable::CreateItem() {
    return new TDwgBlock(this);
}

TDwgBlock* TDwgBlockTable::AddBlock() {
    return static_cast<TDwgBlock*>(Add());
}

TDwgBlock* TDwgBlockTable::GetBlock(int32_t index) const {
    return static_cast<TDwgBlock*>(GetItem(index));
}

TDwgBlock* TDwgBlockTable::FindBlock(const QString& name) const {
    return static_cast<TDwgBlock*>(FindByName(name));
}

// Index 0 is refused as well as indices out of range: in a drawing set up by Clear the first block
// is the model space, which is not for inserting.
TDwgBlock* TDwgBlockTable::InsertableBlock(int32_t index) const {
    if (index <= 0 || index >= Count())
        throw ECadError(orvicadmsg::DrawingStructureBroken());
    return GetBlock(index);
}

// Inserts are loaded with a block index, since they may name a block that comes later in the
// stream. This has to run once all blocks are loaded and before anything follows the inserts.
void TDwgBlockTable::ResolveInserts() {
    for (int32_t b = 0; b < Count(); ++b) {
        const TEntityCollection& entities = GetBlock(b)->Entities();
        for (int32_t i = 0; i < entities.Count(); ++i)
            entities.GetEntity(i)->ResolveBlockIndex(*this);
    }
    // A stored file may make blocks insert one another in a circle, which would never end painting or
    // measuring them: such a drawing is refused as broken. Depth-first walk with three states per block.
    // The same walk measures, for every block, how many entities painting it visits (inserts and the
    // entities of the blocks they place, all the way down) and how deeply its inserts nest: blocks that
    // insert the next one twice, a few dozen times over, paint billions of entities, and a very deep
    // chain of inserts exhausts the stack of the recursive paint and measure. Both are refused as broken
    // above limits no real drawing comes near.
    std::vector<uint8_t> state(size_t(Count()), 0); // 0 unvisited, 1 on the current path, 2 done
    std::vector<int64_t> painted(size_t(Count()), 0);
    std::vector<int32_t> depth(size_t(Count()), 0);
    std::unordered_map<const TDwgBlock*, int32_t> indices;
    for (int32_t b = 0; b < Count(); ++b)
        indices.emplace(GetBlock(b), b);
    // An explicit path replaces recursion, so a long chain in a file cannot exhaust the stack
    // here. Next is the entity to look at when the walk comes back to the block.
    struct TFrame {
        int32_t Block;
        int32_t Next;
    };
    for (int32_t start = 0; start < Count(); ++start) {
        if (state[size_t(start)] != 0)
            continue;
        std::vector<TFrame> path{{start, 0}};
        state[size_t(start)] = 1;
        while (!path.empty()) {
            TFrame& top = path.back();
            const TEntityCollection& entities = GetBlock(top.Block)->Entities();
            if (top.Next >= entities.Count()) {
                // Every block this one inserts is done: its counts are known.
                int64_t visits = 0;
                int32_t nesting = 1;
                for (int32_t i = 0; i < entities.Count(); ++i) {
                    ++visits;
                    const TDwgBlock* inserted = entities.GetEntity(i)->InsertedBlock();
                    const auto found = inserted ? indices.find(inserted) : indices.end();
                    if (found == indices.end())
                        continue;
                    visits += painted[size_t(found->second)];
                    nesting = std::max(nesting, depth[size_t(found->second)] + 1);
                    // Tested inside the loop so that the sum stays small: each added count already
                    // passed this limit, so it cannot overflow before it is refused.
                    if (visits > MaxInsertExpansion)
                        throw ECadError(orvicadmsg::DrawingStructureBroken());
                }
                if (nesting > MaxInsertNesting)
                    throw ECadError(orvicadmsg::DrawingStructureBroken());
                painted[size_t(top.Block)] = visits;
                depth[size_t(top.Block)] = nesting;
                state[size_t(top.Block)] = 2;
                path.pop_back();
                continue;
            }
            const TDwgBlock* inserted = entities.GetEntity(top.Next++)->InsertedBlock();
            if (!inserted)
                continue;
            const auto found = indices.find(inserted);
            if (found == indices.end())
                continue;
            const int32_t index = found->second;
            // Meeting a block that is still on the current path means it inserts itself through
            // the blocks in between.
            if (state[size_t(index)] == 1)
                throw ECadError(orvicadmsg::DrawingStructureBroken());
            if (state[size_t(index)] == 0) {
                state[size_t(index)] = 1;
                // This can move the path's storage, so the reference top must not be used after
                // it.
                path.push_back({index, 0});
            }
        }
    }
}

TEntity* TDwgBlockTable::FindEntityByHandle(int32_t handle) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (TEntity* entity = GetBlock(i)->Entities().FindByHandle(handle))
            return entity;
    return nullptr;
}

// --- the drawing

TDrawing::TDrawing()
    : TOrvicadObject(nullptr), FSmtServices(std::make_unique<TDwgSmtServiceList>()),
      FSmtStorage(std::make_unique<TSmtStorage>(QStringLiteral("TSmtStorageObject"))),
      FStyles(std::make_unique<TDwgStyleTable>(this)), FLineTypes(std::make_unique<TDwgLineTypeTable>(this)),
      FBlocks(std::make_unique<TDwgBlockTable>(this)), FLayers(std::make_unique<TDwgLayerTable>(this)),
      FComplexLines(std::make_unique<TDwgComplexLineTable>(this)),
      FComplexAreas(std::make_unique<TDwgComplexAreaTable>(this)) {}

// Entities in blocks and in undo steps delete their semantic objects as they are freed, so the
// storage must outlive both and is released after them.
TDrawing::~TDrawing() {
    FComplexAreas.reset();
    FComplexLines.reset();
    FLayers.reset();
    FBlocks.reset();
    FLineTypes.reset();
    FStyles.reset();
    // Held entities delete their semantic objects from the storage as they go.
    FUndoLevels.clear();
    FSmtStorage.reset();
    FSmtServices.reset();
}

TDwgBlock* TDrawing::ModelSpace() const {
    return FBlocks->FindBlock(ModelSpaceName());
}

void TDrawing::Clear() {
    // The steps refer to the collections freed below.
    DropUndoSteps();
    // The current items are forgotten before the tables that own them are emptied, so nothing
    // points at a freed item.
    FCurrentLayer = nullptr;
    FCurrentLineType = nullptr;
    FCurrentStyle = nullptr;
    FLayers->Clear();
    FBlocks->Clear();
    FLineTypes->Clear();
    FStyles->Clear();
    FComplexLines->Clear();

    // The order of creation fixes the indices: the model space is block 0, and the line types
    // BYLAYER, BYBLOCK and CONTINUOUS are 0, 1 and 2.
    FBlocks->AddBlock()->SetName(ModelSpaceName());
    FCurrentColor = clByLayer;
    TDwgLineType* byLayer = FLineTypes->NewLineType();
    byLayer->SetKind(TDwgLineType::ltByLayer);
    FCurrentLineType = byLayer;
    FLineTypes->NewLineType()->SetKind(TDwgLineType::ltByBlock);
    TDwgLineType* continuous = FLineTypes->NewLineType();
    continuous->SetKind(TDwgLineType::ltContinuous);

    TDwgLayer* layer = FLayers->NewLayer();
    layer->SetName(QStringLiteral("0"));
    layer->SetColor(7);
    layer->SetLineType(continuous);
    layer->SetFlags(-1);
    FCurrentLayer = layer;

    TDwgStyle* style = static_cast<TDwgStyle*>(FStyles->Add());
    style->SetName(QStringLiteral("STANDARD"));
    style->SetFontName(QStringLiteral("Txt"));
    FCurrentStyle = style;

    // The setters above marked the drawing as modified, so the mark is taken back after them and
    // before listeners hear that the drawing was cleared.
    SetModified(false);
    Notify(dnCleared);
}

int32_t TDrawing::NextHandle() {
    // Loading keeps the counter far below the end of the range; reaching it would take two thousand
    // million new entities.
    if (FLastHandle == std::numeric_limits<int32_t>::max())
        throw ECadError(orvicadmsg::DrawingStructureBroken());
    // The counter holds the last handle given out and is raised first, so the next one after 41 is
    // 42. The test above comes first because overflowing a signed integer is undefined.
    return ++FLastHandle;
}

void TDrawing::Modified() {
    SetModified(true);
    Notify(dnModified);
}

void TDrawing::RequestRefresh() {
    Notify(dnRefresh);
}

// Only the listed scales are kept, and every other value becomes 1000 without an error: 2500 gives
// 1000.
void TDrawing::SetScaleDenominator(int32_t value) {
    switch (value) {
    case 500:
    case 2000:
    case 5000:
    case 10000:
        FScaleDenominator = value;
        break;
    default:
        FScaleDenominator = 1000;
    }
}

void TDrawing::NotifyEntity(TEntity* entity, int32_t kind) {
    if (OnEntityNotify)
        OnEntityNotify(entity, kind);
}

// Redirects references from the old items of a reloaded table to the new items of the same names.
// The current item is settled first, then old items without a namesake are mapped to it, and
// finally the entities are rewritten. For tables other than line types, layers and styles nothing
// is redirected. The old items must still be alive.
void TDrawing::RelinkTableItems(const TDwgTable& table, const std::vector<TDwgTableItem*>& previous) {
    if (previous.empty())
        return;
    TTableItemMap map;
    for (const TDwgTableItem* item : previous)
        map.emplace(item, table.FindByName(item->Name()));
    // The current item first: it is where the references without a namesake go.
    const auto relink = [&](auto* current, auto* fallback) -> decltype(current) {
        using TItem = std::remove_pointer_t<decltype(current)>;
        // There are three outcomes: nil or a pointer that is not an old item is kept, an old item
        // with a namesake gives the new one, and an old item without one gives the fallback.
        auto it = map.find(current);
        if (!current || it == map.end())
            return current;
        return it->second ? static_cast<TItem*>(it->second) : fallback;
    };
    const auto firstOrNamed = [&](const char* name) -> TDwgTableItem* {
        if (TDwgTableItem* named = table.FindByName(QLatin1String(name)))
            return named;
        return table.Count() > 0 ? table.GetItem(0) : nullptr;
    };
    if (&table == FLineTypes.get()) {
        FCurrentLineType = relink(FCurrentLineType, static_cast<TDwgLineType*>(firstOrNamed("BYLAYER")));
        // Layers refer to line types as well. Their first fallback is CONTINUOUS instead of the
        // current line type, which may be BYLAYER and would send a layer back to itself.
        auto* continuous = FLineTypes->FindLineType(QStringLiteral("CONTINUOUS"));
        for (int32_t i = 0; i < FLayers->Count(); ++i) {
            TDwgLayer* layer = FLayers->GetLayer(i);
            layer->SetLineType(relink(layer->LineType(), continuous ? continuous : FCurrentLineType));
        }
    } else if (&table == FLayers.get()) {
        FCurrentLayer = relink(FCurrentLayer, static_cast<TDwgLayer*>(firstOrNamed("0")));
    } else if (&table == FStyles.get()) {
        FCurrentStyle = relink(FCurrentStyle, static_cast<TDwgStyle*>(firstOrNamed("STANDARD")));
    } else {
        return;
    }
    // Entities without a namesake take the current item.
    TDwgTableItem* fallback = nullptr;
    if (&table == FLineTypes.get())
        fallback = FCurrentLineType;
    else if (&table == FLayers.get())
        fallback = FCurrentLayer;
    else
        fallback = FCurrentStyle;
    // An entity on an old layer "WALLS" that the new table lacks thus moves to the current layer.
    // The replacement stays nil only when there is no current item either.
    for (auto& [old, replacement] : map)
        if (!replacement)
            replacement = fallback;
    for (int32_t b = 0; b < FBlocks->Count(); ++b) {
        const TEntityCollection& entities = FBlocks->GetBlock(b)->Entities();
        for (int32_t i = 0; i < entities.Count(); ++i)
            entities.GetEntity(i)->RelinkTableItems(map);
    }
}
