// The ASCII DXF writer (release 12): group-code/value pairs in a text file, and the name rules of the
// drawing's DXF output.
//
// Every pair is two lines ended by CR LF: the group code right-aligned in 3 characters, then the value
// (a string, an integer right-aligned in 6 characters, or a real in fixed notation with Decimals digits
// and "." as the decimal separator whatever the locale). Text is written in code page 1251; control
// characters and "^" are written in the caret notation DXF readers decode ("^J" for a line feed, "^ "
// for "^"), so no text can start a line of its own and change the file's structure. A character that
// code page 1251 lacks (the diameter sign, x, squares) is written as "\U+XXXX", which DXF readers
// decode, instead of being lost.
//
// Each table entry and entity may be written as an item (BeginItem / EndItem): an item that fails
// half-way (a coordinate that is not a finite number) is taken back whole with CancelItem.
//
// A long run of items may be formatted on several threads (WriteParts): each thread writes a piece of
// the run into a writer of its own in memory (a part), and the calling thread writes the parts to the
// file in their order, so the file has the same bytes as when the run is written item by item.
//
// The file is written to a temporary file beside the target and takes the target's place only when
// Close has written the end of file: a failed export leaves the previous file as it was and no partial
// file behind.
#pragma once

#include "orvicad/core/CadTypes.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QSaveFile;
class TDoubleArray;

// Whether the point operations write Z values (True at start); when False every Z is written as 0.
// The environment option "Сохранять отметки примитивов при экспорте в DXF" (key "ExportElevation").
extern bool ExportElevation;

// S upper-cased, then every character other than "$", "*", "-", a digit, "A".."Z", "_" or a capital
// Cyrillic letter А..Я replaced by "_". Used for block names.
QString DxfName(const QString& s);
// S with every space replaced by "_". Used for layer names.
QString SpacesToUnderscores(const QString& s);
// S in the caret notation of DXF strings: a control character C (below U+0020) becomes "^" followed
// by the character C + 64, and "^" becomes "^ ".
QString DxfEscape(const QString& s);
// The bytes of a DXF string: S in code page 1251, each character the code page lacks as "\U+XXXX".
QByteArray DxfEncode(const QString& s);

// The most bytes DxfFloatText writes.
constexpr int32_t DxfFloatTextMax = 40;
// The DXF text of a finite real: Value in fixed notation with Decimals (0..15) digits after the point,
// after rounding to 15 significant digits and then half away from zero to Decimals places; a value
// that rounds to zero has no sign; a value whose integer part needs more than 15 digits is written as
// 1.2345E20. Writes the text (no terminator) to Out, which holds DxfFloatTextMax bytes (those after the
// text may be overwritten too), and returns its length. Exactly the text FloatToStrF(Value, ffFixed, 15,
// Decimals) gives, made without it for the values where the integer arithmetic below decides the digits
// (nearly all of them).
int32_t DxfFloatText(double value, int32_t decimals, char* out);

// Receives the warnings of a DXF export (entities left out). The default writes them to the diagnostic
// output.
std::function<void(const QString&)>& DxfWarningHandler();
void DxfWarning(const QString& message);

// How WriteParts spreads a run of items over threads.
struct TDxfPartOptions {
    // The threads that format parts, the calling thread (which also writes them) among them: 0 takes
    // the machine's cores, at most 4; 1 writes every run on the calling thread alone.
    int32_t Threads = 0;
    // A run of fewer items is written on the calling thread alone.
    int32_t MinItems = 8192;
    // The items of one part.
    int32_t PartItems = 1024;
};
// The options every export uses (the defaults unless changed, for instance by a test).
TDxfPartOptions& DxfPartOptions();

// The names one export gives the drawing's table items: each item's DXF form, made unique (ignoring
// case) within its kind by a suffix "_2", "_3" ... on the later of two items whose forms collide.
class TDxfNames {
public:
    TDxfNames() = default;
    // Not copied: the remembered lookup points into this object's table.
    TDxfNames(const TDxfNames&) = delete;
    TDxfNames& operator=(const TDxfNames&) = delete;

