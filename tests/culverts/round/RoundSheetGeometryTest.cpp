// The round pipes' drawing sheets checked by their geometry, read back by ezdxf: a variant of each kind,
// laid out by the program under a road embankment, has its four views placed on an A1 sheet as the
// drawing sheet places them, each on a layer of its own; the views lie inside the sheet's frame apart
// from each other, the longitudinal section's pipe runs at the tray levels the variant computes between
// its heads, the plan's heads stand at the pipe's ends, and the main levels are written with the
// variant's values.
#include "HatsFixture.h"
#include "LongFixture.h"
#include "StandardFixture.h"
#include "UnfoundationFixture.h"

#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/SysUtils.h"
#include "support/DxfTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace roundtest;

namespace {

// The sheet: A0 across, its frame 20 mm in from the left edge and 5 mm from the others; the views start
// 5 mm inside the frame and stand 10 mm apart.
constexpr double PaperWidth = 1189, PaperHeight = 841;
constexpr double FrameLeft = 20, FrameMargin = 5, ContentLeft = 25, ContentTop = 10, Gap = 10;
// Sheet millimetres per metre: 1:100 for the longitudinal section and the plan, 1:50 for the facade and
// the cross-section.
constexpr double LongScale = 0.01, FrontScale = 0.02;
const char* const Views[] = {"LONG", "PLAN", "FACADE", "SECTION"};
// The design section: a 5 m embankment of a 12 m road on level ground at 100, its slopes 1:1.5.
const TCadPos DesignSection[] = {{-28.5, 99}, {-13.5, 100}, {-6, 105}, {0, 105},
                                 {6, 105},    {13.5, 100},  {28.5, 99}};

struct TBox {
    double Left = 1e300, Bottom = 1e300, Right = -1e300, Top = -1e300;
    void Add(double x, double y) {
        Left = std::min(Left, x);
        Right = std::max(Right, x);
        Bottom = std::min(Bottom, y);
        Top = std::max(Top, y);
    }
    bool Empty() const { return Left > Right; }
};

// A straight stroke; Outline when it belongs to a polyline of four vertices or more.
struct TSegment {
    double X1, Y1, X2, Y2;
    int Color;
    bool Outline = false;
};
struct TText {
    QString Text;
    double X, Y;
};
// What a layer of the file holds: its extents, its straight strokes and its texts.
struct TLayer {
    TBox Box;
    std::vector<TSegment> Segments;
    std::vector<TText> Texts;
};
using TSheet = std::map<QString, TLayer>;

double Coord(const QJsonValue& point, int i) {
    return point.toArray()[i].toDouble();
}

// The file's entities by layer, as ezdxf reads them.
TSheet ReadSheet(const QJsonObject& summary) {
    TSheet sheet;
    for (const QJsonValue& value : summary["entities"].toArray()) {
        const QJsonObject e = value.toObject();
        TLayer& layer = sheet[e["layer"].toString()];
        const QString type = e["type"].toString();
        const int color = e["color"].toInt(256);
        if (type == QLatin1String("LINE")) {
            const QJsonValue a = e["start"], b = e["end"];
            layer.Segments.push_back({Coord(a, 0), Coord(a, 1), Coord(b, 0), Coord(b, 1), color});
            layer.Box.Add(Coord(a, 0), Coord(a, 1));
            layer.Box.Add(Coord(b, 0), Coord(b, 1));
        } else if (type == QLatin1String("POLYLINE")) {
            const QJsonArray v = e["vertices"].toArray();
            for (qsizetype i = 0; i < v.size(); ++i) {
                layer.Box.Add(Coord(v[i], 0), Coord(v[i], 1));
                if (i > 0)
                    layer.Segments.push_back({Coord(v[i - 1], 0), Coord(v[i - 1], 1), Coord(v[i], 0),
                                              Coord(v[i], 1), color, v.size() >= 4});
            }
        } else if (type == QLatin1String("CIRCLE") || type == QLatin1String("ARC")) {
            const double r = e["radius"].toDouble();
            layer.Box.Add(Coord(e["center"], 0) - r, Coord(e["center"], 1) - r);
            layer.Box.Add(Coord(e["center"], 0) + r, Coord(e["center"], 1) + r);
        } else if (type == QLatin1String("TEXT")) {
            layer.Texts.push_back({e["decoded"].toString(), Coord(e["insert"], 0), Coord(e["insert"], 1)});
            layer.Box.Add(Coord(e["insert"], 0), Coord(e["insert"], 1));
        } else if (type == QLatin1String("SOLID") || type == QLatin1String("TRACE")) {
            for (const char* corner : {"vtx0", "vtx1", "vtx2", "vtx3"})
                if (e.contains(QLatin1String(corner)))
                    layer.Box.Add(Coord(e[corner], 0), Coord(e[corner], 1));
        } else if (e.contains(QLatin1String("insert"))) {
            layer.Box.Add(Coord(e["insert"], 0), Coord(e["insert"], 1));
        } else if (e.contains(QLatin1String("location"))) {
            layer.Box.Add(Coord(e["location"], 0), Coord(e["location"], 1));
        }
    }
    return sheet;
}

} // namespace

