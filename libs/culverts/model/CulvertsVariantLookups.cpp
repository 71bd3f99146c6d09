// The library record lookups of a variant, the section-count search, the merge of a block record into a
// table, the block-mark search, and the pitching values read from the pitching rows.
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsLibraryNodeGuids.h"
#include "culverts/model/CulvertsMessages.h"
#include "orvicad/core/Array.h"
#include "qfc/CodePage.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using TNode = TCulvertsConstructionLibraryNode;

// Library records are matched within this tolerance on sizes and capacities.
constexpr double RecordTolerance = 1e-5;
// The key every searched row begins with: hole count, size, capacity.
constexpr int32_t KeySize = 20;

// A walk down the library tree that fails with one message.
class TPath {
public:
    TPath(const TNode* start, QString missing) : FNode(start), FMissing(std::move(missing)) {}

    // A fixed step: the child must exist.
    TPath& Fixed(const QUuid& guid) {
        FNode = FNode->FindChild(guid);
        if (!FNode)
            throw Exception(FMissing);
        return *this;
    }
    // A branch step: into the child when it exists, else the node stays.
    TPath& Branch(const QUuid& guid) {
        if (const TNode* child = FNode->FindChild(guid))
            FNode = child;
        return *this;
    }
    // The head-type branch by parity: the remainder with the sign of the head type, 0 even, 1 odd,
    // -1 none.
    TPath& HeadParity(int32_t headType) {
        const int32_t parity = headType % 2;
        if (parity == 0)
            return Branch(culvertguids::HeadEven);
        if (parity == 1)
            return Branch(culvertguids::HeadOdd);
        return *this;
    }
    // The foundation-type branch, codes 0 to 5; 1 and 3 fall back to the shared child.
    TPath& Foundation(int32_t basisType) {
        if (basisType < 0 || basisType > 5)
            return *this;
        if ((basisType == 1 || basisType == 3) && !FNode->FindChild(culvertguids::Foundations[basisType]))
            return Branch(culvertguids::FoundationFallback);
        return Branch(culvertguids::Foundations[basisType]);
    }
    const TNode* Node() const { return FNode; }

private:
    const TNode* FNode;
    QString FMissing;
};

const TNode& ConstructionNode(const TCulvertConstruction* construction) {
    if (!construction)
        throw Exception(culvertsmsg::NoConstruction());
    return *construction;
}

// The table of Node, checked to hold rows of at least MinSize bytes; null when the node has no table
// (it holds no rows). A table of shorter rows raises Message.
const TArray* CheckedTable(const TNode* node, int32_t minSize, const QString& message) {
    const TArray* table = node->GetTable();
    if (table && table->RecSize() < minSize)
        throw Exception(message);
    return table;
}

// Copies the first row of the node's table matching the key into Row; false when none matches.
bool FindKeyedRow(const TNode* node, TLibraryRow& row, int32_t holeCount, double holeHeight,
                  bool checkCapacity, double required, const QString& shortTableMessage) {
    const TArray* table = CheckedTable(node, std::max(KeySize, row.Needed()), shortTableMessage);
    if (!table)
        return false;
    std::vector<char> bytes(static_cast<size_t>(table->RecSize()));
    for (int32_t i = 0; i < table->RowCount(); ++i) {
        table->GetRecord(i, bytes.data());
        const int32_t count = qFromLittleEndian<int32_t>(bytes.data());
        const double size = qFromLittleEndian<double>(bytes.data() + 4);
        const double capacity = qFromLittleEndian<double>(bytes.data() + 12);
        if (count == holeCount && std::fabs(size - holeHeight) <= RecordTolerance &&
            (!checkCapacity || capacity - required >= -RecordTolerance)) {
            row.SetBytes(QByteArray(bytes.data(), qsizetype(bytes.size())));
            return true;
        }
    }
    return false;
}

// The pitching-type child of a node: types 0 to 3.
void PitchingTypeBranch(TPath& path, int32_t pitchingType) {
    if (pitchingType >= 0 && pitchingType <= 3)
        path.Branch(culvertguids::PitchingTypes[pitchingType]);
}

// The mark of a block record (15 OEM characters) without its trailing blanks.
QString BlockMark(const char* bytes) {
    QByteArray mark(bytes, 15);
    while (!mark.isEmpty() && (mark.back() == ' ' || mark.back() == '\0'))
        mark.chop(1);
    return OemToUnicode(mark);
}