    // Another export's names; the remembered lookup starts empty.
    void Assign(const TDxfNames& source);

    // Registers Item of Kind under the unique form of Name and returns that form.
    QString Add(int32_t kind, const void* item, const QString& name);
    // The registered name of Item, or Fallback for an item never registered.
    QString Get(const void* item, const QString& fallback) const;
    // The registered name of Item; null for an item never registered. The last item found is
    // remembered: entities in a row mostly share their layer.
    const QString* Find(const void* item) const {
        if (item != FLastItem || !FLastName) {
            const auto it = FNames.constFind(item);
            FLastItem = item;
            FLastName = it == FNames.cend() ? nullptr : &it.value();
        }
        return FLastName;
    }

private:
    QHash<const void*, QString> FNames;
    QHash<int32_t, QSet<QString>> FTaken;
    mutable const void* FLastItem = nullptr;
    mutable const QString* FLastName = nullptr;
};

class TDxfWriter {
public:
    // Opens a temporary file beside FileName; a file that cannot be created raises EFOpenError
    // "Cannot create file ...". Decimals is 3.
    explicit TDxfWriter(const QString& fileName);
    // Without Close the temporary file is removed and the target is left as it was.
    ~TDxfWriter();

    TDxfWriter(const TDxfWriter&) = delete;
    TDxfWriter& operator=(const TDxfWriter&) = delete;

    const QString& FileName() const { return FFileName; }
    int32_t Decimals() const { return FDecimals; }
    // 0..15 digits after the decimal point.
    void SetDecimals(int32_t value);

    void WriteString(int32_t code, const QString& s);
    void WriteInt(int32_t code, int32_t value);
    // A value that is not finite raises EConvertError: no reader could take it back.
    void WriteFloat(int32_t code, double value) {
        if (!std::isfinite(value))
            RefuseFloat();
        char* const start = Reserve(16 + DxfFloatTextMax);
        char* p = PutCode(start, code);
        p += DxfFloatText(value, FDecimals, p);
        *p++ = '\r';
        *p++ = '\n';
        FSize += p - start;
        FlushIfFull();
    }
    // Code, Code + 10 and Code + 20; Z as 0 when ExportElevation is off.
    void WritePoint(int32_t code, double x, double y, double z) {
        WriteFloat(code, x);
        WriteFloat(code + 10, y);
        WriteFloat(code + 20, ExportElevation ? z : 0.0);
    }
    void WritePoint3(int32_t code, const TVec3& p) { WritePoint(code, p.X, p.Y, p.Z); }

    // 0 SECTION, 2 Name.
    void BeginSection(const QString& name);
    // 0 ENDSEC.
    void EndSection();
    // 0 TABLE, 2 Name, 70 Count.
    void BeginTable(const QString& name, int32_t count);
    // 0 ENDTAB.
    void EndTable();
    // 0 BLOCK, 8 "0", 2 Name, 70 (1 for a name beginning with "*", else 0), base point (0, 0, 0).
    void BeginBlock(const QString& name);
    // 0 ENDBLK.
    void EndBlock();
    // 0 LAYER, 2 Name, 70 Flags, 62 Color, 6 LineTypeName.
    void WriteLayer(const QString& name, const QString& lineTypeName, int32_t color, int32_t flags);
    // 0 LTYPE, 2 Name, 70 0, 3 Description, 72 65, 73 the element count, 40 the sum of the elements'
    // absolute values, one 49 per element.
    void WriteLineType(const QString& name, const QString& description, const TDoubleArray& pattern);

    // Marks the start of an item; the buffer is not flushed until EndItem or CancelItem.
    void BeginItem();
    void EndItem();
    // Drops everything written since BeginItem.
    void CancelItem();

