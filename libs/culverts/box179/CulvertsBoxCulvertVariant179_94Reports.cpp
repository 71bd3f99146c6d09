// The works quantities, the block specification and the pitching works of the box culvert of series
// 179_94.
//
// Works quantities: column 1 the pit, then values of the foundation row F (F[b], the double at byte b)
// times a length and values of the section rows of the heads (for a new pipe the inlet head's row I plus
// the outlet head's O, for one end of a reconstruction the row E of the head at that end). Lengths: L the
// sections with their joints (an end of a reconstruction: its new pipe Lh), Lnom the net length that counts
// 3 m per 3.02-m section and 4 m per 4.03-m section. Foundation type 4 or 5 picks the alternatives of a
// column; another type leaves them 0.
#include "culverts/box179/CulvertsBoxCulvertVariant179_94.h"

#include "culverts/box/BoxCulvertMessages.h"
#include "culverts/box/BoxReportSupport.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsKeptParts.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsPitchingRoutines.h"
#include "orvicad/core/Array.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <QtEndian>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <tuple>
#include <vector>

namespace {

// The bytes the works quantities read of the foundation and section rows, by wall type (precast,
// monolithic), and the whole rows the block specification reads.
constexpr int32_t FoundationWorksSize[2] = {228, 180};
constexpr int32_t SectionWorksSize[2] = {300, 260};
constexpr int32_t FoundationRowSize[2] = {418, 218};
constexpr int32_t SectionRowSize[2] = {490, 374};
// The pit's per-metre value in the foundation row.
constexpr int32_t PitField[2] = {220, 172};

// One row of the works quantities with the section rows of its heads (for a whole pipe the inlet's
// first).
struct TPart : boxreports::TWorksPart {
    std::vector<const TLibraryRow*> HeadRows;
};

// The readers the columns of a works row are written with: F a value of the foundation row, H the sum
// of the heads' rows, len and head a value only where the part fills its length or its head columns, by
// the alternative of foundation type 4 or 5 (0 for another type).
auto Readers(const TLibraryRow& f, const TPart& part, int32_t t) {
    auto F = [&f](int32_t b) { return f.Double(b); };
    auto H = [&part](int32_t b) {
        double sum = 0;
        for (const TLibraryRow* row : part.HeadRows)
            sum += row->Double(b);
        return sum;
    };
    auto len = [&part](double v) { return part.Lengths ? v : 0.0; };
    auto head = [&part](double v) { return part.Heads ? v : 0.0; };
    auto by = [t4 = t == 4, t5 = t == 5](double v4, double v5) { return t4 ? v4 : t5 ? v5 : 0.0; };
    return std::tuple{F, H, len, head, by};
}

std::vector<double> PrecastValues(const TLibraryRow& f, const TPart& part, int32_t t) {
    const auto [F, H, len, head, by] = Readers(f, part, t);
    const double lx = part.Length;
    const double ln = part.Net;
    std::vector<double> c(TBoxCulvertVariant179_94::PrecastColumns, 0.0);
    c[0] = len(part.Pit);
    c[1] = head(H(276));
    c[2] = len(by(F(124) * lx, F(164) * lx));
    c[3] = head(by(H(252), H(260)));
    c[4] = head(H(268));
    c[5] = len(by(F(108) * lx, (F(148) + F(156)) * lx));
    c[6] = head(part.Whole ? by(H(140) + H(172), H(156) + H(172))
                           : by(H(140) + H(172) + H(188), H(156) + H(172) + H(196)));
    c[7] = len(by(F(116) * lx, 0));
    // The rebar of the heads' foundations: both heads' of a whole pipe, as every other head column.
    c[8] = head(by(H(148) + H(180), H(164) + H(180)));
    c[9] = len(by(F(100) * lx, F(140) * lx)) + head(by(H(204), H(212)));
    c[10] = len(F(188) * lx);
    c[11] = head(H(220));
    c[12] = len((F(36) + F(60)) * ln);
    c[13] = head(H(36) + H(60) + H(100));
    c[14] = len(F(84) * ln);
    c[15] = head(H(84) + H(124));
    c[16] = len(by(F(204) * lx, F(212) * lx));
    c[17] = len(F(196) * lx);
    c[18] = len(F(180) * lx);
    c[19] = head(by(H(236), H(244)));
    c[20] = head(H(228));
    for (int32_t i : {5, 6, 9, 10, 11, 12, 13, 14, 15, 18})
        c[21] += c[size_t(i)];
    // The backfill of the pipe's sinuses, a metre's times the length, of a whole pipe as of an end.
    c[22] = len(by(F(132) * lx, F(172) * lx));
    c[23] = head(by(H(284), H(292)));
    return c;
}

std::vector<double> MonolithicValues(const TLibraryRow& f, const TPart& part, int32_t t) {
    const auto [F, H, len, head, by] = Readers(f, part, t);
    const double lx = part.Length;
    const double ln = part.Net;
    std::vector<double> c(TBoxCulvertVariant179_94::MonolithicColumns, 0.0);
    c[0] = len(part.Pit);
    c[1] = head(H(236));
    c[2] = len(by(F(76) * lx, F(124) * lx));
    c[3] = head(by(H(212), H(220)));
    c[4] = head(H(228));
    // The separate foundation's concrete and rebar: its strips' (92, 108, 116) and its rebar (100) per
    // metre, for a whole pipe as for an end, so that a pipe rebuilt at both ends counts what a new one does.
    c[5] = len(by(F(60) * lx + F(140) * ln, (F(92) + F(108) + F(116)) * lx + F(140) * ln));
    c[6] = head(by(H(60) + H(116) + H(132) + H(164), H(76) + H(116) + H(140) + H(172)));
    c[7] = len(by(F(68) * lx, F(100) * lx));
    c[8] = head(by(H(68) + H(124), H(84) + H(124)));
    c[9] = len(F(36) * ln);
    c[10] = head(H(36) + H(92));
    c[11] = head(H(148));
    c[12] = len(F(148) * ln);
    c[13] = head(H(180));
    for (int32_t i : {5, 6, 9, 10, 11, 12, 13})
        c[14] += c[size_t(i)];
    c[15] = len(F(164) * lx);
    c[16] = len(F(156) * lx);
    c[17] = head(by(H(196), H(204)));
    c[18] = head(H(188));
    c[19] = len(by(F(84) * lx, F(132) * lx));
    c[20] = head(by(H(244), H(252)));
    return c;
}

} // namespace

