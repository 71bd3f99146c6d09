// The drawing model: the drawing's named tables (line types, text styles, layers, blocks, complex lines
// and areas), the entity base class with its change bracket, the entity collections and blocks, the
// entity colour palette with BYLAYER/BYBLOCK resolution, and the drawing document that owns them all,
// hands out entity handles and announces changes to the views.
//
// Ownership: a drawing owns its tables, a table its items, a block its entity collection and the
// collection its entities. Entities refer to layers and line types by pointer; an item or entity that is
// freed leaves its table or collection first.
#pragma once

#include "orvicad/core/Array.h"
#include "orvicad/core/CadTypes.h"
#include "orvicad/core/DwgSmtHandlerManager.h"
#include "orvicad/core/DwgSmtServiceList.h"
#include "orvicad/core/DwgSmtVerb.h"
#include "orvicad/core/OrvicadObject.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/core/SmtStorage.h"
#include "qfc/Stream.h"

#include <QString>
#include <QUuid>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TAreaFillType;
class TCadFont;
class TDwgBlockTable;
class TLineType;
class TCadPen;
class TDrawing;
class TDwgBlock;
class TDwgTable;
class TDxfWriter;
class TEntity;
class TEntityCollection;

// --- stream helpers of the drawing model (little-endian)

// One length byte N, then N bytes of ANSI text.
QString ReadShortString(TStream& stream);
// The ANSI form of Text, cut to 255 bytes, after its length byte.
void WriteShortString(TStream& stream, const QString& text);
int32_t ReadInt32(TStream& stream);
void WriteInt32(TStream& stream, int32_t value);
int64_t ReadInt64(TStream& stream);
void WriteInt64(TStream& stream, int64_t value);
double ReadDouble(TStream& stream);
void WriteDouble(TStream& stream, double value);
// X, Y, Z doubles.
TVec3 ReadPoint3(TStream& stream);
void WritePoint3(TStream& stream, const TVec3& p);

// --- tables

class TDwgTableItem;
// Old table items and the items that take their place after a table load.
using TTableItemMap = std::unordered_map<const TDwgTableItem*, TDwgTableItem*>;

// The longest name of a table item.
constexpr int32_t DwgNameLength = 31;

// A named item of a drawing table. An item is created into its table (appended last) and leaves it when
// it is freed.
class TDwgTableItem : public TProtectedObject {
public:
    explicit TDwgTableItem(TDwgTable* table);
    ~TDwgTableItem() override;

    TDwgTable* Table() const { return FTable; }
    const QString& Name() const { return FName; }

    // The drawing of the item's table; an item without table is an internal error.
    TDrawing* GetDrawing() const;
    // The position in the table, -1 without table.
    int32_t GetIndex() const;
    // The name with A-Z lower-cased and then a leading a-z upper-cased ("STANDARD" gives "Standard");
    // other letters, Cyrillic among them, stay as they are.
    QString GetCaption() const;
    // Upper-cases Name, keeps at most 31 characters and marks the drawing modified.
    void SetName(const QString& name);
    // As SetName, after raising ECadError "Некорректное имя %s" for a name IsValidDwgName refuses.
    void SetValidName(const QString& name);
    // Moves the item to the end of Table (or out of any table for nil); nothing when it is the current.
    void SetTable(TDwgTable* table);

    // Reads the name (at most 31 characters kept). An empty name becomes "Unnamed_N" with the smallest
    // N = 0, 1, 2 ... that no item of the table has.
    virtual void LoadFromStream(TStream& stream);
    virtual void SaveToStream(TStream& stream, int32_t version);

    // Sets the name as it is (cut to 31 characters) without marking anything.
    void StoreName(const QString& name);

protected:
    // Marks the drawing modified when the item is in a table.
    void MarkModified();

private:
    friend class TDwgTable;
    TDwgTable* FTable = nullptr;
    QString FName;
};

// An ordered table of items; an item's position is its identity in the drawing file.
class TDwgTable : public TProtectedObject {
public:
    explicit TDwgTable(TDrawing* drawing);
    // Frees the items, last first.
    ~TDwgTable() override;

    TDrawing* Drawing() const { return FDrawing; }

    // A new item of the table's kind, appended.
    TDwgTableItem* Add();
    // Frees every item, last first.
    void Clear();
    int32_t Count() const { return int32_t(FItems.size()); }
    // Index outside the table: EListError.
    TDwgTableItem* GetItem(int32_t index) const;
    // The first item, in table order, whose name equals Name without regard to case (any letters).
    TDwgTableItem* FindByName(const QString& name) const;
    int32_t IndexOf(const TDwgTableItem* item) const;

    // An int32 count and that many items, read into new items; only a complete load replaces the
    // items the table had (freed last first), and the drawing's references to them (its current items,
    // the layers' line types, the entities' layers, line types and styles) are moved to the new item
    // of the same name (see TDrawing::RelinkTableItems). A failed load frees what it read and leaves
    // the table as it was.
    virtual void LoadFromStream(TStream& stream);
    // An int32 count, then every item in table order.
    virtual void SaveToStream(TStream& stream, int32_t version);

protected:
    // The virtual constructor of the table's item class.
    virtual TDwgTableItem* CreateItem() = 0;

private:
    friend class TDwgTableItem;
    // A drawing that takes over a loaded document points its tables at itself.
    friend class TDrawing;
    // The smallest N >= 0 such that no item is named "Unnamed_N" (without regard to case). During a
    // table load the numbers taken are kept in FUnnamedTaken, so that naming every item of a large
    // table costs no search through the table per item.
    int32_t FreeUnnamedNumber() const;
    void NoteLoadedName(const QString& name);

