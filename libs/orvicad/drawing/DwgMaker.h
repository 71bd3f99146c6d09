// The drawing builder: the object through which drawing code writes entities into a drawing.
//
// A builder holds the current attributes (layer, line type, colour, text settings, elevation), a 4x4
// transformation applied to every point it is given, the target block and a vertex buffer for
// polylines. Callers set the attribute fields directly between calls. Every point (X, Y) goes through
// TransformPoint with Z = Elevation; radii, heights, widths and angles are not transformed, except that
// a text's rotation adds the rotation of Matrix. Each drawing operation gives the new entity the
// builder's layer, line type and colour, adds it to the target block and returns it.
//
// One builder is one group of changes: it opens an undo group on creation and closes it when freed
// (not for a read-only drawing).
#pragma once

#include "orvicad/core/CadTypes.h"
#include "orvicad/drawing/Drawings.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class TAreaFillType;
class TDwgArc;
class TDwgInsBlock;
class TDwgCircle;
class TDwgLine;
class TDwgPolyLine;
class TDwgPosArray;
class TDwgText;
class TPosArray;
class TQocPosArrayContainer;

// One call of a builder operation as an observer sees it: the operation's name ("Line", "Arc",
// "Circle", "Rectangle", "TextEx", "Text", "BeginPolyline", "AddVertex", "AddVertexBulge",
// "EndPolyline", "MakePolyline", "Polyline", "Hatch", "HatchPattern", "HatchFromFile", "HatchFileEx"),
// its numeric arguments in order (a point list as X, Y of each point where it stands in the argument
// list, a Boolean as 0 or 1) and its text argument (the text of a text, the file of a file hatch).
struct TDwgMakerCall {
    const char* Name = "";
    std::vector<double> Args;
    QString Text;
};

class TDwgMaker {
public:
    // Block: the model space; layer, line type and colour: the drawing's current ones; identity matrix.
    explicit TDwgMaker(TDrawing* drawing);
    ~TDwgMaker();

    TDwgMaker(const TDwgMaker&) = delete;
    TDwgMaker& operator=(const TDwgMaker&) = delete;

    // --- the attribute fields
    TDrawing* Drawing;
    // Where entities go.
    TDwgBlock* Block;
    TDwgLayer* Layer;
    TDwgLineType* LineType;
    // Entity colour values: 1..255 palette, 256 BYLAYER, 0 BYBLOCK.
    int32_t Color;
    // For Text: 0 left, 1 centre, 2 right.
    int32_t TextAlign = 0;
    // Z of every point before the transformation.
    double Elevation = 0;
    double TextHeight = 1.0;
    // Degrees.
    double TextAngle = 0;
    double TextWidthFactor = 1.0;
    // Radians.
    double TextOblique = 0;
    // Set by BeginPolyline.
    double PolylineWidth = 0;
    // The polyline vertex buffer: transformed points with their bulges.
    std::unique_ptr<TDwgPosArray> Vertices;
    // Applied to every point.
    TMatrix4 Matrix;
    // Told of every call of an operation below before it does its work, with the arguments as given
    // (before the transformation); calls an operation makes of other operations are not told. Unset in
    // the program; tests set it to record what a drawing asks of the builder.
    std::function<void(const TDwgMakerCall&)> Observer;

    // Captions of Layer and LineType (empty without one).
    QString GetLayerCaption() const;
    QString GetLineTypeCaption() const;
    // Gives Entity the builder's layer, line type and colour.
    void ApplyAttributes(TEntity* entity) const;
    // (X, Y, Elevation) through Matrix.
    TVec3 TransformPoint(double x, double y) const;

    TDwgLine* Line(double x1, double y1, double x2, double y2);
    // Angles in degrees, counter-clockwise from StartDeg to EndDeg.
    TDwgArc* Arc(double x, double y, double radius, double startDeg, double endDeg);
    TDwgCircle* Circle(double x, double y, double radius);
    // A closed polyline of Width through (X1, Y1), (X2, Y1), (X2, Y2), (X1, Y2).
    TDwgPolyLine* Rectangle(double x1, double y1, double x2, double y2, double width);