// ---------------------------------------------------------------------------------- works quantities

void TBoxCulvertVariant179_94::FillWorksQuantitiesPrecast(TArray& data) {
    FillWorksQuantitiesOfWalls(data, false);
}

void TBoxCulvertVariant179_94::FillWorksQuantitiesMonolithic(TArray& data) {
    FillWorksQuantitiesOfWalls(data, true);
}

void TBoxCulvertVariant179_94::FillWorksQuantitiesOfWalls(TArray& data, bool monolithic) {
    data.Clear();
    const int32_t walls = monolithic ? 1 : 0;
    const int32_t prefix = IsReconstruction() ? 6 : 0;
    const int32_t columns = monolithic ? MonolithicColumns : PrecastColumns;
    if (data.RecSize() < prefix + 8 * columns)
        throw Exception(culvertsmsg::BadData());

    TLibraryRow foundation(FoundationWorksSize[walls]);
    FindFoundationRecord(foundation);
    TLibraryRow inlet(SectionWorksSize[walls]);
    FindPipeRecord(inlet, FInletHeadType);
    TLibraryRow outlet(SectionWorksSize[walls]);
    FindPipeRecord(outlet, FOutletHeadType);

    const double w = GetWallThickness();
    const double breadth = w + FHoleCount * (w + FHoleHeight) + 0.5;
    const int32_t basis = FBasisType;
    auto valuesOf = [&](const boxreports::TWorksPart& works) {
        TPart part{works, {}};
        if (part.Whole)
            part.HeadRows = {&inlet, &outlet};
        else
            part.HeadRows = {part.OutletHead ? &outlet : &inlet};
        return monolithic ? MonolithicValues(foundation, part, basis) : PrecastValues(foundation, part, basis);
    };
    boxreports::AddWorksRows(*this, data, columns, breadth, foundation.Double(PitField[walls]), valuesOf);
}

