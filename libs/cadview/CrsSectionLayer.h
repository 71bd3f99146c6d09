// The layers the culvert windows show cross-sections with, and the bands under a longitudinal profile.
//
// TSmtLayer carries a code table so that lines are coloured and named by their survey code;
// TCrsSectionLayer shows a cross-section's coded lines, an outline, vertex marks, snaps to vertices
// and names the lines under the mouse in a hint with their length or area. The band painters write the
// elevation labels and the distances and slopes between profile points under the profile view, in the
// view's horizontal scale.
#pragma once

#include "orvicad/core/CadLayer.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/surface/CrsSection.h"

#include <QBitArray>
#include <QPoint>
#include <QString>
#include <memory>
#include <vector>

class QPainter;
class QWidget;
class TCadPen;
class TCustomCadView;
class TSection;
class TSmtCodes;

class TSmtLayer : public TCadLayer {
public:
    explicit TSmtLayer(const QUuid& id = QUuid::createUuid()) : TCadLayer(id) {}

    // The colour of the code in Codes; Default when there is no table or the code has no colour.
    int32_t GetCodeColor(int32_t code, int32_t defaultValue) const;

    // Not owned; the window that sets it frees it.
    TSmtCodes* Codes = nullptr;
};

class TCrsSectionLayer : public TSmtLayer {
public:
    TCrsSectionLayer();
    ~TCrsSectionLayer() override;

    // Draws a marker at the vertices of the lines.
    bool ShowVertices = false;
    // An extra polyline drawn over the lines.
    TPosArray& Outline() { return *FOutline; }
    TCrsSection& Section() { return *FSection; }
    // Lines with these codes are neither painted nor named in hints; not owned.
    QBitArray* HiddenCodes = nullptr;
    // Lines with these codes are not named in hints; not owned.
    QBitArray* HintExcludedCodes = nullptr;
    // The line under the mouse (highlighted), or null. A line no longer in Section is never used.
    TCrsLine* HotLine() const;

    void DrawCrsLine(const TCrsLine& line, TCadPen& pen);
    void DrawOutline(const TPosArray& points, TCadPen& pen);
    void HighlightLine(const TCrsLine& line);
    void UnhighlightLine(const TCrsLine& line);
    // The first vertex in the pick frame about P (local), from the last line to the first; P becomes it.
    bool FindVertex(TCadPos& p);
    // Names the lines under Pos (global) in the view's hint and highlights the first of them.
    void UpdateHotLine(const TCadPos& pos);
    // The hint text of the last UpdateHotLine that found a line.
    const QString& HintText() const { return FHintText; }

    // --- layer operations
    void Paint() override;
    bool GetLimits(TCadFrame& frame) override;
    TSnapFlags HandleOSnap(TSnapFlags flags, const TCadPos& pos, TCadPos& snapPos, bool& handled) override;
    void MouseDown(TMouseButton button, TShiftState shift, const TCadPos& pos, bool& handled) override;
    void MouseMove(TShiftState shift, const TCadPos& pos, bool& handled) override;

private:
    TCustomCadView* View() const;
    bool Contains(const TCrsLine* line) const;
    void DrawPoints(const TCrsPointArray& points, TCadPen& pen);

    std::unique_ptr<TPosArray> FOutline;
    std::unique_ptr<TCrsSection> FSection;
    TCrsLine* FHotLine = nullptr;
    QString FHintText;
};

// A text a band painter wrote: its text and the pixel of its top-left corner before any turning.
struct TBandText {
    QString Text;
    QPoint At;
};

// The elevation of every profile point strictly inside the view frame, written upwards at its station's
// pixel column on row Y, in Times New Roman of FontHeight pixels; labels of points closer than 0.05 to
// a neighbour are moved aside, and a label that would overlap the one before it (a column FontHeight
// pixels wide) is left out. Answers the texts written.
std::vector<TBandText> DrawProfileValueBand(TCustomCadView* view, QPainter& painter, const TSection& section,
                                            int32_t y, int32_t color, int32_t fontHeight);

// Rules at YTop and YBottom across Width pixels, a tick at every station inside the view frame, and
// for each pair of points with a station inside: the slope line with its per-mille or "1:n" text and
// the distance. Answers the texts written.
std::vector<TBandText> DrawProfileDistanceBand(TCustomCadView* view, QPainter& painter, int32_t width,
                                               const TSection& section, int32_t yTop, int32_t yBottom,
                                               int32_t penColor, int32_t fontColor, int32_t fontSize);

// The slope text of the distance band: "1:n" with two decimals from 200 per mille on, else the per
// mille value with GradePrec decimals.
QString ProfileSlopeText(double slopePromille);
