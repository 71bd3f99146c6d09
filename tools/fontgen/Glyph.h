// Glyph outlines of the font generator, in the coordinates of the Hershey data: integer-ish units, X to
// the right, Y downwards, the capital height from -12 to the baseline at 9, the x-height at -5 and the
// descenders down to 16. A glyph keeps its left and right side-bearing lines; its advance is their
// distance.
#pragma once

#include <string>
#include <vector>

namespace fontgen {

struct Pt {
    double x = 0;
    double y = 0;
};

using Stroke = std::vector<Pt>;

struct Glyph {
    double left = 0;
    double right = 0;
    std::vector<Stroke> strokes;
};

// --- transforms (all return a new glyph and keep the side bearings unless they say otherwise)

Glyph Translated(const Glyph& g, double dx, double dy);
// Scales about the point (cx, cy); the side bearings are scaled with the strokes.
Glyph Scaled(const Glyph& g, double sx, double sy, double cx, double cy);
// Mirrors left to right about x = 0 (the bearings swap sides).
Glyph MirroredX(const Glyph& g);
// Appends the strokes of Part (bearings untouched).
Glyph WithStrokes(const Glyph& g, const std::vector<Stroke>& part);
// Every stroke drawn twice, the second copy one unit to the right (or one unit lower for a stroke much
// wider than high), as the duplex Hershey faces thicken their strokes.
Glyph Duplexed(const Glyph& g);
// Duplexes only the given strokes.
std::vector<Stroke> DuplexedStrokes(const std::vector<Stroke>& strokes);
// Every stroke drawn twice, the second copy one unit further inside the glyph, as the duplex Hershey
// letters thicken theirs: a straight stroke of two points moves towards the middle of the glyph's
// strokes (a flat one up or down, any other sideways); each point of a longer stroke moves one unit
// towards the middle of that stroke's own box on every axis where it lies at least one unit away, so
// bowls and bends get an inner contour.
Glyph DuplexedInward(const Glyph& g);
// The bounding box of the strokes.
void StrokeBounds(const Glyph& g, double& minX, double& minY, double& maxX, double& maxY);

// --- the Hershey data

// One face of the Debian Hershey collection (".jhf"): glyph k is the character 32 + k.
class HersheyFace {
public:
    // Reads the file; a missing or damaged file throws std::runtime_error naming it.
    explicit HersheyFace(const std::string& path);
    // The glyph of the ASCII character Ch (32..127).
    const Glyph& operator[](int ch) const;

private:
    std::string FPath;
    std::vector<Glyph> FGlyphs;
};

} // namespace fontgen
