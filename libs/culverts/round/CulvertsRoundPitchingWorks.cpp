// Pitching works of the round pipes. A long-length pipe works its one 708-byte record out from the
// geometry of its heads and embankment slopes and from the pitching rows chosen by discharge: four zones
// (inlet channel, inlet slope, outlet channel, outlet slope) of monolithic concrete (type 0) or П1 plates
// (type 1), the totals and the outlet ending. Every other round pipe keeps the base table.
//
// The two sides are deliberately not mirror images: the inlet slope of monolithic concrete counts the
// head's diagonal twice, the outlet slope once, and the plate slopes of the two sides use their own step
// formulas; the outlet channel's layer volume at 376 takes the monolithic thickness for both types.
#include "culverts/round/CulvertsCustomRoundCulvertVariant.h"

#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsPitchingRoutines.h"
#include "orvicad/core/Array.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr int32_t RecordSize = 708;
// The generic slope rows of pitching types 0 and 1, and the by-discharge channel row.
constexpr int32_t SlopeType0Size = 180;
constexpr int32_t SlopeType1Size = 204;
constexpr int32_t ChannelSize = 80;
// An angle within this of 90° is a square crossing; a sine within it of 0 a crossing along the road.
constexpr double AngleTolerance = 1e-10;

// The record under construction; every field not written stays zero.
class TWorksRecord {
public:
    double Get(int32_t offset) const { return qFromLittleEndian<double>(FBytes + offset); }
    void Set(int32_t offset, double value) { qToLittleEndian(value, FBytes + offset); }
    void SetInt(int32_t offset, int64_t value) { qToLittleEndian(int32_t(value), FBytes + offset); }
    double Sum(std::initializer_list<int32_t> offsets) const {
        double sum = 0;
        for (int32_t offset : offsets)
            sum += Get(offset);
        return sum;
    }
    const char* Data() const { return FBytes; }

private:
    char FBytes[RecordSize] = {};
};

double Distance(const TCadPos& a, const TCadPos& b) {
    return std::sqrt((b.X - a.X) * (b.X - a.X) + (b.Y - a.Y) * (b.Y - a.Y));
}

double Frac(double x) {
    return x - std::trunc(x);
}

// The geometry of one end of the pipe.
struct TSide {
    int32_t Head = 0;
    double HeadWidth = 0;
    double Setback = 0;
    double StructureHeight = 0;
    TCadPos P1, P2, P3;
    double D12 = 0; // |P2 - P1|
    double D23 = 0; // |P3 - P2| - 0.4
    double Ls = 0;  // the slope length of the head
    double Wc = 0;  // head width + 0.6
    double Wo = 0;  // overall width
    double Wd = 0;  // head width - overall width + 2 wall thicknesses
};

// The whole 1.5 m steps of a plate slope and whether a part step remains (over 1 mm).
struct TSteps {
    double K = 0;
    double F = 0;
};

TSteps StepsOf(double ls) {
    TSteps s;
    s.K = double(Trunc(ls / 1.5));
    s.F = ls - 1.5 * s.K > 0.001 ? 1 : 0;
    return s;
}

} // namespace