// ------------------------------------------------------------------------------------ specification

void TBoxCulvertVariant179_94::FillBlockSpecificationPrecast(TArray& data) {
    FillBlockSpecificationOfWalls(data, false);
}

void TBoxCulvertVariant179_94::FillBlockSpecificationMonolithic(TArray& data) {
    FillBlockSpecificationOfWalls(data, true);
}

void TBoxCulvertVariant179_94::FillBlockSpecificationOfWalls(TArray& data, bool monolithic) {
    data.Clear();
    const int32_t walls = monolithic ? 1 : 0;
    const boxreports::TSectionCounts sections =
        boxreports::SectionCounts(FSegments.data(), FSegments.data() + FSegments.size());
    const int64_t n3 = sections.Short, n4 = sections.Long;
    auto add = [&](const TLibraryRow& row, int32_t offset, int64_t times) {
        boxreports::AddListedBlock(*this, data, row, offset, times);
    };

    TLibraryRow foundation(FoundationRowSize[walls]);
    FindFoundationRecord(foundation);
    if (monolithic) {
        add(foundation, 180, n3);
        add(foundation, 199, n4);
    } else {
        for (int32_t k = 0; k < 10; ++k)
            add(foundation, 228 + 19 * k, k < 5 ? n3 : n4);
    }

    const bool reconstruction = IsReconstruction();
    const bool inletLeft = InletHeadAtLeft();
    for (const bool inletHead : {true, false}) {
        // Each head is checked at its own end, as the works quantities take it.
        const bool left = inletHead == inletLeft;
        if (reconstruction && WingBlockKept(*this, left))
            continue;
        TLibraryRow row(SectionRowSize[walls]);
        FindPipeRecord(row, inletHead ? FInletHeadType : FOutletHeadType);
        const int32_t first = monolithic ? 260 : 300;
        const int32_t entries = monolithic ? 6 : 10;
        for (int32_t k = 0; k < entries; ++k)
            add(row, first + 19 * k, 1);
    }
    for (int32_t i = 0; i < data.RowCount(); ++i)
        data.SetFieldText(0, i, QString::number(i + 1));
}

// ------------------------------------------------------------------------------------ pitching works

namespace {

// The pitching-works row: 708 bytes of little-endian values.
class TWorksRow {
public:
    double Double(int32_t at) const { return qFromLittleEndian<double>(FBytes.constData() + at); }
    void SetDouble(int32_t at, double value) { qToLittleEndian<double>(value, FBytes.data() + at); }
    int32_t Int(int32_t at) const { return qFromLittleEndian<int32_t>(FBytes.constData() + at); }
    void SetInt(int32_t at, int32_t value) { qToLittleEndian<int32_t>(value, FBytes.data() + at); }
    // Bytes [From, To) of Row to At.
    void Copy(int32_t at, const TLibraryRow& row, int32_t from, int32_t to) {
        std::memcpy(FBytes.data() + at, row.Bytes().constData() + from, size_t(to - from));
    }
    // The double at From of Row to At.
    void Take(int32_t at, const TLibraryRow& row, int32_t from) { SetDouble(at, row.Double(from)); }
    const char* Data() const { return FBytes.constData(); }
    char* Data() { return FBytes.data(); }

private:
    QByteArray FBytes{TCustomBoxCulvertVariant::PitchingWorksRecordSize, '\0'};
};

// |(x1 - x2) / (y1 - y2)|: the horizontal run of a slope line per unit of height.
double RunPerHeight(const TSegment2D& line) {
    return std::fabs((line.P1.X - line.P2.X) / (line.P1.Y - line.P2.Y));
}

// The factor of a slope flatter than 2/3 (by more than 0.001): 0.56 √(m² + 1); 1 otherwise.
double FlatSlopeFactor(const TSegment2D& line) {
    const double m = RunPerHeight(line);
    return 2.0 / 3.0 - m > 0.001 ? 0.56 * std::sqrt(m * m + 1) : 1.0;
}

} // namespace

