/*
 * Keeps a library of culvert constructions as a tree of nodes, loads and saves it as one binary
 * stream, and checks culvert variants against what a construction offers. Loading runs top down:
 * the root reads the header, LoadChildren reads each child's GUID, the parent's CreateChildForGUID
 * picks the class, and the child's LoadRecord reads the rest. Constructions come from a registry,
 * so a class has to be registered before a library naming it is loaded. Nodes own their children,
 * while an item keeps a plain pointer to the node it takes its table from.
 */
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCheckMessages.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsCulvertVariants.h"

#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsRecordStreams.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "orvicad/core/Array.h"
#include "qap/QapMessageBox.h"
#include "qfc/Exception.h"
#include "qfc/QfcConsts.h"
#include "qfc/QfcStreamUtils.h"
#include "qfc/QfcUtils.h"
#include "qfc/Stream.h"
#include "qfc/SysUtils.h"

#include <QHash>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using culvertstream::RaiseDamaged;
using culvertstream::ReadGuid;
using culvertstream::WriteGuid;
using culvertstream::AdapterOf;

namespace {

// The smallest child in a file: its GUID and a record of version, name, caption and child count.
constexpr uint64_t MinChildBytes = 16 + 4 + 4 + 4 + 4;

// Exactly six bytes without a closing zero, so sizeof gives the length to copy and compare, and
// the file version follows at offset 6.
const char LibraryTag[6] = {'V', 'T', 'C', 'C', 'L', 'F'};

// The map is built on the first call, so a registration made while another unit's static objects
// are being initialised already finds it constructed.
QHash<QUuid, TCulvertConstructionCreator>& ConstructionClasses() {
    static QHash<QUuid, TCulvertConstructionCreator> classes;
    return classes;
}

} // namespace

// The first three fields are stored little-endian and the last eight bytes as they stand:
// {00112233-4455-6677-8899-AABBCCDDEEFF} becomes 33 22 11 00 55 44 77 66 88 99 AA BB CC DD EE FF.
QByteArray GuidToWindowsBytes(const QUuid& guid) {
    QByteArray bytes(16, Qt::Uninitialized);
    char* p = bytes.data();
    qToLittleEndian<uint32_t>(guid.data1, p);
    qToLittleEndian<uint16_t>(guid.data2, p + 4);
    qToLittleEndian<uint16_t>(guid.data3, p + 6);
    std::memcpy(p + 8, guid.data4, 8);
    return bytes;
}

// The inverse of GuidToWindowsBytes; the caller has to supply 16 readable bytes, as no length is
// checked.
QUuid GuidFromWindowsBytes(const char* bytes) {
    QUuid guid;
    guid.data1 = qFromLittleEndian<uint32_t>(bytes);
    guid.data2 = qFromLittleEndian<uint16_t>(bytes + 4);
    guid.data3 = qFromLittleEndian<uint16_t>(bytes + 6);
    std::memcpy(guid.data4, bytes + 8, 8);
    return guid;
}

// ------------------------------------------------------------------------------------------- base node

TCulvertsConstructionLibraryNode::TCulvertsConstructionLibraryNode() = default;

TCulvertsConstructionLibraryNode::~TCulvertsConstructionLibraryNode() {
    ClearChildren();
}

// A node class that can have children overrides this, because LoadChildren calls it for every
// child GUID it reads.
TCulvertsConstructionLibraryNode::TNodePtr
TCulvertsConstructionLibraryNode::CreateChildForGUID(const QUuid&) {
    throw Exception(culvertsmsg::UnknownNodeClass());
}

// Raises for nodes without a table of their own; TCulvertConstructionGroup is the one here that
// takes ownership of a table.
void TCulvertsConstructionLibraryNode::SetTable(std::unique_ptr<TArray>) {
    throw Exception(culvertsmsg::MethodNotUsed());
}

void TCulvertsConstructionLibraryNode::SetRecordStructure(const QString&) {
    throw Exception(culvertsmsg::MethodNotUsed());
}

void TCulvertsConstructionLibraryNode::Reserved() {
    RaiseInternalError(QStringLiteral("Assertion failure (CulvertsConstructionLibraryNode, line 95)"));
}

// Writes the bare record without a header; the root puts the library header in front of it.
void TCulvertsConstructionLibraryNode::SaveToStream(IStream& stream, int32_t version) {
    SaveRecord(stream, version);
}