    // The name index of FindByName: each case-folded name maps to the first item of that name in table
    // order. Appending, renaming or removing the last item (how drawings grow: a new block is appended,
    // then named) keeps it up to date; any other change drops it, and the next search rebuilds it.
    void ItemAppended(TDwgTableItem* item);
    void ItemRenamed(TDwgTableItem* item, const QString& oldName);
    void ItemRemoving(TDwgTableItem* item);
    void DropNameIndex();

    TDrawing* FDrawing;
    std::vector<TDwgTableItem*> FItems;
    mutable std::unordered_map<QString, TDwgTableItem*> FNameIndex;
    mutable bool FNameIndexValid = false;
    bool FLoading = false;
    std::unordered_set<int32_t> FUnnamedTaken;
    int32_t FUnnamedNext = 0;
};

// A line type: continuous, by layer, by block, or a dash pattern.
class TDwgLineType : public TDwgTableItem {
public:
    static constexpr int32_t ltContinuous = 1;
    static constexpr int32_t ltByLayer = 2;
    static constexpr int32_t ltByBlock = 3;
    static constexpr int32_t ltPattern = 4;

    explicit TDwgLineType(TDwgTable* table);
    ~TDwgLineType() override;

    const QString& Description() const { return FDescription; }
    void SetDescription(const QString& value) { FDescription = value; }
    // Element lengths in drawing units: 0 or more a dash (0 a dot), negative a gap.
    TDoubleArray& Pattern() const { return *FPattern; }
    // 0 for a line type that was never given a kind.
    int32_t Kind() const { return FKind; }
    // Kinds 1..3 empty the pattern and set the built-in name and description; kind 4 changes only the
    // kind. Any other kind is an internal error.
    void SetKind(int32_t kind);

    // Name, description, kind, pattern (record-array form).
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream, int32_t version) override;

private:
    QString FDescription;
    std::unique_ptr<TDoubleArray> FPattern;
    int32_t FKind = 0;
};

// A text style.
class TDwgStyle : public TDwgTableItem {
public:
    // A new style has the font name "Txt".
    explicit TDwgStyle(TDwgTable* table);

    const QString& FontName() const { return FFontName; }
    // The resolved font; nil while the font manager has no font at all.
    TCadFont* Font() const { return FFont; }
    int32_t Flags() const { return FFlags; }
    void SetFlags(int32_t value) { FFlags = value; }
    double Height() const { return FHeight; }
    double WidthFactor() const { return FWidthFactor; }
    double ObliqueAngle() const { return FObliqueAngle; }

    // Stores Name and resolves the font: the font of that name, else the font manager's first font.
    // Marks the drawing modified.
    void SetFontName(const QString& name);
    void SetHeight(double value);
    void SetWidthFactor(double value);
    // Radians.
    void SetObliqueAngle(double value);
    // The name of the resolved font, or FontName when no font is resolved.
    QString ResolvedFontName() const;

    // Name, font name, flags; height, width factor and oblique angle only in files above version 8.
    void LoadFromStream(TStream& stream) override;
    // Name, the resolved font's name, flags; the three doubles when Version is 0 or above 8.
    void SaveToStream(TStream& stream, int32_t version) override;

private:
    void ResolveFont(const QString& name, bool byIndex);

    QString FFontName;
    TCadFont* FFont = nullptr;
    int32_t FFlags = 0;
    double FHeight = 0;
    double FWidthFactor = 1.0;
    double FObliqueAngle = 0;
};

// A layer.
class TDwgLayer : public TDwgTableItem {
public:
    static constexpr int32_t lfVisible = 0;
    static constexpr int32_t lfEditable = 1;

    explicit TDwgLayer(TDwgTable* table);

    int32_t Color() const { return FColor; }
    void SetColor(int32_t value) { FColor = value; }
    TDwgLineType* LineType() const { return FLineType; }
    void SetLineType(TDwgLineType* value) { FLineType = value; }
    // Bit 0 visible, bit 1 editable; -1 on creation.
    int32_t Flags() const { return FFlags; }
    void SetFlags(int32_t value) { FFlags = value; }
    bool HasFlag(int32_t bit) const { return ((uint32_t(FFlags) >> bit) & 1u) != 0; }

    // Name, colour, line-type index in the drawing's line-type table, flags.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream, int32_t version) override;

private:
    int32_t FColor = 0;
    TDwgLineType* FLineType = nullptr;
    int32_t FFlags = -1;
};

// An item of the complex-line table (a named complex line type).
class TDwgComplexLine : public TDwgTableItem {
public:
    explicit TDwgComplexLine(TDwgTable* table);
    ~TDwgComplexLine() override;

    TLineType& LineType() const { return *FLineType; }

    // The name, then the line type's "SHLT" form.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream, int32_t version) override;

private:
    std::unique_ptr<TLineType> FLineType;
};

// An item of the complex-area table (a named area fill type).
class TDwgComplexArea : public TDwgTableItem {
public:
    explicit TDwgComplexArea(TDwgTable* table);
    ~TDwgComplexArea() override;

    TAreaFillType& FillType() const { return *FFillType; }

    // The name, then the fill type's "AFLT" form.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream, int32_t version) override;

private:
    std::unique_ptr<TAreaFillType> FFillType;
};

class TDwgLineTypeTable : public TDwgTable {
public:
    using TDwgTable::TDwgTable;
    TDwgLineType* NewLineType();
    TDwgLineType* GetLineType(int32_t index) const;
    TDwgLineType* FindLineType(const QString& name) const;
    // 1 nil; 2 the current line type; 3 CONTINUOUS, BYLAYER or BYBLOCK; 4 used by a layer or an entity;
    // 0 freed (undo history cleared, notice 12, drawing modified).
    int32_t DeleteLineType(TDwgLineType* lineType);
    // The LTYPE table: the continuous and pattern line types in table order.
    void ExportDxf(TDxfWriter& writer) const;

protected:
    TDwgTableItem* CreateItem() override;
};

