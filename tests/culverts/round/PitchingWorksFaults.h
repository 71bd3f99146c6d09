// The faults of a round pipe's pitching works record (the record every round family fills the same way)
// against its zones: each zone's layers from its area and the thicknesses the plan's callouts print,
// plated zones from their plates (a plated slope with the concrete fillings its plan hatches), rock fill totalled as rock, the outlet ending from its trench's face
// and its rock from the trench the sheet draws,
// the totals the zones' sums. Shared by the round families' tests.
#pragma once

#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsTypes.h"
#include "orvicad/core/Array.h"
#include "orvicad/core/TableDescription.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "support/PlanPlateCells.h"

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace pitchingworks {

constexpr int32_t RecordSize = 708;

// A record's fields by byte offset.
struct TRecord {
    QByteArray Bytes;
    double D(int32_t offset) const { return qFromLittleEndian<double>(Bytes.constData() + offset); }
    int32_t I(int32_t offset) const { return qFromLittleEndian<int32_t>(Bytes.constData() + offset); }
    void Set(int32_t offset, double value) { qToLittleEndian(value, Bytes.data() + offset); }
};

// Where a zone keeps its values; 0 where it has no such field.
struct TZone {
    const char* Name;
    bool Channel, Inlet;
    int32_t Area, Concrete, Plates, PlateConcrete, Stone, PlateStone, Gravel, Geotextile, Stops, Rock, RockMass;
};
const TZone Zones[] = {
    {"inlet channel", true, true, 0, 8, 16, 20, 120, 136, 128, 144, 92, 96, 112},
    {"inlet slope", false, true, 152, 160, 168, 172, 244, 244, 252, 268, 0, 0, 0},
    {"outlet channel", true, false, 276, 284, 0, 0, 376, 376, 384, 392, 348, 352, 368},
    {"outlet slope", false, false, 400, 408, 416, 420, 492, 492, 500, 516, 0, 0, 0},
};

constexpr double PlateArea = 0.25, PlateVolume = 0.025;
// Two precast stops У-1 of 0.4 × 2.0 × 0.5 m on 0.1 m of preparation.
constexpr double StopsU1 = 0.8, StopsU1Preparation = 0.16;

// The faults of a pitching works record whose zones have the types Types (inlet channel, inlet slope,
// outlet channel, outlet slope) for pipes of Diameter, each a sentence naming the zone and the values.
// Plan, when given, is the variant whose plan the slopes pitched with П-1 plates are measured on: the
// plate cells its joints draw and the concrete fillings it hatches beside them and beyond the head
// ("Монолитный бетон B20" "толщиной 8 см"), whose area with the plates' is the zone's.
inline std::vector<std::string> Faults(const TRecord& r, const int32_t (&types)[4], double diameter,
                                       TCulvertVariant* plan = nullptr) {
    std::vector<std::string> faults;
    auto near = [](double a, double b) { return std::fabs(a - b) <= 0.003 + 1e-4 * std::fabs(b); };
    auto expect = [&](const std::string& what, double printed, double expected, double slack = 0) {
        if (!near(printed, expected) && !(std::fabs(printed - expected) <= slack))
            faults.push_back(what + " " + std::to_string(printed) + ", expected " + std::to_string(expected));
    };
    double areas = 0, concrete = 0, plateConcrete = 0, geotextile = 0, rock = 0, rockMass = 0;
    for (int z = 0; z < 4; ++z) {
        const TZone& zone = Zones[z];
        const int32_t type = types[z];
        const std::string name = std::string(zone.Name) + " of type " + std::to_string(type) + ": ";
        const double a = r.D(zone.Area);
        areas += a;
        concrete += r.D(zone.Concrete);
        geotextile += r.D(zone.Geotextile);
        if (zone.PlateConcrete)
            plateConcrete += r.D(zone.PlateConcrete);
        if (type < 0) {
            expect(name + "area", a, 0);
            continue;
        }
        if (!(a > 0.5)) {
            faults.push_back(name + "an area of " + std::to_string(a));
            continue;
        }
        if (type == 3) {
            // Rock fill: the rock (some, and no more than the thickest fill, 0.6 m, over the whole area;
            // RockFillFaults compares it with the rock drawn) and its mass; no concrete, no geotextile.
            if (!(r.D(zone.Rock) > 0 && r.D(zone.Rock) <= 0.6 * a + 0.003))
                faults.push_back(name + "rock " + std::to_string(r.D(zone.Rock)) + " over " + std::to_string(a));
            expect(name + "rock's mass", r.D(zone.RockMass), 2.5 * r.D(zone.Rock));
            expect(name + "concrete", r.D(zone.Concrete), 0);
            expect(name + "geotextile", r.D(zone.Geotextile), 0);
            rock += r.D(zone.Rock);
            rockMass += r.D(zone.RockMass);
            continue;
        }
        const bool plated = type == 1 && zone.Plates;
        const bool platedSlope = plated && !zone.Channel;
        if (plated) {
            const int32_t plates = r.I(zone.Plates);
            expect(name + "concrete of " + std::to_string(plates) + " plates", r.D(zone.PlateConcrete),
                   plates * PlateVolume);
            // The plates lie on the area: no more than it holds, within half a plate where a channel's
            // plates are its area's whole plates.
            if (!(plates > 0 && plates * PlateArea <= a + PlateArea / 2))
                faults.push_back(name + std::to_string(plates) + " plates over " + std::to_string(a) + " m²");
        }
        if (platedSlope) {
            // A slope: the plates and the concrete fillings beside them and beyond the head, 0.08 m thick,
            // the crushed stone and the geotextile under the plates.
            const int32_t plates = r.I(zone.Plates);
            double fillings = a - plates * PlateArea;
            if (plan) {
                // The inlet lies at the right end (+x) of a rising pipe.
                const bool side = zone.Inlet == (plan->GetGradient() > 0);
                const int drawn = familytest::PlatesP1Drawn(*plan, side, 1.0);
                fillings = familytest::P1FillingsDrawn(*plan, side);
                expect(name + "plates", plates, drawn);
                expect(name + "area", a, drawn * PlateArea + fillings);
            }
            expect(name + "monolithic concrete", r.D(zone.Concrete), 0.08 * fillings);
            expect(name + "crushed stone", r.D(zone.PlateStone), 0.1 * plates * PlateArea);
            expect(name + "geotextile", r.D(zone.Geotextile), plates * PlateArea);
        } else if (plated) {
            expect(name + "geotextile", r.D(zone.Geotextile), a);
            expect(name + "monolithic concrete", r.D(zone.Concrete), 0);
            expect(name + "crushed stone", r.D(zone.PlateStone), 0.1 * a);
        } else {
            expect(name + "geotextile", r.D(zone.Geotextile), a);
            const double cover = zone.Channel && !zone.Inlet ? 0.12 : 0.08;
            expect(name + "monolithic concrete", r.D(zone.Concrete), cover * a);
            expect(name + "crushed stone", r.D(zone.Stone), 0.1 * a);
            if (zone.PlateConcrete)
                expect(name + "plates' concrete", r.D(zone.PlateConcrete), 0);
        }
        expect(name + "gravel-sand", r.D(zone.Gravel), zone.Channel && !plated ? 0.1 * a : 0);
        if (zone.Channel && type == 1) {
            // Two precast stops У-1 on their preparation.
            expect(name + "stops", r.I(zone.Stops), 2);
            expect(name + "stops' concrete", r.D(zone.Stops + 4), StopsU1);
            expect(name + "stops' preparation", r.D(zone.Stops + 12), StopsU1Preparation);
        }
    }
    expect("total area", r.D(524), areas);
    expect("total monolithic concrete", r.D(532), concrete);
    expect("total plates' concrete", r.D(540), plateConcrete);
    expect("total geotextile", r.D(604), geotextile);
    if (rock > 0) {
        if (!(r.D(596) >= rock - 0.003))
            faults.push_back("total rock " + std::to_string(r.D(596)) + " without the rock fill's " +
                             std::to_string(rock));
        expect("total stops' concrete", r.D(556), r.D(96) + r.D(352) - rock);
        expect("total stops' mass", r.D(612), r.D(112) + r.D(368) - rockMass);
    }

    // The outlet ending of a channel of concrete or plates.
    const int32_t outlet = types[2];
    if (outlet == 0 || outlet == 1) {
        const double face = r.D(700);
        const double key = diameter < 1.1 ? 1.0 : diameter < 1.9 ? 1.5 : 2.0;
        const double width = face / (key * std::sqrt(3.25));
        if (!(width > 4))
            faults.push_back("ending: a face of " + std::to_string(face));
        // The layer rows hold each layer per metre of the ending's width to the millimetre.
        const double slack = 0.0005 * width;
        expect("ending's concrete", r.D(628), 0.12 * face, slack);
        expect("ending's crushed stone", r.D(636), 0.1 * face, slack);
        expect("ending's gravel-sand", r.D(652), 0.1 * face, slack);
        expect("ending's geotextile", r.D(684), face);
        expect("ending's rebar", r.D(692), outlet == 0 ? 0.08 * r.D(628) : 0, slack);
        // The rock 0.6 of the key deep in the bottom of the trench as deep as the key, whose long sides
        // fall 1:1.5 and whose ends fall 1:1: at z above the bottom it is 3·z long and
        // width − 2·key + 2·z wide (EndingRockFaults measures the trench the sheet draws).
        const double rockDepth = 0.6 * key;
        expect("ending's rock", r.D(644),
               1.5 * rockDepth * rockDepth * (width - 2 * key) + 2 * rockDepth * rockDepth * rockDepth, slack);
    } else {
        expect("ending's face", r.D(700), 0);
    }
    return faults;
}

// The closed outlines Draw makes at 10 sheet units a metre, in the order drawn, in metres: rectangles and
// closed polylines, drawn whole or vertex by vertex.
using TOutline = std::vector<std::pair<double, double>>;
inline std::vector<TOutline> OutlinesDrawn(const std::function<void(TDwgMaker&)>& draw) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    std::vector<TOutline> outlines;
    TOutline points;
    bool open = false;
    maker.Observer = [&](const TDwgMakerCall& c) {
        if (std::strcmp(c.Name, "Rectangle") == 0 && c.Args.size() >= 4) {
            const double x1 = c.Args[0] / 10, y1 = c.Args[1] / 10, x2 = c.Args[2] / 10, y2 = c.Args[3] / 10;
            outlines.push_back({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}});
        } else if (std::strcmp(c.Name, "Polyline") == 0 && c.Args.size() >= 8 && c.Args[c.Args.size() - 2] == 1) {
            // The points, then closed and the width.
            TOutline polyline;
            for (size_t i = 0; i + 3 < c.Args.size(); i += 2)
                polyline.push_back({c.Args[i] / 10, c.Args[i + 1] / 10});
            outlines.push_back(polyline);
        } else if (std::strcmp(c.Name, "BeginPolyline") == 0) {
            points.clear();
            open = true;
        } else if (std::strcmp(c.Name, "AddVertex") == 0 && open) {
            points.push_back({c.Args[0] / 10, c.Args[1] / 10});
        } else if (std::strcmp(c.Name, "EndPolyline") == 0 && open) {
            open = false;
            if (c.Args[0] == 1 && points.size() >= 3)
                outlines.push_back(points);
        }
    };
    draw(maker);
    return outlines;
}

