// The constructions library: a tree of nodes identified by class GUIDs, read from the installation's
// "CulvertConstructions.ccl". The root holds one construction per standard-design type; below each
// construction, groups carry record tables and items share their group's table. Variants find their
// data by walking GUID paths down the tree.
//
// File (little-endian; GUIDs in the Windows byte order: the first three fields little-endian, then the
// eight bytes as they are; wide texts as an int32 byte count and UTF-16LE, 8-bit texts as an int32
// length and windows-1251 bytes):
//   header, 128 bytes: "VTCCLF", int32 version (3 written, 0..3 read), zeros;
//   root record:         version, child count, children;
//   construction record: version 3, name, caption, child count, children;
//   group record:        version 2, name, caption, record size (0: no table), and when it is above 0 the
//                        record structure (8-bit) and the record-array stream of the table; child count,
//                        children;
//   item record:         version 2, name, caption, record structure (wide), child count, children.
// Each child is its 16-byte class GUID followed by its record; the parent's factory makes the child
// from the GUID. Records of version 1, or above the node's own version, are damaged.
//
// Loading is checked against the bytes that remain: counts, record sizes and texts that cannot fit,
// and trees nested deeper than MaxLibraryDepth, fail with "Данные повреждены или имеют некорректный
// формат". A node's load builds its new children (and its group's table) aside and takes them over
// only when its whole record has been read, so a failed load leaves the node as it was.
#pragma once

#include "culverts/model/CulvertsTypes.h"
#include "qfc/QfcIntf.h"
#include "qfc/QfcObject.h"

#include <QString>
#include <QUuid>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class IStream;
class TArray;
class TCulvert;
class TCulvertConstruction;
class TCulvertVariant;
class TCulvertVariants;
class ICulvertParamsPage;
class ICulvertMainParamsPage;
class ICulvertHoleParamsPage;
class ICulvertPitchingParamsPage;

// Class GUIDs of the node kinds.
namespace culvertguids {
// The base node, and every construction class that has no GUID of its own. A project file also
// writes it for a variant without construction.
inline const QUuid BaseNode = QUuid::fromString(u"{E623E6B0-9BAF-4BC6-B6BC-5ABF1F1E527C}");
// Every item, whatever GUID it was read with.
inline const QUuid Item = QUuid::fromString(u"{986AD52C-3A38-4632-B55C-18A0C464E28B}");
inline const QUuid Root = QUuid::fromString(u"{0657CDCC-6483-4B67-B45C-26E8C754A0B7}");
} // namespace culvertguids

// The base node: name, caption and owned children.
class TCulvertsConstructionLibraryNode : public TQfcObject, public virtual IPersistentObject {
public:
    using TNodePtr = std::unique_ptr<TCulvertsConstructionLibraryNode>;

    // The deepest nesting a library file may have below its root.
    static constexpr int32_t MaxLibraryDepth = 256;

    TCulvertsConstructionLibraryNode();
    ~TCulvertsConstructionLibraryNode() override;

    // --- virtual operations
    virtual int32_t GetObjectVersion() const { return 2; }
    virtual QUuid GetClassGUID() const { return culvertguids::BaseNode; }
    // The child a record read under this node becomes; the base node knows none and raises
    // "Неизвестный идентификатор класса узла библиотеки конструкций".
    virtual TNodePtr CreateChildForGUID(const QUuid& guid);
    // The record table: none in the base node.
    virtual TArray* GetTable() const { return nullptr; }
    virtual QString GetRecordStructure() const { return QString(); }
    virtual QString GetName() const { return FName; }
    virtual QString GetCaption() const { return FCaption; }
    // Only groups keep a table, only groups and items a record structure; elsewhere these raise
    // "Данный метод в данном классе не используется".
    virtual void SetTable(std::unique_ptr<TArray> table);
    virtual void SetRecordStructure(const QString& text);
    virtual void SetName(const QString& text) { FName = text; }
    virtual void SetCaption(const QString& text) { FCaption = text; }
    // A slot no node kind uses: calling it is an internal error.
    virtual void Reserved();