class TDwgStyleTable : public TDwgTable {
public:
    using TDwgTable::TDwgTable;
    // Add, then notice 22 and drawing modified.
    TDwgStyle* NewStyle();
    TDwgStyle* GetStyle(int32_t index) const;
    TDwgStyle* FindStyle(const QString& name) const;
    // NewStyle; SetValidName (an invalid name raises and leaves no style behind); flags; font name;
    // notice 22; drawing modified.
    TDwgStyle* AddStyle(const QString& name, const QString& fontName, int32_t flags);
    // The STYLE table under the styles' captions; nothing at all for an empty table.
    void ExportDxf(TDxfWriter& writer) const;

protected:
    TDwgTableItem* CreateItem() override;
};

class TDwgLayerTable : public TDwgTable {
public:
    using TDwgTable::TDwgTable;
    TDwgLayer* NewLayer();
    TDwgLayer* GetLayer(int32_t index) const;
    TDwgLayer* FindLayer(const QString& name) const;
    // Name passes IsValidDwgName and no layer has it.
    bool CanAddLayer(const QString& name) const;
    // Nil unless CanAddLayer; the layer keeps Name as given (cut to 31 characters). A nil LineType gives
    // CONTINUOUS (the current line type without one). Notice 9, modified.
    TDwgLayer* AddLayer(const QString& name, int32_t color, TDwgLineType* lineType);
    // 1 nil; 2 the current layer; 3 layer "0"; 4 the layer of an entity; 0 freed (undo history cleared,
    // notice 10, drawing modified).
    int32_t DeleteLayer(TDwgLayer* layer);
    // The LAYER table: names with spaces as "_", 70 4 for a locked layer, a negative colour for a
    // hidden one.
    void ExportDxf(TDxfWriter& writer) const;

protected:
    TDwgTableItem* CreateItem() override;
};

class TDwgComplexLineTable : public TDwgTable {
public:
    using TDwgTable::TDwgTable;

protected:
    TDwgTableItem* CreateItem() override;
};

class TDwgComplexAreaTable : public TDwgTable {
public:
    using TDwgTable::TDwgTable;

protected:
    TDwgTableItem* CreateItem() override;
};

// --- colours

// Entity colour values.
constexpr int32_t clByBlock = 0;
constexpr int32_t clByLayer = 256;
constexpr int32_t clNotSet = 257;

// The palette entry (Windows RGB, red in the lowest byte) of an AutoCAD Color Index 1..255; white for
// any other index.
uint32_t PaletteColor(int32_t index);
// The RGB colour an entity draws with: BYLAYER takes its layer's colour (7 without layer), BYBLOCK takes
// BlockColor unchanged.
uint32_t EntityColor(const TEntity* entity, uint32_t blockColor);
// The dash pattern an entity draws with: its line type's, or its layer's line type's when its own is by
// layer. Nil when there is no line type to take it from.
const TDoubleArray* EntityPattern(const TEntity* entity);

// --- entities

// What Paint and Draw get: where and how to draw.
struct TPaint {
    TCadPen* Pen = nullptr;
    TCadFont* Font = nullptr;
    // 1 draw only what meets ClipFrame; 3 fixed resolution; other values plain drawing.
    int32_t Mode = 0;
    // Colour kind 1..5 (see TEntity::SetupPen).
    int32_t Kind = 0;
    TCadFrame ClipFrame;
    double PixelsPerUnit = 0;
    uint8_t InBlock = 0;
    // The RGB colour of BYBLOCK entities.
    uint32_t BlockColor = 0;
    double Scale = 1.0;
};

// The base of every graphic object of a drawing.
//
// Every setter runs inside BeginChange / EndChange. Only the outermost bracket is announced (entity
// notices 5 and 6) and marks the drawing modified, except while the entity is being edited (state bit
// 4), when every nested change is announced.
//
// The semantic handlers of the entity (its handler manager) may take over painting, copying,
// transforming and snapping, and add grips, verbs and snap geometry of their own; without handlers the
// entity does everything itself.
class TEntity : public TProtectedObject, public IDwgSmtEntity {
public:
    // State flag bits (not stored).
    static constexpr int32_t sfCurrent = 0;
    static constexpr int32_t sfSelected = 1;
    static constexpr int32_t sfLayerVisible = 2;
    static constexpr int32_t sfLayerEditable = 3;
    static constexpr int32_t sfEditing = 4;

    // Entity notices.
    static constexpr int32_t enAdded = 0;
    static constexpr int32_t enRemoved = 1;
    static constexpr int32_t enBeforeChange = 5;
    static constexpr int32_t enAfterChange = 6;

    // Colour not set yet, zero extents, no semantics.
    TEntity();
    // Deletes the entity's semantic object from its storage when the storage holds it, then leaves the
    // collection.
    ~TEntity() override;

    int32_t Handle() const { return FHandle; }
    void SetHandle(int32_t value);
    TEntityCollection* Collection() const { return FCollection; }
    int16_t ChangeCount() const { return FChangeCount; }
    uint16_t StateFlags() const { return FStateFlags; }
    int32_t Color() const { return FColor; }
    int32_t Attributes() const { return FAttributes; }
    int32_t Tag() const { return FTag; }
    void SetTag(int32_t value) { FTag = value; }
    TDwgLineType* LineType() const { return FLineType; }
    TDwgLayer* Layer() const { return FLayer; }
    int64_t SmtId() const { return FSmtId; }
    void SetSmtId(int64_t value) { FSmtId = value; }
    const TCadFrame& Extents() const { return FExtents; }
    ISmtStorage* OwnSmtStorage() const { return FOwnSmtStorage; }
    void SetOwnSmtStorage(ISmtStorage* value) { FOwnSmtStorage = value; }
    // The grip points saved by BeginGripEdit; empty outside a grip edit.
    const TArray& GripCache() const;
    TDwgSmtHandlerManager& Handlers() const { return *FHandlers; }

