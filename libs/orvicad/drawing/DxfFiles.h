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
// The file is written to a temporary file beside the target and takes the target's place only when
// Close has written the end of file: a failed export leaves the previous file as it was and no partial
// file behind.
#pragma once

#include "orvicad/core/CadTypes.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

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

// Receives the warnings of a DXF export (entities left out). The default writes them to the diagnostic
// output.
std::function<void(const QString&)>& DxfWarningHandler();
void DxfWarning(const QString& message);

// The names one export gives the drawing's table items: each item's DXF form, made unique (ignoring
// case) within its kind by a suffix "_2", "_3" ... on the later of two items whose forms collide.
class TDxfNames {
public:
    // Registers Item of Kind under the unique form of Name and returns that form.
    QString Add(int32_t kind, const void* item, const QString& name);
    // The registered name of Item, or Fallback for an item never registered.
    QString Get(const void* item, const QString& fallback) const;

private:
    QHash<const void*, QString> FNames;
    QHash<int32_t, QSet<QString>> FTaken;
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
    void WriteFloat(int32_t code, double value);
    // Code, Code + 10 and Code + 20; Z as 0 when ExportElevation is off.
    void WritePoint(int32_t code, double x, double y, double z);
    void WritePoint3(int32_t code, const TVec3& p);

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

    // Writes 0 EOF and puts the file in the target's place; a failure raises and leaves the target as
    // it was. Nothing may be written afterwards.
    void Close();

private:
    void WriteCode(int32_t code);
    void Append(const char* data, qsizetype size);
    void Flush();
    // Flushes a full buffer outside an item.
    void FlushIfFull();

    QString FFileName;
    std::unique_ptr<QSaveFile> FFile;
    QByteArray FBuffer;
    int32_t FDecimals = 3;
    bool FClosed = false;
    // The buffer position where the open item starts; -1 outside an item.
    qsizetype FItemStart = -1;
    TDxfNames FNames;
};