void TCulvertsConstructionLibraryNode::LoadFromStream(IStream& stream) {
    LoadRecord(stream, 0);
}

// The node keeps ownership, so the pointer is good only until the child is removed, at the latest
// by ClearChildren or a new load.
TCulvertsConstructionLibraryNode* TCulvertsConstructionLibraryNode::GetChild(int32_t index) const {
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FChildren[size_t(index)].get();
}

// Takes ownership and returns the new child's index, which is the old count: 0 for the first
// child.
int32_t TCulvertsConstructionLibraryNode::AddChild(TNodePtr child) {
    if (!child)
        RaiseInternalError(QStringLiteral("AddChild: no node"));
    FChildren.push_back(std::move(child));
    return Count() - 1;
}

// Destroys the children from the last to the first, one at a time, so the order does not depend on
// how the container destroys its elements.
void TCulvertsConstructionLibraryNode::ClearChildren() {
    while (!FChildren.empty())
        FChildren.pop_back();
}

// Looks at direct children only and from the end, so among equal GUIDs the child added last wins:
// for A, B, A it returns the third. Gives nullptr when none matches.
TCulvertsConstructionLibraryNode* TCulvertsConstructionLibraryNode::FindChild(const QUuid& guid) const {
    for (auto it = FChildren.rbegin(); it != FChildren.rend(); ++it)
        if ((*it)->GetClassGUID() == guid)
            return it->get();
    return nullptr;
}

// The number written is the class's own GetObjectVersion(); the version argument is merely handed
// down to the children. The overriding records begin with the same number, and LoadRecord has to
// read the fields in exactly this order.
void TCulvertsConstructionLibraryNode::SaveRecord(IStream& stream, int32_t version) {
    WriteIStreamInt32(stream, GetObjectVersion());
    SaveChildren(stream, version);
}

void TCulvertsConstructionLibraryNode::LoadRecord(IStream& stream, int32_t depth) {
    ReadIStreamInt32(stream); // the root's version is not checked
    // The new children are loaded completely before ReplaceChildren runs, so a failing load leaves
    // the present ones in place.
    ReplaceChildren(LoadChildren(stream, depth));
}

void TCulvertsConstructionLibraryNode::SaveChildren(IStream& stream, int32_t version) {
    WriteIStreamInt32(stream, Count());
    for (const TNodePtr& child : FChildren) {
        // The GUID stands before the child's record and not in it, since the loader needs it to
        // choose the class that reads the record.
        WriteGuid(stream, child->GetClassGUID());
        child->SaveRecord(stream, version);
    }
}

// Returns the children instead of storing them, so that the caller can take them over once its
// whole record is read. Depth is that of the node whose children are read, 0 for the root.
TCulvertsConstructionLibraryNode::TChildren TCulvertsConstructionLibraryNode::LoadChildren(IStream& stream,
                                                                                           int32_t depth) {
    const int32_t count = ReadIStreamInt32(stream);
    // Bounds the count by the bytes left before any memory is reserved. With 32 bytes as the
    // smallest child and 100 bytes remaining, 3 children (96) may go on and 4 (128) are refused.
    // The negative test comes first because the cast would turn such a count into a huge one.
    if (count < 0 || uint64_t(count) * MinChildBytes > IStreamRemaining(stream))
        RaiseDamaged();
    // Limits the recursion through LoadRecord: a node at depth MaxLibraryDepth may still be read,
    // but only with a child count of zero.
    if (count > 0 && depth >= MaxLibraryDepth)
        RaiseDamaged();
    TChildren children;
    children.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        const QUuid guid = ReadGuid(stream);
        TNodePtr child = CreateChildForGUID(guid);
        if (!child)
            RaiseInternalError(QStringLiteral("CreateChildForGUID: no node"));
        // The child belongs to the list before it loads, so that whatever it made so far is freed
        // with the list when its record fails.
        children.push_back(std::move(child));
        children.back()->LoadRecord(stream, depth + 1);
    }
    return children;
}

// Refuses version 1 and whatever is newer than the class itself. The version is checked before the
// other fields are read, as their layout depends on it.
int32_t TCulvertsConstructionLibraryNode::ReadRecordVersion(IStream& stream) {
    const int32_t version = ReadIStreamInt32(stream);
    if (version == 1 || version > GetObjectVersion())
        RaiseDamaged();
    return version;
}

