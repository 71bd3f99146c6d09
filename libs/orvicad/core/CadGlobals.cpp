/*
 * Plane geometry, matrix arithmetic, slope rounding and a replaceable message box for the CAD
 * code. Matrices have 4x4 storage and act on column vectors, so translation sits in the last
 * column; a smaller order uses the upper left corner. Elimination in Determinant also supplies the
 * cofactors for InverseMatrix. The geometry works on its arguments alone, while CalcSlopePromille
 * also reads the rounding settings, and message boxes go through one hook shared by the whole
 * process.
 */
#include "orvicad/core/CadGlobals.h"

#include "orvicad/core/CadErrors.h"
#include "orvicad/core/OrvicadMessages.h"
#include "qfc/SysUtils.h"

#include <QDebug>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The lower bound differs by caller: Determinant admits order 0, which InverseMatrix needs for the
// empty minor of a 1x1 matrix.
void CheckOrder(int n, int lowest) {
    if (n < lowest || n > 4)
        throw EAssertionFailed(orvicadmsg::MatrixOrder());
}

TMatrix4 ZeroMatrix() {
    TMatrix4 m;
    for (auto& row : m)
        row.fill(0.0);
    return m;
}

// The value as its fixed-notation text with the given decimals shows it.
double RoundAsShown(double value, int32_t decimals) {
    return StrToFloat(Format(QStringLiteral("%.*f"), {decimals, value}));
}

// A function-local static is constructed on first use, so the hook can be set even during the
// static initialization of another source file.
TMessageBoxHook& MessageBoxHook() {
    static TMessageBoxHook hook;
    return hook;
}

} // namespace

TCadPos CadPos(double x, double y) {
    return TCadPos{x, y};
}

TVec3 Vec3(double x, double y, double z) {
    return TVec3{x, y, z};
}

TVec3 PosToVec3(const TCadPos& p) {
    return TVec3{p.X, p.Y, 0.0};
}

