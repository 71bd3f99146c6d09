// The record array: a growable array of fixed-size records, optionally kept sorted by a key and
// described by a dBASE-like field list, with change notification and a binary stream form.
//
// Stream form (little-endian): int32 record size, int32 record count, the records raw in index order.
// Neither the field list, nor the sorted mode, nor the capacity is stored.
//
// Field list: entries "(NAME,C,w)" (w OEM characters, blank-padded), "(NAME,N,w)" (int32) and
// "(NAME,N,w,d)" (double, also when d is 0), separated by "," and ended by ";" or the end of the text.
// Fields are packed from offset 0 in list order without alignment.
#pragma once

#include "orvicad/core/OrvicadObject.h"

#include <QChar>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class IDataItem;
class TSmtEntry;

// One field of a record as the field list describes it.
struct TFieldDesc {
    QString Name;      // upper case, at most 10 characters
    QChar FieldType;   // 'C' or 'N'
    uint8_t Width = 0; // as written (display width; the byte size of a 'C' field)
    uint8_t Decimals = 0;
    uint16_t Offset = 0; // in the record
    uint8_t Size = 0;    // bytes in the record
};

class TArray : public TOrvicadObject {
public:
    using TArrayEvent = std::function<void(TArray* sender)>;

    TArray(int32_t recSize, TOrvicadObject* owner);
    ~TArray() override;

    int32_t RowCount() const { return FRowCount; }
    // Asks for the memory of the first records (up to Bytes of them) to be loaded: only a hint.
    void PrefetchRecords(qsizetype bytes) const {
        const qsizetype size = std::min(bytes, qsizetype(FRowCount) * qsizetype(FRecSize));
        const uint8_t* const data = FData.get();
        for (qsizetype offset = 0; offset < size; offset += 64)
            __builtin_prefetch(data + offset);
    }
    int32_t Capacity() const { return FCapacity; }
    int32_t RecSize() const { return FRecSize; }
    bool Sorted() const { return FSorted; }
    int32_t FieldCount() const { return int32_t(FFields.size()); }

    // Called when an outermost update ends / begins.
    TArrayEvent OnChange;
    TArrayEvent OnChanging;

    // Reallocates to exactly NewCapacity records, keeping the records; below RowCount is refused.
    void SetCapacity(int32_t newCapacity);
    // Switching to sorted sorts at once; switching back keeps the order.
    void SetSorted(bool value);
    // Replaces the field list. The old list is discarded first, so a refused list leaves no fields.
    void SetRecStructure(const QString& fieldList);

    // Copies record Index into Rec (RecSize bytes). Index must lie below RowCount.
    void GetRecord(int32_t index, void* rec) const;
    // "Индекс вне диапазона" unless 0 <= Index < RowCount.
    void CheckIndex(int32_t index) const;
    // Binary search with the tolerance 0.001: Index is the first record whose key is not below
    // Key - 0.001 (the leftmost match, or the insertion place). A not sorted array refuses the search,
    // and so does a sorted one for a key that is not a finite number (Add and SetRecord of such a key
    // into a sorted array, and sorting an array that holds one, are refused alike).
    bool Find(double key, int32_t& index) const;
    // Every key greater than its predecessor's (exact comparison); true for 0 or 1 records.
    bool IsStrictlyAscending() const;

    // --- fields
    QString GetFieldName(int32_t col) const;
    int32_t GetFieldWidth(int32_t col) const;
    QChar GetFieldType(int32_t col) const;
    const TFieldDesc& GetField(int32_t col) const;
    // Exact (case-sensitive) search from the last field; -1 when none.
    int32_t IndexOfField(const QString& name) const;
    QString GetFieldText(int32_t col, int32_t row) const;
    // Parses Text by the field's kind into field Col of record Row (the sort order is not checked).
    void SetFieldText(int32_t col, int32_t row, const QString& text);

    // --- record semantics
    void CreateRecSemantics(int32_t index);
    void DeleteRecSemantics(int32_t index);

    // --- overrides of the CAD object
    // The inherited notification, then OnChanging (kind 1) or OnChange (kind 0).
    void Notify(int32_t kind) override;
    // Copies the records of another array of the same record size (not the field list, not the mode).
    void Assign(TOrvicadObject* source) override;
    // In sorted mode the loaded records are put in ascending key order (equal keys keep their stream
    // order), and a key that is not a finite number fails as damaged data.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;

