// Pitching works of the round pipes. A long-length pipe works its one 708-byte record out from the
// geometry of its heads and embankment slopes and from the pitching rows chosen by discharge: four zones
// (inlet channel, inlet slope, outlet channel, outlet slope) of monolithic concrete (type 0) or П1 plates
// (type 1), the totals and the outlet ending. Every other round pipe keeps the base table.
//
// Each zone's area comes from the geometry; its layers are that area times the thickness the plan's
// callout prints, and its geotextile the area itself, as the standard pipes' rows have them. A concrete
// slope's area is the one its plan draws: the strips beside the head along their rise, the band level on
// the head's top and the slope above the head along the embankment's gradient. A plated
// slope lists the П-1 plates its plan lays (the one layout the plan draws and every family's works
// count), each of one П-1 volume, with the concrete the plan fills in beside them as its monolithic
// concrete; its area is theirs and the fillings', as every family's plated slope has it; a plated channel
// the whole plates of its area beside its stops.
#include "culverts/round/CulvertsCustomRoundCulvertVariant.h"

#include "culverts/model/CulvertsConcreteSlope.h"
#include "culverts/model/CulvertsCulvert.h"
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
// The generic slope rows of pitching types 0 and 1, and the by-discharge channel row.
constexpr int32_t SlopeType0Size = 180;
constexpr int32_t SlopeType1Size = 204;
constexpr int32_t ChannelSize = 80;
// An angle within this of 90° is a square crossing; a sine within it of 0 a crossing along the road.
constexpr double AngleTolerance = 1e-10;
// The layers under the pitching, m.
constexpr double StoneDepth = 0.1;
constexpr double GravelDepth = 0.1;
// A П-1 plate: a 0.5 m square 0.1 m thick.
constexpr double PlateArea = 0.25;
constexpr double PlateVolume = 0.025;
// A precast stop У-1 (0.4 × 2.0 × 0.5 m) on 0.1 m of preparation.
constexpr double StopU1Area = 0.8;
constexpr double StopU1Volume = 0.4;
constexpr double StopU1Preparation = 0.08;
// The cover of the ending's face and the rebar of its cast concrete, t/m³.
constexpr double EndingCover = 0.12;
constexpr double EndingRebar = 0.08;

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
    char* Data() { return FBytes; }