    // A new instance of the same class with this entity's data and handle.
    std::unique_ptr<TEntity> Clone() const;
    // The drawing of the collection's block; an entity without collection is an internal error.
    TDrawing* GetDrawing() const;
    // The position in the collection, -1 without one.
    int32_t GetIndex() const;
    bool InDrawing() const { return FCollection != nullptr; }
    // The drawing's storage inside a drawing, else OwnSmtStorage.
    ISmtStorage* GetSmtStorage() const;

    void SetColor(int32_t color);
    void SetLayer(TDwgLayer* layer);
    void SetLineType(TDwgLineType* lineType);
    // Leaves the current collection and is appended to Collection when they differ; then, for a
    // collection, RebuildHandlers.
    void SetCollection(TEntityCollection* collection);
    // Clears every state flag, then copies the layer's visible and editable flags into bits 2 and 3.
    void UpdateLayerFlags();
    bool HasStateFlag(int32_t bit) const { return ((FStateFlags >> bit) & 1u) != 0; }
    // Announced with notices 5 and 6; setting bit 4 starts grip editing, clearing it ends it.
    void SetStateFlag(int32_t bit, bool on);
    bool HasAttribute(int32_t mask) const { return (FAttributes & mask) != 0; }
    void SetAttribute(int32_t mask, bool on);
    // Index outside the cache: the array's index error.
    TVec3 GetCachedGrip(int32_t index) const;
    void SetCachedGrip(int32_t index, const TVec3& p);
    // Translates the entity between notices 5 and 6, without change bracket (no undo, no modified mark).
    void Move(double dx, double dy);
    void Transform(const TMatrix4& matrix);
    bool IntersectsFrame(const TCadFrame& frame) const;

    // The snap-point collectors of object snap.
    void CollectSnapSegments(const TCadFrame& frame, TArcList& arcs, TLineList& lines);
    void CollectEndPoints(TPointList& points);
    void CollectMiddlePoints(TPointList& points);
    void CollectPerpendicularPoints(const TCadFrame& frame, const TCadPos& from, TPointList& points,
                                    const TCadPos& cursor);
    void CollectTangentPoints(const TCadPos& from, TPointList& points);
    void CollectInsertionPoints(TPointList& points);

    // The dotted pen style of selected entities.
    static constexpr uint8_t psDot = 2;
    // Prepares Pen for the entity: copy mode, solid, width 1, and by Kind (unless the entity is
    // selected, which draws dotted in its own colour): 1 its colour (inverted when it equals the
    // background), 2 the background (erase), 4 a not-xor rubber band, 3 the caller's colour, 5 its own
    // colour; any other kind white. The dash pattern is the entity's. An entity on a hidden layer gets
    // only the copy mode and solid style.
    void SetupPen(TCadPen* pen, int32_t kind, uint32_t blockColor) const;

    // Passes (this, Kind) to the drawing's entity-notice receiver when the entity is in a drawing.
    void Notify(int32_t kind);
    void BeginChange();

