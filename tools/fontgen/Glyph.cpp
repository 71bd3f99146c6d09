/*
 * Provides the geometry for building glyphs and the reader that loads them from Hershey files. The
 * transforms work on a copy and leave their argument unchanged, so calls can be nested freely.
 * There are two ways to thicken: DuplexedStrokes shifts each copy in a fixed direction, while
 * DuplexedInward uses StrokeBounds to find which way is inside. HersheyFace parses the whole file
 * in its constructor, and afterwards its operator only looks glyphs up.
 */
#include "Glyph.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace fontgen {

Glyph Translated(const Glyph& g, double dx, double dy) {
    Glyph r = g;
    for (Stroke& s : r.strokes)
        for (Pt& p : s) {
            p.x += dx;
            p.y += dy;
        }
    // Both bearings move with the strokes, so the advance is unchanged.
    r.left += dx;
    r.right += dx;
    return r;
}

Glyph Scaled(const Glyph& g, double sx, double sy, double cx, double cy) {
    Glyph r = g;
    for (Stroke& s : r.strokes)
        for (Pt& p : s) {
            p.x = cx + (p.x - cx) * sx;
            p.y = cy + (p.y - cy) * sy;
        }
    r.left = cx + (g.left - cx) * sx;
    r.right = cx + (g.right - cx) * sx;
    return r;
}

Glyph MirroredX(const Glyph& g) {
    Glyph r = g;
    for (Stroke& s : r.strokes)
        for (Pt& p : s)
            p.x = -p.x;
    // The sides swap as well as change sign, which keeps left below right: -11 and 10 become -10
    // and 11.
    r.left = -g.right;
    r.right = -g.left;
    return r;
}

Glyph WithStrokes(const Glyph& g, const std::vector<Stroke>& part) {
    Glyph r = g;
    r.strokes.insert(r.strokes.end(), part.begin(), part.end());
    return r;
}

std::vector<Stroke> DuplexedStrokes(const std::vector<Stroke>& strokes) {
    std::vector<Stroke> out;
    for (const Stroke& s : strokes) {
        out.push_back(s);
        double minX = std::numeric_limits<double>::max(), maxX = -minX, minY = minX, maxY = -minX;
        for (const Pt& p : s) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        // Flat means more than twice as wide as high. A bar from (-8, -2) to (8, -2) gets its twin
        // at y = -1; an upright or a 45-degree slash is shifted sideways, as a shift along its own
        // length would hardly thicken it.
        const bool flat = (maxX - minX) > 2 * (maxY - minY);
        Stroke twin = s;
        for (Pt& p : twin) {
            if (flat)
                p.y += 1;
            else
                p.x += 1;
        }
        out.push_back(twin);
    }
    return out;
}

namespace {

// A point less than one unit from the middle stays put, so a step never carries it past the
// middle.
double Toward(double from, double to) {
    if (to - from >= 1)
        return 1;
    if (from - to >= 1)
        return -1;
    return 0;
}

} // namespace

Glyph DuplexedInward(const Glyph& g) {
    double gx0, gy0, gx1, gy1;
    StrokeBounds(g, gx0, gy0, gx1, gy1);
    const double cx = (gx0 + gx1) / 2;
    const double cy = (gy0 + gy1) / 2;
    Glyph r = g;
    for (const Stroke& s : g.strokes) {
        if (s.empty())
            continue;
        Glyph one{0, 0, {s}};
        double x0, y0, x1, y1;
        StrokeBounds(one, x0, y0, x1, y1);
        Stroke twin = s;
        if (s.size() == 2) {
            const double mx = (x0 + x1) / 2;
            const double my = (y0 + y1) / 2;
            const bool flat = (x1 - x0) > 2 * (y1 - y0);
            // The stems of И at -7 and 7 move to -6 and 6. Its diagonal lies exactly on the
            // centre, and such a tie goes to the right, or down for a flat stroke.
            const double dx = flat ? 0 : (mx > cx ? -1 : 1);
            const double dy = flat ? (my > cy ? -1 : 1) : 0;
            for (Pt& p : twin) {
                p.x += dx;
                p.y += dy;
            }
        } else {
            // The middle of the stroke's own box is used here. For Г the box centre is (0, -1.5),
            // so the corner (-6, -12) goes to (-5, -11).
            const double sx = (x0 + x1) / 2;
            const double sy = (y0 + y1) / 2;
            for (Pt& p : twin) {
                p.x += Toward(p.x, sx);
                p.y += Toward(p.y, sy);
            }
        }
        r.strokes.push_back(twin);
    }
    return r;
}