inline double AreaOf(const TOutline& outline) {
    double twice = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const auto& [x1, y1] = outline[i];
        const auto& [x2, y2] = outline[(i + 1) % outline.size()];
        twice += x1 * y2 - x2 * y1;
    }
    return std::fabs(twice) / 2;
}

// The area (m²) of the first closed outline Draw makes: the zone's outline that a channel's plan draws
// before its slabs, stops and trench.
inline double FirstOutlineDrawn(const std::function<void(TDwgMaker&)>& draw) {
    const std::vector<TOutline> outlines = OutlinesDrawn(draw);
    return outlines.empty() ? 0 : AreaOf(outlines.front());
}

// The true area (m²) of the concrete slope Plan's plan draws at Side, from its outlines: the slope above
// the head (the first outline) along the embankment's gradient between the pitching's upper end and the
// head's top (the long section's points A and B), the band from the strips to the slope (the third)
// level on the head's top, and the two strips beside the head (the fifth and sixth) rising the structure's
// height over their length along the pipe.
inline double ConcreteSlopeDrawn(TCulvertVariant& plan, bool side) {
    const std::vector<TOutline> o = OutlinesDrawn(
        [&](TDwgMaker& m) { plan.DrawPitchingConcreteOnStone(m, side, 0, 0, 10, 10, false); });
    if (o.size() < 6)
        return 0;
    TCadPos a, b, c;
    plan.GetPipeEndAtSide(a, b, c, side ? 1 : 0);
    const double gradient = (a.Y - b.Y) / (a.X - b.X);
    const bool inlet = side == (plan.GetGradient() > 0);
    const double rise = inlet ? plan.GetInletStructureHeight() : plan.GetOutletStructureHeight();
    double strips = 0;
    for (const TOutline& strip : {o[4], o[5]}) {
        double from = strip.front().first, to = from;
        for (const auto& [x, y] : strip) {
            from = std::min(from, x);
            to = std::max(to, x);
        }
        strips += AreaOf(strip) * std::hypot(to - from, rise) / (to - from);
    }
    return AreaOf(o[0]) * std::hypot(1.0, gradient) + AreaOf(o[2]) + strips;
}