// The pitching row of a zone (slope or channel pitching): the head's parity branch (not for rock fill,
// type 3), the pitching type's branch, then the row of the holes whose discharge per hole it carries.
void FindZonePitchingRow(const TNode& construction, const QUuid& zone, TLibraryRow& row, int32_t headType,
                         int32_t pitchingType, int32_t holeCount, double holeHeight, double perHole) {
    const QString message = culvertsmsg::BadPitchingType();
    TPath path(&construction, message);
    path.Fixed(culvertguids::Pitching).Fixed(zone);
    if (pitchingType != 3)
        path.HeadParity(headType);
    PitchingTypeBranch(path, pitchingType);
    if (!FindKeyedRow(path.Node(), row, holeCount, holeHeight, true, perHole, message))
        throw Exception(message);
}

} // namespace

// ------------------------------------------------------------------------------------------- lookups

void TCulvertVariant::FindSlopePitchingRecord(TLibraryRow& row, int32_t headType, int32_t pitchingType) {
    FindZonePitchingRow(ConstructionNode(FConstruction), culvertguids::SlopePitching, row, headType, pitchingType,
                        FHoleCount, FHoleHeight, CulvertExpense() / FHoleCount);
}

void TCulvertVariant::GetSlopePitchingRecord(TLibraryRow& row) {
    const QString message = culvertsmsg::BadPitchingType();
    TPath path(&ConstructionNode(FConstruction), message);
    path.Fixed(culvertguids::Pitching).Fixed(culvertguids::SlopePitching).Fixed(culvertguids::SubTable);
    const TCulvert* culvert = GetCulvertObject();
    const int32_t cohesion = culvert ? culvert->Cohesion() : 0;
    if (cohesion == 0 || cohesion == 1)
        path.Branch(culvertguids::Cohesions[cohesion]);
    if (!FindKeyedRow(path.Node(), row, FHoleCount, FHoleHeight, true, CulvertExpense() / FHoleCount,
                      message))
        throw Exception(message);
}

void TCulvertVariant::FindChannelPitchingRecord(TLibraryRow& row, int32_t headType, int32_t pitchingType) {
    FindZonePitchingRow(ConstructionNode(FConstruction), culvertguids::ChannelPitching, row, headType,
                        pitchingType, FHoleCount, FHoleHeight, CulvertExpense() / FHoleCount);
}

void TCulvertVariant::GetPitchingThickness(TLibraryRow& row, int32_t pitchingType, double key) {
    const QString message = culvertsmsg::BadPitchingType();
    TPath path(&ConstructionNode(FConstruction), message);
    path.Fixed(culvertguids::Pitching).Fixed(culvertguids::ChannelPitching).Fixed(culvertguids::SubTable);
    if (pitchingType == 1 && !path.Node()->FindChild(culvertguids::PitchingTypes[1]))
        path.Branch(culvertguids::PitchingTypes[0]);
    else if (pitchingType >= 0 && pitchingType <= 2)
        path.Branch(culvertguids::PitchingTypes[pitchingType]);
    const TArray* table = CheckedTable(path.Node(), std::max<int32_t>(8, row.Needed()), message);
    if (table) {
        std::vector<char> bytes(static_cast<size_t>(table->RecSize()));
        for (int32_t i = 0; i < table->RowCount(); ++i) {
            table->GetRecord(i, bytes.data());
            if (std::fabs(qFromLittleEndian<double>(bytes.data()) - key) <= RecordTolerance) {
                row.SetBytes(QByteArray(bytes.data(), qsizetype(bytes.size())));
                return;
            }
        }
    }
    throw Exception(message);
}

void TCulvertVariant::FindFoundationRecord(TLibraryRow& row) {
    const TNode& construction = ConstructionNode(FConstruction);
    const double required =
        std::min(FFillHeight, FConstruction->GetMaxFillHeight(FBasisType, FRoadKind, FHoleHeight));
    TPath path(&construction, culvertsmsg::BadData());
    path.Fixed(culvertguids::FoundationRecords).Foundation(FBasisType);
    if (!FindKeyedRow(path.Node(), row, FHoleCount, FHoleHeight, true, required,
                      culvertsmsg::RecordNotFound()))
        throw Exception(culvertsmsg::RecordNotFound());
}

