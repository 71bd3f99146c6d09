// The culvert's cross-sections as the culvert frame edits them: the text files a grid is imported from
// and exported to, and the rebuilding of the culvert's design and existing-ground sections from the
// points of a grid.
//
// Text file: one point per line, X and Y real numbers and an integer CODE separated by blanks, "." the
// decimal separator whatever the locale, the rest of the line ignored; blank lines are skipped. Written
// lines are X in 8 columns with 2 decimals, a blank, Y likewise, a blank, CODE in 4 columns, separated
// by "\r\n" with no line break after the last.
//
// The rebuilds make new sections and never touch the culvert: the caller assigns them only when both
// are complete, so a grid that cannot make a section leaves the culvert as it was.
#pragma once

#include "orvicad/surface/CadSurf.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class TArray;

namespace crosssection {

// |X| at or below this lies at the axis.
constexpr double AxisTolerance = 0.00001;

// The points of a text file's bytes, each with TAG 0. A line that does not start with two numbers and
// an integer raises an error naming the file and the line (numbered from 1).
std::vector<TSectionRec> ReadText(const QByteArray& bytes, const QString& fileName);
// The text of the points.
QByteArray WriteText(const std::vector<TSectionRec>& points);

// The records of a cross-section grid (X, Y, CODE, TAG in the section point layout) as points.
std::vector<TSectionRec> GridPoints(const TArray& records);
// Replaces the grid's records by the points.
void SetGridPoints(TArray& records, const std::vector<TSectionRec>& points);

// The design section of the points: the points in ascending X (a point within 0.001 of another's X
// replaces it), with a point at X = 0 interpolated between its neighbours when none lies at the axis.
// Fewer than four points, or no point on one side of the axis, raise a message saying so.
std::unique_ptr<TSection> BuildDesignSection(const std::vector<TSectionRec>& points);
// The existing-ground section of the points, reaching one metre beyond the design section's ends
// (extrapolated from the two outer points) and holding a point at the axis. Fewer than two points
// raise the ground section's count message; a section with no point left of the axis raises
// "Неверно задан поперечный профиль земли".
std::unique_ptr<TSection> BuildGroundSection(const std::vector<TSectionRec>& points, const TSection& design);

// The design level at the axis: the level at X = 0 of the line through the last point left of the
// axis (or at it) and the next point, rounded to Decimals. An empty section gives 0; a section with
// no point on one side raises a message saying which.
double RoadHeight(const TSection& design, int decimals);

} // namespace crosssection