// The faults of the zones' areas of a record whose zones have the types Types against the outlines Plan's
// plan draws for them: a channel of monolithic concrete or П-1 plates (types 0 and 1) is outlined
// first, the inlet channel a rectangle A long and D wide, the outlet channel its widening part and its last
// metre as wide as the ending; the works list that outline's area.
// With Slopes, a concrete slope (type 0) has the true area of the pieces its plan outlines
// (ConcreteSlopeDrawn).
inline std::vector<std::string> PlanAreaFaults(const TRecord& r, const int32_t (&types)[4], TCulvertVariant& plan,
                                               bool slopes) {
    std::vector<std::string> faults;
    // The layer rows hold the channels' areas to the litre; a slope's outlines are drawn to the millimetre of
    // their sizes.
    constexpr double ChannelTolerance = 0.002, SlopeTolerance = 0.005;
    auto check = [&](const char* name, int32_t type, double printed, double drawn, double tolerance) {
        if (!(drawn > 0.5) || std::fabs(printed - drawn) > tolerance)
            faults.push_back(std::string(name) + " of type " + std::to_string(type) + ": area " +
                             std::to_string(printed) + ", the plan outlines " + std::to_string(drawn));
    };
    if (types[0] == 0 || types[0] == 1)
        check("inlet channel", types[0], r.D(Zones[0].Area), FirstOutlineDrawn([&](TDwgMaker& m) {
                  if (types[0] == 0)
                      plan.DrawChannelPitchingType0(m, false, 0, 0, 10, 10);
                  else
                      plan.DrawChannelPitchingType1(m, false, 0, 0, 10, 10);
              }), ChannelTolerance);
    if (types[2] == 0 || types[2] == 1)
        check("outlet channel", types[2], r.D(Zones[2].Area), FirstOutlineDrawn([&](TDwgMaker& m) {
                  if (types[2] == 0)
                      plan.DrawOutChannelPitchingType0(m, false, 0, 0, 10, 10);
                  else
                      plan.DrawOutChannelPitchingType1(m, false, 0, 0, 10, 10);
              }), ChannelTolerance);
    if (slopes) {
        const bool rising = plan.GetGradient() > 0;
        if (types[1] == 0)
            check("inlet slope", 0, r.D(Zones[1].Area), ConcreteSlopeDrawn(plan, rising), SlopeTolerance);
        if (types[3] == 0)
            check("outlet slope", 0, r.D(Zones[3].Area), ConcreteSlopeDrawn(plan, !rising), SlopeTolerance);
    }
    return faults;
}