void TCulvertVariant::FindPipeRecord(TLibraryRow& row, int32_t headType) {
    const TNode& construction = ConstructionNode(FConstruction);
    const double required =
        std::min(FFillHeight, FConstruction->GetMaxFillHeight(FBasisType, FRoadKind, FHoleHeight));
    TPath path(&construction, culvertsmsg::BadData());
    path.Fixed(culvertguids::PipeRecords);
    if (headType >= 0)
        path.HeadParity(headType);
    path.Foundation(FBasisType);
    if (!FindKeyedRow(path.Node(), row, FHoleCount, FHoleHeight, true, required,
                      culvertsmsg::RecordNotFound()))
        throw Exception(culvertsmsg::RecordNotFound());
}

void TCulvertVariant::FindHeadRecord(TLibraryRow& row, int32_t headType, bool fillCheck) {
    const TNode& construction = ConstructionNode(FConstruction);
    const QString message = culvertsmsg::BadData();
    const double required =
        fillCheck ? std::min(FFillHeight, FConstruction->GetMaxFillHeight(FBasisType, FRoadKind, FHoleHeight))
                  : 0;
    TPath path(&construction, message);
    path.Fixed(culvertguids::HeadRecords);
    if (headType == 0)
        path.Branch(culvertguids::HeadEven);
    else if (headType == 1)
        path.Branch(culvertguids::HeadOdd);
    path.Foundation(FBasisType);
    if (!path.Node()->GetTable() ||
        !FindKeyedRow(path.Node(), row, FHoleCount, FHoleHeight, fillCheck, required, message))
        throw Exception(message);
}

namespace {

// The byte ranges of a pitching row's two parts by pitching type: the row size, the end of the part
// after the key (where the second part begins).
struct THeadSplit {
    int32_t RowSize;
    int32_t Split;
};
constexpr THeadSplit HeadSplits[4] = {{180, 96}, {204, 112}, {108, 60}, {68, 36}};

} // namespace

void TCulvertVariant::GetHeadParams(TLibraryRow& data, int32_t headType, int32_t pitchingType) {
    if (pitchingType < 0 || pitchingType > 3)
        return;
    const THeadSplit split = HeadSplits[pitchingType];
    TLibraryRow scratch(split.RowSize);
    FindSlopePitchingRecord(scratch, headType, pitchingType);
    data.SetBytes(scratch.Bytes().mid(split.Split, split.RowSize - split.Split));
}

void TCulvertVariant::GetHeadRecordByKind(TLibraryRow& data, int32_t headType, int32_t pitchingType) {
    if (pitchingType < 0 || pitchingType > 3)
        return;
    const THeadSplit split = HeadSplits[pitchingType];
    TLibraryRow scratch(split.RowSize);
    FindSlopePitchingRecord(scratch, headType, pitchingType);
    data.SetBytes(scratch.Bytes().mid(KeySize, split.Split - KeySize));
}

void TCulvertVariant::AddTableRecord(TArray& table, const TBlockSpecRow& record) {
    if (record.Count() <= 0)
        return;
    if (table.RecSize() < int32_t(sizeof(TBlockSpecRow)))
        throw EAssertionFailed(QStringLiteral("A block specification row is %1 bytes, the table's %2")
                                   .arg(sizeof(TBlockSpecRow))
                                   .arg(table.RecSize()));
    const QString mark = record.Mark();
    std::vector<char> bytes(static_cast<size_t>(table.RecSize()));
    for (int32_t i = 0; i < table.RowCount(); ++i) {
        table.GetRecord(i, bytes.data());
        if (BlockMark(bytes.data() + 4).compare(mark, Qt::CaseInsensitive) == 0) {
            const int32_t count = qFromLittleEndian<int32_t>(bytes.data() + 69) + record.Count();
            qToLittleEndian<int32_t>(count, bytes.data() + 69);
            table.SetRecord(i, bytes.data());
            return;
        }
    }
    QByteArray row(table.RecSize(), '\0');
    std::memcpy(row.data(), record.Bytes, sizeof record.Bytes);
    table.Add(row.constData());
}

TPrecastBlock TCulvertVariant::CheckBlockMark(const QString& mark) {
    const TNode& construction = ConstructionNode(FConstruction);
    const TNode* node = construction.FindChild(culvertguids::PrecastBlocks);
    const TArray* table =
        node ? CheckedTable(node, int32_t(sizeof(TPrecastBlock)), culvertsmsg::BadBlockMark()) : nullptr;
    if (!table)
        throw Exception(culvertsmsg::BadBlockMark());
    TPrecastBlock block;
    std::vector<char> bytes(static_cast<size_t>(table->RecSize()));
    // The first read comes before any comparison: an empty table fails with the array's index error.
    table->CheckIndex(table->RowCount() - 1);
    for (int32_t i = table->RowCount() - 1; i >= 0; --i) {
        table->GetRecord(i, bytes.data());
        if (BlockMark(bytes.data()).compare(mark.trimmed(), Qt::CaseInsensitive) == 0) {
            std::memcpy(block.Bytes, bytes.data(), sizeof block.Bytes);
            return block;
        }
    }
    throw Exception(culvertsmsg::BadBlockMark());
}

