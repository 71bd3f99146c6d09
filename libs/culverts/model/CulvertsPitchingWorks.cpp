// The pitching works table of a variant: one record of 708 bytes with a block per pitching zone (inlet
// channel, inlet slope, outlet channel, outlet slope), the totals and the outlet ending. The blocks
// take their bytes from the channel pitching rows of the constructions library as the copy list says;
// a slope of monolithic concrete is the zone its plan draws, precast plates on a slope are recounted from
// the slope's geometry, a slope of ГП plates is lengthened for a skew crossing and scaled for a flat or
// steep slope, and the ending is worked out from the ending and layer rows.
#include "culverts/model/CulvertsConcreteSlope.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsP1SlopePlates.h"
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

enum class TZone { InChannel, InSlope, OutChannel, OutSlope, Totals, Ending };

// A field of the record: a double (8 bytes), an int32 (4), a group (an int32 and three doubles, 28) or
// bytes that are never written.
enum class TKind { Double, Int, Group, Unused };

struct TField {
    TZone Zone;
    int32_t Offset;
    TKind Kind;
    int32_t Size;
};

constexpr TField D(TZone zone, int32_t offset) {
    return {zone, offset, TKind::Double, 8};
}
constexpr TField I(TZone zone, int32_t offset) {
    return {zone, offset, TKind::Int, 4};
}
constexpr TField G(TZone zone, int32_t offset) {
    return {zone, offset, TKind::Group, 28};
}
constexpr TField U(TZone zone, int32_t offset, int32_t size) {
    return {zone, offset, TKind::Unused, size};
}

using enum TZone;

// The record's layout, field after field.
constexpr TField Layout[] = {
    D(InChannel, 0),     D(InChannel, 8),    I(InChannel, 16),   D(InChannel, 20),   U(InChannel, 28, 8),
    G(InChannel, 36),    G(InChannel, 64),   G(InChannel, 92),   D(InChannel, 120),  D(InChannel, 128),
    D(InChannel, 136),   D(InChannel, 144),  D(InSlope, 152),    D(InSlope, 160),    I(InSlope, 168),
    D(InSlope, 172),     U(InSlope, 180, 8), G(InSlope, 188),    G(InSlope, 216),    D(InSlope, 244),
    D(InSlope, 252),     D(InSlope, 260),    D(InSlope, 268),    D(OutChannel, 276), D(OutChannel, 284),
    G(OutChannel, 292),  G(OutChannel, 320), G(OutChannel, 348), D(OutChannel, 376), D(OutChannel, 384),
    D(OutChannel, 392),  D(OutSlope, 400),   D(OutSlope, 408),   I(OutSlope, 416),   D(OutSlope, 420),
    U(OutSlope, 428, 8), G(OutSlope, 436),   G(OutSlope, 464),   D(OutSlope, 492),   D(OutSlope, 500),
    D(OutSlope, 508),    D(OutSlope, 516),   D(Totals, 524),     D(Totals, 532),     D(Totals, 540),
    D(Totals, 548),      D(Totals, 556),     D(Totals, 564),     D(Totals, 572),     D(Totals, 580),
    D(Totals, 588),      D(Totals, 596),     D(Totals, 604),     D(Totals, 612),     D(Totals, 620),
    D(Ending, 628),      D(Ending, 636),     D(Ending, 644),     D(Ending, 652),     D(Ending, 660),
    D(Ending, 668),      D(Ending, 676),     D(Ending, 684),     D(Ending, 692),     D(Ending, 700),
};

// The fields follow each other without a gap or an overlap and fill the record exactly.
constexpr bool LayoutFillsRecord() {
    int32_t at = 0;
    for (const TField& f : Layout) {
        if (f.Offset != at)
            return false;
        at += f.Size;
    }
    return at == RecordSize;
}
static_assert(LayoutFillsRecord(), "the pitching works layout must fill the 708-byte record");

// The first and the end byte of a zone's block.
constexpr std::pair<int32_t, int32_t> BlockOf(TZone zone) {
    int32_t first = RecordSize, end = 0;
    for (const TField& f : Layout) {
        if (f.Zone == zone) {
            first = std::min(first, f.Offset);
            end = std::max(end, f.Offset + f.Size);
        }
    }
    return {first, end};
}

