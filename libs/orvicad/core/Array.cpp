#include "orvicad/core/Array.h"

#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/OrvicadMessages.h"
#include "qfc/CodePage.h"
#include "qfc/QfcStreamUtils.h"
#include "qfc/QfcUtils.h"
#include "qfc/SysUtils.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// A record buffer of Bytes, zero-filled when Zero. A large one is asked for in whole 2 MB pieces less
// the allocator's header (so that a fresh mapping of it starts on a 2 MB boundary) and is advised as
// huge pages: first touching it then costs one fault per 2 MB instead of one per 4 KB page, which on a
// virtual machine is dearer than writing the records.
std::unique_ptr<uint8_t[]> NewRecordBuffer(size_t bytes, bool zero) {
    constexpr size_t Huge = size_t(2) << 20;
    constexpr size_t Header = 32;
    if (bytes < 2 * Huge || bytes > std::numeric_limits<size_t>::max() / 2)
        return zero ? std::make_unique<uint8_t[]>(bytes) : std::make_unique_for_overwrite<uint8_t[]>(bytes);
    const size_t asked = (bytes + Header + Huge - 1) / Huge * Huge - Header;
    std::unique_ptr<uint8_t[]> data(new uint8_t[asked]);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t Page = 4096;
    const uintptr_t from = reinterpret_cast<uintptr_t>(data.get()) / Page * Page;
    const uintptr_t to = (reinterpret_cast<uintptr_t>(data.get()) + asked + Page - 1) / Page * Page;
    madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
    if (zero)
        std::memset(data.get(), 0, bytes);
    return data;
}

// A copy of one record, on the stack for the usual small records: the caller's record may lie in the
// buffer that an insert moves or replaces, and a heap copy per record added cost an allocation each.
class TRecordCopy {
public:
    TRecordCopy(const void* rec, int32_t size) {
        const auto* bytes = static_cast<const uint8_t*>(rec);
        if (size_t(size) <= sizeof FLocal) {
            std::memcpy(FLocal, bytes, size_t(size));
        } else {
            FHeap.assign(bytes, bytes + size);
        }
    }
    const uint8_t* data() const { return FHeap.empty() ? FLocal : FHeap.data(); }

private:
    alignas(16) uint8_t FLocal[256];
    std::vector<uint8_t> FHeap;
};

// The semantic storage of an array that is about to use it; its absence is an internal error.
ISmtStorage* RequiredSmtStorage(const TArray* array) {
    ISmtStorage* storage = array->GetSmtStorage();
    if (!storage)
        RaiseInternalError(orvicadmsg::SmtStorageMissing());
    return storage;
}

constexpr int MaxFieldCount = 255;
constexpr int MaxFieldNameLength = 10;
// The tolerance of the sorted search.
constexpr double KeyTolerance = 0.001;

// --- field-list parsing

bool IsDelimiter(QChar c) {
    return c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',') || c == QLatin1Char(';');
}

class TFieldListTokens {
public:
    explicit TFieldListTokens(const QString& text) : FText(text) {}

    // The next token; the empty text at the end of the list.
    QString Next() {
        while (FPos < FText.size() && FText[FPos].unicode() <= 32)
            ++FPos;
        if (FPos >= FText.size())
            return QString();
        if (IsDelimiter(FText[FPos]))
            return QString(FText[FPos++]);
        const qsizetype start = FPos;
        while (FPos < FText.size() && !IsDelimiter(FText[FPos]) && FText[FPos].unicode() > 32)
            ++FPos;
        return FText.mid(start, FPos - start);
    }

private:
    const QString& FText;
    qsizetype FPos = 0;
};

enum class TParseStatus { Ok, Malformed, TooMany, NameTooLong, BadType };

struct TParsedFieldList {
    TParseStatus Status = TParseStatus::Ok;
    QString Detail; // the long name or the bad type letter
    std::vector<TFieldDesc> Fields;
    int32_t RecSize = 0;
};

bool IsWord(const QString& token) {
    return !token.isEmpty() && !(token.size() == 1 && IsDelimiter(token[0]));
}

// Parses a field list; a width or decimals that is not a number raises the conversion error.
TParsedFieldList ParseFieldList(const QString& list) {
    TParsedFieldList out;
    auto fail = [&](TParseStatus status, const QString& detail = QString()) {
        out.Status = status;
        out.Detail = detail;
        out.Fields.clear();
        return out;
    };
    TFieldListTokens tokens(list);
    for (;;) {
        QString token = tokens.Next();
        if (token.isEmpty())
            break;
        if (token != QLatin1String("("))
            return fail(TParseStatus::Malformed);
        const QString name = tokens.Next();
        if (!IsWord(name) || tokens.Next() != QLatin1String(","))
            return fail(TParseStatus::Malformed);
        const QString type = tokens.Next();
        if (!IsWord(type) || tokens.Next() != QLatin1String(","))
            return fail(TParseStatus::Malformed);
        const QChar letter = type[0].toUpper();
        const QString widthText = tokens.Next();
        if (!IsWord(widthText))
            return fail(TParseStatus::Malformed);
        const int32_t width = StrToInt(widthText);
        bool withDecimals = false;
        int32_t decimals = 0;
        token = tokens.Next();
        if (token == QLatin1String(",") && letter == QLatin1Char('N')) {
            const QString decimalsText = tokens.Next();
            if (!IsWord(decimalsText))
                return fail(TParseStatus::Malformed);
            decimals = StrToInt(decimalsText);
            withDecimals = true;
            token = tokens.Next();
        }
        if (token != QLatin1String(")"))
            return fail(TParseStatus::Malformed);

        if (out.Fields.size() == MaxFieldCount)
            return fail(TParseStatus::TooMany);
        if (name.size() > MaxFieldNameLength)
            return fail(TParseStatus::NameTooLong, name);
        if (letter != QLatin1Char('C') && letter != QLatin1Char('N'))
            return fail(TParseStatus::BadType, QString(letter));
        // Width and decimals are stored as single bytes; a value that does not fit would describe a
        // different record than the one written.
        if (width < 0 || width > 255 || decimals < 0 || decimals > 255)
            return fail(TParseStatus::Malformed);

        TFieldDesc field;
        field.Name = name.toUpper();
        field.FieldType = letter;
        field.Width = uint8_t(width);
        field.Decimals = uint8_t(decimals);
        field.Offset = uint16_t(out.RecSize);
        field.Size = letter == QLatin1Char('C') ? uint8_t(width) : (withDecimals ? 8 : 4);
        out.RecSize += field.Size;
        out.Fields.push_back(field);

        token = tokens.Next();
        if (token.isEmpty() || token == QLatin1String(";"))
            break;
        if (token != QLatin1String(","))
            return fail(TParseStatus::Malformed);
    }
    return out;
}