// The outlines of the hatches of the builder's pattern Pattern that Draw makes at 10 sheet units a metre, in
// the order drawn, in metres.
inline std::vector<TOutline> HatchesDrawn(const std::function<void(TDwgMaker&)>& draw, int pattern) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    std::vector<TOutline> hatches;
    maker.Observer = [&](const TDwgMakerCall& c) {
        // The points, then the pattern, its scale and its angle.
        if (std::strcmp(c.Name, "Hatch") == 0 && c.Args.size() >= 9 && c.Args[c.Args.size() - 3] == pattern) {
            TOutline hatch;
            for (size_t i = 0; i + 4 < c.Args.size(); i += 2)
                hatch.push_back({c.Args[i] / 10, c.Args[i + 1] / 10});
            hatches.push_back(hatch);
        }
    };
    draw(maker);
    return hatches;
}

// How far a convex outline reaches across (its largest less its smallest ordinate) at the abscissa X; 0
// where it does not reach X.
inline double ExtentAt(const TOutline& outline, double x) {
    double low = 0, high = 0;
    bool found = false;
    auto take = [&](double y) {
        low = found ? std::min(low, y) : y;
        high = found ? std::max(high, y) : y;
        found = true;
    };
    for (size_t i = 0; i < outline.size(); ++i) {
        const auto& [x1, y1] = outline[i];
        const auto& [x2, y2] = outline[(i + 1) % outline.size()];
        if (x < std::min(x1, x2) || x > std::max(x1, x2))
            continue;
        if (x1 == x2) {
            take(y1);
            take(y2);
        } else {
            take(y1 + (y2 - y1) * (x - x1) / (x2 - x1));
        }
    }
    return high - low;
}