    // --- the virtual protocol
    // True when every semantic handler allows the deletion.
    virtual bool CanDelete() const;
    // Copies colour, layer, line type, attributes and tag, and gives this entity a copy of the source's
    // semantic object (in the source's storage, or this entity's when the source has none; no copy
    // without a semantic storage).
    virtual void Assign(const TEntity* source);
    virtual int32_t GetTypeCode() const = 0;
    virtual int32_t GetGripCount() const = 0;
    virtual TVec3 GetGripPoint(int32_t index) const = 0;
    // Draws the geometry with Paint.Pen.
    virtual void Draw(const TPaint& paint) = 0;
    // The common fields: handle, colour, layer and line-type indices, tag (from version 3), attributes
    // (from version 4), semantic id (from version 5, kept from version 7). The version is the drawing's
    // ReadVersion.
    virtual void LoadFromStream(TStream& stream);
    // Handle, colour, layer and line-type indices (layer "0" and BYLAYER for none), tag, attributes, and
    // the semantic id when Version is 0 or above 4.
    virtual void SaveToStream(TStream& stream, int32_t version);
    virtual TCadFrame GetExtents() const { return FExtents; }
    virtual void TransformExtents(const TMatrix4& matrix);
    virtual void TransformGeometry(const TMatrix4& matrix) {}
    virtual void AddSnapSegments(const TCadFrame& frame, TArcList& arcs, TLineList& lines) {}
    virtual void AddEndPoints(TPointList& points) {}
    virtual void AddMiddlePoints(TPointList& points) {}
    virtual void AddPerpendicularPoints(const TCadFrame& frame, const TCadPos& from, TPointList& points,
                                        const TCadPos& cursor) {}
    virtual void AddTangentPoints(const TCadPos& from, TPointList& points) {}
    virtual void AddInsertionPoints(TPointList& points) {}
    // The virtual constructor: a new, empty entity of the same class.
    virtual std::unique_ptr<TEntity> NewInstance() const = 0;
    // Closes the change bracket.
    virtual void EndChange();
    virtual void MoveGrip(int32_t index, const TVec3& pos, double dx, double dy) = 0;
    // Nothing on a hidden layer; otherwise SetupPen, then Draw between the pen's BeginDraw and EndDraw
    // (with Mode 1 only when MeetsClipFrame).
    virtual void Paint(const TPaint& paint);
    // Whether Paint in Mode 1 draws the entity: here when its extents in model space meet ClipFrame.
    virtual bool MeetsClipFrame(const TPaint& paint) const;
    // The handler manager's Rebuild.
    virtual void RebuildHandlers();
    // The handler manager's Regenerate.
    virtual void Regenerate();
    // Adds a copy without semantics to Block, with Block's drawing's layer and line type of the same
    // names (its current ones when that drawing has none of those names).
    virtual void CopyToBlock(TDwgBlock* block);
    // The handler manager's verbs.
    virtual void BuildVerbs(TDwgSmtVerb* verbs, const QUuid& context);
    // The built-in delete verb removes the entity from its block; other verbs go to the handler manager.
    virtual void ExecuteVerb(const QUuid& verb, const QUuid& arg);
    // Fills the grip cache with the grip points.
    virtual void BeginGripEdit();
    // Empties the grip cache.
    virtual void EndGripEdit();
    // The block an insert places; nil for every other entity. AddEntity and ResolveInserts use it to
    // refuse inserts that would make a block contain itself.
    virtual TDwgBlock* InsertedBlock() const { return nullptr; }
    // An insert loaded from a stream holds the table index of its block until ResolveInserts calls
    // this: it replaces the index by Blocks.InsertableBlock(index). Nothing for other entities.
    virtual void ResolveBlockIndex(const TDwgBlockTable& blocks) {}
    // Brings the entity's own extents up to date before a block unions them (inserts and polylines).
    virtual void RefreshExtents() {}
    // Whether the entity has extents a block may take in: false for a frame that holds no point (a
    // shape without font, a clothoid of no length); polylines and inserts have their own rule.
    virtual bool HasExtents() const;
    // After a table load: every table item the entity refers to that Map names is replaced by the
    // item Map gives (the layer and line type here; texts add their style).
    virtual void RelinkTableItems(const TTableItemMap& map);
    // The entity as DXF: WriteDxfHeader, then the groups of its kind. An entity class that has no DXF
    // form raises EAbstractError.
    virtual void WriteDxf(TDxfWriter& writer);
    // Sets up now what WriteDxf would otherwise set up on first use in objects other entities share
    // (a text's font picks its fallback character), so that WriteDxf may then run on another thread
    // beside other entities' WriteDxf. False when that cannot be vouched for: the entity's list is then
    // written on the calling thread alone. False here; a class that overrides WriteDxf (or what it
    // reads) must check its own before it answers true.
    virtual bool ReadyForDxfThread() { return false; }
    // Asks for the memory outside the entity itself that WriteDxf will read, only a
    // hint: Step 0 for the objects the entity holds pointers to, step 1 for what those hold pointers
    // to. The export calls the steps for entities a few places ahead of the one it writes, each step
    // some entities after the one before, so that a step reads only memory already asked for. Nothing
    // here.
    virtual void PrefetchDxf(int32_t step) const { (void)step; }
    // 0 EntityName; 8 the layer name with spaces as "_" ("0" without layer); 6 the line type's name
    // unless it is BYLAYER (or there is none); 62 the colour unless it is BYLAYER.
    void WriteDxfHeader(TDxfWriter& writer, const QString& entityName) const;
    // The layer name as DXF writes it: the export's unique name of the layer (spaces as "_"), "0"
    // without layer.
    QString LayerDxfName(const TDxfWriter& writer) const;

protected:
    void SetExtents(const TCadFrame& frame) { FExtents = frame; }
    // The setters' step: Value stored into Field inside the change bracket, Refresh (the class's upkeep of
    // what follows from the field, its extents) run before the bracket closes.
    template <typename T, typename Refresh>
    void ChangeField(T& field, const std::type_identity_t<T>& value, Refresh refresh) {
        BeginChange();
        field = value;
        refresh();
        EndChange();
    }
    // The entity's own copy into Block (CopyToBlock without the handlers).
    void CopyDefault(TDwgBlock* block);
    void SetStateFlagsRaw(uint16_t value) { FStateFlags = value; }

    // IDwgSmtEntity
    bool SmtEntityInCollection() const override { return FCollection != nullptr; }
    int64_t SmtEntityId() const override { return FSmtId; }
    TSmtStorage* SmtEntityStorage() const override;
    TDwgSmtServiceList* SmtEntityServices() const override;

private:
    friend class TEntityCollection;

    int32_t FHandle = 0;
    // The entity's place in its collection's list (kept by the collection).
    int32_t FCollectionIndex = -1;
    TEntityCollection* FCollection = nullptr;
    int16_t FChangeCount = 0;
    uint16_t FStateFlags = 0;
    int32_t FColor = clNotSet;
    int32_t FAttributes = 0;
    int32_t FTag = 0;
    TDwgLineType* FLineType = nullptr;
    TDwgLayer* FLayer = nullptr;
    std::unique_ptr<TArray> FGripCache;
    int64_t FSmtId = 0;
    TCadFrame FExtents;
    ISmtStorage* FOwnSmtStorage = nullptr;
    std::unique_ptr<TDwgSmtHandlerManager> FHandlers;
};

// Makes a new, empty entity of a class.
using TEntityFactory = std::function<std::unique_ptr<TEntity>()>;
// Registers the class stored under TypeCode (1..10, else an internal error) and returns the factory
// registered before (empty when none); an empty Factory removes the registration.
TEntityFactory RegisterEntityClass(int32_t typeCode, TEntityFactory factory);
// A new entity of the class registered under TypeCode; an unregistered code is an internal error.
std::unique_ptr<TEntity> CreateEntity(int32_t typeCode);
// The drawing model's own class stored under TypeCode (empty for a code it has no class for); the
// registrations start from these.
TEntityFactory StandardEntityFactory(int32_t typeCode);

