/*
 * Draws a cross-section's coded lines and an outline through a pen handed to the drawing routines,
 * so the same code paints with the view's pen and measures extents with a recording one. Mouse
 * moves run a search over the section that moves the highlight from the old line to the new and
 * builds the hint; snapping does a similar search over vertices. The highlighted line is
 * remembered as a bare pointer, so it is looked up in the section again before each use. The two
 * band functions are independent of the layer: they paint with the caller's painter, take the
 * horizontal scale from the view and return the texts they wrote.
 */
#include "cadview/CrsSectionLayer.h"

#include "cadview/CadView.h"
#include "cadview/CadViewPen.h"
#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/core/CadPen.h"
#include "orvicad/core/SmtCodes.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/SysUtils.h"

#include <QCursor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QToolTip>
#include <cmath>
#include <limits>

namespace {

// A missing set, a negative code and a code past the end all count as "not set", so callers can
// pass optional sets of any length without checking first.
bool HasBit(const QBitArray* bits, int32_t code) {
    return bits != nullptr && code >= 0 && code < bits->size() && bits->testBit(code);
}

} // namespace

int32_t TSmtLayer::GetCodeColor(int32_t code, int32_t defaultValue) const {
    return Codes != nullptr ? Codes->GetCodeValue(code, defaultValue) : defaultValue;
}

// The id is fixed, so every cross-section layer carries the same one, whereas a plain TSmtLayer
// gets a fresh id by default.
TCrsSectionLayer::TCrsSectionLayer()
    : TSmtLayer(QUuid(QStringLiteral("{503C0DF3-74E8-4451-9594-39111DFD343A}"))),
      FOutline(std::make_unique<TPosArray>()), FSection(std::make_unique<TCrsSection>()) {
    SetName(QStringLiteral("Cross section"));
}

TCrsSectionLayer::~TCrsSectionLayer() = default;

// Null while the layer has no view, so callers must test the result before using it.
TCustomCadView* TCrsSectionLayer::View() const {
    TIntfPtr<ICadView> view = CadView();
    return view ? view->View() : nullptr;
}

// Compares addresses only and never reads through the argument, which may point to a line that has
// already been freed.
bool TCrsSectionLayer::Contains(const TCrsLine* line) const {
    if (line == nullptr)
        return false;
    const TCrsLineCollection& lines = FSection->Lines();
    for (int32_t i = 0; i < lines.Count(); ++i)
        if (lines.GetLine(i) == line)
            return true;
    return false;
}

TCrsLine* TCrsSectionLayer::HotLine() const {
    // The section may have been reloaded since: a line that is gone is no hot line.
    return Contains(FHotLine) ? FHotLine : nullptr;
}

void TCrsSectionLayer::DrawCrsLine(const TCrsLine& line, TCadPen& pen) {
    const TCrsPointArray& points = line.Points();
    if (points.RowCount() < 2)
        return;
    TCustomCadView* view = View();
    // The pen's identity decides between painting and measuring. Only the view's own pen gets the
    // code colour; any other pen keeps the colour it came with.
    const bool viewPen = view != nullptr && &pen == &view->Pen();
    if (viewPen)
        pen.SetColor(GetCodeColor(line.Code(), 0xFFFFFF));
    pen.BeginDraw();
    const TSectionRec first = points.GetPoint(0);
    pen.MoveTo(TCadPos{first.X, first.Y});
    for (int32_t i = 1; i < points.RowCount(); ++i) {
        const TSectionRec p = points.GetPoint(i);
        pen.LineTo(TCadPos{p.X, p.Y});
        // Vertex marks belong to the picture: a measuring pen gets none.
        if (ShowVertices && viewPen)
            view->DrawSpecial(TCadPos{p.X, p.Y}, QOC_CVSS_BIG_DIAMOND);
    }
    pen.EndDraw();
}