void TBoxCulvertVariant179_94::FillPitchingWorks(TArray& data) {
    data.Clear();
    if (data.RecSize() < PitchingWorksRecordSize)
        throw Exception(culvertsmsg::BadData());
    const int32_t inChannel = FInChannelPitching;
    const int32_t inSlope = FInSlopePitching;
    const int32_t outChannel = FOutChannelPitching;
    const int32_t outSlope = FOutSlopePitching;
    auto uses = [&](int32_t type) {
        return inChannel == type || inSlope == type || outChannel == type || outSlope == type;
    };
    // The works rows of monolithic concrete and of plates, looked up only when a zone takes them.
    TLibraryRow k0(204);
    if (uses(0))
        FindChannelPitchingRecord(k0, FInletHeadType, 0);
    TLibraryRow k1(256);
    if (uses(1))
        FindChannelPitchingRecord(k1, FInletHeadType, 1);
    TWorksRow r;

    if (inChannel == 0) {
        r.Copy(0, k0, 28, 44);
        r.Take(120, k0, 44);
        r.Take(96, k0, 52);
        r.Take(128, k0, 60);
        r.Take(144, k0, 68);
    } else if (inChannel == 1) {
        r.Copy(0, k1, 28, 56);
        r.Copy(92, k1, 56, 76);
        r.Take(144, k1, 76);
        r.Take(136, k1, 84);
    }
    if (inSlope == 0) {
        r.Copy(152, k0, 76, 92);
        r.Copy(244, k0, 92, 108);
        r.Take(268, k0, 108);
    } else if (inSlope == 1) {
        r.Copy(152, k1, 92, 120);
        r.Take(244, k1, 120);
        r.Take(268, k1, 128);
        r.Take(260, k1, 136);
    }
    if (outChannel == 0) {
        r.Copy(276, k0, 116, 132);
        r.Take(376, k0, 132);
        r.Take(352, k0, 140);
        r.Take(384, k0, 148);
        r.Take(392, k0, 156);
    } else if (outChannel == 1) {
        r.Copy(276, k1, 144, 160);
        r.Copy(348, k1, 160, 180);
        r.Take(376, k1, 180);
        r.Take(384, k1, 188);
        r.Take(392, k1, 196);
    }
    if (outSlope == 0) {
        r.Copy(400, k0, 164, 180);
        r.Copy(492, k0, 180, 196);
        r.Take(516, k0, 196);
    } else if (outSlope == 1) {
        r.Copy(400, k1, 204, 232);
        r.Take(492, k1, 232);
        r.Take(516, k1, 240);
        r.Take(508, k1, 248);
    }

    const TCulvert* culvert = GetCulvertObject();
    const double sine = std::fabs(std::sin((culvert ? culvert->Angle() : 90.0) * std::numbers::pi / 180));
    const double k = 1 / sine - 1;
    const bool rising = GetGradient() > 0;
    const TSegment2D line1 = rising ? GetOutletSlope() : GetInletSlope();
    const TSegment2D line2 = rising ? GetInletSlope() : GetOutletSlope();

    // Scales a slope zone's values and its count by the ratio of its corrected first value to the one
    // before; a zone that had no value has nothing to scale.
    auto scale = [&](double before, int32_t first, std::initializer_list<int32_t> positions, int32_t countAt) {
        if (before == 0)
            return;
        const double f = r.Double(first) / before;
        if (!(std::fabs(f - 1) > 0.001))
            return;
        for (int32_t at : positions)
            r.SetDouble(at, r.Double(at) * f);
        r.SetInt(countAt, int32_t(Round(r.Int(countAt) * f)));
    };

    // П1 plates on a slope: the plates the plan lays there (its rows count plates of 1.0 m over the band's
    // area), which the corrections below leave alone.
    if (inSlope == 1)
        PutSlopePlatesP1(r.Data(), true);
    if (outSlope == 1)
        PutSlopePlatesP1(r.Data(), false);

    if (inSlope == 0) {
        const double v = r.Double(152);
        TLibraryRow p0(104);
        FindSlopePitchingRecord(p0, FInletHeadType, 0);
        const double d = p0.Double(96);
        const double h = GetHeadwaterDepth();
        const double sIn = GetInSlopePitchingArea();
        double value;
        if (h - d > 0.001) {
            const double rise = h - d + 0.25;
            const double a = rise * sIn;
            const double b = k * a + v;
            const double c = (h + 0.25) * 1.09;
            const double e = (sIn / sine + GetInChannelPitchingLength() - c) * 0.9;
            value = rise * e + b;
        } else {
            value = v + k * sIn * 0.5;
        }
        value *= FlatSlopeFactor(line1);
        r.SetDouble(152, value);
        scale(v, 152, {160, 172, 244, 252, 260, 268}, 168);
    }
    if (outSlope == 0) {
        const double v = r.Double(400);
        const double value = (v + k * GetOutSlopePitchingArea() * 0.5) * FlatSlopeFactor(line2);
        r.SetDouble(400, value);
        scale(v, 400, {408, 420, 492, 500, 508, 516}, 416);
    }

    auto sum = [&](int32_t at, std::initializer_list<int32_t> parts) {
        double total = 0;
        for (int32_t p : parts)
            total += r.Double(p);
        r.SetDouble(at, total);
    };
    sum(524, {0, 152, 276, 400});
    sum(532, {8, 160, 284, 408});
    sum(540, {20, 172, 420});
    sum(556, {96, 352});
    sum(564, {120, 244, 376, 492});
    sum(572, {128, 104, 252, 384, 360, 500});
    sum(596, {136, 260, 508});
    sum(604, {144, 268, 392, 516});

    double r620 = 0;
    switch (inChannel) {
    case 0:
        r620 = (r.Double(0) - 1.75) * 0.18 + 0.875;
        break;
    case 1:
        r620 = (r.Double(0) - 2.0) * 0.2 + 1.0;
        break;
    case 2: {
        const double q = std::ceil(GetInChannelPitchingLength() / 1.5) * 1.5 * 0.5;
        r620 = (r.Double(0) - q) * 0.175 + q * 0.5;
        break;
    }
    default:
        break;
    }
    switch (outChannel) {
    case 0:
        r620 += (r.Double(276) - 1.0) * 0.22 + 0.5;
        break;
    case 1:
        r620 += (r.Double(276) - 1.5) * 0.22 + 0.75;
        break;
    case 2: {
        const double q = std::ceil(GetOutChannelPitchingArea() / 1.5) * 1.5 * 0.5;
        r620 = (r.Double(0) - q) * 0.25 + q * 0.5;
        break;
    }
    default:
        break;
    }
    r.SetDouble(620, r620);

    // The ending of an out-channel pitching, by the culvert's soil cohesion.
    const int32_t cohesion = culvert ? culvert->Cohesion() : 0;
    if (outChannel >= 0 && (cohesion == 0 || cohesion == 1)) {
        TLibraryRow g(52);
        GetSlopePitchingRecord(g);
        TLibraryRow t(56);
        GetPitchingThickness(t, 0, g.Double(28));
        const double n = g.Double(44);
        const double g36 = g.Double(36);
        r.SetDouble(628, t.Double(8) * n);
        r.SetDouble(636, t.Double(24) * n);
        // The rock the trench drawn beyond the channel holds.
        r.SetDouble(644, EndingTrenchRock(n, g.Double(28), g36));
        r.SetDouble(652, t.Double(32) * n);
        r.SetDouble(660, t.Double(40) * n);
        r.SetDouble(668, 0);
        r.SetDouble(676, 0);
        r.SetDouble(684, r.Double(660) + r.Double(668) + r.Double(676));
        r.SetDouble(692, t.Double(48) * n);
        r.SetDouble(700, t.Double(16) * n);
    }

    QByteArray row(data.RecSize(), '\0');
    std::memcpy(row.data(), r.Data(), size_t(PitchingWorksRecordSize));
    data.Add(row.constData());
}