    // The unique names of this export's layers, line types, styles and blocks.
    TDxfNames& Names() { return FNames; }
    const TDxfNames& Names() const { return FNames; }

    // Hands a warning of the export (an entity left out) on: to DxfWarning at once, or, in a part, in
    // the part's order when the part is written to the file.
    void Warn(const QString& message);

    // The threads WriteParts would use for a run of Count items; 1 when the run is to be written on
    // the calling thread (a short run, a writer that is closed or is itself a part).
    int32_t PartThreads(int64_t count) const;
    // Writes Count items in parts of DxfPartOptions().PartItems: Format(part, first, last) writes the
    // items First..Last - 1 into Part, on one of Threads threads, the calling thread among them (Format
    // must touch nothing that another part's Format changes); the parts go to the file in order as they
    // are done, with their warnings.
    // An exception that leaves Format stops the run: the parts before it, and its part as far as it
    // got, are written (as when the items are written one by one), then the exception passes on.
    void WriteParts(int64_t count, int32_t threads,
                    const std::function<void(TDxfWriter& part, int64_t first, int64_t last)>& format);

    // Writes 0 EOF and puts the file in the target's place; a failure raises and leaves the target as
    // it was. Nothing may be written afterwards.
    void Close();

private:
    // A part: a writer into memory with Source's decimals and names.
    struct TPartTag {};
    TDxfWriter(const TDxfWriter& source, TPartTag);
    // Writes Part's bytes and warnings after everything written so far; an item Part left open stays
    // open here.
    void WritePart(TDxfWriter& part);
    // Empties a part for the next piece, keeping its buffer.
    void ResetPart();

    // Room for Size more bytes at the end of the buffer: the place to write them.
    char* Reserve(qsizetype size) {
        if (FSize + size > FCapacity)
            Grow(size);
        return FData.get() + FSize;
    }
    void Grow(qsizetype size);
    // The group code's line at P (room for 16 bytes); returns the end.
    char* PutCode(char* p, int32_t code) {
        if (FClosed)
            RefuseWrite();
        // Right-aligned in 3 characters; a longer code takes the room it needs.
        if (code < 0 || code >= 1000)
            return PutLongCode(p, code);
        p[0] = code >= 100 ? char('0' + code / 100) : ' ';
        p[1] = code >= 10 ? char('0' + code / 10 % 10) : ' ';
        p[2] = char('0' + code % 10);
        p[3] = '\r';
        p[4] = '\n';
        return p + 5;
    }
    char* PutLongCode(char* p, int32_t code);
    [[noreturn]] static void RefuseFloat();
    [[noreturn]] static void RefuseWrite();
    void Flush();
    // Starts the disk's writing of the file's bytes written since the last start, once there are
    // WriteBackSize of them.
    void StartWriteBack();
    // Flushes a full buffer outside an item.
    void FlushIfFull() {
        if (FItemStart < 0 && FSize >= FFlushAt)
            Flush();
    }

    // The buffer goes to the file whenever it holds this many bytes.
    static constexpr qsizetype FlushSize = 1 << 18;
    static constexpr qint64 WriteBackSize = qint64(1) << 22;

    QString FFileName;
    // None in a part.
    std::unique_ptr<QSaveFile> FFile;
    // The bytes not yet in the file: FSize of FCapacity used. The buffer is kept across flushes.
    std::unique_ptr<char[]> FData;
    qsizetype FSize = 0;
    qsizetype FCapacity = 0;
    // The file position up to which the disk has been asked to write.
    qint64 FWriteBackStart = 0;
    // FlushSize; a part keeps everything until it is written.
    qsizetype FFlushAt = FlushSize;
    int32_t FDecimals = 3;
    bool FClosed = false;
    // The buffer position where the open item starts; -1 outside an item.
    qsizetype FItemStart = -1;
    TDxfNames FNames;
    // The warnings of a part, not yet handed on.
    std::vector<QString> FWarnings;
};