void TCrsSectionLayer::DrawOutline(const TPosArray& points, TCadPen& pen) {
    if (points.RowCount() == 0)
        return;
    TCustomCadView* view = View();
    // The canvas pen width belongs to the view and is shared with whatever draws next, so it is
    // saved here and put back after EndDraw.
    const int32_t width = view != nullptr ? view->CanvasPenWidth() : 1;
    if (view != nullptr)
        view->SetCanvasPenWidth(2);
    pen.SetColor(0xFFFFFF);
    pen.BeginDraw();
    pen.MoveTo(points.GetPos(0));
    for (int32_t i = 1; i < points.RowCount(); ++i)
        pen.LineTo(points.GetPos(i));
    pen.EndDraw();
    if (view != nullptr)
        view->SetCanvasPenWidth(width);
}

// Sets neither colour nor width; the caller must have prepared both. Highlighting uses this
// instead of DrawCrsLine, which would replace the highlight colour with the code colour on the
// view's pen.
void TCrsSectionLayer::DrawPoints(const TCrsPointArray& points, TCadPen& pen) {
    if (points.RowCount() == 0)
        return;
    pen.BeginDraw();
    const TSectionRec first = points.GetPoint(0);
    pen.MoveTo(TCadPos{first.X, first.Y});
    for (int32_t i = 1; i < points.RowCount(); ++i) {
        const TSectionRec p = points.GetPoint(i);
        pen.LineTo(TCadPos{p.X, p.Y});
    }
    pen.EndDraw();
}

void TCrsSectionLayer::HighlightLine(const TCrsLine& line) {
    TCustomCadView* view = View();
    if (view == nullptr)
        return;
    TCadPen& pen = view->Pen();
    const int32_t width = view->CanvasPenWidth();
    view->SetCanvasPenWidth(2);
    pen.SetColor(0x00FFFF);
    DrawPoints(line.Points(), pen);
    view->SetCanvasPenWidth(width);
}

// Works in two passes: the line is first drawn over at the highlight's width of 2, then drawn
// again in its normal look. Width and mode must be restored between the passes, or DrawCrsLine
// would run with the temporary settings.
void TCrsSectionLayer::UnhighlightLine(const TCrsLine& line) {
    TCustomCadView* view = View();
    if (view == nullptr)
        return;
    TCadPen& pen = view->Pen();
    const int32_t width = view->CanvasPenWidth();
    const uint8_t mode = view->CanvasPenMode();
    view->SetCanvasPenWidth(2);
    view->SetCanvasPenMode(15);
    pen.SetColor((view->Color() & 0xFFFFFF) ^ 0xFF0000);
    DrawPoints(line.Points(), pen);
    view->SetCanvasPenWidth(width);
    view->SetCanvasPenMode(mode);
    DrawCrsLine(line, pen);
}

void TCrsSectionLayer::Paint() {
    TCustomCadView* view = View();
    if (view == nullptr)
        return;
    const TCrsLineCollection& lines = FSection->Lines();
    for (int32_t i = 0; i < lines.Count(); ++i) {
        // Checked before each line so that a long section can stop early; an aborted paint leaves
        // out the outline too.
        if (view->PaintAborted())
            return;
        const TCrsLine* line = lines.GetLine(i);
        if (HasBit(HiddenCodes, line->Code()) || line->Tag() < 0)
            continue;
        DrawCrsLine(*line, view->Pen());
    }
    // Drawn last so that it lies over the lines.
    DrawOutline(*FOutline, view->Pen());
}

// Sends the lines and the outline through a pen that gathers extents instead of painting. Hidden
// codes and negative tags are not filtered here, so hiding a code does not change the limits. The
// frame is left untouched when false is returned.
bool TCrsSectionLayer::GetLimits(TCadFrame& frame) {
    TCustomCadView* view = View();
    if (view == nullptr)
        return false;
    TNullPen pen(view->LocalMatrix());
    pen.ResetExtents(false);
    const TCrsLineCollection& lines = FSection->Lines();
    for (int32_t i = 0; i < lines.Count(); ++i)
        DrawCrsLine(*lines.GetLine(i), pen);
    DrawOutline(*FOutline, pen);
    if (!pen.HasExtents())
        return false;
    frame = pen.Extents();
    return true;
}