// Record bytes From..To-1 of a zone of type Type take the library bytes Lib.. of the zone's channel row
// (Lib -1: zeros). A slope of monolithic concrete (type 0) copies nothing: its works are the zone its plan
// draws.
struct TCopy {
    TZone Zone;
    int32_t Type;
    int32_t From;
    int32_t To;
    int32_t Lib;
};

constexpr int32_t Zero = -1;

constexpr TCopy Copies[] = {
    {InChannel, 0, 0, 16, 20},       {InChannel, 0, 16, 28, Zero},   {InChannel, 0, 92, 96, Zero},
    {InChannel, 0, 96, 104, 44},     {InChannel, 0, 104, 112, Zero}, {InChannel, 0, 120, 128, 36},
    {InChannel, 0, 128, 136, 52},    {InChannel, 0, 136, 144, Zero}, {InChannel, 0, 144, 152, 60},
    {InChannel, 1, 0, 28, 20},       {InChannel, 1, 92, 112, 48},    {InChannel, 1, 120, 136, Zero},
    {InChannel, 1, 136, 144, 76},    {InChannel, 1, 144, 152, 68},   {InChannel, 2, 0, 16, 20},
    {InChannel, 2, 36, 112, 36},     {InChannel, 3, 0, 16, 20},      {InChannel, 3, 96, 104, 36},
    {InChannel, 3, 112, 120, 44},    {InSlope, 1, 152, 180, 84},     {InSlope, 1, 244, 252, 112},
    {InSlope, 1, 252, 260, Zero},    {InSlope, 1, 260, 268, 128},    {InSlope, 1, 268, 276, 120},
    {InSlope, 2, 152, 168, 112},     {InSlope, 2, 188, 252, 128},    {OutChannel, 0, 276, 292, 108},
    {OutChannel, 0, 348, 352, Zero}, {OutChannel, 0, 352, 360, 132}, {OutChannel, 0, 360, 368, Zero},
    {OutChannel, 0, 376, 384, 124},  {OutChannel, 0, 384, 400, 140}, {OutChannel, 1, 276, 292, 136},
    {OutChannel, 1, 348, 368, 152},  {OutChannel, 1, 376, 400, 172}, {OutChannel, 2, 276, 368, 192},
    {OutChannel, 3, 276, 292, 52},   {OutChannel, 3, 352, 360, 68},  {OutChannel, 3, 368, 376, 76},
    {OutSlope, 1, 400, 428, 196},    {OutSlope, 1, 492, 500, 224},   {OutSlope, 1, 500, 508, Zero},
    {OutSlope, 1, 508, 516, 240},    {OutSlope, 1, 516, 524, 232},   {OutSlope, 2, 400, 416, 284},
    {OutSlope, 2, 436, 500, 300},
};

// Every copy lies inside its zone's block, reads after the row's 20-byte key and has a type the zone
// knows (slopes 0 to 2, channels 0 to 3).
constexpr bool CopiesFitTheirBlocks() {
    for (const TCopy& c : Copies) {
        const auto [first, end] = BlockOf(c.Zone);
        const int32_t types = c.Zone == InSlope || c.Zone == OutSlope ? 3 : 4;
        if (c.From < first || c.To > end || c.From >= c.To || c.Type < 0 || c.Type >= types)
            return false;
        if (c.Lib != Zero && c.Lib < 20)
            return false;
    }
    return true;
}
static_assert(CopiesFitTheirBlocks(), "a pitching works copy leaves its block");

// The channel row size a zone of a type needs: the end of the farthest library byte it copies.
constexpr int32_t RowNeeded(TZone zone, int32_t type) {
    int32_t needed = 20;
    for (const TCopy& c : Copies)
        if (c.Zone == zone && c.Type == type && c.Lib != Zero)
            needed = std::max(needed, c.Lib + c.To - c.From);
    return needed;
}

// A total and the doubles it sums.
struct TTotal {
    int32_t Target;
    std::initializer_list<int32_t> Sources;
};