// The ordered, owning list of a block's entities.
class TEntityCollection : public TProtectedObject {
public:
    explicit TEntityCollection(TDwgBlock* block);
    // Frees the entities from the first on.
    ~TEntityCollection() override;

    TDwgBlock* Block() const { return FBlock; }
    int32_t Count() const { return int32_t(FEntities.size()) - FHoles; }
    // Index outside the list: EListError.
    TEntity* GetEntity(int32_t index) const;
    TDrawing* GetDrawing() const;
    int32_t IndexOf(const TEntity* entity) const;

    // Takes Entity over: UpdateLayerFlags, SetCollection, entity notice 0.
    void Insert(TEntity* entity);
    // Entity notice 1, then the entity leaves the list (not freed; the caller owns it again).
    void Remove(TEntity* entity);
    TEntity* FindByHandle(int32_t handle) const;

    // An int32 count, then per entity its int32 type code and its stream form. Each entity is appended
    // without notices and without a new handle, then loaded, then takes its layer's flags.
    void LoadFromStream(TStream& stream);
    // An int32 count, then per entity its int32 type code and its stream form.
    void SaveToStream(TStream& stream, int32_t version);
    // Every entity's WriteDxf in list order; an entity that cannot be written (a coordinate that is not
    // a finite number) is left out whole, with a warning (DxfWarning). A long list whose entities are
    // all ReadyForDxfThread is formatted on several threads (TDxfWriter::WriteParts), to the same bytes.
    void ExportDxf(TDxfWriter& writer) const;
    // Frees, without notices and without undo records, every entity Drop picks, in one pass over the
    // list; returns how many went.
    int32_t DeleteSilently(const std::function<bool(const TEntity*)>& drop);

private:
    friend class TEntity;
    // Closes the holes that removals left, keeping the order, and renumbers the entities.
    void Compact() const;
    void Append(TEntity* entity);
    void Detach(TEntity* entity);

    TDwgBlock* FBlock;
    // A removed entity leaves a null hole that the next indexed access closes, so that removals in any
    // order cost no shift each.
    mutable std::vector<TEntity*> FEntities;
    mutable int32_t FHoles = 0;
    // Handle -> the first entity in list order with it; built on the first search, kept up to date by
    // appends and removals and dropped when a handle changes.
    mutable std::unordered_map<int32_t, TEntity*> FByHandle;
    mutable bool FByHandleValid = false;
    mutable bool FByHandleDuplicates = false;
};

// A list of entities that does not own them.
class TEntitySet {
public:
    int32_t Count() const { return int32_t(FEntities.size()); }
    // Index outside the set: EListError.
    TEntity* GetEntity(int32_t index) const;
    void Add(TEntity* entity) { FEntities.push_back(entity); }
    void Clear() { FEntities.clear(); }

private:
    std::vector<TEntity*> FEntities;
};

// A named block of entities; the block "*MODEL_SPACE" holds what the drawing shows.
class TDwgBlock : public TDwgTableItem {
public:
    explicit TDwgBlock(TDwgTable* table);
    ~TDwgBlock() override;

    TEntityCollection& Entities() const { return *FEntities; }
    uint8_t ExtentsValid() const { return FExtentsValid; }
    const TCadFrame& Extents() const { return FExtents; }

    // Takes Entity over: completes its layer, colour and line type from the drawing's current ones,
    // gives it the next handle, inserts it, records the step for undo and marks the drawing modified.
    // An insert that would make a block contain itself is refused with ECadError. Any failure frees the
    // entity before the exception goes on.
    void AddEntity(TEntity* entity);
    // Takes Entity out and hands it to the undo history (freed when there is none).
    void RemoveEntity(TEntity* entity);
    // The union of the extents of the entities that have extents (HasExtents); a block without any
    // such entity has no valid extents.
    void UpdateExtents();
    // True when this block is Block or contains, directly or through inserted blocks, an insert of Block.
    bool Contains(const TDwgBlock* block) const;

    // The name, then the entity collection; the extents are not valid after loading.
    void LoadFromStream(TStream& stream) override;
    // The name, then the entity collection.
    void SaveToStream(TStream& stream, int32_t version) override;

private:
    std::unique_ptr<TEntityCollection> FEntities;
    uint8_t FExtentsValid = 0;
    TCadFrame FExtents;
};

class TDwgBlockTable : public TDwgTable {
public:
    using TDwgTable::TDwgTable;
    TDwgBlock* AddBlock();
    TDwgBlock* GetBlock(int32_t index) const;
    TDwgBlock* FindBlock(const QString& name) const;
    // Searched block by block in table order.
    TEntity* FindEntityByHandle(int32_t handle) const;
    // The block an insert may place: Index must lie above 0 (the model space) and below the count,
    // else ECadError "Нарушена структура чертежа".
    TDwgBlock* InsertableBlock(int32_t index) const;
    // After loading: every entity of every block resolves its block index; then a block that inserts
    // itself, directly or through other blocks, raises ECadError "Нарушена структура чертежа", and so
    // does a block whose painting would visit more than MaxInsertExpansion entities (its own, and
    // through its inserts those of the blocks they place, as many times as they are placed) or whose
    // inserts nest more than MaxInsertNesting blocks deep.
    void ResolveInserts();
    static constexpr int64_t MaxInsertExpansion = int64_t(1) << 22;
    static constexpr int32_t MaxInsertNesting = 256;
    // Every block but the model space, in table order, under its DxfName, with its entities.
    void ExportBlocksDxf(TDxfWriter& writer) const;
    // The entities of the model space (none without one).
    void ExportEntitiesDxf(TDxfWriter& writer) const;

protected:
    TDwgTableItem* CreateItem() override;
};

