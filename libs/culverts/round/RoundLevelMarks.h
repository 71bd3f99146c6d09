// The tray level marks of the round pipes' longitudinal sections: at a station of the pipe, the tray
// level with construction camber, rounded to the project's elevation precision, over a 5 mm stroke
// with a closed arrowhead at the level and a shelf as long as the text. The text ends at the arrow where
// nothing is in the way; where the outlines or texts drawn before it are, it slides along its shelf (the
// arrow still under the shelf) to the nearest place clear of them, or, where none is, rises over them
// with a longer stroke (culvertsheet::PlaceMarkText). A mark whose text, so placed, would reach the
// previous mark (its arrow) is left out; so, when the axis test is on, is a mark
// within one text width of the road axis. Where the drawing names texts drawn before the marks, a mark
// whose text would overprint one of them is raised clear of it, its stroke drawn longer down to the
// level, unless the same level stands printed nearby: then it is left out.
//
// One object serves one drawing: it remembers where its last mark stands. The standard, unfounded
// and long-length round pipes share it; each sets the axis test and, when its first mark must keep
// clear of something already drawn, the sheet abscissa that counts as the previous mark.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <utility>

class TCulvertVariant;
class TDwgMaker;

class TRoundLevelMarks {
public:
    // X0, Y0 the sheet point of the road axis at level 0; Kx, Ky sheet millimetres per metre; Slope the
    // tray's gradient as a ratio. Previous: the sheet abscissa a first mark must keep clear of; none
    // (the default) lets the first mark stand wherever it falls.
    TRoundLevelMarks(TCulvertVariant& variant, TDwgMaker& maker, double x0, double y0, double kx, double ky,
                     double slope, bool axisTest, std::optional<double> previous = std::nullopt);

    // The mark at Station (metres along the tray from the road axis): drawn unless its text's left end
    // is not right of the previous mark, or the axis test is on and |Station·Kx| ≤ the text width, or
    // the drawing's texts leave no room for it. Returns whether it was drawn.
    bool Draw(double station);
    // The sheet abscissa of the last mark drawn (or the given start); none before any.
    std::optional<double> LastX() const { return FLastX; }
    // Texts drawn before the marks: Raise says, for a mark's text left-aligned at (X, Y), how far up its
    // text and shelf go to clear them (0 where it overprints none), or none where the mark is to be left
    // out (the same level printed nearby).
    void KeepClear(std::function<std::optional<double>(const QString& text, double x, double y)> raise) {
        FRaise = std::move(raise);
    }

private:
    TCulvertVariant& FVariant;
    TDwgMaker& FMaker;
    double FX0, FY0, FKx, FKy, FSlope, FQ;
    bool FAxisTest;
    std::optional<double> FLastX;
    std::function<std::optional<double>(const QString&, double, double)> FRaise;
};
