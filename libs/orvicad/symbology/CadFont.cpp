/*
 * Keeps the shapes of a stroke font in a table indexed by UTF-16 code and lays text out with them.
 * Measuring and drawing look up each code unit of the text and put a fallback shape, chosen when
 * first needed, in place of a missing one. Drawing finds the aligned origin, sets the pen's matrix
 * and sends each polyline at the scale and offset left by the characters before it. The fallback
 * points into the table, so replacing or clearing shapes has to reset it.
 */
#include "orvicad/symbology/CadFont.h"

#include "orvicad/core/CadErrors.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/core/OrvicadMessages.h"
#include "orvicad/symbology/QocShpCompiler.h"
#include "qfc/CodePage.h"
#include "qfc/QfcUtils.h"

#include <QFileInfo>
#include <cmath>
#include <numbers>

// --- TShapePointArray

TShapePointArray::TShapePointArray() : TArray(int32_t(sizeof(TShapePoint)), nullptr) {}

int32_t TShapePointArray::AddPoint(const TShapePoint& p) {
    return Add(&p);
}

TShapePoint TShapePointArray::GetPoint(int32_t index) const {
    TShapePoint p;
    GetRecord(index, &p);
    return p;
}

void TShapePointArray::SetPoint(int32_t index, const TShapePoint& p) {
    SetRecord(index, &p);
}

// --- TShape

TShapePointArray* TShape::AddPolyline() {
    FPolylines.push_back(std::make_unique<TShapePointArray>());
    return FPolylines.back().get();
}

TShapePointArray* TShape::GetPolyline(int32_t index) const {
    if (index < 0 || index >= PolylineCount())
        throw EListError(ListIndexError(index));
    return FPolylines[size_t(index)].get();
}

void TShape::SetEnd(double advanceX, double advanceY, double endScale) {
    FAdvanceX = advanceX;
    FAdvanceY = advanceY;
    FEndScale = endScale;
}

// --- TCadFont

void TCadFont::LoadFromFile(const QString& fileName) {
    if (!QFileInfo(fileName).isFile())
        throw ECadError(orvicadmsg::ShpFileMissing());
    TShpCompiler compiler;
    compiler.Compile(*this, fileName);
}

void TCadFont::Clear() {
    FFallback = nullptr;
    FShapes.clear();
}

// Grows the table up to the code and leaves the slots between null: code 65 in an empty font gives
// a Count of 66 with 65 null slots. The font owns the returned shape, which stays valid until its
// code is added again or the font is cleared.
TShape* TCadFont::AddShape(int32_t code) {
    if (code < 0 || code > 0xFFFF)
        RaiseInternalError(orvicadmsg::ShpStructure());
    if (size_t(code) >= FShapes.size())
        FShapes.resize(size_t(code) + 1);
    // The shape about to be replaced may be the fallback, and the pointer would dangle. The next
    // text chooses again.
    if (FShapes[size_t(code)].get() == FFallback)
        FFallback = nullptr;
    FShapes[size_t(code)] = std::make_unique<TShape>();
    FShapes[size_t(code)]->SetCode(code);
    return FShapes[size_t(code)].get();
}

TShape* TCadFont::GetShape(int32_t code) const {
    if (code < 0 || code >= Count())
        return nullptr;
    return FShapes[size_t(code)].get();
}

bool TCadFont::IsEmptyShape(const TShape* shape) {
    for (int32_t i = 0; i < shape->PolylineCount(); ++i)
        if (shape->GetPolyline(i)->RowCount() > 1)
            return false;
    return true;
}

// A preferred code is taken as soon as it has a shape, even an empty one; only the search by
// lowest code asks for visible strokes.
void TCadFont::ChooseFallback() {
    for (int32_t code : FallbackCodes)
        if (TShape* s = GetShape(code)) {
            FFallback = s;
            return;
        }
    FFallback = nullptr;
    for (const auto& s : FShapes)
        if (s && !IsEmptyShape(s.get())) {
            FFallback = s.get();
            return;
        }
}

const TShape* TCadFont::ShapeOrFallback(int32_t code) const {
    const TShape* s = GetShape(code);
    return s ? s : FFallback;
}

double TCadFont::LayoutAbove() const {
    // Only the low 16 bits count: -1 reads as 65535, and 65536 reads as 0 and so becomes 1, which
    // keeps divisions by the result defined.
    const uint16_t above = uint16_t(FAbove);
    return above == 0 ? 1.0 : double(above);
}