// --- the drawing document

// The name of the model-space block.
inline QString ModelSpaceName() {
    return QStringLiteral("*MODEL_SPACE");
}

// A receiver of a drawing's semantic storage after each load (for outside clients; the program itself
// registers none). A failure raises.
class IDwgStorageListener {
public:
    virtual ~IDwgStorageListener() = default;
    virtual void StorageLoaded(TSmtStorage& storage) = 0;
};

// One undo step: what the changes of one undo group did, in order. Kind 0 entity added (its handle is
// kept), 1 entity removed (the removed entity is held), 2 entity modified (a clone taken before the
// change is held).
class TUndoSequence {
public:
    struct TRecord {
        uint8_t Kind = 0;
        TEntityCollection* Collection = nullptr;
        int32_t Handle = 0;
        std::unique_ptr<TEntity> Entity;
    };
    int32_t Count() const { return int32_t(FRecords.size()); }
    void Add(TRecord record) { FRecords.push_back(std::move(record)); }
    TRecord& Record(int32_t index) { return FRecords[size_t(index)]; }
    // Frees the held entities.
    void Clear() { FRecords.clear(); }

private:
    std::vector<TRecord> FRecords;
};

// The DWV drawing file (little-endian): a 208-byte header (int32 magic 0x44525746 "FWRD", int32 version,
// int32 scale denominator, zeros), int32 LastHandle, the line-type, style, layer and block tables, the
// semantic storage (versions above 6), the complex-line and complex-area tables (versions above 7).
class TDrawing : public TOrvicadObject {
public:
    // Drawing notices (OnNotify kinds).
    static constexpr int32_t dnCleared = 0;
    static constexpr int32_t dnLoaded = 1;
    static constexpr int32_t dnSaved = 2;
    static constexpr int32_t dnUndoGroupBegins = 3;
    static constexpr int32_t dnUndoGroupEnds = 4;
    static constexpr int32_t dnModified = 5;
    static constexpr int32_t dnLayerAdded = 9;
    static constexpr int32_t dnLayerDeleted = 10;
    static constexpr int32_t dnLineTypeDeleted = 12;
    static constexpr int32_t dnRefresh = 19;
    static constexpr int32_t dnStyleAdded = 22;

    // The version of the drawing data the program writes.
    static constexpr int32_t CurrentVersion = 9;
    // The first four bytes of a DWV file, "FWRD".
    static constexpr int32_t DwvMagic = 0x44525746;
    static constexpr int32_t DwvHeaderSize = 208;
    // A loaded handle counter above this (or below 0) is taken as damaged: the entities are numbered
    // afresh so that new ones never run past the end of the int32 range.
    static constexpr int32_t MaxLoadedLastHandle = (1 << 30) - 1;
    // The most undo steps a drawing keeps.
    static constexpr int32_t MaxUndoLevels = 255;

    using TEntityNotifyEvent = std::function<void(TEntity* entity, int32_t kind)>;

    // Empty tables, no current items, scale 1:1000. Clear makes the drawing usable.
    TDrawing();
    // Frees the complex-area, complex-line, layer, block, line-type and style tables in this order, then
    // the semantic storage and the service list.
    ~TDrawing() override;

    int32_t LastHandle() const { return FLastHandle; }
    TDwgBlockTable& Blocks() const { return *FBlocks; }
    TDwgLayerTable& Layers() const { return *FLayers; }
    TDwgLineTypeTable& LineTypes() const { return *FLineTypes; }
    TDwgStyleTable& Styles() const { return *FStyles; }
    TDwgComplexLineTable& ComplexLines() const { return *FComplexLines; }
    TDwgComplexAreaTable& ComplexAreas() const { return *FComplexAreas; }
    // The model-space block; nil when there is none.
    TDwgBlock* ModelSpace() const;

    int32_t CurrentColor() const { return FCurrentColor; }
    void SetCurrentColor(int32_t value) { FCurrentColor = value; }
    TDwgLayer* CurrentLayer() const { return FCurrentLayer; }
    void SetCurrentLayer(TDwgLayer* value) { FCurrentLayer = value; }
    TDwgLineType* CurrentLineType() const { return FCurrentLineType; }
    void SetCurrentLineType(TDwgLineType* value) { FCurrentLineType = value; }
    TDwgStyle* CurrentStyle() const { return FCurrentStyle; }
    void SetCurrentStyle(TDwgStyle* value) { FCurrentStyle = value; }
    // The version of the drawing data being read; 9 otherwise.
    int32_t ReadVersion() const { return FReadVersion; }
    void SetReadVersion(int32_t value) { FReadVersion = value; }
    int32_t ScaleDenominator() const { return FScaleDenominator; }
    // The drawing's semantic storage (object class "TSmtStorageObject").
    TSmtStorage& SmtStorage() const { return *FSmtStorage; }
    // The semantic services registered for the drawing's entities.
    TDwgSmtServiceList& SmtServices() const { return *FSmtServices; }
    ISmtStorage* GetSmtStorage() const override { return FSmtStorage.get(); }

    // Receives the entity notices: 0 added, 1 removed, 5 before a change, 6 after a change.
    TEntityNotifyEvent OnEntityNotify;