    // --- IPersistentObject: the node's record (the root adds the file header). The version argument
    // is handed to the children and otherwise has no effect on the format.
    void SaveToStream(IStream& stream, int32_t version = QFC_OBJ_DEFAULT_VERSION) override;
    void LoadFromStream(IStream& stream) override;
    int32_t ObjectVersion() const override { return GetObjectVersion(); }

    // --- children
    int32_t Count() const { return int32_t(FChildren.size()); }
    // "Индекс вне диапазона" unless 0 <= Index < Count.
    TCulvertsConstructionLibraryNode* GetChild(int32_t index) const;
    // Appends and returns the child's index.
    int32_t AddChild(TNodePtr child);
    // Frees the children from the last to the first.
    void ClearChildren();
    // The last direct child whose class GUID is Guid; null when none.
    TCulvertsConstructionLibraryNode* FindChild(const QUuid& guid) const;

protected:
    using TChildren = std::vector<TNodePtr>;

    // The record without the file header. Depth is the nesting below the root of the load.
    virtual void SaveRecord(IStream& stream, int32_t version);
    virtual void LoadRecord(IStream& stream, int32_t depth);

    // Child count and children, as every record ends.
    void SaveChildren(IStream& stream, int32_t version);
    // Reads the child count and the children (each made by CreateChildForGUID) into a new list.
    TChildren LoadChildren(IStream& stream, int32_t depth);
    // Reads the version of a named record and refuses 1 and versions above GetObjectVersion.
    int32_t ReadRecordVersion(IStream& stream);
    // Takes over a loaded child list; the old children are freed last to first.
    void ReplaceChildren(TChildren children);

private:
    QString FName;
    QString FCaption;
    TChildren FChildren;
};

// A group: a node with an optional record table of its own, identified by the GUID it was made with.
class TCulvertConstructionGroup : public TCulvertsConstructionLibraryNode {
public:
    explicit TCulvertConstructionGroup(const QUuid& guid);
    ~TCulvertConstructionGroup() override;

    QUuid GetClassGUID() const override { return FGuid; }
    // The item GUID makes an item that shares this group's table; any other GUID a group.
    TNodePtr CreateChildForGUID(const QUuid& guid) override;
    TArray* GetTable() const override { return FTable.get(); }
    QString GetRecordStructure() const override { return FRecordStructure; }
    // Replaces (and frees) the present table; the items below see the new one.
    void SetTable(std::unique_ptr<TArray> table) override;
    void SetRecordStructure(const QString& text) override { FRecordStructure = text; }

    // The largest record size a group's table may have in a file.
    static constexpr int32_t MaxRecordSize = 65535;

protected:
    void SaveRecord(IStream& stream, int32_t version) override;
    void LoadRecord(IStream& stream, int32_t depth) override;

private:
    std::unique_ptr<TArray> FTable;
    QString FRecordStructure;
    const QUuid FGuid;
};

// An item: a node that shares the table of the group (or item) that made it, with a record structure
// of its own. Its class GUID is always the item GUID.
class TCulvertConstructionItem : public TCulvertsConstructionLibraryNode {
public:
    // TableSource is the node whose table the item shows (not owned; it outlives the item, being its
    // ancestor in the tree); null for an item without table.
    explicit TCulvertConstructionItem(const TCulvertsConstructionLibraryNode* tableSource);

    QUuid GetClassGUID() const override { return culvertguids::Item; }
    // Any GUID makes an item that shares this item's table.
    TNodePtr CreateChildForGUID(const QUuid& guid) override;
    TArray* GetTable() const override;
    QString GetRecordStructure() const override { return FRecordStructure; }
    void SetRecordStructure(const QString& text) override { FRecordStructure = text; }

protected:
    void SaveRecord(IStream& stream, int32_t version) override;
    void LoadRecord(IStream& stream, int32_t depth) override;

private:
    const TCulvertsConstructionLibraryNode* FTableSource;
    QString FRecordStructure;
};

