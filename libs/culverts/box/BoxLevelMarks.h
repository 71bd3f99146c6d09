// The invert level marks of the box culverts' longitudinal sections: at an axial position x of the pipe,
// the invert level with camber, rounded to the project's elevation precision, over a 5 mm arrow down to
// the invert and a shelf as long as the text. The text ends at the arrow where nothing is in the way;
// where the outlines or texts drawn before it are, it slides along its shelf (the arrow still under the
// shelf) to the nearest place clear of them, or, where none is, rises over them with a longer arrow
// (culvertsheet::PlaceMarkText). A mark whose text, so placed, would reach left of the previous mark (its
// arrow) is left out, and so is a mark within the axis exclusion (|x| at most
// that many metres) when one is given.
//
// One object serves one drawing: it remembers where its last mark stands. Every box long section uses it;
// each gives its axis exclusion and whether the first mark of the drawing stands wherever it falls (the
// ordinary build) or must keep clear of a given abscissa.
#pragma once

#include <optional>

class TCulvertVariant;
class TDwgMaker;

class TBoxLevelMarks {
public:
    // Xo, Yo the sheet point of the road axis at level 0; Kx, Ky sheet millimetres per metre; P the
    // length of the pipe per metre of its horizontal run (√(1 + s²)). AxisExclusion: none, or the
    // half-width (metres of x) around the road axis that gets no mark. Previous: the sheet abscissa a
    // first mark must lie right of; none lets the first mark stand wherever it falls.
    TBoxLevelMarks(TCulvertVariant& variant, TDwgMaker& maker, double xo, double yo, double kx, double ky,
                   double p, std::optional<double> axisExclusion = std::nullopt,
                   std::optional<double> previous = std::nullopt);

    // The mark at the axial position X; returns whether it was drawn.
    bool Draw(double x);
    // The sheet abscissa of the last mark drawn (or the given start); none before any.
    std::optional<double> LastX() const { return FLastX; }

private:
    TCulvertVariant& FVariant;
    TDwgMaker& FMaker;
    double FXo, FYo, FKx, FKy, FP;
    std::optional<double> FAxisExclusion;
    std::optional<double> FLastX;
};