void TCustomRoundCulvertVariant::FillPitchingWorks(TArray& data) {
    if (!IsLongLengthConstruction()) {
        TReconstructingCulvertVariant::FillPitchingWorks(data);
        return;
    }
    data.Clear();
    if (data.RecSize() < RecordSize)
        throw Exception(culvertsmsg::BadData());
    const int32_t inChannel = FInChannelPitching, inSlope = FInSlopePitching;
    const int32_t outChannel = FOutChannelPitching, outSlope = FOutSlopePitching;
    if (inChannel < 0 && inSlope < 0 && outChannel < 0 && outSlope < 0)
        return;

    TWorksRecord r;

    const TCulvert* culvert = GetCulvertObject();
    const double angle = culvert ? double(culvert->GetAngle()) : 90.0;
    const double radians = angle * std::numbers::pi / 180;
    const double sine = std::fabs(std::sin(radians));
    // Up to a square crossing the cotangent is 0; only an obtuse one lengthens the plate rows, so a skew
    // crossing never has fewer plates than a square one.
    const double cotangent = angle - 90 < AngleTolerance ? 0 : 1 / std::tan(radians);
    // The slopes divide by the sine; a crossing along the road has no slope to pitch.
    auto slopeSine = [&] {
        if (sine < AngleTolerance)
            throw Exception(culvertsmsg::BadData());
        return sine;
    };

    const bool rising = GetGradient() > 0;
    const double wall = GetWallThickness();
    auto sideOf = [&](bool inlet) {
        TSide s;
        s.Head = inlet ? FInletHeadType : FOutletHeadType;
        s.HeadWidth = inlet ? GetInletHeadWidth() : GetOutletHeadWidth();
        s.Setback = inlet ? GetInletHeadSetback() : GetOutletHeadSetback();
        s.StructureHeight = inlet ? GetInletStructureHeight() : GetOutletStructureHeight();
        // The inlet lies at the right end of a rising pipe, the outlet at the other.
        GetPipeEndAtSide(s.P1, s.P2, s.P3, uint8_t(inlet == rising ? 1 : 0));
        s.D12 = Distance(s.P2, s.P1);
        s.D23 = Distance(s.P3, s.P2) - 0.4;
        s.Ls = std::sqrt(s.Setback * s.Setback + s.StructureHeight * s.StructureHeight);
        s.Wc = s.HeadWidth + 0.6;
        s.Wo = inlet ? GetInletOverallWidth() : GetOutletOverallWidth();
        s.Wd = s.HeadWidth - s.Wo + 2 * wall;
        return s;
    };
    auto slopeRow = [&](int32_t head, int32_t type) {
        TLibraryRow row(type == 0 ? SlopeType0Size : SlopeType1Size);
        FindSlopePitchingRecord(row, head, type);
        if (row.Size() < row.Needed())
            throw Exception(culvertsmsg::BadPitchingType());
        return row;
    };
    auto channelRow = [&](int32_t head) {
        TLibraryRow row(ChannelSize);
        FindChannelPitchingRecordByDischarge(head, row);
        return row;
    };
    // The plates of a type-1 slope: rows of plates W wide along the slope and its run beside the head,
    // and the slope's own rows over a pitching L wide.
    auto plateCount = [&](const TSide& s, double w, double l) {
        const double margin = GetPitchingEndMargin();
        const double run = s.Setback + margin;
        const double le = std::sqrt(run * run + s.StructureHeight * s.StructureHeight);
        double rest = 0;
        const int64_t count = SlopePlateRows(le, rest);
        const int64_t u1 = Trunc((Distance(s.P2, s.P3) - margin + rest - w * cotangent / 2) / 0.5);
        const int64_t u2 = Trunc(s.D12 / 0.5);
        const int64_t u3 = Trunc((w / 0.5) / slopeSine());
        const int64_t u4 = Trunc(double(Round(l - (2 * GetPitchingSideMargin() + s.HeadWidth))) / 0.5);
        return (u1 + u2) * u3 + count * u4;
    };

    // Inlet side.
    if (inChannel >= 0 || inSlope >= 0) {
        const TSide s = sideOf(true);
        const TLibraryRow c = channelRow(s.Head);
        if (inChannel == 0 || inChannel == 1) {
            double a, e;
            if (inChannel == 0) {
                const TLibraryRow t = slopeRow(s.Head, 0);
                a = t.Double(20) * t.Double(40);
                e = 0.05 *
                    ((double(t.Int32(28)) + 1) * t.Double(40) + (double(t.Int32(48)) + 1) * t.Double(20));
                r.Set(96, 2 * c.Double(48));
                r.Set(120, GetSlopePitchingThickness(0) * (a - 0.8));
                r.Set(128, GetSlopePitchingThickness(0) * a * c.Double(36));
            } else {
                const TLibraryRow t = slopeRow(s.Head, 1);
                const double d20 = t.Double(20), d40 = t.Double(40);
                a = d20 * d40;
                e = 0.05 * ((std::ceil(d20 / 2) + 1) * d40 + (std::ceil(d40 / 2) + 1) * d20);
                r.Set(20, GetSlopePitchingThickness(1) * (a - 0.8));
                r.SetInt(16, Round((a - 0.8) / 0.25));
                r.SetInt(92, 2);
                r.Set(96, 0.8);
                r.Set(104, 0.8 * c.Double(36));
                r.Set(136, 0.03 * a);
            }
            r.Set(0, a);
            r.Set(8, 0.1 * a);
            r.Set(144, e);
        }
        if (inSlope == 0 || inSlope == 1) {
            double a, e;
            if (inSlope == 0) {
                const TLibraryRow t = slopeRow(s.Head, 0);
                const double d40 = t.Double(40), d60 = t.Double(60);
                a = (d40 + d60 - s.Wc - s.Wo) * s.Ls / 2 + (s.D23 / slopeSine() + s.D12) * d60;
                e = 0.05 * (2 * std::sqrt(s.Ls * s.Ls + s.Wd * s.Wd) + (d40 - s.Wc) * t.Int32(76));
                r.Set(244, GetPitchingBaseThickness(0) * a);
                r.Set(252, GetPitchingBaseThickness(0) * a * c.Double(36));
            } else {
                const TLibraryRow t = slopeRow(s.Head, 1);
                const double w = t.Double(68);
                const auto [k, f] = StepsOf(s.Ls);
                const double b0 = std::max(2 * k + f - s.Ls, 0.0) * s.Wo + (3 * k + f) * s.Wd / s.Ls;
                a = 2 * (3 * k + 2 * f) + b0 + (s.D23 / slopeSine() + s.D12) * w;
                const double b = b0 + 0.5 * (Frac(s.D12 / 0.5) + Frac(s.D23 / 0.5)) * w;
                e = 0.1 * (4.5 * k + 3.5 * f);
                const double t3 = GetPitchingBaseThickness(1);
                r.Set(244, t3 * b);
                r.Set(172, t3 * (a - b));
                r.Set(260, 0.03 * (a - b));
                r.SetInt(168, plateCount(s, w, t.Double(40) - t.Double(60)));
            }
            r.Set(152, a);
            r.Set(160, 0.1 * a);
            r.Set(268, 0.1 * e);
        }
    }

    // Outlet side.
    double endingA = 0, endingC = 0, ending108 = 0;
    TLibraryRow outletChannel;
    if (outChannel >= 0 || outSlope >= 0) {
        const TSide s = sideOf(false);
        const TLibraryRow c = channelRow(s.Head);
        outletChannel = c;
        endingA = GetEndingQuantityA();
        endingC = GetEndingQuantityC();
        const double cc = endingC;
        if (outChannel == 0 || outChannel == 1) {
            // Offsets of the fields of the channel's trapezoid in the row of the channel's type.
            const bool mono = outChannel == 0;
            const TLibraryRow t = slopeRow(s.Head, outChannel);
            const double top = t.Double(mono ? 96 : 112), bottom = t.Double(mono ? 116 : 132);
            const double length = t.Double(mono ? 124 : 140);
            const double step = t.Int32(mono ? 104 : 120), ribs = t.Int32(mono ? 132 : 148);
            ending108 = t.Double(mono ? 108 : 124);
            // A row without a step of its ribs cannot count them.
            if (step == 0)
                throw Exception(culvertsmsg::BadData());
            const double a = (top + bottom) * (length - 1) / 2 + cc;
            const double m = double(Trunc((cc - bottom) / step));
            const double e = 0.05 * (m + (step + 3) * length + ribs * bottom + 2 * cc - bottom + 1);
            if (mono) {
                r.Set(384, GetChannelPitchingThickness(0) * a * c.Double(36));
                r.Set(352, 2 * c.Double(48));
            } else {
                r.SetInt(348, 2);
                r.Set(352, 0.6);
                r.Set(360, 0.6 * c.Double(36));
                r.Set(384, GetChannelPitchingThickness(1) * (a - 0.8) * c.Double(36));
            }
            r.Set(276, a);
            r.Set(284, 0.1 * a);
            r.Set(376, GetChannelPitchingThickness(0) * (a - 0.8));
            r.Set(392, e);
        }
        if (outSlope == 0 || outSlope == 1) {
            double a, e;
            if (outSlope == 0) {
                const TLibraryRow t = slopeRow(s.Head, 0);
                const double d96 = t.Double(96), d144 = t.Double(144);
                a = (d96 + d144 - s.Wc - s.Wo) * s.Ls / 2 + (s.D23 / slopeSine() + s.D12) * d144;
                e = 0.05 * (std::sqrt(s.Ls * s.Ls + s.Wd * s.Wd) + (d96 - s.Wc) * t.Int32(160));
                r.Set(492, GetPitchingBaseThickness(0) * a);
                r.Set(500, GetPitchingBaseThickness(0) * a * c.Double(36));
            } else {
                const TLibraryRow t = slopeRow(s.Head, 1);
                const double w = t.Double(160);
                const auto [k, f] = StepsOf(s.Ls);
                const double b0 = std::max(s.Ls - 1.5 * k - f, 0.0) * s.Wo + (2.25 * k + f) * s.Wd / s.Ls;
                a = 2 * (2.25 * k + 1.5 * f) + b0 + (s.D23 / slopeSine() + s.D12) * w;
                const double b = b0 + 0.5 * (Frac(s.D12 / 0.5) + Frac(s.D23 / 0.5)) * w;
                e = 0.1 * (4 * k + 3 * f);
                const double t3 = GetPitchingBaseThickness(1);
                r.Set(492, t3 * b);
                r.Set(420, t3 * (a - b));
                r.Set(508, 0.03 * (a - b));
                r.SetInt(416, plateCount(s, w, t.Double(112)));
            }
            r.Set(400, a);
            r.Set(408, 0.1 * a);
            r.Set(516, 0.1 * e);
        }
    }

    // Totals.
    r.Set(524, r.Sum({0, 152, 276, 400}));
    r.Set(532, r.Sum({8, 160, 284, 408}));
    r.Set(540, r.Sum({20, 172, 420}));
    r.Set(556, r.Sum({96, 352}));
    r.Set(564, r.Sum({120, 244, 376, 492}));
    r.Set(572, r.Sum({128, 104, 252, 384, 360, 500}));
    r.Set(596, r.Sum({136, 260, 508}));
    r.Set(604, r.Sum({144, 268, 392, 516}));
    {
        // Each zone's area weighted by its pitching type: 0.22 for concrete, 0.25 for plates.
        const std::pair<int32_t, int32_t> zones[] = {
            {0, inChannel}, {152, inSlope}, {276, outChannel}, {400, outSlope}};
        double sum = 0;
        for (const auto& [offset, type] : zones)
            sum += r.Get(offset) * (0.22 + 0.03 * type);
        r.Set(620, sum);
    }

    // The outlet ending.
    if (outChannel >= 0) {
        const double a = endingA, c = endingC;
        const double z = std::sqrt(3.25) * a * (c - a);
        r.Set(628, 2 * (std::sqrt(6.5) * 1.5 * a) + z);
        r.Set(636, 0.1 * z);
        r.Set(644, outletChannel.Double(72));
        r.Set(652, 0.12 * z);
        r.Set(660, 0.12 * z * outletChannel.Double(36));
        if (outChannel == 0 || outChannel == 1) {
            const double n = double(Round(c / ending108) + 1);
            r.Set(692, std::sqrt(3.25) * 0.1 * n * a);
        }
        r.Set(700, std::sqrt(5.5) * 1.5 * (c - 2 * a / 3) * a * a);
    }

    QByteArray bytes(data.RecSize(), '\0');
    std::memcpy(bytes.data(), r.Data(), RecordSize);
    data.Add(bytes.constData());
}