int32_t ReadInt32(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

double ReadDouble(const uint8_t* p) {
    double v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void WriteInt32(uint8_t* p, int32_t v) {
    std::memcpy(p, &v, sizeof v);
}
void WriteDouble(uint8_t* p, double v) {
    std::memcpy(p, &v, sizeof v);
}

// --- dBASE III+ tables

struct TDbfField {
    QString Name; // upper case
    QChar Type;
    uint8_t Length = 0;
    uint8_t Decimals = 0;
    int32_t Offset = 0; // in the table record (the deletion flag is byte 0)
};

constexpr uint8_t DbfVersion = 3;
constexpr uint8_t DbfHeaderEnd = 0x0D;
constexpr uint8_t DbfFileEnd = 0x1A;
constexpr uint8_t DbfDeleted = '*';

uint16_t ReadUInt16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

// The value of a numeric cell as a lenient parser reads it: the longest number at the start of the
// text ("12.50" read as an integer gives 12), and 0 when there is none ("******" of an overflowed
// cell); a cell that does not parse never makes the whole table unreadable.
int32_t DbfCellInt(const QString& text) {
    static const QRegularExpression leading(QStringLiteral("^[+-]?[0-9]+"));
    const QRegularExpressionMatch match = leading.match(text);
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const qlonglong value = match.captured().toLongLong(&ok);
    if (!ok)
        return match.captured().startsWith(QLatin1Char('-')) ? INT32_MIN : INT32_MAX;
    return int32_t(std::clamp<qlonglong>(value, INT32_MIN, INT32_MAX));
}

double DbfCellDouble(const QString& text) {
    static const QRegularExpression leading(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?"));
    const QRegularExpressionMatch match = leading.match(text);
    if (!match.hasMatch())
        return 0.0;
    const double value = match.captured().toDouble();
    return std::isfinite(value) ? value : 0.0;
}

// Stores table field F of Raw into array field A of Rec.
void StoreDbfField(const TDbfField& f, const TFieldDesc& a, const uint8_t* raw, uint8_t* rec) {
    const uint8_t* source = raw + f.Offset;
    uint8_t* target = rec + a.Offset;
    if (f.Type == QLatin1Char('N')) {
        // Right-aligned decimal text; a blank field is an empty value and reads as zero.
        const QString text = QString::fromLatin1(reinterpret_cast<const char*>(source), f.Length).trimmed();
        if (a.Size == 4)
            WriteInt32(target, DbfCellInt(text));
        else if (a.Size == 8)
            WriteDouble(target, DbfCellDouble(text));
        else
            RaiseError(orvicadmsg::UnsupportedDataType());
        return;
    }
    // Bytes as they stand; a shorter table field is padded as its array field is (blanks for text).
    const int n = std::min<int>(a.Size, f.Length);
    std::memcpy(target, source, size_t(n));
    if (n < a.Size)
        std::memset(target + n, a.FieldType == QLatin1Char('C') ? ' ' : 0, size_t(a.Size - n));
}

} // namespace

// --- free helpers

QString CharFieldToStr(const uint8_t* field, int32_t width) {
    if (width > 255 || width <= 0)
        return QString();
    const auto* begin = reinterpret_cast<const char*>(field);
    const void* zero = std::memchr(begin, 0, size_t(width));
    const qsizetype length = zero ? static_cast<const char*>(zero) - begin : width;
    QString text = OemToUnicode(QByteArray(begin, length));
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].unicode() <= 32)
        --end;
    text.truncate(end);
    return text;
}

void StrToCharField(const QString& text, uint8_t* field, int32_t width) {
    if (width <= 0)
        return;
    std::memset(field, ' ', size_t(width));
    if (width < 256 && text.size() < 256) {
        const QByteArray bytes = UnicodeToOem(text.left(width));
        std::memcpy(field, bytes.constData(), size_t(std::min<qsizetype>(width, bytes.size())));
    }
}

int32_t FieldListRecSize(const QString& fieldList) {
    if (fieldList.isEmpty())
        return 0;
    const TParsedFieldList parsed = ParseFieldList(fieldList);
    return parsed.Status == TParseStatus::Ok ? parsed.RecSize : 0;
}

// --- TArray

struct TArray::TPendingTail {
    // (key, place among the pending records in the order they came) in key order, in blocks of at
    // most MaxBlock entries, with each block's last key and a Fenwick tree of the block sizes: finding a
    // key's place is two binary searches over contiguous keys, its rank a sum over log many blocks. No
    // two keys lie within the tolerance of each other.
    using TEntry = std::pair<double, int32_t>;
    static constexpr size_t MaxBlock = 256;
    std::vector<std::vector<TEntry>> Blocks;
    std::vector<double> Lasts;
    std::vector<int32_t> Sizes; // Fenwick tree, 1-based
    int32_t Count = 0;