TCadFrame MakeFrame(double x1, double y1, double x2, double y2) {
    return TCadFrame{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// An empty list has no minimum and raises EAssertionFailed. A NaN in first place stays the result,
// while a later NaN is passed over, because comparisons with it are false.
double MinOfExtended(std::span<const double> values) {
    if (values.empty())
        throw EAssertionFailed(orvicadmsg::EmptyValueList());
    double result = values[0];
    for (double v : values.subspan(1))
        if (v < result)
            result = v;
    return result;
}

double MaxOfExtended(std::span<const double> values) {
    if (values.empty())
        throw EAssertionFailed(orvicadmsg::EmptyValueList());
    double result = values[0];
    for (double v : values.subspan(1))
        if (v > result)
            result = v;
    return result;
}

// Gives -1 when a is the smaller, 1 when it is the larger. A difference of exactly eps still
// counts as equal, unlike in SamePos, where the comparison is strict.
int32_t CompareFloat(double a, double b, double eps) {
    const double d = b - a;
    if (d > eps)
        return -1;
    if (d < -eps)
        return 1;
    return 0;
}

bool SamePos(const TCadPos& p1, const TCadPos& p2, double eps) {
    return std::fabs(p1.X - p2.X) < eps && std::fabs(p1.Y - p2.Y) < eps;
}

// With step 2, the value 5 gives 2.5, rounded to 2 and so 4, while 7 gives 3.5, rounded to 4 and
// so 8.
double RoundToStep(double value, double step) {
    // nearbyint rounds in the default mode: to nearest, halves to even.
    return step * std::nearbyint(value / step);
}

bool FramesIntersect(const TCadFrame& a, const TCadFrame& b) {
    constexpr double tol = 0.001;
    return !(b.Left - tol > a.Right || b.Right + tol < a.Left || b.Bottom - tol > a.Top ||
             b.Top + tol < a.Bottom);
}

// Dividing by the larger side keeps the squares from overflowing. For 3 and 4, r is 0.75 and the
// result 4 * 1.25 = 5.
double Hypot(double x, double y) {
    double ax = std::fabs(x);
    double ay = std::fabs(y);
    if (ax < ay)
        std::swap(ax, ay);
    if (ax == 0.0)
        return 0.0;
    const double r = ay / ax;
    return ax * std::sqrt(1.0 + r * r);
}

// The coefficients are divided by the length, so a*x + b*y + c is the signed distance from the
// line, positive to the right of the direction p1 to p2. For (0,0) to (10,0) they are 0, -1, 0,
// and the point (0,5) yields -5. The points must differ, since the length is the divisor;
// LineEquationChecked tests that first.
TLineEq LineEquation(const TCadPos& p1, const TCadPos& p2) {
    const double dx = p2.X - p1.X;
    const double dy = p2.Y - p1.Y;
    const double l = Hypot(dx, dy);
    return TLineEq{dy / l, -dx / l, (dx * p1.Y - dy * p1.X) / l};
}

// On false, line keeps its former value.
bool LineEquationChecked(const TCadPos& p1, const TCadPos& p2, TLineEq& line) {
    const double dx = p2.X - p1.X;
    const double dy = p2.Y - p1.Y;
    if (std::sqrt(dx * dx + dy * dy) < CadEpsilon)
        return false;
    line = LineEquation(p1, p2);
    return true;
}

TMatrix4 IdentityMatrix() {
    TMatrix4 m = ZeroMatrix();
    for (int i = 0; i < 4; ++i)
        m[i][i] = 1.0;
    return m;
}

TMatrix4 TranslationMatrix(double dx, double dy, double dz) {
    TMatrix4 m = IdentityMatrix();
    m[0][3] = dx;
    m[1][3] = dy;
    m[2][3] = dz;
    return m;
}

// A positive angle turns the X axis towards the Y axis: (1,0) goes to (cosA, sinA).
TMatrix4 RotationMatrixZ(double sinA, double cosA) {
    TMatrix4 m = IdentityMatrix();
    m[0][0] = cosA;
    m[0][1] = -sinA;
    m[1][0] = sinA;
    m[1][1] = cosA;
    return m;
}

TMatrix4 ScaleMatrix(double sx, double sy, double sz) {
    TMatrix4 m = IdentityMatrix();
    m[0][0] = sx;
    m[1][1] = sy;
    m[2][2] = sz;
    return m;
}

TVector4 Vector4(double x, double y, double z) {
    return TVector4{x, y, z, 1.0};
}

// For column vectors the product applies b first, then a. Elements outside the n x n corner come
// out as zero, not as identity.
TMatrix4 MultiplyMatrix(int n, const TMatrix4& a, const TMatrix4& b) {
    CheckOrder(n, 1);
    TMatrix4 c = ZeroMatrix();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double sum = 0.0;
            for (int k = 0; k < n; ++k)
                sum += a[i][k] * b[k][j];
            c[i][j] = sum;
        }
    return c;
}

// The last matrix acts on a point first. A translation by 10 followed in the list by a scale of 2
// takes x = 1 to 2 and then to 12. An empty list leaves points unchanged.
TMatrix4 ComposeMatrices(std::span<const TMatrix4> matrices) {
    if (matrices.empty())
        return IdentityMatrix();
    TMatrix4 r = matrices[0];
    for (const TMatrix4& m : matrices.subspan(1))
        r = MultiplyMatrix(4, r, m);
    return r;
}

// Gaussian elimination on a copy, taking the largest remaining element of each column as pivot to
// limit rounding errors. For order 0 no loop runs and the result is 1.
double Determinant(int n, const TMatrix4& source) {
    CheckOrder(n, 0);
    TMatrix4 m = source;
    double sign = 1.0;
    for (int i = 0; i < n - 1; ++i) {
        int p = i;
        for (int r = i + 1; r < n; ++r)
            if (std::fabs(m[r][i]) > std::fabs(m[p][i]))
                p = r;
        // The largest candidate being zero means the whole rest of the column is zero, so the
        // matrix is singular; this also keeps the division below from a zero pivot.
        if (m[p][i] == 0.0)
            return 0.0;
        if (p != i) {
            // Columns left of i are already eliminated in both rows, so the swap can start at i.
            // Each swap reverses the sign of the determinant.
            for (int c = i; c < n; ++c)
                std::swap(m[p][c], m[i][c]);
            sign = -sign;
        }
        for (int k = i + 1; k < n; ++k) {
            const double f = m[k][i] / m[i][i];
            m[k][i] = 0.0;
            for (int l = i + 1; l < n; ++l)
                m[k][l] -= f * m[i][l];
        }
    }
    double result = sign;
    for (int i = 0; i < n; ++i)
        result *= m[i][i];
    return result;
}

TMatrix4 InverseMatrix(int n, const TMatrix4& m) {
    CheckOrder(n, 1);
    const double d = Determinant(n, m);
    if (d == 0.0)
        throw ECadError(orvicadmsg::InverseMatrixZero());
    TMatrix4 r = ZeroMatrix();
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col) {
            // The minor without row Col and column Row (the transposed cofactor).
            TMatrix4 minor = ZeroMatrix();
            int mi = 0;
            for (int i = 0; i < n; ++i) {
                if (i == col)
                    continue;
                int mj = 0;
                for (int j = 0; j < n; ++j) {
                    if (j == row)
                        continue;
                    minor[mi][mj++] = m[i][j];
                }
                ++mi;
            }
            const double cofactor = Determinant(n - 1, minor);
            r[row][col] = ((row + col) % 2 == 0 ? cofactor : -cofactor) / d;
        }
    return r;
}