    // Undo history cleared; the tables emptied (complex areas excepted); block "*MODEL_SPACE"; line types
    // BYLAYER (current), BYBLOCK, CONTINUOUS; layer "0" (colour 7, CONTINUOUS, current); style STANDARD
    // (font "Txt", current); colour BYLAYER; not modified; notice 0.
    void Clear();
    // LastHandle + 1, stored; at the end of the int32 range ECadError "Нарушена структура чертежа"
    // instead of running past it.
    int32_t NextHandle();
    // Marks the drawing modified, then notice 5.
    void Modified();
    // Notice 19.
    void RequestRefresh();
    // 500, 2000, 5000 and 10000 as they are; any other value gives 1000.
    void SetScaleDenominator(int32_t value);
    // Passes an entity notice on to OnEntityNotify.
    void NotifyEntity(TEntity* entity, int32_t kind);
    // After Table has loaded new items in place of Previous: the current line type, layer and style,
    // the layers' line types and every entity's items move to the new item of the same name, or, when
    // there is none, to the current item (a layer's line type to CONTINUOUS when there is one).
    void RelinkTableItems(const TDwgTable& table, const std::vector<TDwgTableItem*>& previous);

    // Writes the drawing as an ASCII DXF file of release 12 with reals of 12 decimals: the header
    // (release and code page), the LTYPE, STYLE and LAYER tables, the blocks and the model space's
    // entities. The file replaces FileName only when it is complete; a failure raises the file or
    // write error and leaves FileName as it was.
    void ExportDxf(const QString& fileName);

    // --- the DWV file
    // Reads a whole drawing into a new document and takes it over only when it is complete: a damaged
    // stream raises and leaves this drawing as it was. A magic other than "FWRD" raises ECadError "This
    // is not DRW file", a version above 9 "Invalid data file version", both before any table is read.
    // After taking over: the storage listeners get the storage, the clean-up runs (unused layers and
    // line types go; the model space loses polylines of fewer than 2 vertices, blank texts, shapes and
    // inserts of empty blocks), the undo history is emptied, notice 1.
    void LoadFromStream(TStream& stream) override;
    // SaveToStream(Stream, 0).
    void SaveToStream(TStream& stream) override;
    // Version 0 writes the current version 9. The undo steps are dropped first (the levels stay);
    // notice 2 at the end.
    void SaveToStream(TStream& stream, int32_t version);
    // LoadFromStream from the file; a file that cannot be opened raises the file-open error.
    void LoadFromFile(const QString& fileName);
    // Writes the current version beside FileName and puts it in its place only when complete; a failure
    // raises and leaves FileName as it was.
    void SaveToFile(const QString& fileName);

    // Receivers of the semantic storage after each load.
    std::vector<std::shared_ptr<IDwgStorageListener>>& StorageListeners() { return FStorageListeners; }
    void NotifyStorageListeners();

    // --- undo: a ring of at most 255 steps, none until SetUndoLevels makes one.
    // Drops every step and makes a ring of N (clamped to 0..255) empty steps; 0 removes the ring.
    void SetUndoLevels(int32_t levels);
    int32_t UndoLevelCount() const { return int32_t(FUndoLevels.size()); }
    // Opens a group of changes; the outermost gives notice 3 and starts a new step in the ring.
    void BeginUndoGroup();
    // Closes a group; the outermost completes the step and gives notice 4. Nothing without an open group.
    void EndUndoGroup();
    int32_t UndoNesting() const { return FUndoNesting; }
    int32_t UndoPosition() const { return FUndoPosition; }
    int32_t UndoAvailable() const { return FUndoAvailable; }
    bool CanUndo() const { return FUndoAvailable > 0; }
    // Nothing can be undone afterwards unless Keep.
    void ClearUndo(bool keep = false);
    // Records a change in the current step (a step of its own outside any group). Kind 0 an entity was
    // added; 1 the entity was removed (the record takes it over); 2 the entity is about to change (the
    // record takes over the clone given). Without a ring, or while an undo runs, the removed entity or
    // the clone is freed at once, its semantic object leaving this drawing's storage with it.
    void RecordUndo(int32_t kind, TEntityCollection* collection, TEntity* entity);
    // Undoes the last completed step: added entities are removed and freed, removed ones put back,
    // changed ones get their former state. Nothing when nothing can be undone.
    void Undo();

private:
    int32_t FLastHandle = 0;
    // Declared before the tables: entities delete their semantics while the tables are freed.
    std::unique_ptr<TDwgSmtServiceList> FSmtServices;
    std::unique_ptr<TSmtStorage> FSmtStorage;
    std::unique_ptr<TDwgStyleTable> FStyles;
    std::unique_ptr<TDwgLineTypeTable> FLineTypes;
    std::unique_ptr<TDwgBlockTable> FBlocks;
    std::unique_ptr<TDwgLayerTable> FLayers;
    std::unique_ptr<TDwgComplexLineTable> FComplexLines;
    std::unique_ptr<TDwgComplexAreaTable> FComplexAreas;
    int32_t FCurrentColor = clByLayer;
    TDwgLayer* FCurrentLayer = nullptr;
    TDwgLineType* FCurrentLineType = nullptr;
    TDwgStyle* FCurrentStyle = nullptr;
    int32_t FReadVersion = CurrentVersion;
    int32_t FScaleDenominator = 1000;
    std::vector<std::unique_ptr<TUndoSequence>> FUndoLevels;
    int32_t FUndoPosition = 0;
    int32_t FUndoAvailable = 0;
    int32_t FUndoNesting = 0;
    bool FUndoing = false;
    std::vector<std::shared_ptr<IDwgStorageListener>> FStorageListeners;

    // Frees the records of every step (the ring keeps its size) and leaves nothing to undo.
    void DropUndoSteps();
    // Exchanges the whole document (tables, storage, services, current items, versions, handle counter)
    // with Other's and points each table at its new drawing.
    void SwapDocument(TDrawing& other);
    // The clean-up after a load (see LoadFromStream).
    void CleanUpAfterLoad();
    // Reads the sections of a DWV file into this new drawing.
    void ReadDwv(TStream& stream);
};