    // --- the array's own operations
    // Grows or shrinks to NewCount records; new records are zero-filled and the capacity grows exactly.
    virtual void SetRowCount(int32_t newCount);
    // Swaps two records without notification or order check.
    virtual void Exchange(int32_t i, int32_t j);
    virtual QString FieldToText(const QString& name, QChar fieldType, const uint8_t* field, uint8_t size,
                                uint8_t decimals, uint8_t width) const;
    // Capacity + a quarter above 64 records, + 16 from 9 to 64, + 4 up to 8.
    virtual void Grow();
    // The Double in the record's first eight bytes.
    virtual double GetKey(const void* rec) const;
    virtual int64_t GetRecSmtId(const void* rec) const { return 0; }
    virtual void SetRecSmtId(void* rec, int64_t id);
    // Appends a zero-filled record (refused in sorted mode) and returns its index.
    virtual int32_t AddEmpty();
    // Removes every record and frees the buffer.
    virtual void Clear();
    virtual void Delete(int32_t index);
    // Deletes records First..Last and returns their number (nothing when it is not positive).
    virtual int32_t DeleteRange(int32_t first, int32_t last);
    // Appends, or in sorted mode inserts by key, replacing a record whose key is within 0.001.
    // A sorted array of some size that is in key order takes a new key (none within 0.001) at the end
    // and notes its place; such records are merged into place at the next read of any record, so a run
    // of one-at-a-time inserts costs n log n rather than a move of the records after each one. Every
    // read sees the records the inserts one by one would have left.
    virtual int32_t Add(const void* rec);
    // Adds Count records (RecSize bytes each, one after another) with the result of Add called for each
    // in turn. A sorted array takes keys that lie apart by appending once and merging, so a bulk load of
    // unordered keys costs n log n instead of a move per record.
    void AddRecords(const void* recs, int32_t count);
    // Appends Count records (RecSize bytes each) as they stand, like SetRowCount to the larger count and
    // copying them in, without zero-filling first: no sort order, no semantics, the capacity grows
    // exactly.
    void AppendRecordsRaw(const void* recs, int32_t count);
    // Inserts at Index without checking the sort order.
    virtual void Insert(int32_t index, const void* rec);
    // Fills the array from a dBASE III+ table, array field i from table field i.
    virtual void LoadFromDbf(const QString& fileName);
    // Fills the array from a dBASE III+ table, each array field from the table field of the same name.
    virtual void ImportDbf(const QString& fileName);
    // Replaces record Index; in sorted mode the new key must keep the order with its neighbours.
    virtual void SetRecord(int32_t index, const void* rec);
    virtual void Sort();
    virtual void GetRecSmtEntry(int32_t index, const QString& path, TSmtEntry* entry);
    virtual void GetRecSmtData(int32_t index, const QString& path, IDataItem* data);
    virtual void SetRecSmtData(int32_t index, const QString& path, IDataItem* data);
    // The array keeps no undo history.
    virtual void Undo() {}

    // False for a descendant whose Add does more than the sorted insert or replace, so that AddRecords
    // calls its Add for each record.
    virtual bool BulkAddIsMerge() const { return true; }

protected:
    // Record Index, after the records added since the last read are merged into place. Writing through
    // the pointer may break the key order, so the array no longer counts on it.
    uint8_t* RecPtr(int32_t index) {
        if (FTail)
            MergeTail();
        FKeyOrder = koUnknown;
        return RawRec(index);
    }
    const uint8_t* RecPtr(int32_t index) const {
        if (FTail)
            MergeTail();
        return RawRec(index);
    }

private:
    // The records added by key since the last read: they stand at the end of the buffer in the order
    // they came, and their keys are kept in key order with their places.
    struct TPendingTail;

    uint8_t* RawRec(int32_t index) const { return FData.get() + size_t(index) * size_t(FRecSize); }
    // Puts the pending records into their places by key (nothing when there are none).
    void MergeTail() const;
    // Sorted Add of a key none of the records lies within the tolerance of: takes the record at the end
    // and returns True with its index in key order; False (nothing done) when it must go in at once.
    bool AddToTail(const void* rec, double key, int32_t& index);
    // The first of the first Count records whose key is not below Key - 0.001; True when that one lies
    // within the tolerance. The records must be in key order.
    bool SearchPrefix(double key, int32_t count, int32_t& index) const;

    bool RecordSemanticsOwned() const;
    // Deletes the semantics of record Index when it has any, ignoring any failure.
    void ReleaseRecSemantics(int32_t index) noexcept;
    void CheckColumn(int32_t col) const;
    // After a load in sorted mode: the records in ascending key order; a non-finite key raises the
    // damaged-data error.
    void OrderLoadedRecords();
    void QuickSort(int32_t low, int32_t high);
    void ReadDbf(const QString& fileName, bool byName);

    std::unique_ptr<uint8_t[]> FData;
    int32_t FRowCount = 0;
    int32_t FCapacity = 0;
    const int32_t FRecSize;
    bool FSorted = false;
    // Whether the records are in ascending key order, as last seen; unknown after any write but a
    // sorted Add (which keeps the order as it finds it).
    enum TKeyOrder : uint8_t { koUnknown, koAscending, koNotAscending };
    TKeyOrder FKeyOrder = koUnknown;
    mutable std::unique_ptr<TPendingTail> FTail;
    std::vector<TFieldDesc> FFields;
};

// The array kinds' common parent: a TArray without additions.
class TSimpleArray : public TArray {
public:
    using TArray::TArray;
};

// The text of a character field: the Width bytes as OEM text, cut at the first zero byte, without
// trailing blanks and control characters; empty for a width above 255.
QString CharFieldToStr(const uint8_t* field, int32_t width);
// Fills Width bytes with blanks and puts the OEM form of Text in front (cut at Width). A text of 256 or
// more characters leaves the field blank.
void StrToCharField(const QString& text, uint8_t* field, int32_t width);
// The record size a field list describes; 0 for an empty or malformed list. A width or decimals that is
// not a number raises the conversion error.
int32_t FieldListRecSize(const QString& fieldList);