    // The first entry whose key is not below Key: block B, entry I (I may be the block's size).
    void Locate(double key, size_t& b, size_t& i) const {
        b = size_t(std::lower_bound(Lasts.begin(), Lasts.end(), key) - Lasts.begin());
        if (b == Blocks.size()) {
            b = Blocks.empty() ? 0 : b - 1;
            i = Blocks.empty() ? 0 : Blocks[b].size();
            return;
        }
        const std::vector<TEntry>& block = Blocks[b];
        i = size_t(std::lower_bound(block.begin(), block.end(), key,
                                    [](const TEntry& e, double k) { return e.first < k; }) -
                   block.begin());
    }
    // True when a pending key lies within the tolerance of Key (only the nearest on either side can).
    bool Near(double key) const {
        if (Blocks.empty())
            return false;
        size_t b, i;
        Locate(key, b, i);
        if (i < Blocks[b].size() && CompareFloat(Blocks[b][i].first, key, KeyTolerance) == 0)
            return true;
        const TEntry* before = i > 0 ? &Blocks[b][i - 1] : (b > 0 ? &Blocks[b - 1].back() : nullptr);
        return before && CompareFloat(before->first, key, KeyTolerance) == 0;
    }
    // The number of pending keys below Key.
    int32_t Rank(double key) const {
        if (Blocks.empty())
            return 0;
        size_t b, i;
        Locate(key, b, i);
        int32_t rank = int32_t(i);
        for (size_t k = b; k > 0; k &= k - 1)
            rank += Sizes[k];
        return rank;
    }
    void Insert(double key, int32_t place) {
        if (Blocks.empty()) {
            Blocks.emplace_back(1, TEntry{key, place});
            Lasts.push_back(key);
            Sizes.assign(2, 0);
            Sizes[1] = 1;
            Count = 1;
            return;
        }
        size_t b, i;
        Locate(key, b, i);
        std::vector<TEntry>& block = Blocks[b];
        block.insert(block.begin() + std::ptrdiff_t(i), TEntry{key, place});
        Lasts[b] = block.back().first;
        ++Count;
        if (block.size() <= MaxBlock) {
            for (size_t k = b + 1; k < Sizes.size(); k += k & (0 - k))
                ++Sizes[k];
            return;
        }
        // A full block splits in halves; the tree of sizes is built anew.
        std::vector<TEntry> upper(block.begin() + std::ptrdiff_t(block.size() / 2), block.end());
        block.resize(block.size() / 2);
        Lasts[b] = block.back().first;
        Blocks.insert(Blocks.begin() + std::ptrdiff_t(b) + 1, std::move(upper));
        Lasts.insert(Lasts.begin() + std::ptrdiff_t(b) + 1, Blocks[b + 1].back().first);
        Sizes.assign(Blocks.size() + 1, 0);
        for (size_t k = 1; k < Sizes.size(); ++k) {
            Sizes[k] += int32_t(Blocks[k - 1].size());
            const size_t parent = k + (k & (0 - k));
            if (parent < Sizes.size())
                Sizes[parent] += Sizes[k];
        }
    }
};

namespace {
// Below this many records a sorted insert moves little, and goes in at once.
constexpr int32_t MinRecordsForTail = 64;
} // namespace

bool TArray::SearchPrefix(double key, int32_t count, int32_t& index) const {
    int32_t low = 0, high = count - 1;
    bool found = false;
    while (high >= low) {
        const int32_t mid = low + (high - low) / 2;
        const int32_t c = CompareFloat(GetKey(RawRec(mid)), key, KeyTolerance);
        if (c < 0) {
            low = mid + 1;
        } else {
            high = mid - 1;
            if (c == 0)
                found = true;
        }
    }
    index = low;
    return found;
}

bool TArray::AddToTail(const void* rec, double key, int32_t& index) {
    if (!std::isfinite(key) || (!FTail && FRowCount < MinRecordsForTail))
        return false;
    // A key within the tolerance of a record's replaces that record: not a plain insert. (Should the
    // records not be in key order, the search is the one Add repeats, which decides then.)
    const int32_t pending = FTail ? FTail->Count : 0;
    int32_t at = 0;
    if (SearchPrefix(key, FRowCount - pending, at))
        return false;
    if (!FTail) {
        // The places come from searches of the records, which hold only for records in key order (a
        // check that stops at the first record out of order).
        if (FKeyOrder == koUnknown) {
            FKeyOrder = koAscending;
            for (int32_t i = 0; i < FRowCount && FKeyOrder == koAscending; ++i) {
                const double k = GetKey(RawRec(i));
                if (!std::isfinite(k) || (i > 0 && !(GetKey(RawRec(i - 1)) <= k)))
                    FKeyOrder = koNotAscending;
            }
        }
        if (FKeyOrder != koAscending)
            return false;
    } else if (FTail->Near(key)) {
        return false;
    }
    // A record that lies in the buffer that growing replaces is copied first.
    const auto* bytes = static_cast<const uint8_t*>(rec);
    std::vector<uint8_t> copy;
    if (FData && bytes >= FData.get() && bytes < FData.get() + size_t(FCapacity) * size_t(FRecSize)) {
        copy.assign(bytes, bytes + FRecSize);
        bytes = copy.data();
    }
    Update([&] {
        if (FRowCount == FCapacity)
            Grow();
        if (!FTail)
            FTail = std::make_unique<TPendingTail>();
        FTail->Insert(key, FTail->Count);
        std::memcpy(RawRec(FRowCount), bytes, size_t(FRecSize));
        ++FRowCount;
    });
    // The records with smaller keys: those merged already and those pending (the notification may
    // have merged the new one too).
    const int32_t tailCount = FTail ? FTail->Count : 0;
    SearchPrefix(key, FRowCount - tailCount, index);
    if (FTail)
        index += FTail->Rank(key);
    return true;
}