void TCadFont::GetTextBounds(const QString& textIn, TCadFrame& rect, double height, double widthFactor) {
    const QString text = ReplaceSpecialSequences(textIn);
    if (!FFallback)
        ChooseFallback();
    if (!FFallback)
        return;
    // With 20 units of capital height, a height of 5 and a factor of 1, s is 0.25 and an advance
    // of 12 adds 3. A product of 0 becomes 1, which measures in shape units.
    double s = height * widthFactor / LayoutAbove();
    if (s == 0)
        s = 1.0;
    double right = 0;
    for (QChar ch : text)
        right += ShapeOrFallback(ch.unicode())->AdvanceX() * s;
    rect = TCadFrame{0, 0, right, height};
}

double TCadFont::GetTextWidth(const QString& text, double height, double widthFactor) {
    TCadFrame rect;
    GetTextBounds(text, rect, height, widthFactor);
    return rect.Right - rect.Left;
}

void TCadFont::GetAlignedOrigin(const QString& text, const TCadPos& position, double sinA, double cosA,
                                double height, double widthFactor, int32_t align, TCadPos& origin) {
    // The shift along the baseline: a centred text 10 wide at (100, 50) with direction (1, 0) gets
    // f = -5 and starts at (95, 50). Unknown alignments act as left.
    double f = 0;
    if (align == taCenter)
        f = -GetTextWidth(text, height, widthFactor) / 2;
    else if (align == taRight)
        f = -GetTextWidth(text, height, widthFactor);
    origin = TCadPos{position.X + f * cosA, position.Y + f * sinA};
}

namespace {

// Restores the pen's model transform when the text is drawn, also after a failure.
class MatrixGuard {
public:
    explicit MatrixGuard(TCadPen& pen) : FPen(pen) { FPen.PushMatrix(); }
    ~MatrixGuard() {
        try {
            FPen.PopMatrix();
        } catch (...) {
            // Only a caller that popped the text's own entry can get here; the pen is left as it is.
        }
    }
    MatrixGuard(const MatrixGuard&) = delete;
    MatrixGuard& operator=(const MatrixGuard&) = delete;

private:
    TCadPen& FPen;
};

// The points of the arc from B to E with bulge Q (not 0), E included, added to the pen's buffer.
void AddBulgeArc(TCadPen& pen, const TCadPos& b, const TCadPos& e, double q) {
    const double ex = e.X - b.X, ey = e.Y - b.Y;
    const double c = std::sqrt(ex * ex + ey * ey);
    if (c == 0) {
        pen.AddPoint(e);
        return;
    }
    const TCadPos d{ex / c, ey / c};
    const TCadPos m{(b.X + e.X) / 2, (b.Y + e.Y) / 2};
    // The centre lies at the signed distance s from the chord's middle, along the chord's left
    // normal. For b (0, 0), e (2, 0) and q = 1: c = 2, s = 0, r = 1 and the centre is (1, 0), a
    // half circle below the chord.
    const double s = (1 - q * q) * c / (4 * q);
    const double r = std::fabs((1 + q * q) * c / (4 * q));
    const TCadPos centre{m.X - s * d.Y, m.Y + s * d.X};
    double start, end;
    // Both branches sweep 4 * atan(|q|) counter-clockwise. For a negative q that walk runs from e
    // to b, so start is taken at e and the points are reversed below to arrive in the order b to
    // e.
    if (q > 0) {
        start = std::atan2(b.Y - centre.Y, b.X - centre.X);
        end = start + std::numbers::pi - 2 * std::atan(2 * s / c);
    } else {
        start = std::atan2(e.Y - centre.Y, e.X - centre.X);
        end = start + std::numbers::pi + 2 * std::atan(2 * s / c);
    }
    const TCadPos first{centre.X + r * std::cos(start), centre.Y + r * std::sin(start)};
    const bool reverse = Distance(first, b) > Distance(first, e);
    pen.AddArcPoints(centre, false, r, start, end, reverse);
    // The forward walk stops one step before the end angle: the end point closes the arc.
    pen.AddPoint(e);
}

} // namespace

