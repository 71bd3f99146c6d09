/*
 * Checks the numeric helpers, matrix functions, drawing name rule and message box wrapper against
 * results small enough to work out by hand. Exact comparison is used where the arithmetic leaves
 * no rounding error, and a tolerance where sines, roots or divisions do. Most tests only pass
 * values in and look at the result. The slope test and the message box test change settings that
 * outlive a single call, the rounding globals and the installed hook, so each puts the old state
 * back for the tests that follow.
 */
#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/CadErrors.h"

#include "support/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

using testsupport::ErrorOf;

namespace {

// Compares element by element with an absolute tolerance, for products that went through sines,
// roots or an inversion. EXPECT rather than ASSERT lets one run report every wrong cell with its
// row and column.
void ExpectMatrixNear(const TMatrix4& actual, const TMatrix4& expected, double tol = 1e-12) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(actual[i][j], expected[i][j], tol) << "row " << i << " column " << j;
}

} // namespace

TEST(CadGlobals, CompareFloatCountsADifferenceOfEpsAsEqual) {
    struct Case {
        double a, b, eps;
        int expected;
    };
    // The result is the sign of a - b once the difference exceeds eps: 1.0 against 1.0011 is off
    // by 0.0011, more than 0.001, and gives -1. With eps 0 equal values still give 0, while a
    // difference of 1e-9 already counts.
    const std::vector<Case> cases = {
        {1.0, 1.001, 0.001, 0}, {1.0, 1.0011, 0.001, -1}, {1.0011, 1.0, 0.001, 1},
        {1.001, 1.0, 0.001, 0}, {-5.0, -5.0, 0.0, 0},     {0.0, 1e-9, 0.0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareFloat(c.a, c.b, c.eps), c.expected) << c.a << " vs " << c.b;
}

TEST(CadGlobals, SamePosIsStrict) {
    // Both coordinates are off by 0.0009, so the straight distance is about 0.00127, more than the
    // tolerance. The points still match because each axis is compared on its own.
    EXPECT_TRUE(SamePos(CadPos(1, 2), CadPos(1.0009, 1.9991), 0.001));
    EXPECT_FALSE(SamePos(CadPos(1, 2), CadPos(1.002, 2), 0.001));
    // The difference must be less than the tolerance, so with tolerance 0 even a point and itself
    // do not match. CompareFloat differs here: it takes 0 against 0 as equal.
    EXPECT_FALSE(SamePos(CadPos(0, 0), CadPos(0, 0), 0.0));
}

TEST(CadGlobals, ConstructorsAndExtremes) {
    // The corners may come in any order: X values 3 and -2 become Left -2 and Right 3, Y values -1
    // and 5 become Bottom -1 and Top 5.
    EXPECT_EQ(MakeFrame(3, -1, -2, 5), (TCadFrame{-2, -1, 3, 5}));
    EXPECT_EQ(PosToVec3(CadPos(1, 2)), (TVec3{1, 2, 0}));
    EXPECT_EQ(MinOfExtended({4.0}), 4.0);
    EXPECT_EQ(MinOfExtended({3.0, -1.0, 7.0}), -1.0);
    EXPECT_EQ(MaxOfExtended({3.0, -1.0, 7.0}), 7.0);
    // An empty list has no largest value, so the call asserts instead of returning a made-up
    // number.
    EXPECT_THROW(MaxOfExtended(std::span<const double>()), EAssertionFailed);
}

TEST(CadGlobals, RoundToStepRoundsHalvesToEven) {
    // The value is counted in steps, rounded, then scaled back: 7.3 / 0.5 = 14.6, which goes to 15
    // steps, or 7.5.
    EXPECT_DOUBLE_EQ(RoundToStep(7.3, 0.5), 7.5);
    EXPECT_DOUBLE_EQ(RoundToStep(2.5, 1.0), 2.0);
    EXPECT_DOUBLE_EQ(RoundToStep(3.5, 1.0), 4.0);
    EXPECT_DOUBLE_EQ(RoundToStep(-2.5, 1.0), -2.0);
    // 125 / 50 = 2.5 steps is a tie and goes to the even 2, hence 100 and not 150.
    EXPECT_DOUBLE_EQ(RoundToStep(125, 50), 100);
}

TEST(CadGlobals, FramesIntersectWithinTheTolerance) {
    const TCadFrame unit{0, 0, 1, 1};
    // No tolerance is passed, so the built-in one applies: a gap of 0.0005 still counts as
    // touching, a gap of 0.002 does not.
    EXPECT_TRUE(FramesIntersect(unit, TCadFrame{1.0005, 0, 2, 1}));
    EXPECT_FALSE(FramesIntersect(unit, TCadFrame{1.002, 0, 2, 1}));
    EXPECT_TRUE(FramesIntersect(unit, TCadFrame{-1, 1, 0, 2})); // corners touch
    EXPECT_FALSE(FramesIntersect(unit, TCadFrame{0, -2, 1, -0.002}));
    EXPECT_TRUE(FramesIntersect(unit, TCadFrame{0.2, 0.2, 0.3, 0.3}));
}

TEST(CadGlobals, LineEquationGivesSignedDistancePositiveOnTheRight) {
    const TLineEq line = LineEquation(CadPos(0, 0), CadPos(10, 0));
    // A and B form a unit normal, which is what makes A * x + B * y + C a true distance and not
    // just a side test.
    EXPECT_NEAR(line.A * line.A + line.B * line.B, 1.0, 1e-15);
    EXPECT_NEAR(line.A * 5 + line.B * -3 + line.C, 3.0, 1e-12); // below the rightward line: right side
    EXPECT_NEAR(line.A * 5 + line.B * 2 + line.C, -2.0, 1e-12);

    // The direction is (3, 4) with length 5, so A = 4 / 5 and B = -3 / 5. C is then -0.2, and the
    // end point gives 3.2 - 3 - 0.2 = 0.
    const TLineEq slanted = LineEquation(CadPos(1, 1), CadPos(4, 5));
    EXPECT_NEAR(slanted.A, 0.8, 1e-15);
    EXPECT_NEAR(slanted.B, -0.6, 1e-15);
    EXPECT_NEAR(slanted.A * 4 + slanted.B * 5 + slanted.C, 0.0, 1e-12);

    TLineEq untouched{7, 8, 9};
    // Points 0.0005 apart on each axis are too close to define a direction. The call reports false
    // and leaves the caller's equation as it was.
    EXPECT_FALSE(LineEquationChecked(CadPos(1, 1), CadPos(1.0005, 1.0005), untouched));
    EXPECT_EQ(untouched.A, 7);
    EXPECT_TRUE(LineEquationChecked(CadPos(1, 1), CadPos(4, 5), untouched));
    EXPECT_NEAR(untouched.A, 0.8, 1e-15);
}

TEST(CadGlobals, HypotFollowsTheScaledForm) {
    EXPECT_EQ(Hypot(0, 0), 0.0);
    EXPECT_DOUBLE_EQ(Hypot(3, -4), 5.0);
    // Squaring 1e200 directly would overflow to infinity, so the larger side has to be factored
    // out before squaring.
    EXPECT_DOUBLE_EQ(Hypot(1e200, 1e200), std::sqrt(2.0) * 1e200);
}

TEST(CadGlobals, MatrixConstructorsAndProducts) {
    const TMatrix4 t = TranslationMatrix(1, 2, 3);
    const TMatrix4 s = ScaleMatrix(2, 3, 4);
    // The right-hand matrix acts first: (1, 1, 1) scales to (2, 3, 4) and moves to (3, 5, 7).
    // Swapping the factors would scale the shift as well.
    const TVec3 p = TransformVec3(TVec3{1, 1, 1}, MultiplyMatrix(4, t, s)); // scale first, then move
    EXPECT_EQ(p, (TVec3{3, 5, 7}));

    // RotationMatrixZ takes the sine, then the cosine. The last matrix in the chain acts first:
    // (1, 0, 0) turns to (0, 1, 0), scales to (0, 3, 0) and moves to (1, 5, 3).
    const std::vector<TMatrix4> chain = {t, s, RotationMatrixZ(1, 0)};
    const TVec3 q = TransformVec3(TVec3{1, 0, 0}, ComposeMatrices(chain)); // rotate 90°, scale, move
    EXPECT_NEAR(q.X, 1, 1e-15);
    EXPECT_NEAR(q.Y, 5, 1e-15);
    EXPECT_NEAR(q.Z, 3, 1e-15);
    ExpectMatrixNear(ComposeMatrices({}), IdentityMatrix());

    const TMatrix4 m3 = MultiplyMatrix(3, s, s);
    EXPECT_EQ(m3[2][2], 16);
    EXPECT_EQ(m3[3][3], 0); // outside the 3 x 3 part
    EXPECT_EQ(TransformVector4(Vector4(1, 2, 3), t), (TVector4{2, 4, 6, 1}));
}

TEST(CadGlobals, DeterminantAndInverse) {
    TMatrix4 m = IdentityMatrix();
    m[0] = {0, 2, 1, 0};
    m[1] = {1, 0, 0, 0};
    m[2] = {3, 1, 4, 0};
    m[3] = {0, 0, 0, 2};
    // Rows 0 and 1 swap during pivoting: det = 2 * det3 with det3 = -(2*4 - 1*1) = -7.
    EXPECT_NEAR(Determinant(4, m), -14, 1e-12);
    // Size 3 reads only the upper left block, so the 2 in the last corner no longer doubles the
    // result.
    EXPECT_NEAR(Determinant(3, m), -7, 1e-12);
    ExpectMatrixNear(MultiplyMatrix(4, m, InverseMatrix(4, m)), IdentityMatrix());

    const double s30 = std::sin(std::numbers::pi / 6), c30 = std::cos(std::numbers::pi / 6);
    ExpectMatrixNear(InverseMatrix(4, RotationMatrixZ(s30, c30)), RotationMatrixZ(-s30, c30));

    TMatrix4 twoEqualRows = IdentityMatrix();
    twoEqualRows[1] = twoEqualRows[0] = {1, 2, 3, 4};
    // Elimination cancels equal rows to exactly 0, so no tolerance is needed, and the inverse
    // refuses such a matrix with an error.
    EXPECT_EQ(Determinant(4, twoEqualRows), 0.0);
    EXPECT_EQ(ErrorOf([&] { InverseMatrix(4, twoEqualRows); }), "InverseMatrix: D = 0");
    EXPECT_THROW(InverseMatrix(4, twoEqualRows), ECadError);
    EXPECT_THROW(Determinant(5, m), EAssertionFailed);
}

TEST(CadGlobals, TransformFrameBoundsTheMappedCorners) {
    const double r = std::sqrt(0.5);
    // Turned by 45 degrees, the corners land at (0, 0), (2r, 2r), (r, 3r) and (-r, r) before the
    // move. The frame spans their extremes, and the Z shift of 99 has no effect on it.
    const TCadFrame f = TransformFrame(
        TCadFrame{0, 0, 2, 1},
        ComposeMatrices(std::vector<TMatrix4>{TranslationMatrix(10, 20, 99), RotationMatrixZ(r, r)}));
    EXPECT_NEAR(f.Left, 10 - r, 1e-12);
    EXPECT_NEAR(f.Right, 10 + 2 * r, 1e-12);
    EXPECT_NEAR(f.Bottom, 20, 1e-12);
    EXPECT_NEAR(f.Top, 20 + 3 * r, 1e-12);
}

TEST(CadGlobals, SlopeRoundsElevationsAndLengthWhenAsked) {
    // Copies the globals on construction and writes them back in its destructor, so they are
    // restored however the test ends.
    struct Saved {
        int32_t elev = ElevPrec, dist = DistPrec;
        bool round = RoundGrades;
        ~Saved() {
            ElevPrec = elev;
            DistPrec = dist;
            RoundGrades = round;
        }
    } saved;
    RoundGrades = false;
    // Lengths this close to zero give slope 0 instead of a huge quotient; -0.001 is still inside
    // that limit.
    EXPECT_EQ(CalcSlopePromille(10, 12, 0.0005), 0.0);
    EXPECT_EQ(CalcSlopePromille(10, 12, -0.001), 0.0);
    EXPECT_NEAR(CalcSlopePromille(10.0004, 10.0016, 1), 1.2, 1e-9);
    EXPECT_NEAR(CalcSlopePromille(10, 9, -4), 250, 1e-9);

    RoundGrades = true;
    ElevPrec = 3;
    DistPrec = 3;
    // At three decimals the elevations become 10.000 and 10.002, so the slope is 2 and not the 1.2
    // found without rounding.
    EXPECT_NEAR(CalcSlopePromille(10.0004, 10.0016, 1), 2.0, 1e-9);
    DistPrec = 0;
    EXPECT_NEAR(CalcSlopePromille(10, 11, 2.6), 1000.0 / 3, 1e-9); // the length shows as 3
    EXPECT_EQ(CalcSlopePromille(10, 11, 0.4), 0.0);                // the length shows as 0
}

TEST(CadGlobals, DrawingNames) {
    struct Case {
        QString name;
        bool valid;
    };
    // Cyrillic letters pass, but Ё and ё do not: they lie outside the continuous run of codes from
    // А to я. The empty name, the dot, the tab and other accented letters are refused too.
    const std::vector<Case> cases = {
        {QStringLiteral("слой-1"), true}, {QStringLiteral("LAYER_$* 0"), true},
        {QStringLiteral("Ось"), true},    {QString(), false},
        {QStringLiteral("A.B"), false},   {QStringLiteral("ЁЛКА"), false},
        {QStringLiteral("ёлка"), false},  {QStringLiteral("é"), false},
        {QStringLiteral("ß"), false},     {QStringLiteral("a\tb"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidDwgName(c.name), c.valid) << c.name.toStdString();
}

TEST(CadGlobals, MessageBoxCaptionsFollowTheIcon) {
    using namespace mbflags;
    struct Call {
        QString text, caption;
        uint16_t flags;
    };
    std::vector<Call> calls;
    // The hook stands in for the dialog and its 6 comes back as the user's answer. It holds a
    // reference to calls, so it must be removed before that vector goes away.
    const TMessageBoxHook previous =
        SetMessageBoxHook([&](const QString& text, const QString& caption, uint16_t flags) {
            calls.push_back({text, caption, flags});
            return 6;
        });
    EXPECT_EQ(ShowMessageBox(QStringLiteral("Сохранить?"), MB_ICONWARNING | 0x0004), 6);
    ShowMessageBox(QStringLiteral("q"), MB_ICONQUESTION);
    ShowMessageBox(QStringLiteral("i"), MB_ICONINFORMATION);
    ShowMessageBox(QStringLiteral("e"), MB_ICONERROR | 0x0001);
    ShowMessageBox(QStringLiteral("t"), 0x0050);
    SetMessageBoxHook(previous);

    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].text, QStringLiteral("Сохранить?"));
    EXPECT_EQ(calls[0].caption, QStringLiteral("Внимание"));
    EXPECT_EQ(calls[0].flags, MB_ICONWARNING | 0x0004);
    EXPECT_EQ(calls[1].caption, QStringLiteral("Пожалуйста, подтвердите"));
    EXPECT_EQ(calls[2].caption, QStringLiteral("Информация"));
    EXPECT_EQ(calls[3].caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(calls[3].flags, MB_ICONERROR | 0x0001);
    EXPECT_EQ(calls[4].caption, QString()); // the application title
}
