// The SHP font compiler: reads the text form of a shape font (a "*UNIFONT" Unicode font or a "*0" font in
// the ANSI code page) and fills a TCadFont with one TShape per character.
//
// File layout: comment lines (";") and empty lines, the header line, the line of the font's sizes (its
// first field is the capital height), then shape definitions: a line "*<number>,<byte count>[,<name>]"
// followed by byte lines of comma-separated values, parentheses ignored. A number whose first digit is
// 0 is hexadecimal, any other decimal; hexadecimal digits are upper case. A definition ends when it holds
// its byte count of values or after a line ending in the value 0.
#pragma once

#include "orvicad/core/CadTypes.h"
#include "orvicad/core/OrvicadObject.h"
#include "orvicad/core/PosArray.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;
class TCadFont;
class TShape;
class TShapePointArray;

// One shape definition as read.
class TQocShapeCompilerData : public TProtectedObject {
public:
    TQocShapeCompilerData();
    int32_t Code = -1;
    QString Name;
    // The byte values in file order, each a signed integer.
    std::unique_ptr<TIntegerArray> Bytes;
};

class TShpCompiler : public TProtectedObject {
public:
    TShpCompiler();
    ~TShpCompiler() override;

    // Clears Font and compiles the file into it. A file that cannot be opened leaves the font empty.
    // Errors (ECadError with the file's fault) end the compilation; the font keeps what was made before.
    // Running the shapes, subshapes included each time they are called, may take at most 262144 values
    // plus 64 for each value the file holds, and one shape at most 8192 of them; beyond that the file is
    // damaged ("Структура Shp файла повреждена.").
    void Compile(TCadFont& font, const QString& fileName);
    // True for a "*UNIFONT" file (after Compile).
    bool Unicode() const { return FUnicode; }

    // --- text operations
    // Cuts the text at every separator; two separators in a row give an empty part, the rest after the
    // last separator (possibly empty) is the last part.
    static QStringList SplitText(const QString& text, QChar separator);
    // Trims blanks, then removes every leading and trailing occurrence of Ch.
    static QString StripChar(const QString& text, QChar ch);
    // "0".."9" and "A".."F"; anything else raises ECadError "Структура Shp файла повреждена.".
    static int32_t HexDigit(QChar ch);
    // An optional sign, then digits: base 16 when the first digit is 0, else base 10 ("012" is 18, "12"
    // is 12, "-010" is -16). Empty text, a bad digit or a value beyond 32 bits raises the HexDigit error.
    static int32_t ParseNumber(const QString& text);
    // The byte Code (0..255) of the ANSI code page as a UTF-16 code; a space when the byte has no
    // character.
    static int32_t AnsiToUnicode(int32_t code);

private:
    // Reads one definition (or skips a line that is not one).
    void ReadShape();
    // Runs a definition from the start state into a new shape of its code.
    void Execute(TQocShapeCompilerData& data);
    // Runs the values of a definition with the current state (subshapes nest here).
    void Run(const TQocShapeCompilerData& data);
    // The first definition with that code, or none.
    const TQocShapeCompilerData* FindShape(int32_t code) const;
    bool ReadLine(QString& line);

    void Vector(double dx, double dy);
    void VectorByte(int32_t value);
    void Arc(double radius, double startAngle, double endAngle);
    void BulgeArc(double dx, double dy, double bulge);
    // The polyline being drawn, started at the current position when there is none.
    TShapePointArray* CurrentPolyline();
    void SetLastBulge(double bulge);

    bool FSkip = false;
    bool FPenDown = true;
    double FScale = 1.0;
    std::unique_ptr<TPosArray> FPointStack;
    TCadPos FPosition;
    bool FUnicode = false;
    std::vector<std::unique_ptr<TQocShapeCompilerData>> FShapes;
    QHash<int32_t, int32_t> FFirstByCode;
    TShapePointArray* FPolyline = nullptr;
    TShape* FTarget = nullptr;
    QIODevice* FSource = nullptr;
    // The definitions being run, outermost first: a subshape that leads back to one of them is refused.
    std::vector<const TQocShapeCompilerData*> FRunning;
    // The values the shapes may still run through (see Compile).
    int64_t FRunBudget = 0;
    int64_t FShapeRunBudget = 0;
};