// The parameter changes coordinate system: it comes in as a local position and, on success, goes
// out as the vertex's own section coordinates. On failure it keeps its value.
bool TCrsSectionLayer::FindVertex(TCadPos& p) {
    TCustomCadView* view = View();
    if (view == nullptr)
        return false;
    const TCadFrame f = view->MakeSearchFrame(p);
    const TCrsLineCollection& lines = FSection->Lines();
    for (int32_t i = lines.Count() - 1; i >= 0; --i) {
        const TCrsLine* line = lines.GetLine(i);
        if (line->Tag() < 0 || line->Points().RowCount() < 2)
            continue;
        for (int32_t j = 0; j < line->Points().RowCount(); ++j) {
            const TSectionRec r = line->Points().GetPoint(j);
            const TCadPos local = view->MakeLocal(TCadPos{r.X, r.Y});
            if (PointInFrame(local, f)) {
                p = TCadPos{r.X, r.Y};
                return true;
            }
        }
    }
    return false;
}

TSnapFlags TCrsSectionLayer::HandleOSnap(TSnapFlags flags, const TCadPos& pos, TCadPos& snapPos, bool&) {
    TCustomCadView* view = View();
    if ((flags & QOC_SNAPFLAG_NODE) == 0 || view == nullptr)
        return 0;
    // FindVertex expects a local position but answers in section coordinates, so its result goes
    // to snapPos without converting back.
    TCadPos p = view->MakeLocal(pos);
    if (!FindVertex(p))
        return 0;
    snapPos = p;
    return QOC_SNAPFLAG_NODE;
}

void TCrsSectionLayer::MouseDown(TMouseButton, TShiftState shift, const TCadPos& pos, bool&) {
    TCrsLine* hot = HotLine();
    if ((shift & QOC_SHIFTST_SHIFT) == 0 || hot == nullptr)
        return;
    // Without a set of excluded codes there is nothing to mark.
    if (HintExcludedCodes != nullptr && hot->Code() >= 0) {
        // The set grows just enough to hold the code: code 12 with a set of 10 bits resizes it to
        // 13. Bits added by the resize start cleared, so no other code becomes excluded.
        if (hot->Code() >= HintExcludedCodes->size())
            HintExcludedCodes->resize(hot->Code() + 1);
        HintExcludedCodes->setBit(hot->Code());
    }
    // Searching again at once removes the newly excluded line's highlight and lets the next line
    // under the mouse take its place.
    UpdateHotLine(pos);
}

void TCrsSectionLayer::MouseMove(TShiftState, const TCadPos& pos, bool&) {
    UpdateHotLine(pos);
}

void TCrsSectionLayer::UpdateHotLine(const TCadPos& pos) {
    // With neither code set assigned, the layer does no hot tracking at all.
    if (HiddenCodes == nullptr && HintExcludedCodes == nullptr)
        return;
    TCustomCadView* view = View();
    if (view == nullptr)
        return;
    // The old highlight must be removed while FHotLine still points to the line, hence before the
    // reset below.
    if (TCrsLine* hot = HotLine())
        UnhighlightLine(*hot);
    FHotLine = nullptr;
    QString text;
    const TCadFrame f = view->MakeSearchFrame(view->MakeLocal(pos));
    const TCrsLineCollection& lines = FSection->Lines();
    // Runs against the painting order, so the line painted last, which lies on top, is met first
    // and becomes the hot line. Lines found after it only add to the text.
    for (int32_t i = lines.Count() - 1; i >= 0; --i) {
        TCrsLine* line = lines.GetLine(i);
        if (HasBit(HiddenCodes, line->Code()) || HasBit(HintExcludedCodes, line->Code()) || line->Tag() < 0 ||
            line->Points().RowCount() < 2)
            continue;
        const TCrsPointArray& points = line->Points();
        TSectionRec a = points.GetPoint(0);
        for (int32_t j = 1; j < points.RowCount(); ++j) {
            const TSectionRec b = points.GetPoint(j);
            if (SegmentIntersectsFrame(view->MakeLocal(TCadPos{a.X, a.Y}), view->MakeLocal(TCadPos{b.X, b.Y}),
                                       f)) {
                if (FHotLine == nullptr) {
                    FHotLine = line;
                    HighlightLine(*line);
                }
                if (!text.isEmpty())
                    text = Format(QStringLiteral("%s\r\n"), {text});
                const QString name =
                    Codes != nullptr ? Codes->GetCodeText(line->Code()) : QString::number(line->Code());
                text = Format(QStringLiteral("%s%s"), {text, name});
                if (line->IsClosed())
                    text = Format(QStringLiteral("%s, площадь: %.3f"), {text, line->GetArea()});
                else
                    text = Format(QStringLiteral("%s, длина: %.3f"), {text, line->GetLength()});
                // One crossing segment is enough; going on would name the same line again for each
                // further segment in the frame.
                break;
            }
            a = b;
        }
    }
    // When no line is found, the previous hint text and tooltip stay as they are.
    if (FHotLine != nullptr) {
        FHintText = text;
        view->setToolTip(text);
        if (view->isVisible())
            QToolTip::showText(QCursor::pos(), text, view);
    }
}