void TArray::MergeTail() const {
    if (!FTail)
        return;
    const int32_t pending = FTail->Count;
    const size_t recSize = size_t(FRecSize);
    // The pending records in key order, apart; then from the back, each pending record goes after the
    // records with greater keys, which move up past it in one block.
    std::vector<uint8_t> ordered(size_t(pending) * recSize);
    std::vector<double> keys;
    keys.reserve(size_t(pending));
    const int32_t first = FRowCount - pending;
    size_t k = 0;
    for (const auto& block : FTail->Blocks)
        for (const auto& [key, place] : block) {
            std::memcpy(ordered.data() + k++ * recSize, RawRec(first + place), recSize);
            keys.push_back(key);
        }
    FTail.reset();
    int32_t high = first; // the records before High are not placed yet
    int32_t out = FRowCount;
    for (int32_t j = pending - 1; j >= 0; --j) {
        int32_t low = 0, top = high;
        while (low < top) {
            const int32_t mid = low + (top - low) / 2;
            if (GetKey(RawRec(mid)) < keys[size_t(j)])
                low = mid + 1;
            else
                top = mid;
        }
        const int32_t moved = high - low;
        if (moved > 0)
            std::memmove(RawRec(out - moved), RawRec(low), size_t(moved) * recSize);
        out -= moved;
        high = low;
        --out;
        std::memcpy(RawRec(out), ordered.data() + size_t(j) * recSize, recSize);
    }
}

TArray::TArray(int32_t recSize, TOrvicadObject* owner) : TOrvicadObject(owner), FRecSize(recSize) {
    // A record size the array cannot hold a record of is a programming error.
    if (recSize <= 0)
        RaiseError(orvicadmsg::RecSizeMismatch());
}

TArray::~TArray() {
    OnChange = nullptr;
    OnChanging = nullptr;
}

void TArray::SetCapacity(int32_t newCapacity) {
    CheckNotReadOnly();
    if (newCapacity < FRowCount)
        RaiseError(orvicadmsg::CapacityBelowCount());
    if (newCapacity == FCapacity)
        return;
    std::unique_ptr<uint8_t[]> data;
    if (newCapacity > 0) {
        data = NewRecordBuffer(size_t(newCapacity) * size_t(FRecSize), true);
        if (FRowCount > 0)
            std::memcpy(data.get(), FData.get(), size_t(FRowCount) * size_t(FRecSize));
    }
    FData = std::move(data);
    FCapacity = newCapacity;
}

void TArray::SetSorted(bool value) {
    if (value == FSorted)
        return;
    MergeTail();
    if (value)
        for (int32_t i = 0; i < FRowCount; ++i)
            if (!std::isfinite(GetKey(RecPtr(i))))
                RaiseError(orvicadmsg::NonFiniteKey());
    Update([&] {
        if (value)
            Sort();
        FSorted = value;
    });
}

void TArray::SetRecStructure(const QString& fieldList) {
    CheckNotReadOnly();
    if (fieldList.isEmpty())
        RaiseError(orvicadmsg::BadFieldList(fieldList));
    FFields.clear();
    // Arrays are made with a handful of field lists again and again (every cross-section of every
    // culvert a project loads): the lists that parse are kept, up to a bound, and parsed once.
    static QHash<QString, TParsedFieldList> parsedLists;
    constexpr qsizetype MaxParsedLists = 256;
    const auto known = parsedLists.constFind(fieldList);
    TParsedFieldList parsed = known != parsedLists.cend() ? *known : ParseFieldList(fieldList);
    if (known == parsedLists.cend() && parsed.Status == TParseStatus::Ok &&
        parsedLists.size() < MaxParsedLists)
        parsedLists.insert(fieldList, parsed);
    switch (parsed.Status) {
    case TParseStatus::Ok:
        break;
    case TParseStatus::Malformed:
        RaiseError(orvicadmsg::BadFieldList(fieldList));
    case TParseStatus::TooMany:
        RaiseError(orvicadmsg::TooManyFields());
    case TParseStatus::NameTooLong:
        RaiseError(orvicadmsg::FieldNameTooLong(parsed.Detail));
    case TParseStatus::BadType:
        RaiseError(orvicadmsg::BadFieldType(parsed.Detail));
    }
    if (parsed.RecSize > FRecSize)
        RaiseError(orvicadmsg::StructureSize());
    FFields = std::move(parsed.Fields);
}

void TArray::GetRecord(int32_t index, void* rec) const {
    CheckIndex(index);
    std::memcpy(rec, RecPtr(index), size_t(FRecSize));
}

void TArray::CheckIndex(int32_t index) const {
    if (index < 0 || index >= FRowCount)
        RaiseError(orvicadmsg::IndexOutOfRange());
}

bool TArray::Find(double key, int32_t& index) const {
    if (!FSorted)
        RaiseError(orvicadmsg::UnsortedSearch());
    // A key that is not a finite number has no place in the order (NaN compares as equal to anything).
    if (!std::isfinite(key))
        RaiseError(orvicadmsg::NonFiniteKey());
    // The records added since the last read go into their places first.
    if (FTail)
        MergeTail();
    return SearchPrefix(key, FRowCount, index);
}

bool TArray::IsStrictlyAscending() const {
    for (int32_t i = 1; i < FRowCount; ++i)
        if (!(GetKey(RecPtr(i)) > GetKey(RecPtr(i - 1))))
            return false;
    return true;
}

void TArray::CheckColumn(int32_t col) const {
    if (col < 0 || col >= FieldCount())
        RaiseError(orvicadmsg::ColumnOutOfRange());
}

QString TArray::GetFieldName(int32_t col) const {
    return GetField(col).Name;
}

int32_t TArray::GetFieldWidth(int32_t col) const {
    return GetField(col).Width;
}