namespace {

// A round variant to draw: its construction, foundation, lines, diameter, head types, gradient (‰), the
// layout option its LayoutSections takes and the pitching type of its slopes and channels (-1 none).
struct TSheetCase {
    const char* Name;
    QUuid Construction;
    int32_t Basis, Holes;
    double Diameter;
    int32_t InletHead, OutletHead;
    double Gradient;
    int32_t Layout;
    int32_t Pitching = -1;
};

const TSheetCase SheetCases[] = {
    {"standard", roundguids::RoundCulvertConstruction, 1, 2, 1.25, 1, 0, -10, 6},
    {"standard_pitched", roundguids::RoundCulvertConstruction, 3, 1, 1.5, 0, 0, 10, 6, 0},
    {"railway", roundguids::RoundCulvertConstructionRailway, 3, 1, 1.5, 1, 1, -10, 6},
    {"2175", roundguids::RoundCulvertConstruction2175, 0, 1, 1.0, 0, 0, 5, 6},
    {"long_T_basis0", roundguids::LongLengthRoundCulvertConstructions[0], 0, 1, 1.2, 0, 0, -20, 0},
    {"long_TBP_basis1", roundguids::LongLengthRoundCulvertConstructions[2], 1, 2, 1.2, 0, 0, -20, 0},
    {"long_TFP_basis3", roundguids::LongLengthRoundCulvertConstructions[8], 3, 1, 1.4, 0, 0, 15, 0},
    {"no_foundation", roundguids::UnfoundationRoundCulvertConstruction, 0, 1, 1.0, 1, 0, -10, 2},
};

// The installation's library with the standard, long-length and no-foundation constructions made by
// their test classes.
std::unique_ptr<TCulvertConstructions> LoadSheetLibrary() {
    std::vector<QUuid> guids = {
        roundguids::RoundCulvertConstruction, roundguids::RoundCulvertConstructionRailway,
        roundguids::RoundCulvertConstruction2175, roundguids::UnfoundationRoundCulvertConstruction};
    guids.insert(guids.end(), std::begin(roundguids::LongLengthRoundCulvertConstructions),
                 std::end(roundguids::LongLengthRoundCulvertConstructions));
    return LoadRoundLibraryWith(guids, [](const QUuid& g) -> std::unique_ptr<TCulvertConstruction> {
        if (g == roundguids::UnfoundationRoundCulvertConstruction)
            return std::make_unique<TUnfTestConstruction>();
        if (std::find(std::begin(roundguids::LongLengthRoundCulvertConstructions),
                      std::end(roundguids::LongLengthRoundCulvertConstructions),
                      g) != std::end(roundguids::LongLengthRoundCulvertConstructions))
            return std::make_unique<TLongTestConstruction>(g);
        return std::make_unique<TStdTestConstruction>(g);
    });
}

// A family application whose "Support" folder holds the concrete hatch the heads are filled with.
class RoundSheetGeometryTest : public THatsEnvironment, public ::testing::WithParamInterface<TSheetCase> {
protected:
    void SetUp() override {
        THatsEnvironment::SetUp();
        Project.Library = LoadSheetLibrary();
        Culvert = Culverts.AddCulvert();
        Culvert->AddEgSectionPoint(-40, 100, 0);
        Culvert->AddEgSectionPoint(40, 100, 0);
        for (const TCadPos& p : DesignSection)
            Culvert->AddFgSectionPoint(p.X, p.Y,
                                       p.X == -6  ? LeftRoadEdgeCode
                                       : p.X == 6 ? RightRoadEdgeCode
                                                  : 0);
        Culvert->SetFrostZone(1.6);
    }

