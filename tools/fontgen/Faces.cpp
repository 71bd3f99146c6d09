/*
 * Builds the two glyph maps, keyed by character code, that the font generator works from. MakeTxt
 * and MakeRomand follow the same path: load the faces, copy printable ASCII, add the Cyrillic
 * letters from the twin table and from SimplexCyrillicOwn, compose Ё and ё, then let AddSymbols
 * and CheckCoverage finish the map. The order matters, because later steps read or replace entries
 * that earlier ones stored. The two differ in weight: the first keeps the hand-drawn strokes
 * single, the second thickens them. The finished maps hold their own copies of the glyphs, so the
 * faces can go away when a maker returns.
 */
#include "Faces.h"

#include <stdexcept>

namespace fontgen {
namespace {

// Left and right are the positions of the side-bearing lines, not widths. For Б they are -11 and
// 10, an advance of 21, and with strokes from x = -7 to 7 this leaves 4 units free on the left and
// 3 on the right.
Glyph G(double left, double right, std::vector<Stroke> strokes) {
    return Glyph{left, right, std::move(strokes)};
}

// The bowl of the simplex "o", used for б and ф.
const Stroke kSmallBowl = {{-1, -5}, {-3, -4}, {-5, -2}, {-6, 1}, {-6, 3}, {-5, 6}, {-3, 8}, {-1, 9}, {2, 9},
                           {4, 8},   {6, 6},   {7, 3},   {7, 1},  {6, -2}, {4, -4}, {2, -5}, {-1, -5}};

// Cyrillic letters without a Latin twin, drawn on the simplex grid in the manner of its Latin letters.
std::map<char32_t, Glyph> SimplexCyrillicOwn() {
    std::map<char32_t, Glyph> m;
    // capitals
    m[U'Б'] = G(-11, 10,
                {{{-7, -12}, {-7, 9}},
                 {{-7, -12}, {6, -12}},
                 {{-7, -2}, {2, -2}, {5, -1}, {6, 0}, {7, 2}, {7, 5}, {6, 7}, {5, 8}, {2, 9}, {-7, 9}}});
    m[U'Г'] = G(-10, 8, {{{-6, 9}, {-6, -12}, {6, -12}}});
    // The crossbar lies on the baseline, y = 9, and the two feet go down to 13. Ц and Щ end their
    // tails at the same depth, as do the small letters with feet or tails, so a change to one
    // should be carried to the others.
    m[U'Д'] = G(-12, 12,
                {{{-3, -12}, {-4, -1}, {-5, 4}, {-6, 7}, {-7, 9}},
                 {{-3, -12}, {7, -12}, {7, 9}},
                 {{-9, 13}, {-9, 9}, {9, 9}, {9, 13}}});
    // The lower legs start on the upper arms, not at the centre. The left arm runs from (-9, -12)
    // to (0, 0), so at x = -3 it is at y = -12 + 6 * 12 / 9 = -4, which is where the leg begins.
    // Moving an arm means recomputing that point.
    m[U'Ж'] = G(-13, 13,
                {{{0, -12}, {0, 9}},
                 {{-9, -12}, {0, 0}},
                 {{9, -12}, {0, 0}},
                 {{-3, -4}, {-9, 9}},
                 {{3, -4}, {9, 9}}});
    // The two lobes are separate strokes that meet at (2, -2). The lower one starts further left,
    // at (-2, -2), which draws the short bar in the middle of the letter.
    m[U'З'] = G(-11, 10,
                {{{-7, -9},
                  {-6, -11},
                  {-4, -12},
                  {2, -12},
                  {5, -11},
                  {6, -10},
                  {7, -8},
                  {7, -6},
                  {6, -4},
                  {5, -3},
                  {2, -2}},
                 {{-2, -2},
                  {2, -2},
                  {5, -1},
                  {6, 0},
                  {7, 2},
                  {7, 5},
                  {6, 7},
                  {5, 8},
                  {2, 9},
                  {-3, 9},
                  {-5, 8},
                  {-6, 7},
                  {-7, 5}}});
    m[U'И'] = G(-11, 11, {{{-7, -12}, {-7, 9}}, {{7, -12}, {-7, 9}}, {{7, -12}, {7, 9}}});
    // И must already be in the map, since operator[] would otherwise insert an empty glyph and
    // leave only the breve. The breve spans x = -4 to 4, centred between the stems at -7 and 7,
    // and the bearings stay those of И.
    m[U'Й'] = WithStrokes(m[U'И'], {{{-4, -16}, {-3, -15}, {-1, -14}, {1, -14}, {3, -15}, {4, -16}}});
    m[U'Л'] =
        G(-12, 11, {{{-3, -12}, {-4, 0}, {-5, 5}, {-6, 8}, {-7, 9}, {-9, 9}}, {{-3, -12}, {7, -12}, {7, 9}}});
    m[U'П'] = G(-11, 11, {{{-7, 9}, {-7, -12}, {7, -12}, {7, 9}}});
    m[U'У'] = G(-10, 10, {{{-7, -12}, {0, 3}}, {{7, -12}, {0, 3}, {-2, 7}, {-3, 8}, {-5, 9}, {-7, 9}}});
    m[U'Ф'] = G(-12, 12,
                {{{0, -12}, {0, 9}}, {{-1, -9}, {-4, -8}, {-6, -7}, {-7, -6}, {-8, -4}, {-8, -1}, {-7, 1},
                                      {-6, 2},  {-4, 3},  {-1, 4},  {1, 4},   {4, 3},   {6, 2},   {7, 1},
                                      {8, -1},  {8, -4},  {7, -6},  {6, -7},  {4, -8},  {1, -9},  {-1, -9}}});
    m[U'Ц'] = G(-11, 12, {{{-7, -12}, {-7, 9}, {9, 9}, {9, 13}}, {{7, -12}, {7, 9}}});
    m[U'Ч'] = G(-11, 11,
                {{{-7, -12}, {-7, -5}, {-6, -2}, {-3, -1}, {1, -1}, {4, -2}, {7, -4}}, {{7, -12}, {7, 9}}});
    m[U'Ш'] = G(-14, 14, {{{-10, -12}, {-10, 9}, {10, 9}, {10, -12}}, {{0, -12}, {0, 9}}});
    m[U'Щ'] =
        G(-14, 16, {{{-10, -12}, {-10, 9}, {12, 9}, {12, 13}}, {{0, -12}, {0, 9}}, {{10, -12}, {10, 9}}});
    m[U'Ъ'] = G(-12, 12,
                {{{-9, -12},
                  {-5, -12},
                  {-5, 9},
                  {4, 9},
                  {7, 8},
                  {8, 7},
                  {9, 5},
                  {9, 2},
                  {8, 0},
                  {7, -1},
                  {4, -2},
                  {-5, -2}}});
    m[U'Ы'] =
        G(-12, 13,
          {{{-8, -12}, {-8, 9}, {0, 9}, {3, 8}, {4, 7}, {5, 5}, {5, 2}, {4, 0}, {3, -1}, {0, -2}, {-8, -2}},
           {{9, -12}, {9, 9}}});
    m[U'Ь'] =
        G(-11, 10,
          {{{-7, -12}, {-7, 9}, {2, 9}, {5, 8}, {6, 7}, {7, 5}, {7, 2}, {6, 0}, {5, -1}, {2, -2}, {-7, -2}}});
    m[U'Э'] = G(-11, 10,
                {{{-8, -7},
                  {-7, -9},
                  {-5, -11},
                  {-3, -12},
                  {1, -12},
                  {3, -11},
                  {5, -9},
                  {6, -7},
                  {7, -4},
                  {7, 1},
                  {6, 4},
                  {5, 6},
                  {3, 8},
                  {1, 9},
                  {-3, 9},
                  {-5, 8},
                  {-7, 6},
                  {-8, 4}},
                 {{-3, -2}, {7, -2}}});
    m[U'Ю'] = G(-13, 15,
                {{{-9, -12}, {-9, 9}},
                 {{-9, -2}, {-3, -2}},
                 {{3, -12}, {1, -11}, {-1, -9}, {-2, -7}, {-3, -4}, {-3, 1},  {-2, 4},
                  {-1, 6},  {1, 8},   {3, 9},   {6, 9},   {8, 8},   {10, 6},  {11, 4},
                  {12, 1},  {12, -4}, {11, -7}, {10, -9}, {8, -11}, {6, -12}, {3, -12}}});
    m[U'Я'] = G(-10, 11,
                {{{7, -12}, {7, 9}},
                 {{7, -12},
                  {-2, -12},
                  {-5, -11},
                  {-6, -10},
                  {-7, -8},
                  {-7, -6},
                  {-6, -4},
                  {-5, -3},
                  {-2, -2},
                  {7, -2}},
                 {{0, -2}, {-7, 9}}});
    // small letters
    m[U'б'] =
        G(-9, 10, {kSmallBowl, {{-6, 2}, {-6, -4}, {-5, -8}, {-4, -10}, {-2, -11}, {2, -12}, {5, -12}}});
    m[U'в'] = G(-9, 9,
                {{{-5, -5}, {-5, 9}, {2, 9}, {4, 8}, {5, 7}, {6, 5}, {5, 3}, {4, 2}, {2, 1}, {-5, 1}},
                 {{-5, -5}, {1, -5}, {3, -4}, {4, -3}, {4, -1}, {3, 0}, {1, 1}}});
    m[U'г'] = G(-9, 7, {{{-5, 9}, {-5, -5}, {5, -5}}});
    m[U'д'] = G(-11, 11,
                {{{-2, -5}, {-3, 2}, {-4, 6}, {-5, 8}, {-6, 9}},
                 {{-2, -5}, {6, -5}, {6, 9}},
                 {{-8, 13}, {-8, 9}, {8, 9}, {8, 13}}});
    m[U'ж'] =
        G(-12, 12,
          {{{0, -5}, {0, 9}}, {{-7, -5}, {0, 2}}, {{7, -5}, {0, 2}}, {{-3, -1}, {-8, 9}}, {{3, -1}, {8, 9}}});
    m[U'з'] = G(-9, 9,
                {{{-6, -3}, {-5, -4}, {-3, -5}, {2, -5}, {4, -4}, {5, -2}, {4, 0}, {2, 1}},
                 {{-1, 1}, {2, 1}, {5, 2}, {6, 4}, {6, 6}, {5, 8}, {2, 9}, {-3, 9}, {-5, 8}, {-6, 6}}});
    m[U'и'] = G(-9, 10, {{{-5, -5}, {-5, 9}}, {{6, -5}, {-5, 9}}, {{6, -5}, {6, 9}}});
    m[U'й'] = WithStrokes(m[U'и'], {{{-3, -10}, {-2, -9}, {0, -8}, {1, -8}, {3, -9}, {4, -10}}});
    // The leg starts on the arm: the line from (5, -5) to (-5, 5) passes through (-1, 1).
    m[U'к'] = G(-9, 8, {{{-5, -5}, {-5, 9}}, {{5, -5}, {-5, 5}}, {{-1, 1}, {6, 9}}});
    m[U'л'] = G(-10, 10, {{{-2, -5}, {-3, 2}, {-4, 6}, {-5, 8}, {-7, 9}}, {{-2, -5}, {6, -5}, {6, 9}}});
    m[U'м'] = G(-11, 11, {{{-7, 9}, {-7, -5}, {0, 9}, {7, -5}, {7, 9}}});
    m[U'н'] = G(-9, 10, {{{-5, -5}, {-5, 9}}, {{6, -5}, {6, 9}}, {{-5, 2}, {6, 2}}});
    m[U'п'] = G(-9, 10, {{{-5, 9}, {-5, -5}, {6, -5}, {6, 9}}});
    m[U'т'] = G(-8, 8, {{{0, -5}, {0, 9}}, {{-6, -5}, {6, -5}}});
    m[U'ф'] = G(-11, 11,
                {{{0, -12}, {0, 16}},
                 {{-1, -5},
                  {-4, -4},
                  {-6, -2},
                  {-7, 1},
                  {-7, 3},
                  {-6, 6},
                  {-4, 8},
                  {-1, 9},
                  {1, 9},
                  {4, 8},
                  {6, 6},
                  {7, 3},
                  {7, 1},
                  {6, -2},
                  {4, -4},
                  {1, -5},
                  {-1, -5}}});
    m[U'ц'] = G(-9, 11, {{{-5, -5}, {-5, 9}, {8, 9}, {8, 13}}, {{6, -5}, {6, 9}}});
    m[U'ч'] = G(-9, 10, {{{-5, -5}, {-5, -1}, {-4, 1}, {-2, 2}, {1, 2}, {3, 1}, {6, -1}}, {{6, -5}, {6, 9}}});
    m[U'ш'] = G(-12, 12, {{{-8, -5}, {-8, 9}, {8, 9}, {8, -5}}, {{0, -5}, {0, 9}}});
    m[U'щ'] = G(-12, 14, {{{-8, -5}, {-8, 9}, {10, 9}, {10, 13}}, {{0, -5}, {0, 9}}, {{8, -5}, {8, 9}}});
    m[U'ъ'] =
        G(-11, 10, {{{-8, -5}, {-4, -5}, {-4, 9}, {2, 9}, {5, 8}, {6, 6}, {6, 4}, {5, 2}, {2, 1}, {-4, 1}}});
    m[U'ы'] = G(
        -11, 12,
        {{{-7, -5}, {-7, 9}, {-1, 9}, {2, 8}, {3, 6}, {3, 4}, {2, 2}, {-1, 1}, {-7, 1}}, {{8, -5}, {8, 9}}});
    m[U'ь'] = G(-9, 10, {{{-5, -5}, {-5, 9}, {2, 9}, {5, 8}, {6, 6}, {6, 4}, {5, 2}, {2, 1}, {-5, 1}}});
    m[U'э'] = G(-9, 9,
                {{{-6, -2},
                  {-4, -4},
                  {-2, -5},
                  {1, -5},
                  {3, -4},
                  {5, -2},
                  {6, 1},
                  {6, 3},
                  {5, 6},
                  {3, 8},
                  {1, 9},
                  {-2, 9},
                  {-4, 8},
                  {-6, 6}},
                 {{-2, 2}, {6, 2}}});
    m[U'ю'] = G(-12, 13,
                {{{-8, -5}, {-8, 9}},
                 {{-8, 2}, {-3, 2}},
                 {{2, -5},
                  {0, -4},
                  {-2, -2},
                  {-3, 1},
                  {-3, 3},
                  {-2, 6},
                  {0, 8},
                  {2, 9},
                  {5, 9},
                  {7, 8},
                  {9, 6},
                  {10, 3},
                  {10, 1},
                  {9, -2},
                  {7, -4},
                  {5, -5},
                  {2, -5}}});
    m[U'я'] = G(-9, 10,
                {{{6, -5}, {6, 9}},
                 {{6, -5}, {-1, -5}, {-3, -4}, {-4, -3}, {-4, -1}, {-3, 0}, {-1, 1}, {6, 1}},
                 {{1, 1}, {-5, 9}}});
    return m;
}

// Two dots centred at X1 and X2 on the line Y, made of the face's full stop (whose dot is centred at
// DotX, DotY).
std::vector<Stroke> Diaeresis(const Glyph& stop, double dotX, double dotY, double x1, double x2, double y) {
    // Each dot is a copy of the full stop moved by the difference between the wanted centre and
    // its own. With the stop centred at (0, 5), a dot wanted at (-2.5, -15) moves by (-2.5, -20).
    // Only the strokes are kept, so the accent brings no bearings of its own.
    std::vector<Stroke> out;
    for (double x : {x1, x2}) {
        const Glyph d = Translated(stop, x - dotX, y - dotY);
        out.insert(out.end(), d.strokes.begin(), d.strokes.end());
    }
    return out;
}

// The lowest stroke of a glyph (the lower ring of "%").
const Stroke& LowestStroke(const Glyph& g) {
    // Y grows downwards, so the stroke whose top edge has the greatest y is the lowest. Comparing
    // top edges keeps a tall slash from winning: with tops at -12 and 2 the second stroke is
    // chosen, even if the first reaches just as far down. On a tie the earlier stroke stays. The
    // result refers into g, which must outlive it.
    const Stroke* best = nullptr;
    double bestY = -1e9;
    for (const Stroke& s : g.strokes) {
        double minY = 1e9;
        for (const Pt& p : s)
            minY = std::min(minY, p.y);
        if (minY > bestY) {
            bestY = minY;
            best = &s;
        }
    }
    // Reached only when the glyph has no strokes at all, where there is nothing to refer to.
    if (!best)
        throw std::runtime_error("empty glyph");
    return *best;
}

// The symbols both fonts carry, built from the face's own letters; Heavy doubles the added strokes.
struct SymbolParts {
    // Held by reference, so the face must live until AddSymbols returns; the two glyphs below are
    // copies.
    const HersheyFace& latin;
    Glyph degree;
    // Degree and times are stored in the map as they come, whatever heavy says, so the caller must
    // pass them in the weight of its font.
    Glyph times;
    bool heavy = false;
};

void AddSymbols(std::map<char32_t, Glyph>& m, const SymbolParts& s) {
    // Strokes written out below go through this helper to get the font's weight. Parts taken from
    // the Latin face do not, because they already have it.
    auto strokes = [&](std::vector<Stroke> v) { return s.heavy ? DuplexedStrokes(v) : v; };
    m[U'°'] = s.degree;
    m[U'±'] = G(-12, 12, strokes({{{0, -9}, {0, 5}}, {{-8, -2}, {8, -2}}, {{-8, 9}, {8, 9}}}));
    m[U'×'] = s.times;
    // Scaling about y = -12 keeps the top of the digit at capital height and lifts its foot: the
    // baseline 9 becomes -12 + 21 * 0.6 = 0.6. The bearings shrink by the same factor, so the
    // advance is narrower too.
    m[U'²'] = Scaled(s.latin['2'], 0.6, 0.6, 0, -12);
    m[U'³'] = Scaled(s.latin['3'], 0.6, 0.6, 0, -12);

    // Per mille: the per cent sign with a third ring beside its lower one.
    Glyph permille = s.latin['%'];
    const Stroke& ring = LowestStroke(permille);
    // The ring is copied before the push_back below, which may reallocate the stroke list and
    // leave the reference dangling.
    Stroke extra = ring;
    for (Pt& p : extra)
        p.x += 9;
    permille.strokes.push_back(extra);
    // The advance grows by the same 9 units as the ring was moved, so the space after the sign
    // stays as it was for the per cent sign.
    permille.right += 9;
    m[U'‰'] = permille;

    // Numero: N, a raised small o and a bar under it.
    const Glyph& n = s.latin['N'];
    Glyph o = Scaled(s.latin['o'], 0.55, 0.55, 0, 0);
    double minX, minY, maxX, maxY;
    StrokeBounds(o, minX, minY, maxX, maxY);
    // Puts the left edge of the small o at x = 10 and its top at capital height, wherever the
    // scaling left them. The bounds are then measured again, because the bar and the right bearing
    // depend on the final position.
    o = Translated(o, 10 - minX, -12 - minY);
    StrokeBounds(o, minX, minY, maxX, maxY);
    Glyph numero = WithStrokes(n, o.strokes);
    numero = WithStrokes(numero, strokes({{{minX, -1}, {maxX, -1}}}));
    // The right bearing of N no longer fits once the o is added, so it is set 3 units past the
    // edge of the o. The left one remains that of N.
    numero.right = maxX + 3;
    m[U'№'] = numero;

    // Diameter: a circle three quarters of the capital O with a slash through it; the letter Ø is the
    // full O slashed.
    Glyph diameter = Scaled(s.latin['O'], 0.75, 0.75, 0, -1.5);
    // The slash is centred on (0, -1.5), the point the O was scaled about, which is midway between
    // capital height -12 and baseline 9. A capital of that height shrinks to about -9.4 to 6.4, so
    // the slash, from -11 to 8, sticks out at both ends.
    diameter = WithStrokes(diameter, strokes({{{-7, 8}, {7, -11}}}));
    m[U'⌀'] = diameter;
    m[U'∅'] = diameter;
    m[U'Ø'] = WithStrokes(s.latin['O'], strokes({{{-8, 10}, {8, -13}}}));
}

// Runs last in both makers, so that a letter dropped from both the twin table and the drawn set
// stops the generator instead of leaving a gap in the font. It throws at the first missing code.
void CheckCoverage(const std::map<char32_t, Glyph>& m, const char* font) {
    for (char32_t c : RequiredCodes())
        if (m.find(c) == m.end())
            throw std::runtime_error(std::string(font) + ": no glyph for U+" + std::to_string(unsigned(c)));
}

} // namespace

const std::vector<std::pair<char32_t, char>>& CyrillicLatinTwins() {
    // Small letters appear only where the Latin small letter has the same shape. Thus К, М, Н and
    // Т are twins, while к, м, н and т are drawn in SimplexCyrillicOwn. Together the two sources
    // give the 64 letters from А to я, with no letter in both.
    static const std::vector<std::pair<char32_t, char>> twins = {
        {U'А', 'A'}, {U'В', 'B'}, {U'Е', 'E'}, {U'К', 'K'}, {U'М', 'M'}, {U'Н', 'H'},
        {U'О', 'O'}, {U'Р', 'P'}, {U'С', 'C'}, {U'Т', 'T'}, {U'Х', 'X'}, {U'а', 'a'},
        {U'е', 'e'}, {U'о', 'o'}, {U'р', 'p'}, {U'с', 'c'}, {U'у', 'y'}, {U'х', 'x'}};
    return twins;
}

std::vector<char32_t> RequiredCodes() {
    std::vector<char32_t> v;
    for (char32_t c = 0x20; c <= 0x7E; ++c)
        v.push_back(c);
    for (char32_t c = 0x410; c <= 0x44F; ++c)
        v.push_back(c);
    // Ё (U+0401) and ё (U+0451) lie outside the contiguous range А to я, so they are listed by
    // hand. The whole list has 95 + 64 + 12 = 171 codes.
    for (char32_t c : {U'Ё', U'ё', U'°', U'±', U'×', U'‰', U'⌀', U'∅', U'Ø', U'№', U'²', U'³'})
        v.push_back(c);
    return v;
}

std::map<char32_t, Glyph> MakeTxt(const std::string& hersheyDir) {
    // A face that cannot be read throws here, before any glyph is built.
    const HersheyFace latin(hersheyDir + "/futural.jhf");
    const HersheyFace math(hersheyDir + "/mathlow.jhf");
    std::map<char32_t, Glyph> m;
    for (int c = 0x20; c <= 0x7E; ++c)
        m[char32_t(c)] = latin[c];

    for (const auto& [cyr, lat] : CyrillicLatinTwins())
        m[cyr] = latin[lat];
    for (const auto& [code, glyph] : SimplexCyrillicOwn())
        m[code] = glyph;
    // The full stop's dot is centred at (0, 5).
    m[U'Ё'] = WithStrokes(latin['E'], Diaeresis(latin['.'], 0, 5, -2.5, 3.5, -15));
    // The dots sit lower than on the capital because the letter is lower: -9 is 4 units above the
    // x-height of -5, while -15 is 3 units above the capital height of -12.
    m[U'ё'] = WithStrokes(latin['e'], Diaeresis(latin['.'], 0, 5, -3, 3, -9));

    // The mathematical face supplies the degree sign under '`' and the multiplication sign under
    // '#'. Both are used unthickened, since this font is single-stroke.
    AddSymbols(m, SymbolParts{latin, math['`'], math['#'], false});
    CheckCoverage(m, "TXT");
    return m;
}

std::map<char32_t, Glyph> MakeRomand(const std::string& hersheyDir) {
    const HersheyFace latin(hersheyDir + "/rowmand.jhf");
    const HersheyFace simplex(hersheyDir + "/futural.jhf");
    const HersheyFace math(hersheyDir + "/mathlow.jhf");

    std::map<char32_t, Glyph> m;
    for (int c = 0x20; c <= 0x7E; ++c)
        m[char32_t(c)] = latin[c];
    // Must follow the loop above, which stores the face's own glyph under this code.
    m[U'^'] = Duplexed(simplex['^']); // the duplex face has an arrow in that place

    // The Cyrillic in the Latin's sans-serif duplex style: the Latin twins, and the other letters drawn
    // on the simplex grid (as TXT has them) with their strokes thickened the duplex way.
    for (const auto& [cyr, lat] : CyrillicLatinTwins())
        m[cyr] = latin[lat];
    // Letters are thickened inwards, so the second contour stays within the drawn outline and the
    // simplex bearings still fit. Й and й arrive complete, so their breves are thickened along
    // with the stems.
    for (const auto& [code, glyph] : SimplexCyrillicOwn())
        m[code] = DuplexedInward(glyph);
    // The duplex full stop's dot is centred at (0.5, 7.5).
    m[U'Ё'] = WithStrokes(m[U'Е'], Diaeresis(latin['.'], 0.5, 7.5, -4, 2, -15));
    m[U'ё'] = WithStrokes(m[U'е'], Diaeresis(latin['.'], 0.5, 7.5, -3.5, 2.5, -9));

    // The degree sign is taken from position 127 of the duplex face, one past the 95 glyphs that
    // loading guarantees, so a shorter file throws here. The multiplication sign comes from a
    // single-stroke face and is doubled first.
    AddSymbols(m, SymbolParts{latin, latin[127], Duplexed(math['#']), true});
    CheckCoverage(m, "ROMAND");
    return m;
}

} // namespace fontgen