QChar TArray::GetFieldType(int32_t col) const {
    return GetField(col).FieldType;
}

const TFieldDesc& TArray::GetField(int32_t col) const {
    CheckColumn(col);
    return FFields[size_t(col)];
}

int32_t TArray::IndexOfField(const QString& name) const {
    for (int32_t i = FieldCount() - 1; i >= 0; --i)
        if (FFields[size_t(i)].Name == name)
            return i;
    return -1;
}

QString TArray::GetFieldText(int32_t col, int32_t row) const {
    const TFieldDesc& f = GetField(col);
    CheckIndex(row);
    return FieldToText(f.Name, f.FieldType, RecPtr(row) + f.Offset, f.Size, f.Decimals, f.Width);
}

QString TArray::FieldToText(const QString&, QChar fieldType, const uint8_t* field, uint8_t size,
                            uint8_t decimals, uint8_t) const {
    if (fieldType == QLatin1Char('N')) {
        if (size == 4)
            return IntToStr(ReadInt32(field));
        if (size == 8)
            return FloatToStrF(ReadDouble(field), TFloatFormat::ffFixed, 15, decimals);
        RaiseError(orvicadmsg::UnsupportedNumberFormat());
    }
    return CharFieldToStr(field, size);
}

void TArray::SetFieldText(int32_t col, int32_t row, const QString& text) {
    CheckNotReadOnly();
    const TFieldDesc f = GetField(col);
    CheckIndex(row);
    // The text is parsed before the update begins, so a refused text changes nothing and notifies nobody.
    std::vector<uint8_t> bytes(f.Size);
    if (f.FieldType == QLatin1Char('N')) {
        if (f.Size == 4)
            WriteInt32(bytes.data(), StrToInt(text));
        else if (f.Size == 8)
            WriteDouble(bytes.data(), StrToFloatAnySeparator(text, true));
        else
            RaiseError(orvicadmsg::UnsupportedNumberFormat());
    } else {
        StrToCharField(text, bytes.data(), f.Size);
    }
    Update([&] {
        uint8_t* rec = RecPtr(row);
        const int64_t oldId = GetRecSmtId(rec);
        if (!bytes.empty())
            std::memcpy(rec + f.Offset, bytes.data(), bytes.size());
        if (RecordSemanticsOwned() && oldId != 0 && GetRecSmtId(rec) != oldId) {
            try {
                GetSmtStorage()->DeleteObject(oldId);
            } catch (...) {
            }
        }
    });
}

bool TArray::RecordSemanticsOwned() const {
    return SmtEnabled() && (Flags() & ofOwnsSemantics) != 0;
}

void TArray::ReleaseRecSemantics(int32_t index) noexcept {
    try {
        if (GetRecSmtId(RecPtr(index)) != 0)
            DeleteRecSemantics(index);
    } catch (...) {
    }
}

void TArray::CreateRecSemantics(int32_t index) {
    CheckIndex(index);
    if (GetRecSmtId(RecPtr(index)) != 0)
        RaiseInternalError(orvicadmsg::SmtAlreadyExists());
    ISmtStorage* storage = RequiredSmtStorage(this);
    Update([&] {
        const int64_t id = storage->CreateObject();
        Update([&] { SetRecSmtId(RecPtr(index), id); });
    });
}

void TArray::DeleteRecSemantics(int32_t index) {
    CheckIndex(index);
    const int64_t id = GetRecSmtId(RecPtr(index));
    if (id == 0)
        RaiseInternalError(orvicadmsg::SmtMissing());
    ISmtStorage* storage = RequiredSmtStorage(this);
    // The record forgets the id, so that a later reuse of the id cannot reach another object's data.
    Update([&] {
        storage->DeleteObject(id);
        SetRecSmtId(RecPtr(index), 0);
    });
}

void TArray::GetRecSmtEntry(int32_t index, const QString& path, TSmtEntry* entry) {
    if (!entry)
        RaiseInternalError(orvicadmsg::SmtEntryMissing());
    ISmtStorage* storage = RequiredSmtStorage(this);
    CheckIndex(index);
    storage->GetObjectEntry(GetRecSmtId(RecPtr(index)), path, *entry);
}

void TArray::GetRecSmtData(int32_t index, const QString& path, IDataItem* data) {
    if (!data)
        RaiseInternalError(orvicadmsg::DataItemMissing());
    ISmtStorage* storage = RequiredSmtStorage(this);
    CheckIndex(index);
    storage->GetObjectData(GetRecSmtId(RecPtr(index)), path, *data);
}

void TArray::SetRecSmtData(int32_t index, const QString& path, IDataItem* data) {
    if (!data)
        RaiseInternalError(orvicadmsg::DataItemMissing());
    ISmtStorage* storage = RequiredSmtStorage(this);
    CheckIndex(index);
    const int64_t id = GetRecSmtId(RecPtr(index));
    Update([&] { storage->SetObjectData(id, path, *data); });
}

void TArray::SetRecSmtId(void*, int64_t) {
    RaiseInternalError(orvicadmsg::SmtNotSupported());
}

void TArray::Notify(int32_t kind) {
    TOrvicadObject::Notify(kind);
    if (kind == 1) {
        if (OnChanging)
            OnChanging(this);
    } else if (kind == 0) {
        if (OnChange)
            OnChange(this);
    }
}

void TArray::Assign(TOrvicadObject* source) {
    auto* other = dynamic_cast<TArray*>(source);
    if (!other || other == this)
        return;
    if (other->FRecSize != FRecSize)
        RaiseError(orvicadmsg::RecSizeMismatch());
    other->MergeTail();
    Update([&] {
        Clear();
        SetRowCount(other->FRowCount);
        if (FRowCount > 0)
            std::memcpy(FData.get(), other->FData.get(), size_t(FRowCount) * size_t(FRecSize));
    });
}