// The rock fill of a channel of type 3 as the sheet draws it: the area its plan outlines, its rock, the
// plan's width at each distance from the pipe end times the thickness the long section's rock (its coarse
// hatch) has there, square to the channel line, summed along the channel, and its base, the same for the
// layer the long section outlines next, under the rock.
struct TRockFill {
    double Area = 0, Rock = 0, Base = 0;
};
inline TRockFill RockFillDrawn(TCulvertVariant& plan, bool inlet) {
    // Only this channel is pitched while it is drawn, so that its rock is the section's one coarse hatch.
    const int32_t in = plan.InChannelPitching(), out = plan.OutChannelPitching();
    plan.SetInChannelPitching(inlet ? 3 : -1);
    plan.SetOutChannelPitching(inlet ? -1 : 3);
    const std::vector<TOutline> outlines = OutlinesDrawn([&](TDwgMaker& m) {
        if (inlet)
            plan.DrawInChannelRockFillInPlan(m, false, 0, 0, 10, 10);
        else
            plan.DrawOutChannelRockFillInPlan(m, false, 0, 0, 10, 10);
    });
    auto section = [&](TDwgMaker& m) { plan.DrawChannelPitchingInLongSection(m, 0, 0, 10, 10); };
    const std::vector<TOutline> rocks = HatchesDrawn(section, 7);
    const std::vector<TOutline> layers = OutlinesDrawn(section);
    plan.SetInChannelPitching(in);
    plan.SetOutChannelPitching(out);
    TRockFill fill;
    if (outlines.empty() || rocks.size() != 1 || rocks[0].size() < 3)
        return fill;
    // The plan from the pipe end (its first point) outward.
    const double end = outlines[0].front().first;
    double far = end;
    for (const auto& [x, y] : outlines[0])
        far = std::fabs(x - end) > std::fabs(far - end) ? x : far;
    const double dir = far > end ? 1 : -1;
    TOutline widths;
    for (const auto& [x, y] : outlines[0])
        widths.push_back({dir * (x - end), y});
    // The section's layers along the channel line (the rock's first edge, from the pipe end outward) and
    // square to it.
    const TOutline& rock = rocks[0];
    const double ax = rock[1].first - rock[0].first, ay = rock[1].second - rock[0].second;
    const double length = std::hypot(ax, ay);
    // The volume of a layer of the section: the plan's width times the layer's thickness, along the channel.
    auto volume = [&](const TOutline& layer) {
        TOutline thickness;
        for (const auto& [x, y] : layer) {
            const double dx = x - rock[0].first, dy = y - rock[0].second;
            thickness.push_back({(dx * ax + dy * ay) / length, (dx * ay - dy * ax) / length});
        }
        // Both vary linearly between their corners: Simpson's rule is exact on each piece between them.
        std::vector<double> stops;
        for (const TOutline* o : {&widths, &thickness})
            for (const auto& [u, v] : *o)
                stops.push_back(u);
        std::sort(stops.begin(), stops.end());
        auto f = [&](double u) { return ExtentAt(widths, u) * ExtentAt(thickness, u); };
        double sum = 0;
        for (size_t i = 0; i + 1 < stops.size(); ++i) {
            const double a = std::max(stops[i], 0.0), b = stops[i + 1];
            if (b > a)
                sum += (b - a) / 6 * (f(a) + 4 * f((a + b) / 2) + f(b));
        }
        return sum;
    };
    fill.Rock = volume(rock);
    // The base: the outline the section draws right after the rock's.
    for (size_t i = 0; i + 1 < layers.size(); ++i) {
        const TOutline& o = layers[i];
        if (o.size() == rock.size() && std::hypot(o[0].first - rock[0].first, o[0].second - rock[0].second) < 1e-9 &&
            std::hypot(o[1].first - rock[1].first, o[1].second - rock[1].second) < 1e-9) {
            fill.Base = volume(layers[i + 1]);
            break;
        }
    }
    fill.Area = AreaOf(outlines[0]);
    return fill;
}

