#include "ShpWriter.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace fontgen {
namespace {

struct IPt {
    long x = 0;
    long y = 0;
    bool operator==(const IPt&) const = default;
};

// One group of byte values written together: a command byte, a vector pair or the end byte.
struct Group {
    std::string text;
    long last = 0; // the group's last value: a line may not end with a 0 that is not the shape's end
    int count = 0; // values in the group
};

const char* const kHex = "0123456789ABCDEF";

std::string Command(int code) {
    return std::string("0") + kHex[code & 15];
}

// A vector longer than a signed byte allows, cut into collinear pieces that each fit.
std::vector<IPt> Pieces(IPt d) {
    const long m = std::max(std::labs(d.x), std::labs(d.y));
    const long n = (m + 126) / 127;
    std::vector<IPt> out;
    IPt done;
    for (long i = 1; i <= n; ++i) {
        const IPt to{std::lround(double(d.x) * double(i) / double(n)),
                     std::lround(double(d.y) * double(i) / double(n))};
        const IPt piece{to.x - done.x, to.y - done.y};
        if (piece.x != 0 || piece.y != 0)
            out.push_back(piece);
        done = to;
    }
    return out;
}

class ShapeBytes {
public:
    void Cmd(int code) { FGroups.push_back({Command(code), code, 1}); }
    void Pair(IPt d) {
        std::string text = "(";
        text += std::to_string(d.x);
        text += ",";
        text += std::to_string(d.y);
        text += ")";
        FGroups.push_back({text, d.y, 2});
    }
    void End() { FGroups.push_back({"0", 0, 1}); }
    // Pen up, when it is down.
    void Lift() {
        if (FPenDown) {
            Cmd(2);
            FPenDown = false;
        }
    }
    void Lower() {
        if (!FPenDown) {
            Cmd(1);
            FPenDown = true;
        }
    }
    // A move with the pen as it is, in byte-sized pieces; nothing for a zero-length move.
    void Move(IPt d) {
        for (const IPt& p : Pieces(d)) {
            Cmd(8);
            Pair(p);
        }
    }
    // One drawn polyline from the current position: a single vector with code 8, several with code 9.
    void Draw(const std::vector<IPt>& deltas) {
        std::vector<IPt> pieces;
        for (const IPt& d : deltas)
            for (const IPt& p : Pieces(d))
                pieces.push_back(p);
        if (pieces.empty())
            return;
        if (pieces.size() == 1) {
            Cmd(8);
            Pair(pieces[0]);
            return;
        }
        Cmd(9);
        for (const IPt& p : pieces)
            Pair(p);
        Pair({0, 0});
    }
    int Count() const {
        int n = 0;
        for (const Group& g : FGroups)
            n += g.count;
        return n;
    }
    // The byte lines: about 72 characters each, broken only after a group that does not end in 0.
    std::string Lines() const {
        std::string out, line;
        for (size_t i = 0; i < FGroups.size(); ++i) {
            if (!line.empty())
                line += ",";
            line += FGroups[i].text;
            const bool last = i + 1 == FGroups.size();
            if (last || (line.size() >= 72 && FGroups[i].last != 0)) {
                out += line + "\n";
                line.clear();
            }
        }
        return out;
    }

private:
    std::vector<Group> FGroups;
    bool FPenDown = true; // a shape starts with the pen down
};

IPt ToUnits(const Pt& p, double left) {
    return {std::lround((p.x - left) * kUnitsPerHershey), std::lround((9.0 - p.y) * kUnitsPerHershey)};
}

std::string HexCode(char32_t code) {
    std::string s;
    for (int shift = 12; shift >= 0; shift -= 4)
        s += kHex[(code >> shift) & 15];
    return s;
}

} // namespace

std::string WriteShpFont(const std::string& fontName, const std::vector<std::string>& comments,
                         const std::map<char32_t, Glyph>& glyphs) {
    std::string out;
    for (const std::string& c : comments)
        out += "; " + c + "\n";
    out += "*UNIFONT,6," + fontName + "\n";
    out += std::to_string(kAbove) + "," + std::to_string(kBelow) + ",0,0,0,0\n";
    for (const auto& [code, glyph] : glyphs) {
        if (code > 0xFFFF)
            throw std::runtime_error("code beyond 16 bits");
        ShapeBytes bytes;
        IPt pos;
        for (const Stroke& s : glyph.strokes) {
            std::vector<IPt> pts;
            for (const Pt& p : s) {
                const IPt q = ToUnits(p, glyph.left);
                if (pts.empty() || !(pts.back() == q))
                    pts.push_back(q);
            }
            if (pts.size() < 2)
                continue; // a stroke that rounds to one point draws nothing
            if (!(pts[0] == pos)) {
                bytes.Lift();
                bytes.Move({pts[0].x - pos.x, pts[0].y - pos.y});
            }
            bytes.Lower();
            std::vector<IPt> deltas;
            for (size_t i = 1; i < pts.size(); ++i)
                deltas.push_back({pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y});
            bytes.Draw(deltas);
            pos = pts.back();
        }
        const IPt advance{std::lround((glyph.right - glyph.left) * kUnitsPerHershey), 0};
        if (!(pos == advance)) {
            bytes.Lift();
            bytes.Move({advance.x - pos.x, advance.y - pos.y});
        }
        bytes.End();
        out += "*0" + HexCode(code) + "," + std::to_string(bytes.Count()) + ",uni" + HexCode(code) + "\n";
        out += bytes.Lines();
    }
    return out;
}

} // namespace fontgen