void TArray::LoadFromStream(TStream& stream) {
    Update([&] {
        try {
            const int32_t storedSize = ReadStreamInt32(stream);
            if (storedSize <= 0)
                RaiseError(orvicadmsg::Damaged());
            if (FRecSize < storedSize)
                RaiseError(orvicadmsg::UnsupportedRecordVersion());
            const int32_t count = ReadStreamInt32(stream);
            // A damaged count must not allocate more than the stream can fill.
            if (count > 0 && int64_t(count) * storedSize > stream.Remaining())
                throw EReadError();
            Clear();
            SetRowCount(count);
            if (count > 0) {
                if (storedSize == FRecSize) {
                    stream.ReadBuffer(FData.get(), int64_t(count) * FRecSize);
                } else {
                    for (int32_t i = 0; i < count; ++i)
                        stream.ReadBuffer(RecPtr(i), storedSize);
                }
            }
            if (FSorted)
                OrderLoadedRecords();
        } catch (...) {
            Clear();
            throw;
        }
    });
}

void TArray::OrderLoadedRecords() {
    // The stream form does not keep the sorted mode, and records placed by Insert or edited field by
    // field may stand out of key order, so a stream is not refused for its order: the records are put
    // in ascending key order (records of equal keys in stream order), every one of them kept. A key
    // that is not a finite number has no place in the order: the stream is damaged.
    std::vector<double> keys(static_cast<size_t>(FRowCount));
    bool ascending = true;
    for (int32_t i = 0; i < FRowCount; ++i) {
        keys[size_t(i)] = GetKey(RecPtr(i));
        if (!std::isfinite(keys[size_t(i)]))
            RaiseError(orvicadmsg::Damaged());
        if (i > 0 && keys[size_t(i)] < keys[size_t(i - 1)])
            ascending = false;
    }
    if (ascending)
        return;
    std::vector<int32_t> order(static_cast<size_t>(FRowCount));
    for (int32_t i = 0; i < FRowCount; ++i)
        order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int32_t a, int32_t b) { return keys[size_t(a)] < keys[size_t(b)]; });
    std::vector<uint8_t> sorted(size_t(FRowCount) * size_t(FRecSize));
    for (int32_t i = 0; i < FRowCount; ++i)
        std::memcpy(sorted.data() + size_t(i) * size_t(FRecSize), RecPtr(order[size_t(i)]), size_t(FRecSize));
    std::memcpy(RecPtr(0), sorted.data(), sorted.size());
}

void TArray::SaveToStream(TStream& stream) {
    MergeTail();
    WriteStreamInt32(stream, FRecSize);
    WriteStreamInt32(stream, FRowCount);
    if (FRowCount > 0)
        stream.WriteBuffer(FData.get(), int64_t(FRowCount) * FRecSize);
}

void TArray::SetRowCount(int32_t newCount) {
    if (newCount < 0)
        RaiseError(orvicadmsg::RowCountNegative());
    MergeTail();
    FKeyOrder = koUnknown;
    Update([&] {
        // A new buffer comes zero-filled beyond the kept records.
        const bool fresh = FCapacity < newCount;
        if (fresh)
            SetCapacity(newCount);
        if (newCount > FRowCount) {
            if (!fresh)
                std::memset(RecPtr(FRowCount), 0, size_t(newCount - FRowCount) * size_t(FRecSize));
        } else if (RecordSemanticsOwned()) {
            for (int32_t i = newCount; i < FRowCount; ++i)
                ReleaseRecSemantics(i);
        }
        FRowCount = newCount;
    });
}

void TArray::Exchange(int32_t i, int32_t j) {
    CheckIndex(i);
    CheckIndex(j);
    if (i == j)
        return;
    std::swap_ranges(RecPtr(i), RecPtr(i) + FRecSize, RecPtr(j));
}

void TArray::Grow() {
    int32_t delta = 4;
    if (FCapacity > 64)
        delta = FCapacity / 4;
    else if (FCapacity > 8)
        delta = 16;
    SetCapacity(FCapacity + delta);
}

double TArray::GetKey(const void* rec) const {
    // A record shorter than a Double keys by its bytes padded with zeros.
    double key = 0;
    std::memcpy(&key, rec, size_t(std::min<int32_t>(FRecSize, sizeof key)));
    return key;
}

int32_t TArray::AddEmpty() {
    if (FSorted)
        RaiseError(orvicadmsg::SortedAddEmpty());
    Update([&] {
        // Growing by a step keeps a run of appends linear; SetRowCount alone would allocate exactly.
        if (FRowCount == FCapacity)
            Grow();
        SetRowCount(FRowCount + 1);
    });
    return FRowCount - 1;
}

void TArray::Clear() {
    Update([&] {
        if (RecordSemanticsOwned())
            for (int32_t i = 0; i < FRowCount; ++i)
                ReleaseRecSemantics(i);
        FRowCount = 0;
        FCapacity = 0;
        FData.reset();
        FTail.reset();
        FKeyOrder = koUnknown;
    });
}

void TArray::Delete(int32_t index) {
    CheckIndex(index);
    MergeTail();
    Update([&] {
        if (RecordSemanticsOwned())
            ReleaseRecSemantics(index);
        --FRowCount;
        std::memmove(RecPtr(index), RecPtr(index + 1), size_t(FRowCount - index) * size_t(FRecSize));
    });
}

int32_t TArray::DeleteRange(int32_t first, int32_t last) {
    CheckIndex(first);
    CheckIndex(last);
    MergeTail();
    const int32_t count = last - first + 1;
    if (count <= 0)
        return count;
    if (count == 1) {
        Delete(first);
        return count;
    }
    Update([&] {
        if (RecordSemanticsOwned())
            for (int32_t i = first; i <= last; ++i)
                ReleaseRecSemantics(i);
        std::memmove(RecPtr(first), RecPtr(last + 1), size_t(FRowCount - last - 1) * size_t(FRecSize));
        FRowCount -= count;
    });
    return count;
}