// The faults of the rock-fill channels (type 3) of a record whose zones have the types Types against the
// rock fill Plan's sheet draws (RockFillDrawn): the zone's area its plan's outline, its rock the rock drawn,
// the rock's mass 2.5 t/m³ of it and its crushed stone the base drawn under the rock.
inline std::vector<std::string> RockFillFaults(const TRecord& r, const int32_t (&types)[4], TCulvertVariant& plan) {
    std::vector<std::string> faults;
    // The rows hold areas and volumes to the litre; the sections are measured square to a channel line
    // falling a few per mille, which the plan shows level: a few 1e-5 of the rock.
    constexpr double AreaTolerance = 0.002, RockTolerance = 0.003, MassTolerance = 2.5 * RockTolerance;
    for (const int z : {0, 2}) {
        if (types[z] != 3)
            continue;
        const TZone& zone = Zones[z];
        const TRockFill drawn = RockFillDrawn(plan, zone.Inlet);
        const std::string name = std::string(zone.Name) + " of rock fill: ";
        auto check = [&](const char* what, double printed, double expected, double tolerance) {
            if (!(expected > 0.5) || std::fabs(printed - expected) > tolerance)
                faults.push_back(name + what + " " + std::to_string(printed) + ", drawn " + std::to_string(expected));
        };
        check("area", r.D(zone.Area), drawn.Area, AreaTolerance);
        check("rock", r.D(zone.Rock), drawn.Rock, RockTolerance);
        check("rock's mass", r.D(zone.RockMass), 2.5 * drawn.Rock, MassTolerance);
        check("crushed stone under the rock", r.D(zone.Stone), drawn.Base, RockTolerance);
    }
    return faults;
}

// The box (smallest and largest abscissa and ordinate) of an outline.
struct TBox {
    double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    double Width() const { return X1 - X0; }
    double Height() const { return Y1 - Y0; }
    bool Holds(const TBox& b, double slack) const {
        return X0 <= b.X0 + slack && Y0 <= b.Y0 + slack && X1 >= b.X1 - slack && Y1 >= b.Y1 - slack;
    }
};
inline TBox BoxOf(const TOutline& outline) {
    TBox box{outline.front().first, outline.front().second, outline.front().first, outline.front().second};
    for (const auto& [x, y] : outline) {
        box.X0 = std::min(box.X0, x);
        box.Y0 = std::min(box.Y0, y);
        box.X1 = std::max(box.X1, x);
        box.Y1 = std::max(box.Y1, y);
    }
    return box;
}

// The smallest of Outlines whose box holds Inner's box and is larger than it; null where none does.
inline const TOutline* SmallestAround(const std::vector<TOutline>& outlines, const TOutline& inner) {
    const TBox in = BoxOf(inner);
    const TOutline* best = nullptr;
    double bestArea = 0;
    for (const TOutline& o : outlines) {
        const TBox box = BoxOf(o);
        const double area = box.Width() * box.Height();
        if (box.Holds(in, 1e-6) && area > in.Width() * in.Height() + 1e-6 && (!best || area < bestArea)) {
            best = &o;
            bestArea = area;
        }
    }
    return best;
}

// The top (its longest edge) and the depth below it of a triangle the long section draws.
struct TVee {
    double Top = 0, Depth = 0;
};
inline TVee VeeOf(const TOutline& triangle) {
    TVee vee;
    for (size_t i = 0; i < triangle.size(); ++i) {
        const auto& [x1, y1] = triangle[i];
        const auto& [x2, y2] = triangle[(i + 1) % triangle.size()];
        vee.Top = std::max(vee.Top, std::hypot(x2 - x1, y2 - y1));
    }
    vee.Depth = vee.Top > 0 ? 2 * AreaOf(triangle) / vee.Top : 0;
    return vee;
}

