// The CAD library's global helpers: tolerant comparison, point and frame constructors, the normalised
// line equation, 4x4 homogeneous matrices, the project's display precisions with the slope helper,
// drawing-name validation and the message box.
#pragma once

#include "orvicad/core/CadTypes.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>

// --- process-wide display precisions of the open project (set by the project loader and its dialog)

inline int32_t CoordPrec = 3;    // decimals of coordinates
inline int32_t DistPrec = 3;     // decimals of distances and lengths
inline int32_t ElevPrec = 3;     // decimals of elevations
inline int32_t GradePrec = 1;    // decimals of grades (per mille)
inline bool RoundGrades = false; // grades come from elevations and lengths rounded to their decimals

// --- small helpers

TCadPos CadPos(double x, double y);
TVec3 Vec3(double x, double y, double z);
TVec3 PosToVec3(const TCadPos& p);
// The frame spanned by two corners in any order.
TCadFrame MakeFrame(double x1, double y1, double x2, double y2);
// The smallest / largest value; an empty list raises an assertion failure.
double MinOfExtended(std::span<const double> values);
double MaxOfExtended(std::span<const double> values);
inline double MinOfExtended(std::initializer_list<double> values) {
    return MinOfExtended(std::span<const double>(values.begin(), values.size()));
}
inline double MaxOfExtended(std::initializer_list<double> values) {
    return MaxOfExtended(std::span<const double>(values.begin(), values.size()));
}

// -1 when B - A > Eps, 1 when B - A < -Eps, otherwise 0 (a difference of exactly Eps is equal).
int32_t CompareFloat(double a, double b, double eps);
// True when both coordinates differ by less than Eps.
bool SamePos(const TCadPos& p1, const TCadPos& p2, double eps);
// Step times (Value / Step rounded to the nearest integer, halves to even).
double RoundToStep(double value, double step);
// Whether two frames overlap or touch, with a tolerance of 0.001.
bool FramesIntersect(const TCadFrame& a, const TCadFrame& b);
// max(|X|, |Y|) * sqrt(1 + (min / max)^2); 0 for (0, 0).
double Hypot(double x, double y);
// The normalised line through two distinct points (coincident points give no defined result).
TLineEq LineEquation(const TCadPos& p1, const TCadPos& p2);
// False, leaving Line untouched, when the points are closer than CadEpsilon.
bool LineEquationChecked(const TCadPos& p1, const TCadPos& p2, TLineEq& line);

// --- matrices (N from 1 to 4: the routines work on the top-left N x N part)

TMatrix4 IdentityMatrix();
TMatrix4 TranslationMatrix(double dx, double dy, double dz);
// Rotation counter-clockwise by the angle whose sine and cosine are given.
TMatrix4 RotationMatrixZ(double sinA, double cosA);
TMatrix4 ScaleMatrix(double sx, double sy, double sz);
TVector4 Vector4(double x, double y, double z);
// A x B on the N x N part; the entries outside it are zero.
TMatrix4 MultiplyMatrix(int n, const TMatrix4& a, const TMatrix4& b);
// M0 x M1 x ... x Mlast; the identity for an empty list.
TMatrix4 ComposeMatrices(std::span<const TMatrix4> matrices);
// Gaussian elimination with partial pivoting.
double Determinant(int n, const TMatrix4& m);
// The inverse through the adjugate; a determinant of exactly 0 raises ECadError "InverseMatrix: D = 0".
TMatrix4 InverseMatrix(int n, const TMatrix4& m);
// M x V with the first three rows; W of the result is 1.
TVector4 TransformVector4(const TVector4& v, const TMatrix4& m);
TVec3 TransformVec3(const TVec3& p, const TMatrix4& m);
// The bounding frame of the frame's four corners mapped by the plane part of M.
TCadFrame TransformFrame(const TCadFrame& frame, const TMatrix4& m);

// --- project helpers

// The slope Z1 -> Z2 over L in per mille; 0 when |L| <= CadEpsilon. With RoundGrades the elevations are
// first rounded to ElevPrec decimals and L to DistPrec decimals, as their fixed-notation texts show them.
double CalcSlopePromille(double z1, double z2, double l);

// A name of a drawing table item (layer, block, ...): not empty, and after upper-casing only blanks,
// '$', '*', '-', digits, Latin A-Z, '_' and Cyrillic А-Я (not Ё).
bool IsValidDwgName(const QString& name);

// --- the message box

// Icon values of the message-box flags (bits 4 to 7); the other bits choose buttons and defaults.
namespace mbflags {
constexpr uint16_t MB_ICONERROR = 0x0010;
constexpr uint16_t MB_ICONQUESTION = 0x0020;
constexpr uint16_t MB_ICONWARNING = 0x0030;
constexpr uint16_t MB_ICONINFORMATION = 0x0040;
constexpr uint16_t MB_ICONMASK = 0x00F0;
} // namespace mbflags

// Shows a message box and returns the button pressed. An empty Caption asks for the application title.
using TMessageBoxHook = std::function<int32_t(const QString& text, const QString& caption, uint16_t flags)>;
// Installs the message box (the UI does it at start-up; tests install one that answers). Returns the
// previous hook.
TMessageBoxHook SetMessageBoxHook(TMessageBoxHook hook);
// The caption for the icon of Flags: question "Пожалуйста, подтвердите", information "Информация", error
// "Ошибка", warning "Внимание"; any other icon gives the empty text (the application title).
QString MessageBoxCaption(uint16_t flags);
// Shows Text through the installed hook with the caption of its icon and returns the button pressed; with
// no hook installed the text goes to the diagnostic output and the result is 0 (no button).
int32_t ShowMessageBox(const QString& text, uint16_t flags);