private:
    char FBytes[RecordSize] = {};
};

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
    // A concrete slope's zone runs along the road at the crossing's sine; a crossing along the road has no
    // slope to pitch.
    auto requireSlope = [&] {
        if (sine < AngleTolerance)
            throw Exception(culvertsmsg::BadData());
    };

    const bool rising = GetGradient() > 0;
    auto headOf = [&](bool inlet) { return inlet ? FInletHeadType : FOutletHeadType; };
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
    // The layers of a zone over its area A, as the plan's callouts print them: monolithic concrete 8 cm
    // (12 cm in the outlet channel) or П-1 plates, on 10 cm of crushed stone, with 10 cm of gravel-sand
    // mix (the channel row's share of it) under the channels and geotextile under the whole area. A plated
    // channel has no monolithic concrete: its concrete is that of its plates; a plated slope's is the
    // concrete filled in beside its plates (platedSlope).
    const double inletConcrete = GetSlopePitchingThickness(0),
                 outletConcrete = GetChannelPitchingThickness(0);
    auto plates = [&](int32_t countAt, int32_t concreteAt, int64_t count) {
        r.SetInt(countAt, count);
        r.Set(concreteAt, double(count) * PlateVolume);
    };
    // A plated slope, its block at At: the plates its plan lays at Side, listed, and the concrete it fills
    // in beside them and beyond the head, 0.08 m thick; the zone's area the plates' and the fillings', the
    // crushed stone and the geotextile under the plates.
    auto platedSlope = [&](int32_t at, bool side) {
        const TP1SlopeCover cover = P1SlopeCover(*this, side);
        plates(at + 16, at + 20, cover.Plates);
        r.Set(at, cover.Area());
        r.Set(at + 8, cover.FillingConcrete());
        r.Set(at + 92, StoneDepth * cover.PlatesArea());
        r.Set(at + 116, cover.PlatesArea());
    };
    // Two precast stops У-1 and their preparation: the group at Group.
    auto precastStops = [&](int32_t group) {
        r.SetInt(group, 2);
        r.Set(group + 4, 2 * StopU1Volume);
        r.Set(group + 12, 2 * StopU1Preparation);
    };

    // Inlet side.
    if (inChannel >= 0 || inSlope >= 0) {
        const int32_t head = headOf(true);
        const TLibraryRow c = channelRow(head);
        if (inChannel == 0 || inChannel == 1) {
            const TLibraryRow t = slopeRow(head, inChannel);
            const double a = t.Double(20) * t.Double(40);
            if (inChannel == 0) {
                r.Set(8, inletConcrete * a);
                r.Set(96, 2 * c.Double(48));
                r.Set(120, StoneDepth * a);
                r.Set(128, GravelDepth * a * c.Double(36));
            } else {
                // The plates cover the channel less the stops' footprint; the stone under them stands in
                // the plate template's stone column (136).
                plates(16, 20, Round((a - 2 * StopU1Area) / PlateArea));
                precastStops(92);
                r.Set(136, StoneDepth * a);
            }
            r.Set(0, a);
            r.Set(144, a);
        }
        if (inSlope == 0) {
            requireSlope();
            SetConcreteSlopeWorks(r.Data(), true, ConcreteSlopeZone(*this, rising), inletConcrete);
        } else if (inSlope == 1) {
            // The inlet lies at the right end of a rising pipe.
            platedSlope(152, rising);
        }
    }

    // Outlet side.
    TLibraryRow outletChannel;
    if (outChannel >= 0 || outSlope >= 0) {
        const int32_t head = headOf(false);
        const TLibraryRow c = channelRow(head);
        outletChannel = c;
        // The ending as wide as its plan draws it, where the row gives it no width too.
        const double cc = PlanEndingWidth(*this);
        if (outChannel == 0 || outChannel == 1) {
            // Offsets of the fields of the channel's trapezoid in the row of the channel's type.
            const bool mono = outChannel == 0;
            const TLibraryRow t = slopeRow(head, outChannel);
            const double top = t.Double(mono ? 96 : 112), bottom = t.Double(mono ? 116 : 132);
            const double length = t.Double(mono ? 124 : 140);
            const double a = (top + bottom) * (length - 1) / 2 + cc;
            // Both types cast the outlet channel; type 1 closes it with precast stops.
            if (mono)
                r.Set(352, 2 * c.Double(48));
            else
                precastStops(348);
            r.Set(276, a);
            r.Set(284, outletConcrete * a);
            r.Set(376, StoneDepth * a);
            r.Set(384, GravelDepth * a * c.Double(36));
            r.Set(392, a);
        }
        if (outSlope == 0) {
            requireSlope();
            SetConcreteSlopeWorks(r.Data(), false, ConcreteSlopeZone(*this, !rising), inletConcrete);
        } else if (outSlope == 1) {
            platedSlope(400, !rising);
        }
    }

    SumPitchingWorksTotals(r.Data(), inChannel, outChannel);

    // The outlet ending, by the rule of the standard pipes' ending layers: the pitching runs down the
    // 1:1.5 side of a trench as deep as the ending's key, a face key·√3.25 long across the ending's width,
    // covered as the outlet channel (12 cm of concrete with its rebar) on 10 cm of crushed stone and 10 cm
    // of gravel-sand mix, geotextile under the face, and the rock of the ending's own row in the trench.
    if (outChannel == 0 || outChannel == 1) {
        const double face = GetEndingQuantityA() * std::sqrt(3.25) * PlanEndingWidth(*this);
        const double concrete = EndingCover * face;
        r.Set(628, concrete);
        r.Set(636, StoneDepth * face);
        r.Set(644, outletChannel.Double(72));
        r.Set(652, GravelDepth * face);
        r.Set(660, face);
        r.Set(684, face);
        if (outChannel == 0)
            r.Set(692, EndingRebar * concrete);
        r.Set(700, face);
    }

    QByteArray bytes(data.RecSize(), '\0');
    std::memcpy(bytes.data(), r.Data(), RecordSize);
    data.Add(bytes.constData());
}