// The trench that closes an outlet channel of concrete or plates as Plan's sheet draws it, and the rock in
// its bottom: the plan outlines the trench (Width across, Length along) and hatches the rock's top
// (RockWidth across, RockLength along); the long section draws the trench as a triangle (its top Length
// long, Depth deep) and hatches the rock in its bottom (a triangle RockLength long at the top, RockDepth
// deep). The rock's length falls to nothing at the bottom line, as the section draws, and its width falls
// with the trench's ends from the trench's top to the rock's, Slope across per metre down:
// at z above the bottom the rock is RockLength·z/RockDepth long and RockWidth − 2·Slope·(RockDepth − z)
// wide, Rock in all. Found is false where the sheet draws no such trench.
struct TTrench {
    bool Found = false;
    double Width = 0, Length = 0, Depth = 0, SectionLength = 0;
    double RockWidth = 0, RockLength = 0, RockDepth = 0, SectionRockLength = 0, Slope = 0, Rock = 0;
};
inline TTrench EndingTrenchDrawn(TCulvertVariant& plan) {
    TTrench t;
    const int32_t type = plan.OutChannelPitching(), in = plan.InChannelPitching();
    if (type != 0 && type != 1)
        return t;
    auto drawPlan = [&](TDwgMaker& m) {
        if (type == 0)
            plan.DrawOutChannelPitchingType0(m, false, 0, 0, 10, 10);
        else
            plan.DrawOutChannelPitchingType1(m, false, 0, 0, 10, 10);
    };
    const std::vector<TOutline> planOutlines = OutlinesDrawn(drawPlan);
    const std::vector<TOutline> planRock = HatchesDrawn(drawPlan, 7);
    // Only the outlet is pitched while the section is drawn, so that its one coarse hatch is the ending's rock.
    plan.SetInChannelPitching(-1);
    auto drawSection = [&](TDwgMaker& m) { plan.DrawChannelPitchingInLongSection(m, 0, 0, 10, 10); };
    const std::vector<TOutline> sectionOutlines = OutlinesDrawn(drawSection);
    const std::vector<TOutline> sectionRock = HatchesDrawn(drawSection, 7);
    plan.SetInChannelPitching(in);
    if (planRock.size() != 1 || sectionRock.size() != 1 || sectionRock[0].size() != 3)
        return t;
    const TOutline* trench = SmallestAround(planOutlines, planRock[0]);
    const TOutline* vee = SmallestAround(sectionOutlines, sectionRock[0]);
    if (!trench || !vee || vee->size() != 3)
        return t;
    const TBox box = BoxOf(*trench), rock = BoxOf(planRock[0]);
    const TVee section = VeeOf(*vee), fill = VeeOf(sectionRock[0]);
    t.Found = true;
    t.Width = box.Height();
    t.Length = box.Width();
    t.SectionLength = section.Top;
    t.Depth = section.Depth;
    t.RockWidth = rock.Height();
    t.RockLength = rock.Width();
    t.SectionRockLength = fill.Top;
    t.RockDepth = fill.Depth;
    t.Slope = t.Depth > t.RockDepth ? (t.Width - t.RockWidth) / 2 / (t.Depth - t.RockDepth) : 0;
    // The rock's plan area at z above the bottom line; Simpson's rule is exact on its cubic volume.
    auto layer = [&](double z) {
        return t.RockLength * z / t.RockDepth * (t.RockWidth - 2 * t.Slope * (t.RockDepth - z));
    };
    t.Rock = t.RockDepth / 6 * (layer(0) + 4 * layer(t.RockDepth / 2) + layer(t.RockDepth));
    return t;
}

// The faults of the outlet ending's rock of a record whose outlet channel has the type Types[2] against the
// trench Plan's sheet draws (EndingTrenchDrawn): the plan and the long section draw one trench (its length
// and its rock's length the same in both), and the works list the rock drawn in its bottom.
inline std::vector<std::string> EndingRockFaults(const TRecord& r, const int32_t (&types)[4], TCulvertVariant& plan) {
    std::vector<std::string> faults;
    if (types[2] != 0 && types[2] != 1)
        return faults;
    // The rows hold the rock to the litre; the section is measured square to a channel falling a few per
    // mille, which the plan shows level.
    constexpr double RockTolerance = 0.003, LengthTolerance = 0.002;
    const TTrench t = EndingTrenchDrawn(plan);
    if (!t.Found || !(t.Rock > 0.1)) {
        faults.push_back("ending: the sheet draws no trench with rock in its bottom");
        return faults;
    }
    auto agree = [&](const char* what, double inPlan, double inSection) {
        if (std::fabs(inPlan - inSection) > LengthTolerance)
            faults.push_back(std::string("ending: the plan draws the ") + what + " " + std::to_string(inPlan) +
                             " long, the long section " + std::to_string(inSection));
    };
    agree("trench", t.Length, t.SectionLength);
    agree("rock", t.RockLength, t.SectionRockLength);
    if (std::fabs(r.D(644) - t.Rock) > RockTolerance)
        faults.push_back("ending's rock " + std::to_string(r.D(644)) + ", drawn " + std::to_string(t.Rock));
    return faults;
}