class TRecord {
public:
    TRecord() { std::memset(FBytes, 0, sizeof FBytes); }
    double Double(int32_t offset) const { return qFromLittleEndian<double>(FBytes + offset); }
    void SetDouble(int32_t offset, double value) { qToLittleEndian(value, FBytes + offset); }
    int32_t Int(int32_t offset) const { return qFromLittleEndian<int32_t>(FBytes + offset); }
    void SetInt(int32_t offset, int32_t value) { qToLittleEndian(value, FBytes + offset); }
    void Copy(const TLibraryRow& row, const TCopy& c) {
        if (c.Lib == Zero)
            std::memset(FBytes + c.From, 0, size_t(c.To - c.From));
        else
            std::memcpy(FBytes + c.From, row.Bytes().constData() + c.Lib, size_t(c.To - c.From));
    }
    // Multiplies every double of a zone's block by F and rounds every int times F.
    void Scale(TZone zone, double f) {
        for (const TField& field : Layout) {
            if (field.Zone != zone)
                continue;
            switch (field.Kind) {
            case TKind::Double:
                SetDouble(field.Offset, Double(field.Offset) * f);
                break;
            case TKind::Int:
                SetInt(field.Offset, int32_t(Round(Int(field.Offset) * f)));
                break;
            case TKind::Group:
                SetInt(field.Offset, int32_t(Round(Int(field.Offset) * f)));
                for (int32_t d = 4; d < 28; d += 8)
                    SetDouble(field.Offset + d, Double(field.Offset + d) * f);
                break;
            case TKind::Unused:
                break;
            }
        }
    }
    void CopyBytes(int32_t offset, const char* from, int32_t count) {
        std::memcpy(FBytes + offset, from, size_t(count));
    }
    const char* Data() const { return FBytes; }
    char* Data() { return FBytes; }

private:
    char FBytes[RecordSize];
};

double Distance(const TCadPos& p, const TCadPos& q) {
    return std::hypot(p.X - q.X, p.Y - q.Y);
}

// The horizontal run per unit of rise of a slope line; 0 for a level line.
double SlopeRatio(const TSegment2D& line) {
    const double dy = line.P1.Y - line.P2.Y;
    if (dy == 0)
        return 0;
    const double k = std::fabs((line.P1.X - line.P2.X) / dy);
    return std::isfinite(k) ? k : 0;
}

} // namespace

void SumPitchingWorksTotals(char* record, int32_t inChannelType, int32_t outChannelType) {
    auto get = [&](int32_t offset) { return qFromLittleEndian<double>(record + offset); };
    static const TTotal totals[] = {
        {524, {0, 152, 276, 400}},   {532, {8, 160, 284, 408}},
        {540, {20, 172, 420}},       {556, {96, 352}},
        {564, {120, 244, 376, 492}}, {572, {128, 104, 252, 384, 360, 500}},
        {596, {136, 260, 508}},      {604, {144, 268, 392, 516}},
        {612, {112, 368}},           {620, {8, 20, 40, 68, 120, 136, 284, 96, 296, 324, 376, 352}},
    };
    for (const TTotal& total : totals) {
        double sum = 0;
        for (int32_t source : total.Sources)
            sum += get(source);
        qToLittleEndian(sum, record + total.Target);
    }
    MoveRockFillToRockTotals(record, inChannelType, outChannelType);
}

void SetConcreteSlopeWorks(char* record, bool inlet, const TConcreteSlopeZone& zone, double concrete) {
    const auto [at, end] = BlockOf(inlet ? InSlope : OutSlope);
    std::memset(record + at, 0, size_t(end - at));
    const double area = zone.Area();
    auto set = [&](int32_t offset, double value) { qToLittleEndian(value, record + at + offset); };
    set(0, area);
    set(8, concrete * area);
    set(92, 0.1 * area);
    set(116, area);
}