int32_t TArray::Add(const void* rec) {
    CheckNotReadOnly();
    int32_t index = FRowCount;
    if (!FSorted) {
        Insert(index, rec);
        return index;
    }
    const double key = GetKey(rec);
    if (AddToTail(rec, key, index))
        return index;
    if (Find(key, index))
        SetRecord(index, rec);
    else
        Insert(index, rec);
    return index;
}

void TArray::AppendRecordsRaw(const void* recs, int32_t count) {
    CheckNotReadOnly();
    if (count <= 0)
        return;
    const int64_t total = int64_t(FRowCount) + count;
    if (total > std::numeric_limits<int32_t>::max())
        throw std::bad_alloc();
    MergeTail();
    FKeyOrder = koUnknown;
    Update([&] {
        if (FCapacity < total) {
            auto data = NewRecordBuffer(size_t(total) * size_t(FRecSize), false);
            if (FRowCount > 0)
                std::memcpy(data.get(), FData.get(), size_t(FRowCount) * size_t(FRecSize));
            FData = std::move(data);
            FCapacity = int32_t(total);
        }
        std::memcpy(RecPtr(FRowCount), recs, size_t(count) * size_t(FRecSize));
        FRowCount = int32_t(total);
    });
}

void TArray::AddRecords(const void* recs, int32_t count) {
    CheckNotReadOnly();
    if (count <= 0)
        return;
    MergeTail();
    FKeyOrder = koUnknown;
    const auto* bytes = static_cast<const uint8_t*>(recs);
    const size_t recSize = size_t(FRecSize);
    // The records one by one, exactly as Add does; the fast path below must end where this ends.
    auto oneByOne = [&] {
        for (int32_t i = 0; i < count; ++i)
            Add(bytes + size_t(i) * recSize);
    };
    if (!FSorted || !BulkAddIsMerge()) {
        Update([&] {
            if (!FSorted && int64_t(FRowCount) + count > FCapacity)
                SetCapacity(
                    int32_t(std::max<int64_t>(int64_t(FRowCount) + count, FCapacity + FCapacity / 4)));
            oneByOne();
        });
        return;
    }
    // Sorted: when no two keys (new or present) lie within the search tolerance of each other, no Add
    // would replace a record and each would insert at the place the key order gives, so appending and
    // merging once gives the same records. Otherwise, or with a key that is not a number, the records
    // go in one by one as before.
    std::vector<std::pair<double, int32_t>> keys(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const double key = GetKey(bytes + size_t(i) * recSize);
        if (std::isnan(key)) {
            Update(oneByOne);
            return;
        }
        keys[size_t(i)] = {key, i};
    }
    std::sort(keys.begin(), keys.end());
    bool apart = true;
    for (size_t i = 1; i < keys.size() && apart; ++i)
        apart = CompareFloat(keys[i - 1].first, keys[i].first, KeyTolerance) != 0;
    // The present records must be in key order for the merge to put each new one where the search would.
    for (int32_t i = 0; i < FRowCount && apart; ++i)
        apart = !std::isnan(GetKey(RecPtr(i))) && (i == 0 || GetKey(RecPtr(i - 1)) <= GetKey(RecPtr(i)));
    // Each new key against its neighbours among the present records.
    for (size_t i = 0; i < keys.size() && apart; ++i) {
        int32_t at = 0;
        if (Find(keys[i].first, at))
            apart = false;
        else if (at < FRowCount && CompareFloat(GetKey(RecPtr(at)), keys[i].first, KeyTolerance) == 0)
            apart = false;
        else if (at > 0 && CompareFloat(GetKey(RecPtr(at - 1)), keys[i].first, KeyTolerance) == 0)
            apart = false;
    }
    if (!apart) {
        Update(oneByOne);
        return;
    }
    Update([&] {
        const int32_t oldCount = FRowCount;
        const int64_t total = int64_t(oldCount) + count;
        if (total > INT32_MAX)
            RaiseError(orvicadmsg::IndexOutOfRange());
        const int32_t capacity = std::max(int32_t(total), FCapacity);
        std::unique_ptr<uint8_t[]> data = std::make_unique<uint8_t[]>(size_t(capacity) * recSize);
        // Merge from the front: present records in place, new ones in key order.
        size_t out = 0, next = 0;
        for (int32_t i = 0; i <= oldCount; ++i) {
            const double bound = i < oldCount ? GetKey(RecPtr(i)) : 0;
            while (next < keys.size() && (i == oldCount || keys[next].first < bound)) {
                std::memcpy(data.get() + out * recSize, bytes + size_t(keys[next].second) * recSize, recSize);
                ++out;
                ++next;
            }
            if (i < oldCount)
                std::memcpy(data.get() + out++ * recSize, RecPtr(i), recSize);
        }
        FData = std::move(data);
        FCapacity = capacity;
        FRowCount = int32_t(total);
    });
}

void TArray::Insert(int32_t index, const void* rec) {
    if (index < 0 || index > FRowCount)
        RaiseError(orvicadmsg::IndexOutOfRange());
    MergeTail();
    // A copy first: Rec may point into the buffer that growing replaces.
    const TRecordCopy copy(rec, FRecSize);
    Update([&] {
        if (FRowCount == FCapacity)
            Grow();
        std::memmove(RecPtr(index + 1), RecPtr(index), size_t(FRowCount - index) * size_t(FRecSize));
        std::memcpy(RecPtr(index), copy.data(), size_t(FRecSize));
        ++FRowCount;
    });
}

void TArray::LoadFromDbf(const QString& fileName) {
    ReadDbf(fileName, false);
}

void TArray::ImportDbf(const QString& fileName) {
    ReadDbf(fileName, true);
}