// --- profile bands

QString ProfileSlopeText(double slope) {
    // The sign is dropped because the direction shows in the drawn line. A slope of 250 per mille
    // gives 1 / 0.25, written "1:4.00"; the limit itself, 200, gives "1:5.00".
    if (std::fabs(slope) >= 200)
        return Format(QStringLiteral("1:%.2f"), {1 / std::fabs(slope * 0.001)});
    return FloatToStrF(std::fabs(slope), TFloatFormat::ffFixed, 15, GradePrec);
}

std::vector<TBandText> DrawProfileValueBand(TCustomCadView* view, QPainter& painter, const TSection& section,
                                            int32_t y, int32_t color, int32_t fontHeight) {
    std::vector<TBandText> texts;
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(std::max(fontHeight, 1));
    font.setWeight(QFont::Normal);
    painter.save();
    painter.setFont(font);
    painter.setPen(CadColorToQColor(color));
    painter.setBackgroundMode(Qt::TransparentMode);
    const int32_t ascent = QFontMetrics(font).ascent();
    const TCadFrame& frame = view->ViewFrame();
    const int32_t count = section.RowCount();
    // A label takes a column of FontHeight pixels from its reference point: one that would run into the
    // label before it (points closer on the screen than a label is wide) is left out, so that none
    // overlap.
    int32_t labelEnd = std::numeric_limits<int32_t>::min();
    for (int32_t i = 0; i < count; ++i) {
        const TSectionRec p = section.GetPoint(i);
        if (!(p.X > frame.Left && p.X < frame.Right))
            continue;
        // Normally the label is centred on its station. Next to a close neighbour it moves to the
        // outer side, and the test against the next point wins if both apply. With a height of 12
        // and two close stations both at pixel 100, the first label starts at 88 and ends at 100,
        // and the second starts at 100, so both are kept.
        int32_t offset = -(fontHeight / 2);
        if (i > 0 && p.X - section.GetPoint(i - 1).X < 0.05)
            offset = 0;
        if (i < count - 1 && section.GetPoint(i + 1).X - p.X < 0.05)
            offset = -fontHeight;
        const QString text = FloatToStrF(p.Y, TFloatFormat::ffFixed, 15, ElevPrec);
        const QPoint at(view->XToPixel(p.X) + offset, y);
        if (at.x() < labelEnd)
            continue;
        // Only a written label moves the limit; one that was left out does not block those after
        // it.
        labelEnd = at.x() + fontHeight;
        // The text runs upwards from its reference point, its top towards the right.
        painter.save();
        painter.translate(at);
        painter.rotate(-90);
        // After the turn, a local point (x, y) lands y pixels right of the reference point and x
        // pixels above it, so the baseline stands ascent pixels to its right.
        painter.drawText(QPoint(0, ascent), text);
        painter.restore();
        texts.push_back({text, at});
    }
    painter.restore();
    return texts;
}