// ---------------------------------------------------------------------------- section-count search

void TCulvertVariant::NormalizeSegments(TCulvertSegments& segments, double length, double minLength,
                                        double maxLength) {
    const int32_t n = int32_t(segments.size());
    if (n == 0)
        return;
    auto len = [&](int32_t i) { return std::fabs(segments[size_t(i)].Length); };
    int32_t s = 0;
    for (int32_t i = 1; i < n; ++i)
        if (len(i) > len(s))
            s = i;
    std::vector<int64_t> q(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        int64_t qi = Round(length / len(i));
        if (qi * len(i) > maxLength)
            --qi;
        if (qi * len(i) < minLength)
            ++qi;
        q[size_t(i)] = qi;
    }
    const int32_t first = s == 0 ? 1 : 0;
    const int32_t last = (s == n - 1 && s > 0) ? s - 1 : n - 1;
    // The search below tries the counts of every length but the longest, each up to about the count that
    // alone fills the length: as many tries as the product of those counts. A designer's pipe takes a few
    // thousand; ends a kilometre apart laid in metre sections would take hours, and more than 10000
    // sections cannot be stored anyway: such a length cannot be laid (the message the round and box
    // layouts give when the practical length is out of range).
    constexpr double MaxTries = 1e6;
    double tries = 1;
    for (int32_t i = first; i <= last; ++i)
        if (i != s)
            tries *= length / len(i) + 2;
    if (!(tries <= MaxTries))
        throw Exception(QStringLiteral("Невозможно сделать раскладку, так как практическая длина трубы не "
                                       "соответствует допустимому диапазону"));

    std::vector<int64_t> best(static_cast<size_t>(n), 0);
    best[size_t(s)] = q[size_t(s)];
    double dev = double(q[size_t(s)]) * len(s) - length;
    std::vector<int64_t> w = best;
    while (w[size_t(last)] < q[size_t(last)] && std::fabs(dev) >= 0.01) {
        int32_t i = first;
        while (i <= last && (w[size_t(i)] >= q[size_t(i)] || i == s)) {
            w[size_t(i)] = 0;
            ++i;
        }
        if (i <= last)
            ++w[size_t(i)];
        double sum = 0;
        for (int32_t j = i; j <= last; ++j)
            if (j != s)
                sum += double(w[size_t(j)]) * len(j);
        for (int32_t j = first; j < i; ++j) {
            int64_t qj = Round((length - sum) / len(j));
            if (qj * len(j) < minLength - sum)
                ++qj;
            else if (qj * len(j) > maxLength - sum)
                --qj;
            q[size_t(j)] = qj;
        }
        w[size_t(s)] = Round((length - sum) / len(s));
        sum += double(w[size_t(s)]) * len(s);
        if (sum > minLength && std::fabs(length - sum) < std::fabs(dev)) {
            dev = length - sum;
            best = w;
        }
    }
    for (int32_t i = 0; i < n; ++i)
        segments[size_t(i)].Count = int32_t(best[size_t(i)]);
}

// ---------------------------------------------------------------------------------- pitching values

double TCulvertVariant::PitchingRowDouble(int32_t headType, int32_t pitchingType, int32_t offset) {
    TLibraryRow row(offset + 8);
    FindSlopePitchingRecord(row, headType, pitchingType);
    return row.Metres(offset);
}

namespace {

// The offset a value reads for a zone type; -1 where the type has no value.
int32_t OffsetOf(const std::initializer_list<int32_t>& offsets, int32_t type) {
    if (type < 0 || type >= int32_t(offsets.size()))
        return -1;
    return *(offsets.begin() + type);
}

} // namespace

double TCulvertVariant::GetInChannelPitchingArea() {
    // A length along the pipe (the drawings take it as the channel pitching's extent).
    const int32_t offset = OffsetOf({20, 20, 20, 20}, FInChannelPitching);
    return offset < 0 ? 0 : PitchingRowDouble(FInletHeadType, FInChannelPitching, offset);
}