// The old children are destroyed in ClearChildren's order before the new list moves in; assigning
// directly would leave that order to the container.
void TCulvertsConstructionLibraryNode::ReplaceChildren(TChildren children) {
    ClearChildren();
    FChildren = std::move(children);
}

// ----------------------------------------------------------------------------------------------- group

TCulvertConstructionGroup::TCulvertConstructionGroup(const QUuid& guid) : FGuid(guid) {}

// The base destructor also clears the children, but it runs only after this class's members, the
// table among them, are gone.
TCulvertConstructionGroup::~TCulvertConstructionGroup() {
    // The items refer to the table: they go first.
    ClearChildren();
}

// The item GUID gives an item tied to this group's table; any other GUID is accepted as a nested
// group that keeps it as its own.
TCulvertsConstructionLibraryNode::TNodePtr TCulvertConstructionGroup::CreateChildForGUID(const QUuid& guid) {
    if (guid == culvertguids::Item)
        return std::make_unique<TCulvertConstructionItem>(this);
    return std::make_unique<TCulvertConstructionGroup>(guid);
}

void TCulvertConstructionGroup::SetTable(std::unique_ptr<TArray> table) {
    FTable = std::move(table);
}

// The record size doubles as the table flag: a positive size is followed by the structure text and
// the table, a zero directly by the children.
void TCulvertConstructionGroup::SaveRecord(IStream& stream, int32_t version) {
    WriteIStreamInt32(stream, GetObjectVersion());
    WriteIStreamWideString(stream, GetName());
    WriteIStreamWideString(stream, GetCaption());
    if (FTable) {
        WriteIStreamInt32(stream, FTable->RecSize());
        WriteIStreamAnsiString(stream, FRecordStructure);
        TIStreamAdapter adapter = AdapterOf(stream);
        FTable->SaveToStream(adapter);
    } else {
        WriteIStreamInt32(stream, 0);
    }
    SaveChildren(stream, version);
}

void TCulvertConstructionGroup::LoadRecord(IStream& stream, int32_t depth) {
    ReadRecordVersion(stream);
    const QString name = ReadIStreamWideString(stream);
    const QString caption = ReadIStreamWideString(stream);
    // Zero or less means no table, and the child count comes next.
    const int32_t recSize = ReadIStreamInt32(stream);
    std::unique_ptr<TArray> table;
    QString structure;
    if (recSize > 0) {
        // The table's stream holds at least its record size and row count.
        if (recSize > MaxRecordSize || IStreamRemaining(stream) < 4 + 8)
            RaiseDamaged();
        structure = ReadIStreamAnsiString(stream);
        table = std::make_unique<TArray>(recSize, nullptr);
        TIStreamAdapter adapter = AdapterOf(stream);
        table->LoadFromStream(adapter);
    }
    // The new items get a pointer to this group, not to the table just read, so they can be made
    // before the table is taken over and will find it afterwards.
    TChildren children = LoadChildren(stream, depth);
    // The whole record is read: take it over. A record without table keeps the present one.
    SetName(name);
    SetCaption(caption);
    // The old items go while the old table still exists; the table is exchanged only after that.
    ReplaceChildren(std::move(children));
    if (table) {
        FTable = std::move(table);
        FRecordStructure = structure;
    }
}

// ------------------------------------------------------------------------------------------------ item

TCulvertConstructionItem::TCulvertConstructionItem(const TCulvertsConstructionLibraryNode* tableSource)
    : FTableSource(tableSource) {}

// Whatever the GUID, an item's child is an item, with this item as its table source.
TCulvertsConstructionLibraryNode::TNodePtr TCulvertConstructionItem::CreateChildForGUID(const QUuid&) {
    return std::make_unique<TCulvertConstructionItem>(this);
}

// Asks the source on each call and stores nothing. A nested item thus passes the question up
// through its parent items, and a table exchanged later is seen at once. The source has to outlive
// the item, which holds when it is the owning parent.
TArray* TCulvertConstructionItem::GetTable() const {
    return FTableSource ? FTableSource->GetTable() : nullptr;
}

// Unlike a group, an item writes its structure as a wide string and has no record size or table;
// LoadRecord relies on that difference.
void TCulvertConstructionItem::SaveRecord(IStream& stream, int32_t version) {
    WriteIStreamInt32(stream, GetObjectVersion());
    WriteIStreamWideString(stream, GetName());
    WriteIStreamWideString(stream, GetCaption());
    WriteIStreamWideString(stream, FRecordStructure);
    SaveChildren(stream, version);
}