    // Nil, creating nothing, for an empty S. Otherwise a text at the transformed (X, Y) whose rotation
    // is the direction of Matrix's first column plus AngleDeg, so that a rotation in Matrix turns texts
    // with the geometry. Oblique in radians.
    TDwgText* TextEx(int32_t align, const QString& s, double x, double y, double height, double angleDeg,
                     double widthFactor, double oblique);
    // TextEx with TextAlign, TextHeight, TextAngle, TextWidthFactor and TextOblique.
    TDwgText* Text(const QString& s, double x, double y);
    // An estimate independent of the font: Length(S) x TextHeight x TextWidthFactor.
    double TextWidth(const QString& s) const;

    // Starts a polyline of Width: the vertex buffer is emptied.
    void BeginPolyline(double width);
    void AddVertex(double x, double y);
    // Appends the transformed point with Bulge, the bulge of the segment that starts at it.
    void AddVertexBulge(double x, double y, double bulge);
    // MakePolyline(Closed, True, Tolerance).
    TDwgPolyLine* EndPolyline(bool closed, double tolerance);
    // Nil, keeping the buffer, with fewer than 2 vertices. Otherwise a polyline of the buffer's
    // vertices, PolylineWidth and Closed; the buffer is emptied. With Tolerance > 0 and no bulge in the
    // buffer the points are fitted within Tolerance: flat runs dropped, runs of points on one circle
    // made arc segments (Z 0); without KeepSmallBulges, arcs whose sagitta is at most 0.01 are made
    // straight.
    TDwgPolyLine* MakePolyline(bool closed, bool keepSmallBulges, double tolerance);
    // Nil for fewer than 2 points; else a polyline through the points.
    TDwgPolyLine* Polyline(const TPosArray& points, bool closed, double width);

    // --- hatching: the fill goes into a new anonymous block ("*" ... "F") placed by one insert at the
    // mean of the points. Scale multiplies the pattern's paper millimetres (1 gives the drawing's own
    // 1:1000 sizes); Angle turns the pattern (radians). Checks in this order, each an ECadError: fewer than
    // 3 distinct points, Scale not above 0, an unknown pattern or a missing file.

    // HatchPattern without holes.
    TDwgInsBlock* Hatch(const TPosArray& points, int32_t pattern, double scale, double angle);
    // Built-in pattern 1..17 (BuiltInHatchPattern) inside Points minus Holes (may be nil). The block's
    // entities get the builder's layer and line type and colour BYBLOCK; the insert lies on the
    // builder's layer with the builder's colour and is transformed by Matrix.
    TDwgInsBlock* HatchPattern(const TPosArray& points, const TQocPosArrayContainer* holes, int32_t pattern,
                               double scale, double angle);
    // HatchFileEx without holes.
    TDwgInsBlock* HatchFromFile(const TPosArray& points, const QString& fileName, double scale, double angle);
    // The area fill type of a pattern file (".qfat"). The insert lies on the drawing's current layer
    // with the builder's colour; Matrix is not applied.
    TDwgInsBlock* HatchFileEx(const TPosArray& points, const TQocPosArrayContainer* holes,
                              const QString& fileName, double scale, double angle);

private:
    // The entities of the fill gathered in a new anonymous block, moved so that Centre is its base.
    TDwgBlock* MakeHatchBlock(const TPosArray& points, const TQocPosArrayContainer* holes,
                              const TAreaFillType& fillType, double scale, double angle, const TVec3& centre,
                              bool validName);

    // ApplyAttributes, then AddEntity of the target block (which frees the entity when adding fails).
    template <typename T> T* Add(std::unique_ptr<T> entity);

    bool FUndoGroupOpen = false;
    // Depth of the operations running, so that only the outermost call is told.
    int32_t FObservedDepth = 0;
    friend class TDwgMakerObserved;
};

// Used by the builder's operations: tells the observer of the call when no other operation of the
// builder is running, and marks the builder busy for the operation's lifetime.
class TDwgMakerObserved {
public:
    TDwgMakerObserved(TDwgMaker& maker, const char* name, std::initializer_list<double> args,
                      const TPosArray* points = nullptr, const QString& text = QString());
    ~TDwgMakerObserved() { --FMaker.FObservedDepth; }
    TDwgMakerObserved(const TDwgMakerObserved&) = delete;
    TDwgMakerObserved& operator=(const TDwgMakerObserved&) = delete;

private:
    TDwgMaker& FMaker;
};

// The fill type of built-in hatch pattern 1..17 (families of parallel lines, dashed lanes, a random
// scatter of small symbols); any other number raises ECadError "Неизвестный паттерн штриховки.".
std::unique_ptr<TAreaFillType> BuiltInHatchPattern(int32_t pattern);