// A construction: one standard-design type. It is a node of the library tree (its record and its groups)
// and the holder of its type's design rules: which foundation types, hole sizes, head types, flow regimes
// and pitching types it allows, the largest discharge and fill height it takes. The culvert types
// derive from it; an operation marked abstract raises EAbstractError ("Abstract Error") until a type
// overrides it. Road kind: 0 road, 1 railway; Kind: a flag only some types use (false from the base).
class TCulvertConstruction : public TCulvertsConstructionLibraryNode {
public:
    TCulvertConstruction();
    ~TCulvertConstruction() override;

    int32_t GetObjectVersion() const override { return 3; }
    // Any GUID makes a group.
    TNodePtr CreateChildForGUID(const QUuid& guid) override;

    // --- design rules
    // Abstract: the largest fill height of diameter DiameterIndex on foundation BasisType.
    virtual double GetMaxFillHeightByIndex(int32_t diameterIndex, int32_t basisType, uint8_t roadKind,
                                           bool kind);
    // Abstract: the largest discharge per hole of diameter DiameterIndex with head type HeadType (0, 1).
    virtual double GetMaxDischargeByIndex(int32_t passing, int32_t headType, int32_t diameterIndex,
                                          uint8_t roadKind, bool kind);
    // Abstract: the GUID text of the drawing block of a precast element mark.
    virtual QString GetElementBlockGUID(const QString& mark);
    // The pitching types allowed: none in the base.
    virtual TPitchings GetPitchingTypes(int32_t holeCount, uint8_t roadKind, double holeHeight,
                                        double discharge, bool kind);
    // Checks a variant of a culvert against the rules: discharge, foundation, hole size, hole count,
    // inlet head, outlet head, in this order; each failure appends its text to Messages (cleared first,
    // texts joined by "|") and makes the result false. A null culvert raises "Неверно задан объект"; a
    // null variant passes.
    virtual bool CheckVariant(TCulvert* culvert, TCulvertVariant* variant, QString& messages);
    // The construction's variant class: a new variant of it owned by Owner's list (Owner may be null).
    // Abstract here; every concrete construction makes its own class.
    virtual std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner);
    // The contract of creating a variant, the same for every construction: a variant of the
    // construction's class added to List through its AddVariant (and owned by it), or without a list a
    // free-standing one owned by the caller; the variant is then bound to this construction
    // (SetConstruction).
    TCulvertVariant* CreateVariant(TCulvertVariants& list);
    std::unique_ptr<TCulvertVariant> CreateVariant();
    // The largest fill height for a hole size, which must be one of the diameters within the distance
    // tolerance (10^-DistPrec), searched from the last; another size raises "Не верный диаметр трубы".
    virtual double GetMaxFillHeight(int32_t basisType, uint8_t roadKind, double holeHeight);
    // Abstract: the hole sizes allowed for the culvert's data.
    virtual THoleHeights GetHoleHeights(int32_t holeCount, int32_t passing, double expense, double fillHeight,
                                        int32_t basisType, uint8_t roadKind, bool kind);
    // "Бесфундаментный", "Сборный фундамент (тип 1)", "Монолитный фундамент".
    virtual TBasisTypes GetBasisTypes(int32_t passing, uint8_t roadKind, double fillHeight, bool kind);
    // "Нормальный", "Повышенный".
    virtual THeadTypes GetHeadTypes(int32_t holeCount, int32_t passing, double holeHeight, double expense,
                                    int32_t groundType, bool isInlet, uint8_t roadKind, bool kind);
    // Abstract: the diameters of a road kind.
    virtual int32_t GetDiameterCount(uint8_t roadKind, bool kind);
    virtual double GetDiameter(int32_t index, uint8_t roadKind, bool kind);
    // Abstract.
    virtual uint8_t GetMaxHoleCount();
    // The largest GetMaxDischargeByIndex over both head types and every diameter of the road kind (Kind
    // false); 0 when there is no diameter.
    virtual double GetMaxDischargeForKind(int32_t passing, uint8_t roadKind, bool kind);
    // The larger of both road kinds' GetMaxDischargeForKind, never below 0.
    virtual double GetMaxDischarge(int32_t passing);
    // Per mille.
    virtual double GetMaxGradient() { return 20.0; }
    virtual double GetMinGradient() { return 7.0; }
    // "Безнапорный", "Полунапорный", "Напорный".
    virtual TPassings GetPassings();
    virtual int32_t GetParamsFrameCount() { return 3; }
    // The parameter pages, asked for in increasing order: 0 main, 1 foundation-holes-heads, 2 pitching,
    // each created on first request (through the installed page creators) and owned by the construction
    // until someone else destroys it. Each hand-out binds the page's destroy notification and change
    // events to this construction; page 1 then receives page 0's road kind, page 2 page 1's hole size and
    // count. Another index raises the list-index error; without installed creators a page cannot be made
    // ("Страницы параметров варианта не подключены").
    virtual ICulvertParamsPage* GetParamsFrame(int32_t index);
    // Handlers of the pages' events, passing values between the pages while the user edits: the road
    // kind from the main page to the hole page, then the pitching page; the hole size and count from the
    // hole page to the pitching page; the fill height from the main page to the hole page.
    virtual void RoadKindChanged();
    virtual void HoleParamsChanged(ICulvertParamsPage* frame);
    virtual void PitchingParamsChanged(ICulvertParamsPage* frame);
    virtual void MainParamsChanged(ICulvertParamsPage* frame);
    // Whether the construction is of corrugated steel pipes (their end types read the head codes).
    virtual bool IsCorrugated() const { return false; }