// Fields are read into locals and assigned only after the children have loaded, so a damaged
// record leaves the item unchanged.
void TCulvertConstructionItem::LoadRecord(IStream& stream, int32_t depth) {
    ReadRecordVersion(stream);
    const QString name = ReadIStreamWideString(stream);
    const QString caption = ReadIStreamWideString(stream);
    const QString structure = ReadIStreamWideString(stream);
    TChildren children = LoadChildren(stream, depth);
    SetName(name);
    SetCaption(caption);
    FRecordStructure = structure;
    ReplaceChildren(std::move(children));
}

// ---------------------------------------------------------------------------------------- construction

TCulvertConstruction::TCulvertConstruction() = default;

// Runs before the base destructor, so the child nodes still exist while the frames are freed.
TCulvertConstruction::~TCulvertConstruction() {
    FreeParamsFrames();
}

// Every direct child of a construction is a group, whatever its GUID; items can appear only below
// a group.
TCulvertsConstructionLibraryNode::TNodePtr TCulvertConstruction::CreateChildForGUID(const QUuid& guid) {
    return std::make_unique<TCulvertConstructionGroup>(guid);
}

void TCulvertConstruction::SaveRecord(IStream& stream, int32_t version) {
    WriteIStreamInt32(stream, GetObjectVersion());
    WriteIStreamWideString(stream, GetName());
    WriteIStreamWideString(stream, GetCaption());
    SaveChildren(stream, version);
}

void TCulvertConstruction::LoadRecord(IStream& stream, int32_t depth) {
    ReadRecordVersion(stream);
    const QString name = ReadIStreamWideString(stream);
    const QString caption = ReadIStreamWideString(stream);
    TChildren children = LoadChildren(stream, depth);
    SetName(name);
    SetCaption(caption);
    ReplaceChildren(std::move(children));
}

// GetMaxFillHeight calls this with an index from 0 to GetDiameterCount() - 1; a construction has
// to override it to be asked for fill heights.
double TCulvertConstruction::GetMaxFillHeightByIndex(int32_t, int32_t, uint8_t, bool) {
    throw EAbstractError();
}

// The arguments after the passing are the head code, 0 or 1, and the diameter index, as
// GetMaxDischargeForKind runs through them.
double TCulvertConstruction::GetMaxDischargeByIndex(int32_t, int32_t, int32_t, uint8_t, bool) {
    throw EAbstractError();
}

QString TCulvertConstruction::GetElementBlockGUID(const QString&) {
    throw EAbstractError();
}

TPitchings TCulvertConstruction::GetPitchingTypes(int32_t, uint8_t, double, double, bool) {
    return {};
}

// Runs every test even after one has failed, so the messages list all the reasons together. It
// relies on GetHoleHeights, GetMaxHoleCount and the discharge and diameter queries, which raise
// EAbstractError unless the construction overrides them.
bool TCulvertConstruction::CheckVariant(TCulvert* culvert, TCulvertVariant* variant, QString& messages) {
    if (!CheckedVariant<TCulvertVariant>(culvert, variant, messages))
        return true;
    TCheckMessages check(messages);
    const int32_t passing = culvert->Passing();
    const double expense = culvert->Expense();
    // The limit is per hole: with 2.5 for one hole and two holes, an expense of 5.0 passes and 5.2
    // fails.
    if (GetMaxDischarge(passing) * variant->HoleCount() < expense)
        check.Fail(culvertsmsg::DischargeTooLarge());

    bool basisFound = false;
    // A code outside 0 to 5 fails without being turned into text. Valid codes are compared as text
    // because GetBasisTypes returns texts.
    if (variant->BasisType() >= 0 && variant->BasisType() <= 5) {
        const TBasisTypes types = GetBasisTypes(passing, variant->RoadKind(), variant->FillHeight(), false);
        const QString text = BasisTypeToStr(variant->BasisType());
        basisFound = std::find(types.rbegin(), types.rend(), text) != types.rend();
    }
    if (!basisFound)
        check.Fail(culvertsmsg::BadBasisType());

    const THoleHeights sizes = GetHoleHeights(variant->HoleCount(), passing, expense, variant->FillHeight(),
                                              variant->BasisType(), variant->RoadKind(), false);
    // Sizes match within 0.001, so 1.0004 is accepted for 1.0 and 1.002 is not. An empty list of
    // sizes fails the test.
    if (std::none_of(sizes.begin(), sizes.end(),
                     [&](double size) { return std::fabs(size - variant->HoleHeight()) <= 0.001; }))
        check.Fail(culvertsmsg::BadHoleSize());

    if (GetMaxHoleCount() < variant->HoleCount())
        check.Fail(culvertsmsg::BadHoleCount());

    // Inlet and outlet go through the same test and differ in the isInlet flag, since a
    // construction may offer different heads at each end.
    auto headAllowed = [&](int32_t code, bool isInlet) {
        if (code < 0 || code > 1)
            return false;
        const THeadTypes types = GetHeadTypes(variant->HoleCount(), passing, variant->HoleHeight(), expense,
                                              culvert->GroundType(), isInlet, variant->RoadKind(), false);
        return std::find(types.begin(), types.end(), HeadTypeToStr(code, false)) != types.end();
    };
    if (!headAllowed(variant->InletHeadType(), true))
        check.Fail(culvertsmsg::BadInletHead());
    if (!headAllowed(variant->OutletHeadType(), false))
        check.Fail(culvertsmsg::BadOutletHead());
    return check.Passed();
}