std::vector<TBandText> DrawProfileDistanceBand(TCustomCadView* view, QPainter& painter, int32_t width,
                                               const TSection& section, int32_t yTop, int32_t yBottom,
                                               int32_t penColor, int32_t fontColor, int32_t fontSize) {
    std::vector<TBandText> texts;
    painter.save();
    painter.setPen(CadColorToQColor(penColor));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(0, yTop, width, yTop);
    painter.drawLine(0, yBottom, width, yBottom);
    const TCadFrame& frame = view->ViewFrame();
    auto inside = [&](double x) { return x > frame.Left && x < frame.Right; };
    const int32_t count = section.RowCount();
    for (int32_t i = 0; i < count; ++i) {
        const double x = section.GetPoint(i).X;
        if (inside(x)) {
            const int32_t px = view->XToPixel(x);
            painter.drawLine(px, yTop, px, yBottom);
        }
    }
    QFont font = painter.font();
    if (fontSize > 0)
        font.setPointSize(fontSize);
    painter.setFont(font);
    // The height of a font given in points, as the platform answers it: negative.
    const int32_t h = -int32_t(std::lround(font.pointSizeF() * 96.0 / 72.0));
    const QFontMetrics metrics(font);
    const int32_t ascent = metrics.ascent();
    // Takes the top-left corner and adds the ascent, because drawText wants the baseline. The pen
    // colour is put back each time since the slope lines are drawn between texts.
    auto text = [&](const QString& s, int32_t x, int32_t y) {
        painter.setPen(CadColorToQColor(fontColor));
        painter.drawText(QPoint(x, y + ascent), s);
        painter.setPen(CadColorToQColor(penColor));
        texts.push_back({s, QPoint(x, y)});
    };
    // The distances share one row, left to right: one that would run into the distance before it is
    // left out, so that no two overlap (a sloped segment's distance may stick out of its segment).
    int32_t distanceEnd = std::numeric_limits<int32_t>::min();
    auto distanceText = [&](const QString& s, int32_t x, int32_t width) {
        // Equality is rejected too, which keeps a gap: after a text ending at 140, one starting at
        // 140 is dropped and one at 141 is written. Slope texts do not pass through this test.
        if (x <= distanceEnd)
            return;
        text(s, x, yBottom + h - 2);
        distanceEnd = x + width;
    };
    for (int32_t i = 0; i + 1 < count; ++i) {
        const TSectionRec a = section.GetPoint(i);
        const TSectionRec b = section.GetPoint(i + 1);
        if (!inside(a.X) && !inside(b.X))
            continue;
        const int32_t x1 = view->XToPixel(a.X);
        const int32_t x2 = view->XToPixel(b.X);
        const double slope = CalcSlopePromille(a.Y, b.Y, b.X - a.X);
        const QString distance = FloatToStrF(b.X - a.X, TFloatFormat::ffFixed, 15, DistPrec);
        const QString slopeText = ProfileSlopeText(slope);
        const int32_t ws = metrics.horizontalAdvance(slopeText);
        const int32_t wd = metrics.horizontalAdvance(distance);
        // Slopes within the tolerance count as level and get a middle line and a centred distance,
        // but no slope text.
        if (CompareFloat(slope, 0, 0.09) == 0) {
            const int32_t ym = (yTop + yBottom) / 2;
            painter.drawLine(x1, ym, x2, ym);
            if (wd < x2 - x1 - 2)
                distanceText(distance, (x1 + x2 - wd) / 2, wd);
        } else if (slope > 0) {
            // The line rises from lower left to upper right, so the slope text goes in the free
            // upper left corner and the distance in the lower right.
            painter.drawLine(x1, yBottom, x2, yTop);
            if (ws < x2 - x1 - 2)
                text(slopeText, x1 + 1, yTop + 1);
            // The limit is looser than for the slope text: in a segment from 100 to 150, a
            // distance 51 pixels wide is still accepted and starts at 98, two pixels before the
            // segment.
            if (wd < x2 - x1 + 2)
                distanceText(distance, x2 - wd - 1, wd);
        } else {
            // The mirror image of the rising case: slope text at the upper right, distance at the
            // lower left.
            painter.drawLine(x1, yTop, x2, yBottom);
            if (ws < x2 - x1 - 2)
                text(slopeText, x2 - ws - 1, yTop + 1);
            if (wd < x2 - x1 + 2)
                distanceText(distance, x1 + 1, wd);
        }
    }
    painter.restore();
    return texts;
}
