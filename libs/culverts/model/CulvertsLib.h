// The culvert model's classification codes with their texts, the station text, and small routines the
// whole model shares.
//
// Files store the codes; frames show the texts, and constructions hand out their permitted values as
// lists of these texts, which are compared literally. Text to code compares without regard to case
// (the first matching row wins) and raises the kind's message for any other text; code to text gives
// the empty text for a code outside the table and never fails.
#pragma once

#include "culverts/model/CulvertsTypes.h"
#include "orvicad/core/CadTypes.h"

#include <QString>
#include <cstdint>

// Foundation (basis) type 0..6.
int32_t StrToBasisType(const QString& text);
QString BasisTypeToStr(int32_t code);

// Head type: plain heads 0 "Нормальный", 1 "Повышенный"; with the corrugated flag the six end types of
// corrugated pipes 0..5. Text to code knows both readings, so "Нормальный" and the first end type are
// both 0: what a code means depends on the construction.
int32_t StrToHeadType(const QString& text);
QString HeadTypeToStr(int32_t code, bool corrugated);

// Flow regime (passing) 0..2.
int32_t StrToPassing(const QString& text);
QString PassingToStr(int32_t code);

// Soil under the pipe (ground type) 0..2 and its default camber coefficient (80, 50, 40); another code
// raises the soil's message.
int32_t StrToGroundType(const QString& text);
QString GroundTypeToStr(int32_t code);
int32_t GroundTypeToCamberCoef(int32_t code);

// Pitching type -1..3. Text to code also takes the entries of the combined pitching box ("Все плитами
// ГП", "Каменная наброска (русло)", ...); code to text gives the zone's own text.
int32_t StrToPitchingType(const QString& text);
QString PitchingTypeToStr(int32_t code);

// Soil cohesion 0..1. The text of 1 begins with the Latin capital C.
int32_t StrToCohesion(const QString& text);
QString CohesionToStr(int32_t code);

// Station text: kilometres, "+", metres. Parsing takes the text before the first "+" as the kilometre
// and the text after it as metres with "." or "," as the decimal separator, up to the first blank (no
// "+": the whole text is the kilometre, metres 0); the range of the metres is not checked. Formatting
// refuses metres outside [0, 100) and writes them with two decimals; metres that round up to 100.00
// carry into the next kilometre ("13+0.00", never "12+100.00"). Failures raise "Неверно задан пикет".
TPicket ParsePicket(const QString& text);
QString FormatPicket(const TPicket& picket);
TPicket MakePicket(int32_t km, double m);

TCadPos MakePoint2D(double x, double y);
void MakePoint2D(TCadPos& point, double x, double y);

// A folder path with the path delimiter "/" appended, unless it is empty or already ends in "/" or "\".
QString IncludePathDelimiterW(const QString& path);

// The segment of IntersectDirectedLines: two points in a row.
struct TSegment2D {
    TCadPos P1;
    TCadPos P2;
};

// Intersects the line through the segment's points with the line through (X0, Y0) of slope K. When the
// lines are parallel within the absolute threshold |D| <= 0.001 (D = dY - dX * K) the result is false
// and Point is left as it was.
bool IntersectDirectedLines(const TSegment2D& segment, TCadPos& point, double k, double x0, double y0);

// The size at the end of a precast block mark: the number after the last "X", "x" or Cyrillic "Х",
// "х" (the whole text when there is none), blanks around it dropped; 0 for an empty or blank text. A
// text that is no number raises the conversion error.
double ParseBlockSize(const QString& text);

// The record-structure text of a table description file: its [Fields] entries in parentheses, joined
// by "," and ended by ";". A missing file raises the description reader's error naming the file, and so
// does a file without fields ("Count" 0 or less).
QString ReadTableFields(const QString& fileName);

// 0 -> 1, 1 -> 0: the value becomes (value + 1) mod 2.
void ToggleBit(int32_t& value);