// An override has to return an object, as both CreateVariant methods use the result at once, and
// it has to accept a null list, which the method without arguments passes.
std::unique_ptr<TCulvertVariant> TCulvertConstruction::NewVariant(TCulvertVariants*) {
    throw EAbstractError();
}

// The variant is made through the list, which passes itself to NewVariant as the owner; the caller
// gets a plain pointer and must not delete it.
TCulvertVariant* TCulvertConstruction::CreateVariant(TCulvertVariants& list) {
    TCulvertVariant* variant = list.AddVariant([this](TCulvertVariants* owner) { return NewVariant(owner); });
    variant->SetConstruction(this);
    return variant;
}

// Makes a variant outside any list, owned by the caller.
std::unique_ptr<TCulvertVariant> TCulvertConstruction::CreateVariant() {
    std::unique_ptr<TCulvertVariant> variant = NewVariant(nullptr);
    variant->SetConstruction(this);
    return variant;
}

// Translates a hole height into a diameter index. The comparison uses the distance precision's
// tolerance, and the search runs from the last index down, so the highest of several matching
// indices is used. With no match, or no diameters, it raises.
double TCulvertConstruction::GetMaxFillHeight(int32_t basisType, uint8_t roadKind, double holeHeight) {
    const double tolerance = PrecisionTolerance(CulvertPrecisions().DistPrec);
    for (int32_t i = GetDiameterCount(roadKind, false) - 1; i >= 0; --i)
        if (CompareValue(GetDiameter(i, roadKind, false), holeHeight, tolerance) == 0)
            return GetMaxFillHeightByIndex(i, basisType, roadKind, false);
    throw Exception(culvertsmsg::BadDiameter());
}

THoleHeights TCulvertConstruction::GetHoleHeights(int32_t, int32_t, double, double, int32_t, uint8_t, bool) {
    throw EAbstractError();
}

// Offers codes 0, 1 and 3 whatever the arguments, so with this default list a variant with basis
// type 2, 4 or 5 fails CheckVariant.
TBasisTypes TCulvertConstruction::GetBasisTypes(int32_t, uint8_t, double, bool) {
    return {BasisTypeToStr(0), BasisTypeToStr(1), BasisTypeToStr(3)};
}

THeadTypes TCulvertConstruction::GetHeadTypes(int32_t, int32_t, double, double, int32_t, bool, uint8_t,
                                              bool) {
    return {HeadTypeToStr(0, false), HeadTypeToStr(1, false)};
}

int32_t TCulvertConstruction::GetDiameterCount(uint8_t, bool) {
    throw EAbstractError();
}

double TCulvertConstruction::GetDiameter(int32_t, uint8_t, bool) {
    throw EAbstractError();
}

uint8_t TCulvertConstruction::GetMaxHoleCount() {
    throw EAbstractError();
}