protected:
    void SaveRecord(IStream& stream, int32_t version) override;
    void LoadRecord(IStream& stream, int32_t depth) override;

    // Makes the page of an index (0..2) with the installed creators; culvert types that bring pages of
    // their own override it.
    virtual std::unique_ptr<ICulvertParamsPage> NewParamsFrame(int32_t index);

    // The pages that exist (owned while they exist; cleared by their destroy notifications).
    ICulvertMainParamsPage* FMainFrame = nullptr;
    ICulvertHoleParamsPage* FHoleFrame = nullptr;
    ICulvertPitchingParamsPage* FPitchingFrame = nullptr;

private:
    void FreeParamsFrames();
};

// The construction classes by construction-type GUID. The culvert families register their classes;
// the root's factory makes the construction of a GUID read from the library file with its creator,
// which receives the GUID (classes that serve several GUIDs keep it).
using TCulvertConstructionCreator = std::function<std::unique_ptr<TCulvertConstruction>(const QUuid& guid)>;
// Registers (or replaces) the creator of Guid.
void RegisterCulvertConstruction(const QUuid& guid, TCulvertConstructionCreator creator);
void UnregisterCulvertConstruction(const QUuid& guid);
bool IsCulvertConstructionRegistered(const QUuid& guid);

// The construction-type GUIDs the families register, with the classes they stand for.
namespace culvertguids {
inline const QUuid BoxCulvertConstruction = QUuid::fromString(u"{2CB26441-F58E-451A-AD91-EDCC49B2DE15}");
inline const QUuid BoxCulvertConstruction2119 = QUuid::fromString(u"{5DF40A4D-FE17-4D51-99C3-D199FF700520}");
inline const QUuid BoxCulvertConstruction179_94 =
    QUuid::fromString(u"{8571BB7C-DADF-4E42-8E1D-750469B8D3E8}");
inline const QUuid UnfoundationRoundCulvertConstruction =
    QUuid::fromString(u"{DE222AA0-2088-4B7F-8101-15B4847E4EDD}");
// TRoundCulvertConstruction: normal kind, railway kind, kind 2175.
inline const QUuid RoundCulvertConstruction = QUuid::fromString(u"{04D78DE5-5FCB-4CFD-AB92-AB77AA7B44EC}");
inline const QUuid RoundCulvertConstructionRailway =
    QUuid::fromString(u"{EB6239FD-84C6-4975-89FC-56E894995E6B}");
inline const QUuid RoundCulvertConstruction2175 =
    QUuid::fromString(u"{1CC4752A-D7AD-4F1C-BEC8-360D6080EC53}");
inline const QUuid RoundCulvertConstruction1484 =
    QUuid::fromString(u"{52087D91-75B1-48DE-8035-538E5883E298}");
// TLongLengthRoundCulvertConstruction, which keeps the GUID it was made for.
inline const QUuid LongLengthRoundCulvertConstructions[9] = {
    QUuid::fromString(u"{58824B7A-FFFC-4804-AEE9-D82FA541D165}"),
    QUuid::fromString(u"{71B995F5-B63C-42E6-AB78-C41B2A0C8F57}"),
    QUuid::fromString(u"{B14298D9-7A5A-49CD-84CB-82B5B365F8C5}"),
    QUuid::fromString(u"{5390D226-0A33-461E-9A3C-25BAA8B0213C}"),
    QUuid::fromString(u"{029EEEB0-495D-4FA2-B619-74E99A04D7C3}"),
    QUuid::fromString(u"{1D1E4D57-19E6-4A21-BC02-11A7CEADCD4B}"),
    QUuid::fromString(u"{DC34725A-476A-4B68-8475-9B54070AB177}"),
    QUuid::fromString(u"{F6C9F477-32AD-4615-A940-8882D804F12A}"),
    QUuid::fromString(u"{49B56ED9-4C8B-4785-9633-720E27EFD7D1}"),
};
// TGofferedRoundCulvertConstruction: general kind and kind 185.
inline const QUuid GofferedRoundCulvertConstructionGeneral =
    QUuid::fromString(u"{5C698D49-5F57-419B-B025-D66C55E1262B}");
inline const QUuid GofferedRoundCulvertConstruction185 =
    QUuid::fromString(u"{DE0532B1-6142-4522-8DFD-E1A78246717E}");
inline const QUuid GofferedRoundCulvertConstruction186 =
    QUuid::fromString(u"{CAA69FD5-56E8-4346-9464-C1AB592700EB}");
inline const QUuid GofferedRoundCulvertConstruction187 =
    QUuid::fromString(u"{71E6DE1D-4DAB-4C09-9AA0-5BE07CD1E03C}");
// TDeclivityRoundCulvertConstruction, which keeps the GUID it was made for.
inline const QUuid DeclivityRoundCulvertConstructions[2] = {
    QUuid::fromString(u"{FDE54800-10FD-4806-8854-FFC74D91B755}"),
    QUuid::fromString(u"{1BAF954F-1BB4-40D7-81C6-2495FA5441A9}"),
};
inline const QUuid GofferedRoundCulvertConstruction114 =
    QUuid::fromString(u"{6076AB81-0441-48C7-AFFF-9F26A5928AA6}");
} // namespace culvertguids

// The root of the library: one per project.
class TCulvertConstructions : public TCulvertsConstructionLibraryNode {
public:
    TCulvertConstructions();
    ~TCulvertConstructions() override;

    int32_t GetObjectVersion() const override { return 3; }
    QUuid GetClassGUID() const override { return culvertguids::Root; }
    // The registered construction class of Guid; an unregistered GUID raises
    // "Неизвестный идентификатор класса узла библиотеки конструкций".
    TNodePtr CreateChildForGUID(const QUuid& guid) override;

    // The file header, then the root's record.
    void SaveToStream(IStream& stream, int32_t version = QFC_OBJ_DEFAULT_VERSION) override;
    void LoadFromStream(IStream& stream) override;

    // Loads the library file. A failure is shown in the error box (ShowQapErrorBox) with the error's
    // message, leaves the root empty and returns false.
    bool LoadFromFile(const QString& fileName);

    static constexpr int32_t HeaderSize = 128;
    static constexpr int32_t FileVersion = 3;
};

// A GUID in the 16 bytes of the Windows layout, and back.
QByteArray GuidToWindowsBytes(const QUuid& guid);
QUuid GuidFromWindowsBytes(const char* bytes);