void MoveRockFillToRockTotals(char* record, int32_t inChannelType, int32_t outChannelType) {
    auto get = [&](int32_t offset) { return qFromLittleEndian<double>(record + offset); };
    auto add = [&](int32_t offset, double value) { qToLittleEndian(get(offset) + value, record + offset); };
    // The rock of a rock-fill channel and its mass: the first and third values of the channel's third
    // group (inlet 96 and 112, outlet 352 and 368), where the other types hold their stops' concrete and
    // mass.
    const bool inRock = inChannelType == 3, outRock = outChannelType == 3;
    const double rock = (inRock ? get(96) : 0) + (outRock ? get(352) : 0);
    const double rockMass = (inRock ? get(112) : 0) + (outRock ? get(368) : 0);
    add(556, -rock);
    add(596, rock);
    add(612, -rockMass);
}

void TCulvertVariant::FillPitchingWorks(TArray& data) {
    data.Clear();
    if (data.RecSize() < RecordSize)
        throw Exception(culvertsmsg::BadData());
    TRecord record;

    // Copies the channel row bytes of a zone of the given type.
    auto copyZone = [&](TZone zone, int32_t type, int32_t headType) {
        TLibraryRow row(RowNeeded(zone, type));
        FindChannelPitchingRecord(row, headType, type);
        if (row.Size() < row.Needed())
            throw Exception(culvertsmsg::BadPitchingType());
        for (const TCopy& c : Copies)
            if (c.Zone == zone && c.Type == type)
                record.Copy(row, c);
    };
    auto slopeValue = [&](int32_t headType, int32_t type, int32_t offset) {
        return PitchingRowDouble(headType, type, offset);
    };

    const TCulvert* culvert = GetCulvertObject();
    const double angle = (culvert ? culvert->Angle() : 90.0);
    const double radians = angle * std::numbers::pi / 180;
    const double sine = std::fabs(std::sin(radians));
    const bool rising = GetGradient() > 0;

    // Recounts the precast plates of a type-1 slope block: the plates the plan lays on the slope at Side
    // (the cards beside the head, the band on its top and the slope above it), counted from the one layout
    // the plan draws, so that the works list the plates drawn at any crossing angle, and the concrete the
    // plan fills in beside them and beyond the head.
    auto recountPlates = [&](int32_t block, uint8_t side) {
        const TP1SlopeCover cover = P1SlopeCover(*this, side == 1);
        const int64_t n = cover.Plates;
        const int32_t libraryCount = record.Int(block + 16);
        // The library gives no plate count to scale the block's quantities by.
        if (libraryCount == 0)
            throw Exception(culvertsmsg::BadData());
        // The plates' concrete and rock follow the plates counted.
        const double r = double(n) / libraryCount;
        for (int32_t d : {20, 108})
            record.SetDouble(block + d, record.Double(block + d) * r);
        record.SetInt(block + 16, int32_t(n));
        record.SetDouble(block + 100, 0);
        // The zone's area is that of the plates drawn, 0.25 m² each, and of the concrete fillings, 0.08 m of
        // monolithic concrete; the crushed stone (0.1 m) and the geotextile lie under the plates.
        record.SetDouble(block, cover.Area());
        record.SetDouble(block + 8, cover.FillingConcrete());
        record.SetDouble(block + 92, 0.1 * cover.PlatesArea());
        record.SetDouble(block + 116, cover.PlatesArea());
    };

    // 1. Inlet channel.
    if (FInChannelPitching >= 0 && FInChannelPitching <= 3)
        copyZone(InChannel, FInChannelPitching, FInletHeadType);

    // A slope of monolithic concrete on crushed stone is the zone its plan draws at Side: the strips beside
    // the head along their rise, the band level on the head's top and the slope above the head along the
    // embankment's gradient, which a skew crossing, the slope's steepness and a headwater above the
    // pitching already shape.
    auto concreteSlope = [&](bool inlet, bool side) {
        SetConcreteSlopeWorks(record.Data(), inlet, ConcreteSlopeZone(*this, side),
                              GetSlopePitchingThickness(0));
    };

    // 2. Inlet slope and the slope values t, o, w of its ГП plates. The inlet lies at the right end (side
    // 1) of a rising pipe.
    double t = 0, o = 0, w = 0;
    if (FInSlopePitching == 0) {
        concreteSlope(true, rising);
    } else if (FInSlopePitching == 1) {
        copyZone(InSlope, 1, FInletHeadType);
        recountPlates(152, rising ? 1 : 0);
    } else if (FInSlopePitching == 2) {
        copyZone(InSlope, 2, FInletHeadType);
        t = slopeValue(FInletHeadType, 2, 36);
        o = slopeValue(FInletHeadType, 2, 52);
        w = slopeValue(FInletHeadType, 2, 28);
    }

    // 3. Outlet channel.
    if (FOutChannelPitching >= 0 && FOutChannelPitching <= 3)
        copyZone(OutChannel, FOutChannelPitching, FOutletHeadType);

    // 4. Outlet slope.
    if (FOutSlopePitching == 0) {
        concreteSlope(false, !rising);
    } else if (FOutSlopePitching == 1 || FOutSlopePitching == 2) {
        copyZone(OutSlope, FOutSlopePitching, FOutletHeadType);
        if (FOutSlopePitching == 1)
            recountPlates(400, rising ? 0 : 1);
    }

    // 5. The corrections of a slope of ГП plates: skew crossing and the slope's steepness. A skew crossing,
    // and on the inlet a headwater above the pitching, lengthen the pitched slope: its block grows with its
    // area. The inlet block is scaled for a slope flatter than 1:1.5, the outlet block for a steeper one.
    const double ratioA = SlopeRatio(rising ? GetOutletSlope() : GetInletSlope());
    const double ratioB = SlopeRatio(rising ? GetInletSlope() : GetOutletSlope());
    if (record.Double(152) > 1e-5 && FInSlopePitching == 2) {
        const double hw = GetHeadwaterDepth();
        double r152 = record.Double(152);
        if (hw > o + 1e-5) {
            const double t1 = (1 / sine - 1) * ((hw - o + 0.25) * t) + r152;
            const double t2 = 0.9 * (t / sine + w - 1.09 * (hw + 0.25));
            r152 = (hw - o + 0.25) * t2 + t1;
        } else {
            r152 += (1 / sine - 1) * t * 0.5;
        }
        // What is laid over the slope grows with its area.
        record.Scale(InSlope, r152 / record.Double(152));
        if (ratioA > 1.5 + 1e-5)
            record.Scale(InSlope, 0.56 * std::sqrt(ratioA * ratioA + 1));
    }
    if (record.Double(400) > 1e-5 && FOutSlopePitching == 2) {
        const double r400 = record.Double(400) + (1 / sine - 1) * GetOutSlopePitchingArea() * 0.5;
        record.Scale(OutSlope, r400 / record.Double(400));
        if (ratioB < 1.5 - 1e-5)
            record.Scale(OutSlope, 0.56 * std::sqrt(ratioB * ratioB + 1));
    }

    // The crushed stone the long section draws under a rock-fill channel, then the totals.
    SetRockFillBases(*this, record.Data());
    SumPitchingWorksTotals(record.Data(), FInChannelPitching, FOutChannelPitching);

    // The outlet ending.
    if (FOutChannelPitching >= 0 && FOutChannelPitching <= 2) {
        TLibraryRow ending(44);
        GetSlopePitchingRecord(ending);
        TLibraryRow layer(56);
        GetPitchingThickness(layer, FOutChannelPitching, ending.Double(20));
        // The ending as wide as its plan draws it, where the row gives it no width too.
        const double g0 = ending.Double(20), g1 = ending.Double(28), g2 = PlanEndingWidth(*this);
        record.SetDouble(628, layer.Double(8) * g2);
        record.SetDouble(636, layer.Double(24) * g2);
        // The rock the trench drawn beyond the channel holds.
        record.SetDouble(644, EndingTrenchRock(g2, g0, g1));
        record.SetDouble(652, layer.Double(32) * g2);
        record.SetDouble(660, layer.Double(40) * g2);
        record.SetDouble(668, 0);
        record.SetDouble(676, 0);
        record.SetDouble(684, record.Double(660) + record.Double(668) + record.Double(676));
        record.SetDouble(692, layer.Double(48) * g2);
        record.SetDouble(700, layer.Double(16) * g2);
    }

    QByteArray bytes(data.RecSize(), '\0');
    std::memcpy(bytes.data(), record.Data(), RecordSize);
    data.Add(bytes.constData());
}