// Treats the point as having a fourth coordinate of 1 whatever v[3] holds, and ignores the bottom
// row of m, so only affine matrices are applied in full.
TVector4 TransformVector4(const TVector4& v, const TMatrix4& m) {
    TVector4 r;
    for (int i = 0; i < 3; ++i)
        r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2] + m[i][3];
    r[3] = 1.0;
    return r;
}

TVec3 TransformVec3(const TVec3& p, const TMatrix4& m) {
    const TVector4 r = TransformVector4(Vector4(p.X, p.Y, p.Z), m);
    return TVec3{r[0], r[1], r[2]};
}

// All four corners are transformed because a rotation can make any of them an extreme; the result
// is the axis-parallel box around them. The corners are taken at z = 0.
TCadFrame TransformFrame(const TCadFrame& frame, const TMatrix4& m) {
    const TCadPos corners[4] = {{frame.Left, frame.Bottom},
                                {frame.Right, frame.Bottom},
                                {frame.Right, frame.Top},
                                {frame.Left, frame.Top}};
    TCadFrame result;
    for (int i = 0; i < 4; ++i) {
        const double x = m[0][0] * corners[i].X + m[0][1] * corners[i].Y + m[0][3];
        const double y = m[1][0] * corners[i].X + m[1][1] * corners[i].Y + m[1][3];
        if (i == 0) {
            result = TCadFrame{x, y, x, y};
            continue;
        }
        result.Left = std::min(result.Left, x);
        result.Right = std::max(result.Right, x);
        result.Bottom = std::min(result.Bottom, y);
        result.Top = std::max(result.Top, y);
    }
    return result;
}

double CalcSlopePromille(double z1, double z2, double l) {
    // Rounding the inputs first makes the slope agree with the elevations and distance as they are
    // displayed.
    if (RoundGrades) {
        z1 = RoundAsShown(z1, ElevPrec);
        z2 = RoundAsShown(z2, ElevPrec);
        l = RoundAsShown(l, DistPrec);
    }
    // Tested after the rounding, since a short length may have become 0. Otherwise elevations 100
    // and 100.5 over 25 give 0.5 * 1000 / 25 = 20.
    if (std::fabs(l) <= CadEpsilon)
        return 0.0;
    return (z2 - z1) * 1000.0 / l;
}

// The letters U+0401 and U+0451 lie outside the Cyrillic range tested here, so a name containing
// either is refused, as is an empty name.
bool IsValidDwgName(const QString& name) {
    if (name.isEmpty())
        return false;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        // Lower-case Latin and Cyrillic letters become their allowed capitals; every other character of
        // the ANSI code page keeps or changes case into a character outside the allowed set.
        const bool allowed = u == u' ' || u == u'$' || u == u'*' || u == u'-' || u == u'_' ||
                             (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') ||
                             (u >= u'a' && u <= u'z') || (u >= 0x0410 && u <= 0x044F); // А..Я and а..я
        if (!allowed)
            return false;
    }
    return true;
}

// Returns the previous hook, so a caller can put it back later. An empty hook makes ShowMessageBox
// log instead.
TMessageBoxHook SetMessageBoxHook(TMessageBoxHook hook) {
    return std::exchange(MessageBoxHook(), std::move(hook));
}

QString MessageBoxCaption(uint16_t flags) {
    switch (flags & mbflags::MB_ICONMASK) {
    case mbflags::MB_ICONQUESTION:
        return orvicadmsg::CaptionQuestion();
    case mbflags::MB_ICONINFORMATION:
        return orvicadmsg::CaptionInformation();
    case mbflags::MB_ICONERROR:
        return orvicadmsg::CaptionError();
    case mbflags::MB_ICONWARNING:
        return orvicadmsg::CaptionWarning();
    default:
        return QString();
    }
}

// Without a hook the text goes to the warning log and the answer is 0, so callers must be able to
// handle 0.
int32_t ShowMessageBox(const QString& text, uint16_t flags) {
    const TMessageBoxHook& hook = MessageBoxHook();
    if (!hook) {
        qWarning().noquote() << text;
        return 0;
    }
    // A copy, so that a hook that replaces itself while it runs stays alive until it returns.
    const TMessageBoxHook current = hook;
    return current(text, MessageBoxCaption(flags), flags);
}