Glyph Duplexed(const Glyph& g) {
    Glyph r = g;
    r.strokes = DuplexedStrokes(g.strokes);
    return r;
}

void StrokeBounds(const Glyph& g, double& minX, double& minY, double& maxX, double& maxY) {
    minX = minY = std::numeric_limits<double>::max();
    maxX = maxY = -std::numeric_limits<double>::max();
    for (const Stroke& s : g.strokes)
        for (const Pt& p : s) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    // Without any point the limits are still inverted, and an all-zero box is returned instead of
    // huge values.
    if (minX > maxX)
        minX = minY = maxX = maxY = 0;
}

// A record: five columns of glyph number, three of the vertex count, then the vertices as pairs of
// characters, each coordinate being the character code minus 'R'. The first pair holds the left and
// right bearings; the pair " R" lifts the pen. Long records may continue on the following lines.
HersheyFace::HersheyFace(const std::string& path) : FPath(path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    auto bad = [&](const std::string& what) { return std::runtime_error(path + ": " + what); };
    std::string line;
    std::string record;
    auto flush = [&]() {
        const int count = std::stoi(record.substr(5, 3));
        // The count includes the bearing pair, so it must be at least 1 for body[0] and body[1] to
        // exist.
        if (count < 1 || int(record.size()) < 8 + 2 * count)
            throw bad("short record");
        const std::string body = record.substr(8, size_t(2 * count));
        Glyph g;
        // 'M' is five codes before 'R' and gives -5.
        g.left = body[0] - 'R';
        g.right = body[1] - 'R';
        Stroke cur;
        for (int i = 1; i < count; ++i) {
            const char a = body[size_t(2 * i)];
            const char b = body[size_t(2 * i + 1)];
            if (a == ' ' && b == 'R') {
                if (!cur.empty())
                    g.strokes.push_back(cur);
                cur.clear();
            } else {
                cur.push_back({double(a - 'R'), double(b - 'R')});
            }
        }
        // The last stroke has no pen lift after it, so it is stored here.
        if (!cur.empty())
            g.strokes.push_back(cur);
        FGlyphs.push_back(g);
        record.clear();
    };
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        if (line.empty())
            continue;
        // Lines are joined until the record holds 8 + 2 * count characters; a count of 30 needs
        // 68.
        record += line;
        if (record.size() < 8)
            throw bad("short record");
        int count = 0;
        try {
            count = std::stoi(record.substr(5, 3));
        } catch (const std::exception&) {
            throw bad("bad vertex count");
        }
        if (int(record.size()) >= 8 + 2 * count)
            flush();
    }
    // Leftover text means the file ended inside a record.
    if (!record.empty())
        throw bad("truncated record");
    // 95 glyphs cover the characters 32 to 126.
    if (FGlyphs.size() < 95)
        throw bad("fewer than 95 glyphs");
}

const Glyph& HersheyFace::operator[](int ch) const {
    // A char with a negative value also ends up below zero here and is rejected.
    const int i = ch - 32;
    if (i < 0 || i >= int(FGlyphs.size()))
        throw std::runtime_error(FPath + ": no glyph for character " + std::to_string(ch));
    return FGlyphs[size_t(i)];
}

} // namespace fontgen