void TArray::ReadDbf(const QString& fileName, bool byName) {
    CheckNotReadOnly();
    if (FFields.empty())
        RaiseError(orvicadmsg::NoStructure());

    TFileStream file(fileName, TFileStream::fmOpenRead);
    uint8_t header[32];
    file.ReadBuffer(header, sizeof header);
    if (header[0] != DbfVersion)
        RaiseError(orvicadmsg::NotDbase(fileName));
    const int32_t recordCount = ReadInt32(header + 4);
    const uint16_t headerLength = ReadUInt16(header + 8);
    const uint16_t recordLength = ReadUInt16(header + 10);
    const int fieldCount = headerLength / 32 - 1;
    if (fieldCount > MaxFieldCount)
        RaiseError(orvicadmsg::BadDbfFieldCount());
    if (fieldCount < 0)
        RaiseError(orvicadmsg::DbfHeaderDamaged(fileName));

    std::vector<TDbfField> fields(static_cast<size_t>(fieldCount));
    int32_t offset = 1;
    for (TDbfField& f : fields) {
        uint8_t d[32];
        file.ReadBuffer(d, sizeof d);
        const auto* name = reinterpret_cast<const char*>(d);
        f.Name = AnsiToUnicode(QByteArray(name, qsizetype(strnlen(name, 11)))).toUpper();
        f.Type = QChar(d[11]);
        f.Length = d[16];
        f.Decimals = d[17];
        f.Offset = offset;
        offset += f.Length;
    }
    // Every field must lie inside the record it is read from.
    if (offset > recordLength)
        RaiseError(orvicadmsg::DbfHeaderDamaged(fileName));

    // Pairs of (table field, array field) to fill.
    std::vector<std::pair<const TDbfField*, const TFieldDesc*>> pairs;
    if (!byName) {
        if (FieldCount() > fieldCount)
            RaiseError(orvicadmsg::DbfStructureMismatch(fileName));
        for (size_t i = 0; i < FFields.size(); ++i) {
            const TFieldDesc& a = FFields[i];
            const TDbfField& f = fields[i];
            bool fits = f.Type == a.FieldType;
            if (fits && a.FieldType == QLatin1Char('N'))
                fits = a.Size != 4 || f.Decimals == 0;
            else if (fits)
                fits = a.Width == f.Length;
            if (!fits)
                RaiseError(orvicadmsg::DbfStructureMismatch(fileName));
            pairs.emplace_back(&f, &a);
        }
    } else {
        bool common = false;
        for (const TDbfField& f : fields)
            for (const TFieldDesc& a : FFields)
                if (f.Name == a.Name) {
                    pairs.emplace_back(&f, &a);
                    common = common || f.Type == a.FieldType;
                }
        if (!common) {
            Clear();
            return;
        }
    }

    if (ReadStreamByte(file) != DbfHeaderEnd)
        RaiseError(orvicadmsg::DbfHeaderDamaged(fileName));
    file.SetPosition(headerLength);

    Update([&] {
        try {
            Clear();
            if (recordCount < 0 || int64_t(recordCount) * recordLength > file.Remaining())
                throw EReadError();
            SetCapacity(recordCount);
            std::vector<uint8_t> raw(recordLength);
            // The records are read first and added in one run (a sorted array merges them once).
            std::vector<uint8_t> recs;
            recs.reserve(size_t(recordCount) * size_t(FRecSize));
            int32_t kept = 0;
            for (int32_t i = 0; i < recordCount; ++i) {
                file.ReadBuffer(raw.data(), recordLength);
                if (raw[0] == DbfDeleted)
                    continue;
                recs.resize(recs.size() + size_t(FRecSize), 0);
                uint8_t* rec = recs.data() + size_t(kept) * size_t(FRecSize);
                for (const auto& [f, a] : pairs)
                    StoreDbfField(*f, *a, raw.data(), rec);
                ++kept;
            }
            AddRecords(recs.data(), kept);
            if (ReadStreamByte(file) != DbfFileEnd)
                RaiseError(orvicadmsg::DbfNoEndMarker(fileName));
        } catch (...) {
            Clear();
            throw;
        }
    });
}

void TArray::SetRecord(int32_t index, const void* rec) {
    CheckNotReadOnly();
    CheckIndex(index);
    if (FSorted) {
        const double key = GetKey(rec);
        if (!std::isfinite(key))
            RaiseError(orvicadmsg::NonFiniteKey());
        if ((index > 0 && key < GetKey(RecPtr(index - 1))) ||
            (index < FRowCount - 1 && key > GetKey(RecPtr(index + 1))))
            RaiseError(orvicadmsg::SortOrderViolation());
    }
    const TRecordCopy copy(rec, FRecSize);
    Update([&] {
        if (RecordSemanticsOwned() && GetRecSmtId(copy.data()) != GetRecSmtId(RecPtr(index)))
            ReleaseRecSemantics(index);
        std::memcpy(RecPtr(index), copy.data(), size_t(FRecSize));
    });
}

void TArray::Sort() {
    if (FSorted || FRowCount < 2)
        return;
    Update([&] { QuickSort(0, FRowCount - 1); });
}

void TArray::QuickSort(int32_t low, int32_t high) {
    int32_t i;
    do {
        i = low;
        int32_t j = high;
        const double pivot = GetKey(RecPtr(low + (high - low) / 2));
        do {
            while (GetKey(RecPtr(i)) < pivot)
                ++i;
            while (GetKey(RecPtr(j)) > pivot)
                --j;
            if (i <= j) {
                if (i != j)
                    std::swap_ranges(RecPtr(i), RecPtr(i) + FRecSize, RecPtr(j));
                ++i;
                --j;
            }
        } while (i <= j);
        if (low < j)
            QuickSort(low, j);
        low = i;
    } while (i < high);
}