    // The case's variant, laid out by the program.
    TCulvertVariant* Make(const TSheetCase& c) {
        TCulvertConstruction* construction =
            dynamic_cast<TCulvertConstruction*>(Project.Library->FindChild(c.Construction));
        EXPECT_NE(construction, nullptr);
        if (!construction)
            return nullptr;
        TCulvertVariant* v = construction->CreateVariant(Culvert->GetVariants());
        if (auto* s = dynamic_cast<TStdTestVariant*>(v)) {
            s->Force(c.Basis, c.Holes, c.Diameter, c.InletHead, c.OutletHead);
            s->ForceFill(4.5);
        } else if (auto* l = dynamic_cast<TLongTestVariant*>(v)) {
            l->Force(c.Basis, c.Holes, c.Diameter, 4.5);
        } else if (auto* u = dynamic_cast<TUnfTestVariant*>(v)) {
            u->Force(c.Diameter, c.InletHead, c.OutletHead);
            u->ForceFill(4.5);
        }
        v->PutName(QStringLiteral("Вариант 1"));
        v->PutChannel(99.5);
        v->SetGradient(c.Gradient);
        v->SetInSlopePitching(c.Pitching);
        v->SetOutSlopePitching(c.Pitching);
        v->SetInChannelPitching(c.Pitching);
        v->SetOutChannelPitching(c.Pitching);
        const TCulvertSegments sections = v->LayoutSections(c.Layout);
        EXPECT_FALSE(sections.empty());
        if (auto* s = dynamic_cast<TStdTestVariant*>(v))
            s->ForceSegments(sections);
        else if (auto* l = dynamic_cast<TLongTestVariant*>(v))
            l->ForceSegments(sections);
        else if (auto* u = dynamic_cast<TUnfTestVariant*>(v))
            u->ForceSegments(sections);
        return v;
    }

    // Draws the sheet as the drawing sheet places its views and writes it to drawings/<Name>.dxf.
    QString DrawSheet(TCulvertVariant& v, const QString& name) {
        TDrawing drawing;
        drawing.Clear();
        TDwgMaker maker(&drawing);
        maker.TextHeight = 2.5;
        auto layer = [&](const char* layerName) {
            maker.Layer = drawing.Layers().AddLayer(QString::fromLatin1(layerName), 7, nullptr);
        };
        layer("FRAME");
        maker.Rectangle(0, 0, PaperWidth, PaperHeight, 0);
        maker.Rectangle(FrameLeft, FrameMargin, PaperWidth - FrameMargin, PaperHeight - FrameMargin, 0);
        layer("LONG");
        v.DrawLongSection(maker, Long, ContentLeft, PaperHeight - ContentTop, LongScale, LongScale);
        layer("PLAN");
        v.DrawPlan(maker, true, ContentLeft, Long.Bottom - Gap, LongScale, LongScale, Plan);
        layer("FACADE");
        v.DrawInletFacade(maker, Facade, Long.Right + Gap, PaperHeight - ContentTop, FrontScale);
        layer("SECTION");
        v.DrawCrossSection(maker, Section, Long.Right + Gap, Facade.Bottom - Gap, FrontScale);
        QDir().mkpath(QStringLiteral("drawings"));
        const QString path = QDir(QStringLiteral("drawings")).absoluteFilePath(name + QStringLiteral(".dxf"));
        drawing.ExportDxf(path);
        return path;
    }

    TRoundProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = nullptr;
    TCadFrame Long{}, Plan{}, Facade{}, Section{};
};

// What the sheet of V shows wrong, each as a line of text; none for a right sheet.
std::vector<std::string> SheetProblems(const TSheet& sheet, TCulvertVariant& v) {
    std::vector<std::string> problems;
    auto problem = [&](const std::string& text) { problems.push_back(text); };

    // Every view inside the frame, no two views overlapping.
    const TBox frame{FrameLeft, FrameMargin, PaperWidth - FrameMargin, PaperHeight - FrameMargin};
    std::vector<std::pair<std::string, TBox>> boxes;
    for (const char* view : Views) {
        const auto found = sheet.find(QString::fromLatin1(view));
        if (found == sheet.end() || found->second.Box.Empty()) {
            problem(std::string(view) + " is empty");
            continue;
        }
        const TBox& b = found->second.Box;
        if (b.Left < frame.Left || b.Right > frame.Right || b.Bottom < frame.Bottom || b.Top > frame.Top)
            problem(std::string(view) + " leaves the frame");
        for (const auto& [other, o] : boxes)
            if (b.Left < o.Right && o.Left < b.Right && b.Bottom < o.Top && o.Bottom < b.Top)
                problem(std::string(view) + " overlaps " + other);
        boxes.emplace_back(view, b);
    }
    if (!problems.empty() || !sheet.count(QStringLiteral("LONG")) || !sheet.count(QStringLiteral("PLAN")))
        return problems;
    const TLayer& ls = sheet.at(QStringLiteral("LONG"));
    const TLayer& plan = sheet.at(QStringLiteral("PLAN"));

    // The longitudinal section's origin: the design section, drawn in red through the culvert's points.
    const double k = LongScale * 1000;
    std::vector<const TSegment*> red;
    for (const TSegment& seg : ls.Segments)
        if (seg.Color == 1)
            red.push_back(&seg);
    if (red.size() + 1 != std::size(DesignSection)) {
        problem("the design section is not drawn");
        return problems;
    }
    const double originX = red[0]->X1 - k * DesignSection[0].X, originY = red[0]->Y1 - k * DesignSection[0].Y;
    for (size_t i = 0; i < red.size(); ++i) {
        const TCadPos p = DesignSection[i + 1];
        if (std::fabs(red[i]->X2 - (originX + k * p.X)) > 0.01 ||
            std::fabs(red[i]->Y2 - (originY + k * p.Y)) > 0.01)
            problem("the design section is distorted at point " + std::to_string(i + 1));
    }

    // The pipe's tray: the strokes on the line of the tray levels the variant computes, joined over the
    // joints' breaks (2 mm at most), run from the pipe's left end to its right end, within 1 mm.
    const double s = v.GetGradient() / 1000, q = std::sqrt(1 + s * s);
    const double leftEnd = -v.GetInletEndOffset() / q, rightEnd = v.GetOutletEndOffset() / q;
    auto trayY = [&](double x) { return originY + k * v.GetPipeLevelAt((x - originX) / k); };
    std::vector<std::pair<double, double>> tray;
    for (const TSegment& seg : ls.Segments)
        if (std::fabs(seg.X2 - seg.X1) > 0.5 && std::fabs(seg.Y1 - trayY(seg.X1)) < 0.5 &&
            std::fabs(seg.Y2 - trayY(seg.X2)) < 0.5)
            tray.emplace_back(std::min(seg.X1, seg.X2), std::max(seg.X1, seg.X2));
    std::sort(tray.begin(), tray.end());
    std::vector<std::pair<double, double>> runs;
    for (const auto& [a, b] : tray) {
        if (!runs.empty() && a <= runs.back().second + 2)
            runs.back().second = std::max(runs.back().second, b);
        else
            runs.emplace_back(a, b);
    }
    if (runs.size() != 1)
        problem("the tray is drawn in " + std::to_string(runs.size()) + " runs");
    // Pitched channels continue the tray beyond the pipe's ends.
    const bool channels =
        v.IsPitchingEnabled() && (v.InChannelPitching() >= 0 || v.OutChannelPitching() >= 0);
    const double xl = originX + k * leftEnd, xr = originX + k * rightEnd;
    if (runs.empty() || runs.front().first > xl + 1 || runs.back().second < xr - 1 ||
        (!channels && (runs.front().first < xl - 1 || runs.back().second > xr + 1)))
        problem("the tray does not run from " + std::to_string(xl) + " to " + std::to_string(xr) +
                " but from " + std::to_string(runs.empty() ? 0 : runs.front().first) + " to " +
                std::to_string(runs.empty() ? 0 : runs.back().second));

    // The plan's heads at the pipe's ends: outlines of four vertices or more with a corner at each end.
    for (const double end : {xl, xr}) {
        int heads = 0;
        for (const TSegment& seg : plan.Segments)
            heads += seg.Outline && (std::fabs(seg.X1 - end) <= 1 || std::fabs(seg.X2 - end) <= 1);
        if (heads < 2)
            problem("no head of the plan stands at " + std::to_string(end));
    }

    // The main levels with the variant's values.
    TCulvert* culvert = v.GetCulvertObject();
    const std::pair<const char*, double> levels[] = {
        {"H1", culvert->GetLeftRoadEdge().Y}, {"H2", culvert->GetRightRoadEdge().Y},
        {"H4", v.GetUpperHeadLevel()},        {"H5", v.GetCamberLevelAt(0)},
        {"H6", v.GetLowerHeadLevel()},        {"H7", v.GetInletFoundationDepth()},
        {"H8", v.GetFoundationBottomLevel()}, {"H9", v.GetOutletFoundationDepth()},
    };
    std::vector<std::pair<const char*, double>> shown(std::begin(levels), std::end(levels));
    // The top of the inlet's slope pitching, where there is one.
    if (v.IsPitchingEnabled() && v.InSlopePitching() >= 0)
        shown.emplace_back("H3", v.GetUpperTopLevel());
    for (const auto& [name, level] : shown) {
        const QString text = QLatin1String(name) + QLatin1Char('=') +
                             FloatToStr(RoundTo(level, -CulvertPrecisions().ElevPrec));
        if (std::none_of(ls.Texts.begin(), ls.Texts.end(), [&](const TText& t) { return t.Text == text; }))
            problem("no level " + text.toStdString());
    }
    return problems;
}

// The sheet with the view on Layer moved by (Dx, Dy).
TSheet Shifted(TSheet sheet, const QString& layer, double dx, double dy) {
    TLayer& l = sheet[layer];
    for (TSegment& seg : l.Segments) {
        seg.X1 += dx;
        seg.X2 += dx;
        seg.Y1 += dy;
        seg.Y2 += dy;
    }
    for (TText& t : l.Texts) {
        t.X += dx;
        t.Y += dy;
    }
    l.Box = {l.Box.Left + dx, l.Box.Bottom + dy, l.Box.Right + dx, l.Box.Top + dy};
    return sheet;
}

TEST_P(RoundSheetGeometryTest, ViewsStandWhereTheVariantPutsThem) {
    SKIP_WITHOUT_EZDXF();
    const TSheetCase& c = GetParam();
    TCulvertVariant* v = Make(c);
    ASSERT_NE(v, nullptr);
    const QString path = DrawSheet(*v, QStringLiteral("sheet_geometry_") + QLatin1String(c.Name));
    const QJsonObject summary = dxftest::EzdxfSummary(path);
    EXPECT_EQ(summary["errors"].toArray(), QJsonArray());
    EXPECT_EQ(summary["fixes"].toArray(), QJsonArray());
    const TSheet sheet = ReadSheet(summary);
    EXPECT_EQ(SheetProblems(sheet, *v), std::vector<std::string>());
    // A plan moved by 10 mm no longer has its heads at the pipe's ends.
    if (std::string(c.Name) == "standard") {
        const std::vector<std::string> moved =
            SheetProblems(Shifted(sheet, QStringLiteral("PLAN"), 10, 0), *v);
        EXPECT_EQ(std::count_if(moved.begin(), moved.end(),
                                [](const std::string& p) { return p.rfind("no head of the plan", 0) == 0; }),
                  2)
            << ::testing::PrintToString(moved);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, RoundSheetGeometryTest, ::testing::ValuesIn(SheetCases),
                         [](const ::testing::TestParamInfo<TSheetCase>& info) {
                             return std::string(info.param.Name);
                         });

} // namespace