// The faults of the rock columns the report prints from a record whose zones have the types Types, against
// the rock Plan's sheet draws (RockFillDrawn): each rock-fill channel's table prints its rock and the rock's
// mass 2.5 t/m³ under "камень, м3" and "масса, т" and the base drawn under the rock under "Щебень, м3", and
// the totals print that rock (with the slopes' and the
// plated inlet's) under "камень, м3" and none of it under "бетон упоров, м3" or "масса упоров, т", which
// hold the other channels' stops. The report's tables read the record by the templates' columns, the
// first column under each caption.
inline std::vector<std::string> RockColumnFaults(const TRecord& r, const int32_t (&types)[4], TCulvertVariant& plan) {
    std::vector<std::string> faults;
    const QString structure = plan.GetPitchingWorksStructure();
    TArray table(FieldListRecSize(structure), nullptr);
    table.SetRecStructure(structure);
    table.Add(r.Bytes.constData());
    // The number printed under the caption Caption of the template File; NaN without the caption.
    auto printed = [&](const QString& file, const QString& caption) {
        const TTableDescription description(file);
        for (const TTableCaptionDesc& c : description.Captions()) {
            int32_t row = 0, first = 0, end = 0;
            QString text;
            c.Parse(row, first, end, text);
            if (text == caption && first < int32_t(description.Columns().size())) {
                const int32_t field = table.IndexOfField(description.Columns()[size_t(first)].FieldName.toUpper());
                if (field >= 0)
                    return table.GetFieldText(field, 0).trimmed().toDouble();
            }
        }
        return std::nan("");
    };
    // The rock drawn within its tolerance and the printed value's last decimal.
    constexpr double Tolerance = 0.003 + 0.0005;
    auto check = [&](const std::string& what, double value, double expected) {
        if (!(std::fabs(value - expected) <= Tolerance))
            faults.push_back(what + " prints " + std::to_string(value) + ", expected " + std::to_string(expected));
    };
    double rock = r.D(136) + r.D(260) + r.D(508), stops = 0, stopsMass = 0;
    for (const int z : {0, 2}) {
        const TZone& zone = Zones[z];
        if (types[z] != 3) {
            stops += r.D(zone.Rock);
            stopsMass += r.D(zone.RockMass);
            continue;
        }
        const TRockFill fill = RockFillDrawn(plan, zone.Inlet);
        const double drawn = fill.Rock;
        const QString file = zone.Inlet ? plan.GetInChannelPitchingTemplate() : plan.GetOutChannelPitchingTemplate();
        check(std::string(zone.Name) + "'s \"камень, м3\"", printed(file, QStringLiteral("камень, м3")), drawn);
        check(std::string(zone.Name) + "'s \"масса, т\"", printed(file, QStringLiteral("масса, т")), 2.5 * drawn);
        check(std::string(zone.Name) + "'s \"Щебень, м3\"", printed(file, QStringLiteral("Щебень, м3")), fill.Base);
        rock += drawn;
    }
    const QString totals = plan.GetPitchingTotalTemplate();
    check("total \"камень, м3\"", printed(totals, QStringLiteral("камень, м3")), rock);
    check("total \"бетон упоров, м3\"", printed(totals, QStringLiteral("бетон упоров, м3")), stops);
    check("total \"масса упоров, т\"", printed(totals, QStringLiteral("масса упоров, т")), stopsMass);
    return faults;
}

inline std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines)
        all += "\n  " + line;
    return all;
}

// Every comparison of a zone set's works with the structure its sheet draws: the channels' and slopes'
// outlines in plan, the rock fill and the ending trench's rock, and, for a rock-fill channel, the rock printed
// in its own columns.
inline std::vector<std::string> DrawnStructureFaults(const TRecord& r, const int32_t (&types)[4],
                                                     TCulvertVariant& plan) {
    std::vector<std::string> faults = PlanAreaFaults(r, types, plan, true);
    for (std::vector<std::string> more : {RockFillFaults(r, types, plan), EndingRockFaults(r, types, plan)})
        faults.insert(faults.end(), more.begin(), more.end());
    if (types[0] == 3 || types[2] == 3) {
        const std::vector<std::string> columns = RockColumnFaults(r, types, plan);
        faults.insert(faults.end(), columns.begin(), columns.end());
    }
    return faults;
}

// The pitching types offered (texts of the construction's list): every one in the channels, those up to
// ГП plates (0 to 2) on the slopes.
struct TOffered {
    std::vector<int32_t> Channels, Slopes;
};
inline TOffered Offered(const TPitchings& texts) {
    TOffered offered;
    for (const QString& text : texts) {
        const int32_t type = StrToPitchingType(text);
        if (type >= 0)
            offered.Channels.push_back(type);
        if (type >= 0 && type <= 2)
            offered.Slopes.push_back(type);
    }
    return offered;
}

// The pitching works record of V with the four zone types (inlet channel, inlet slope, outlet channel,
// outlet slope); all zero when V fills no row.
inline TRecord Fill(TCulvertVariant& v, const int32_t (&types)[4]) {
    v.SetInChannelPitching(types[0]);
    v.SetInSlopePitching(types[1]);
    v.SetOutChannelPitching(types[2]);
    v.SetOutSlopePitching(types[3]);
    TArray table(RecordSize, nullptr);
    v.FillPitchingWorks(table);
    TRecord r{QByteArray(RecordSize, '\0')};
    if (table.RowCount() == 1)
        table.GetRecord(0, r.Bytes.data());
    return r;
}

} // namespace pitchingworks