void TCadFont::DrawText(const QString& textIn, TCadPen& pen, const TCadPos& position, double rotation,
                        double height, double widthFactor, double oblique, int32_t align) {
    const QString text = ReplaceSpecialSequences(textIn);
    // Made before the pen's matrix is changed, so that the early return for a font without a
    // fallback restores it too.
    MatrixGuard guard(pen);
    TCadPos origin;
    GetAlignedOrigin(text, position, std::sin(rotation), std::cos(rotation), height, widthFactor, align, origin);
    pen.Translate(origin.X, origin.Y, 0);
    pen.Rotate(rotation);

    const double above = LayoutAbove();
    double scale = height / above;
    if (scale == 0)
        scale = 1.0;
    if (oblique != 0) {
        // The factor above cancels out in sx / sy and leaves tan(oblique), 0.268 at 15 degrees. It
        // does count in the test of sy, which avoids dividing by almost 0 near 90 degrees.
        const double sx = above * std::sin(oblique);
        double sy = above * std::cos(oblique);
        if (std::fabs(sy) < 0.001)
            sy = 1.0;
        TMatrix4 shear = IdentityMatrix();
        shear[0][1] = sx / sy;
        pen.MultMatrix(shear);
    }
    if (!FFallback)
        ChooseFallback();
    if (!FFallback)
        return;

    double offsetX = 0, offsetY = 0;
    double charScale = 1.0;
    for (QChar ch : text) {
        const TShape* shape = ShapeOrFallback(ch.unicode());
        const double sx = charScale * widthFactor * scale;
        const double sy = charScale * scale;
        for (int32_t i = 0; i < shape->PolylineCount(); ++i) {
            const TShapePointArray* poly = shape->GetPolyline(i);
            pen.ClearPoints();
            const int32_t n = poly->RowCount();
            if (n > 0) {
                TShapePoint prev = poly->GetPoint(0);
                TCadPos prevPos{prev.X * sx + offsetX, prev.Y * sy + offsetY};
                pen.AddPoint(prevPos);
                for (int32_t k = 1; k < n; ++k) {
                    const TShapePoint p = poly->GetPoint(k);
                    const TCadPos pos{p.X * sx + offsetX, p.Y * sy + offsetY};
                    // The bulge belongs to the point where the segment starts, so that of the last
                    // point is not used.
                    if (prev.Bulge == 0)
                        pen.AddPoint(pos);
                    else
                        AddBulgeArc(pen, prevPos, pos, prev.Bulge);
                    prev = p;
                    prevPos = pos;
                }
            }
            pen.FlushPoints(TCadPen::dkPolyline);
        }
        offsetX += shape->AdvanceX() * charScale * scale * widthFactor;
        offsetY += shape->AdvanceY() * charScale * scale;
        // Done after the advance, which belongs to the scale this character was drawn at. An
        // EndScale of 0.5 halves the characters that follow; a shape whose SetEnd was not called
        // has 0 and shrinks them to nothing.
        charScale *= shape->EndScale();
    }
}

void TCadFont::DrawChar(uint8_t code, TCadPen& pen, double width, double height, double sinA, double cosA) {
    QString text = OemToUnicode(QByteArray(1, char(code)));
    if (text.isEmpty())
        text = QStringLiteral(" ");
    text = text.left(1);
    // DrawText divides by LayoutAbove(), so the height is multiplied by it below. Width 2, height
    // 4 and 20 units of capital height give a factor of 0.5 and a text height of 80: units 2 wide
    // and 4 high.
    const double widthFactor = height != 0 ? width / height : 1.0;
    DrawText(text, pen, pen.CurrentPos(), GetDirectionAngle(TCadPos{0, 0}, TCadPos{cosA, sinA}), height * LayoutAbove(),
             widthFactor, 0, taLeft);
    // DrawText has already tried to choose a fallback, so null here means the font has nothing to
    // draw, and no advance is made.
    if (const TShape* shape = ShapeOrFallback(text.at(0).unicode())) {
        const double ax = width * shape->AdvanceX(), ay = height * shape->AdvanceY();
        const TCadPos& p = pen.CurrentPos();
        pen.MoveTo(TCadPos{p.X + ax * cosA - ay * sinA, p.Y + ax * sinA + ay * cosA});
    }
}

QString ReplaceSpecialSequences(const QString& text) {
    if (!text.contains(QLatin1String("%%")))
        return text;
    QString r = text;
    // "%%c50" becomes the diameter sign followed by 50. Other sequences, such as "%%U", stay in
    // the text as they are.
    r.replace(QLatin1String("%%C"), QString(QChar(0x2205)), Qt::CaseInsensitive);
    r.replace(QLatin1String("%%D"), QString(QChar(0x00B0)), Qt::CaseInsensitive);
    r.replace(QLatin1String("%%P"), QString(QChar(0x00B1)), Qt::CaseInsensitive);
    return r;
}