double TCulvertVariant::GetInChannelPitchingLength() {
    // A width across the pipe.
    const int32_t offset = OffsetOf({40, 40, 28, 28}, FInChannelPitching);
    return offset < 0 ? 0 : PitchingRowDouble(FInletHeadType, FInChannelPitching, offset);
}

double TCulvertVariant::GetInSlopePitchingArea() {
    // A width across the pipe.
    const int32_t offset = OffsetOf({60, 68, 36}, FInSlopePitching);
    return offset < 0 ? 0 : PitchingRowDouble(FInletHeadType, FInSlopePitching, offset);
}

double TCulvertVariant::GetInSlopePitchingHeight() {
    const int32_t offset = OffsetOf({88, 104, 52}, FInSlopePitching);
    if (offset < 0)
        return 0;
    return std::max(GetHeadwaterDepth() + 0.25, PitchingRowDouble(FInletHeadType, FInSlopePitching, offset));
}

double TCulvertVariant::GetOutChannelPitchingArea() {
    const int32_t offset = OffsetOf({96, 112, 60}, FOutChannelPitching);
    return offset < 0 ? 0 : PitchingRowDouble(FInletHeadType, FOutChannelPitching, offset);
}

double TCulvertVariant::GetOutChannelPitchingLength() {
    const int32_t offset = OffsetOf({116, 132, 68}, FOutChannelPitching);
    return offset < 0 ? 0 : PitchingRowDouble(FInletHeadType, FOutChannelPitching, offset);
}

double TCulvertVariant::GetOutChannelPitchingQuantity() {
    // A length along the pipe. Types 2 and 3 read the row of the outlet head type.
    const int32_t offset = OffsetOf({124, 140, 76, 52}, FOutChannelPitching);
    if (offset < 0)
        return 0;
    const int32_t headType = FOutChannelPitching >= 2 ? FOutletHeadType : FInletHeadType;
    return PitchingRowDouble(headType, FOutChannelPitching, offset);
}

double TCulvertVariant::GetOutSlopePitchingArea() {
    // A width across the pipe.
    const int32_t offset = OffsetOf({144, 160, 84}, FOutSlopePitching);
    return offset < 0 ? 0 : PitchingRowDouble(FInletHeadType, FOutSlopePitching, offset);
}

double TCulvertVariant::GetOutSlopePitchingHeight() {
    const int32_t offset = OffsetOf({172, 196, 100}, FOutSlopePitching);
    return offset < 0 ? 0 : PitchingRowDouble(FInletHeadType, FOutSlopePitching, offset);
}

double TCulvertVariant::GetEndingQuantityA() {
    if (FOutChannelPitching < 0)
        return 0;
    TLibraryRow row(28);
    GetSlopePitchingRecord(row);
    return row.Metres(20);
}

double TCulvertVariant::GetEndingQuantityB() {
    if (FOutChannelPitching < 0)
        return 0;
    TLibraryRow row(36);
    GetSlopePitchingRecord(row);
    return row.Metres(28);
}

double TCulvertVariant::GetEndingQuantityC() {
    if (FOutChannelPitching < 0 || FOutChannelPitching > 3)
        return 0;
    if (FOutChannelPitching == 3)
        return PitchingRowDouble(FOutletHeadType, 3, 44);
    TLibraryRow row(44);
    GetSlopePitchingRecord(row);
    return row.Metres(36);
}

namespace {

// The 12-byte count-and-size field at Offset of a row.
void ReadCountAndSize(const TLibraryRow& row, int32_t offset, int32_t& count, double& size) {
    count = row.Int32(offset);
    size = row.Metres(offset + 4);
}

} // namespace

void TCulvertVariant::GetOutChannelRecord(int32_t& count, double& size) {
    count = 0;
    size = 0;
    const int32_t offset = OffsetOf({104, 148}, FOutChannelPitching);
    if (offset < 0)
        return;
    TLibraryRow row(offset + 12);
    FindSlopePitchingRecord(row, FInletHeadType, FOutChannelPitching);
    ReadCountAndSize(row, offset, count, size);
}

void TCulvertVariant::GetOutChannelRecordB(int32_t& count, double& size) {
    count = 0;
    size = 0;
    const int32_t offset = OffsetOf({132, 120}, FOutChannelPitching);
    if (offset < 0)
        return;
    TLibraryRow row(offset + 12);
    FindSlopePitchingRecord(row, FInletHeadType, FOutChannelPitching);
    ReadCountAndSize(row, offset, count, size);
}