// The largest value over both head codes and all diameters, or 0 without diameters. The found flag
// lets the first value count even when it is negative: from -2 and -1 the result is -1, not 0.
double TCulvertConstruction::GetMaxDischargeForKind(int32_t passing, uint8_t roadKind, bool) {
    bool found = false;
    double largest = 0;
    const int32_t count = GetDiameterCount(roadKind, false);
    for (int32_t head = 0; head <= 1; ++head)
        for (int32_t d = 0; d < count; ++d) {
            const double q = GetMaxDischargeByIndex(passing, head, d, roadKind, false);
            if (!found || q > largest)
                largest = q;
            found = true;
        }
    return largest;
}

// The better of road kinds 0 and 1, but not below zero: 3.2 and 4.1 give 4.1, -2 and -1 give 0.
// The variant's own road kind plays no part, so CheckVariant tests against the more generous
// limit.
double TCulvertConstruction::GetMaxDischarge(int32_t passing) {
    return std::max(
        {0.0, GetMaxDischargeForKind(passing, 0, false), GetMaxDischargeForKind(passing, 1, false)});
}

TPassings TCulvertConstruction::GetPassings() {
    return {PassingToStr(0), PassingToStr(1), PassingToStr(2)};
}

// -------------------------------------------------------------------------------------------- registry

void RegisterCulvertConstruction(const QUuid& guid, TCulvertConstructionCreator creator) {
    // A second registration under the same GUID replaces the first.
    ConstructionClasses().insert(guid, std::move(creator));
}

void UnregisterCulvertConstruction(const QUuid& guid) {
    ConstructionClasses().remove(guid);
}

bool IsCulvertConstructionRegistered(const QUuid& guid) {
    return ConstructionClasses().contains(guid);
}

// ------------------------------------------------------------------------------------------------ root

TCulvertConstructions::TCulvertConstructions() = default;

TCulvertConstructions::~TCulvertConstructions() = default;

TCulvertsConstructionLibraryNode::TNodePtr TCulvertConstructions::CreateChildForGUID(const QUuid& guid) {
    const auto it = ConstructionClasses().constFind(guid);
    // An empty creator counts as an unknown class, because calling it could not produce a node.
    if (it == ConstructionClasses().cend() || !*it)
        throw Exception(culvertsmsg::UnknownNodeClass());
    return (*it)(guid);
}

void TCulvertConstructions::SaveToStream(IStream& stream, int32_t version) {
    // Zeroed first, so that header bytes after the tag and the version are written as zeros.
    char header[HeaderSize] = {};
    std::memcpy(header, LibraryTag, sizeof LibraryTag);
    qToLittleEndian<int32_t>(FileVersion, header + 6);
    WriteIStreamBuffer(stream, header, HeaderSize);
    SaveRecord(stream, version);
}

void TCulvertConstructions::LoadFromStream(IStream& stream) {
    char header[HeaderSize];
    // Checked before reading, so that a stream too short for the header is reported as damaged.
    if (IStreamRemaining(stream) < uint64_t(HeaderSize))
        RaiseDamaged();
    ReadIStreamBuffer(stream, header, HeaderSize);
    if (std::memcmp(header, LibraryTag, sizeof LibraryTag) != 0)
        RaiseDamaged();
    // Older file versions are accepted; a newer one gets its own message, distinct from that for
    // damaged data.
    if (qFromLittleEndian<int32_t>(header + 6) > FileVersion)
        throw Exception(culvertsmsg::UnsupportedVersion());
    LoadRecord(stream, 0);
}

// Returns false after showing the error instead of letting it through. LoadFromStream on its own
// keeps the old children when it fails, but here they are cleared, so a failed load leaves an
// empty library.
bool TCulvertConstructions::LoadFromFile(const QString& fileName) {
    try {
        // The file is read in one piece and loaded from memory: the load asks for the bytes that remain
        // at every count and text, which a file would answer with a system call each time.
        QByteArray bytes;
        {
            // The inner block ends the file stream's life before the parsing starts; only the
            // bytes are needed from there on.
            TFileStream file(fileName, TFileStream::fmOpenRead);
            const int64_t size = file.GetSize();
            if (size > std::numeric_limits<int32_t>::max())
                RaiseDamaged();
            bytes.resize(qsizetype(size));
            file.ReadBuffer(bytes.data(), size);
        }
        TMemoryIStream stream(bytes);
        LoadFromStream(stream);
        return true;
    } catch (const Exception& e) {
        ClearChildren();
        ShowQapErrorBox(e.Message());
    } catch (const std::exception& e) {
        ClearChildren();
        ShowQapErrorBox(QString::fromUtf8(e.what()));
    }
    return false;
}
