#include "support/SheetGeometryCheck.h"

#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsLevelLabels.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgInsBlock.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/drawing/DwgText.h"
#include "orvicad/surface/CadSurf.h"
#include "orvicad/symbology/FontManager.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"
#include "support/DxfTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <set>

namespace sheetcheck {

namespace {

const char* const LayerNames[] = {"LONG",         "PLAN",           "FACADE",      "SECTION",
                                  "TABLE_MAIN",   "TABLE_BLOCKS",   "TABLE_DISMANTLED",
                                  "TABLE_WORKS",  "TABLE_PITCHING"};

QString Folder() {
    QDir().mkpath(QStringLiteral("sheet_geometry"));
    return QDir(QStringLiteral("sheet_geometry")).absolutePath();
}

QJsonArray Frame(const TCadFrame& f) {
    return {f.Left, f.Bottom, f.Right, f.Top};
}

// A level mark as the long section writes it (its name, "=" and the value rounded to the levels'
// precision), with the value and the step of that precision: a printed value within half a step of the
// value is the value (a value halfway between two steps may print either).
QJsonObject Level(const char* name, double value) {
    const int32_t precision = CulvertPrecisions().ElevPrec;
    return {{"text", QLatin1String(name) + QLatin1Char('=') + FloatToStr(RoundTo(value, -precision))},
            {"value", value},
            {"step", std::pow(10.0, -precision)}};
}

// Whether the variant has pitching works to list: any zone pitched.
bool Pitched(TCulvertVariant& v) {
    return v.InSlopePitching() >= 0 || v.OutSlopePitching() >= 0 || v.InChannelPitching() >= 0 ||
           v.OutChannelPitching() >= 0;
}

// The reader every sheet check of a test program shares: one python process (sheet_geometry.py --serve),
// which imports ezdxf once and answers each job named on its standard input with a line of JSON. Started on
// first use, and again after a job it died on; its standard error goes to a file beside the sheets.
class TReader {
public:
    QJsonObject Answer(const QString& job, std::string& error) {
        if (!Start(error))
            return {};
        FProcess->write(job.toUtf8() + '\n');
        FProcess->waitForBytesWritten(-1);
        while (!FProcess->canReadLine())
            if (!FProcess->waitForReadyRead(-1)) {
                error = "the reader ended: " + Errors();
                FProcess.reset();
                return {};
            }
        QJsonParseError parse;
        const QJsonObject answer = QJsonDocument::fromJson(FProcess->readLine(), &parse).object();
        if (parse.error != QJsonParseError::NoError)
            error = "the reader's answer is not JSON: " + parse.errorString().toStdString();
        else if (answer.contains(QStringLiteral("error")))
            error = answer[QStringLiteral("error")].toString().toStdString();
        return answer;
    }

    // Ends the reader: its input closed, it finishes the job it has and exits.
    void Stop() {
        if (!FProcess)
            return;
        FProcess->closeWriteChannel();
        if (!FProcess->waitForFinished(10000))
            FProcess->kill();
        FProcess->waitForFinished(-1);
        FProcess.reset();
    }

private:
    bool Start(std::string& error) {
        if (FProcess && FProcess->state() == QProcess::Running)
            return true;
        FErrors = Folder() + QStringLiteral("/reader-%1.log").arg(QCoreApplication::applicationPid());
        FProcess = std::make_unique<QProcess>();
        FProcess->setStandardErrorFile(FErrors);
        FProcess->start(dxftest::EzdxfPython(),
                        {QDir(qEnvironmentVariable("VELTA_SOURCE_DIR")).filePath(QStringLiteral("tests/support/sheet_geometry.py")),
                         QStringLiteral("--serve")});
        if (!FProcess->waitForStarted(-1)) {
            error = "the reader does not start: " + FProcess->errorString().toStdString();
            FProcess.reset();
            return false;
        }
        return true;
    }

    std::string Errors() const {
        QFile f(FErrors);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }

    std::unique_ptr<QProcess> FProcess;
    QString FErrors;
};

TReader& Reader() {
    static TReader* reader = [] {
        auto* r = new TReader;
        // The reader ends with the application, before Qt's objects go.
        qAddPostRoutine([] { Reader().Stop(); });
        return r;
    }();
    return *reader;
}

TCalloutRule GCalloutRule = TCalloutRule::Strict;
bool GLeadersThroughOutlines = false;
bool GNumbersOnLines = false;

// What the reader needs of one sheet.
QJsonObject Job(TCulvertVariant& v, const TBuiltSheet& s, const std::vector<TOpening>& openings,
                const TTray& laid, const TPlanHeads& heads, const TDesign& given, TRules rules) {
    QJsonObject job;
    job["dxf"] = s.Dxf;
    job["png"] = s.Png;
    job["title"] = s.Title;
    if (rules == TRules::Earlier)
        job["rules"] = QStringLiteral("earlier");
    if (rules == TRules::OutlinesThroughTexts)
        job["strokes"] = QStringLiteral("outlines");
    if (CalloutRule() == TCalloutRule::EndsOnly)
        job["leaders"] = QStringLiteral("ends");
    if (CalloutRule() == TCalloutRule::Boxed)
        job["leaders"] = QStringLiteral("boxed");
    if (LeadersThroughOutlines())
        job["leaderOutlines"] = true;
    if (NumbersOnLines())
        job["numbersOnLines"] = true;
    if (given.HatchesInOutlines)
        job["hatches"] = QStringLiteral("outlines");
    const double W = s.Settings.PaperWidth, H = s.Settings.PaperHeight;
    job["frame"] = QJsonArray{TDraftSheet::FrameLeft, TDraftSheet::FrameMargin, W - TDraftSheet::FrameMargin,
                              H - TDraftSheet::FrameMargin};
    QJsonObject elements;
    for (int32_t e = 0; e < TDraftSheet::DraftElementCount; ++e) {
        const auto element = TDraftSheet::TDraftElement(e);
        const TCadFrame& f = s.Sheet.Extents(element);
        const bool view = e <= TDraftSheet::deCrossSection;
        // A table without rows draws nothing and keeps its point; the main indicators always have rows, and
        // the pitching works have them when any zone is pitched.
        const bool filled = rules != TRules::Earlier && (e == TDraftSheet::deMainIndicators ||
                                                     (e == TDraftSheet::dePitchingWorks && Pitched(v)));
        if (!s.Settings.Checked[size_t(e)] || (!view && !filled && f.Left == f.Right && f.Bottom == f.Top))
            continue;
        elements[ElementLayer(element)] = QJsonObject{{"frame", Frame(f)}, {"view", view}};
    }
    job["elements"] = elements;
    const double k = s.Scale * 1000;
    // Every view is drawn at the sheet's scale: its dimensions print the model's millimetres.
    QJsonObject scales;
    for (const auto e : {TDraftSheet::deLongSection, TDraftSheet::dePlan, TDraftSheet::deInletFacade,
                         TDraftSheet::deCrossSection})
        scales[ElementLayer(e)] = k;
    job["scales"] = scales;
    // The tables of quantities (volumes, areas, masses, counts, lengths), none of them negative.
    job["quantities"] = QJsonArray{ElementLayer(TDraftSheet::deBlockSpecification),
                                   ElementLayer(TDraftSheet::deDismantledBlocks),
                                   ElementLayer(TDraftSheet::deWorksQuantities),
                                   ElementLayer(TDraftSheet::dePitchingWorks)};
    // Where neighbouring pipe lines stand side by side in congruent outlines.
    job["overlaps"] = QJsonArray{ElementLayer(TDraftSheet::deInletFacade), ElementLayer(TDraftSheet::deCrossSection)};
    // Where a head stands on the ground line over its footing drawn hidden under it.
    job["footings"] = QJsonArray{ElementLayer(TDraftSheet::deInletFacade)};
    // The font the sheet's texts are drawn with, TXT as the font generator made it for the build: the reader
    // measures each text by the shapes of its file.
    job["font"] = QStringLiteral(VELTA_FONTS_DIR "/TXT.shp");
    QJsonArray holes;
    for (const TOpening& o : openings)
        holes.append(QJsonObject{{"layers", QJsonArray{ElementLayer(TDraftSheet::deInletFacade),
                                                        ElementLayer(TDraftSheet::deCrossSection)}},
                                 {"width", o.Width * k},
                                 {"height", o.Height * k}});
    job["openings"] = holes;

    TCulvert* culvert = v.GetCulvertObject();
    if (culvert == nullptr || culvert->FgSection().RowCount() == 0)
        return job;
    QJsonArray design;
    for (const TCadPos& p : levellabels::PointsOf(culvert->FgSection()))
        design.append(QJsonArray{p.X, p.Y});
    // The tray between the pipe's ends, every 5 cm along the section's horizontal: the design's channel
    // level at the culvert's axis falling or rising at the design's gradient, as the test set them, not as
    // the variant computes its levels.
    const double gradient = std::isnan(given.Gradient) ? v.GetGradient() : given.Gradient;
    const double g = gradient / 1000, q = std::sqrt(1 + g * g);
    // The pipe's ends along the pipe from the axis, left and right: the design's where the family's test lays
    // them out (TDesign::Ends), otherwise the variant's end offsets.
    const bool laidOut = !std::isnan(given.Ends[0]) && !std::isnan(given.Ends[1]);
    const double endLeft = laidOut ? given.Ends[0] : v.GetInletEndOffset();
    const double endRight = laidOut ? given.Ends[1] : v.GetOutletEndOffset();
    const double left = -endLeft / q, right = endRight / q;
    QJsonArray tray;
    const int steps = std::max(2, int(std::ceil((right - left) / 0.05)));
    for (int i = 0; laid.empty() && i <= steps; ++i) {
        const double x = left + (right - left) * i / steps;
        tray.append(QJsonArray{x, given.Channel + g * x});
    }
    for (const TCadPos& p : laid)
        tray.append(QJsonArray{p.X, p.Y});
    // The level marks as the design gives them: the road's edges on the design section; the pipe's bottom
    // at the front of each head, the channel level at the axis carried along the design's gradient to the
    // pipe's end less the head's setback; the cambered bottom at the axis, the channel raised by the fill
    // over it divided by the camber coefficient; the foundations under the channel and under each head, as
    // deep below those levels as the family's test works out from the library rows and the variant's inputs
    // (TDesign), never as the variant computes them. A family that lays its own tray (steps and
    // bends) has its own rule for its head levels and the slope pitching's top over them, which its test
    // works out from the design (TDesign); without them its marks at the heads are not looked at.
    const bool rising = gradient > 0;
    // The heads' fronts along the pipe from the axis, signed (negative: left of it): where the family's test
    // gives them from the design (TDesign::HeadFronts), those; otherwise the variant's pipe ends less its
    // heads' setbacks.
    const bool designed = !std::isnan(given.HeadFronts[0]) && !std::isnan(given.HeadFronts[1]);
    const double inletFront = designed ? (rising ? given.HeadFronts[0] : -given.HeadFronts[0])
                              : rising ? endRight - v.GetInletHeadSetback()
                                       : -(endLeft - v.GetInletHeadSetback());
    const double outletFront = designed ? (rising ? -given.HeadFronts[1] : given.HeadFronts[1])
                               : rising ? -(endLeft - v.GetOutletHeadSetback())
                                        : endRight - v.GetOutletHeadSetback();
    const bool own = !laid.empty();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double h4 = !std::isnan(given.HeadLevels[0]) ? given.HeadLevels[0]
                      : own                            ? nan
                                                       : given.Channel + g * inletFront / q;
    const double h6 = !std::isnan(given.HeadLevels[1]) ? given.HeadLevels[1]
                      : own                            ? nan
                                                       : given.Channel + g * outletFront / q;
    const double h7 = h4 - given.HeadFoundations[0];
    const double h9 = h6 - given.HeadFoundations[1];
    const std::vector<TCadPos> fg = levellabels::PointsOf(culvert->FgSection());
    double top = given.Channel;
    for (size_t i = 1; i < fg.size(); ++i)
        if (fg[i - 1].X <= 0 && fg[i].X >= 0 && fg[i].X > fg[i - 1].X)
            top = fg[i - 1].Y + (fg[i].Y - fg[i - 1].Y) * (0 - fg[i - 1].X) / (fg[i].X - fg[i - 1].X);
    const double h5 = v.CamberCoef() == 0 ? given.Channel : given.Channel + (top - given.Channel) / v.CamberCoef();
    const double h8 = given.Channel - given.Foundation;
    QJsonObject levels{
        {"H1", Level("H1", culvert->GetLeftRoadEdge().Y)},
        {"H2", Level("H2", culvert->GetRightRoadEdge().Y)},
        {"H5", Level("H5", h5)},
    };
    // The heads' and the foundations' marks where the design gives them (a table row always does,
    // SheetProblems).
    for (const auto& [name, level] :
         {std::pair{"H4", h4}, std::pair{"H6", h6}, std::pair{"H7", h7}, std::pair{"H8", h8}, std::pair{"H9", h9}})
        if (!std::isnan(level))
            levels[QLatin1String(name)] = Level(name, level);
    // The top of the inlet's slope pitching, where there is one, the pitching's height the family's test reads
    // from the design's pitching row (TDesign::InletPitchingHeight; without it, the variant's): a calculated
    // variant carries it over the pipe's bottom at the inlet head; an uncalculated one over the tray's level at
    // the foot of the inlet's slope, the height taken along the pipe. A family that lays its own tray carries
    // it over the inlet head's level, calculated or not.
    if (v.IsPitchingEnabled() && v.InSlopePitching() >= 0) {
        const double height =
            std::isnan(given.InletPitchingHeight) ? v.GetInSlopePitchingHeight() : given.InletPitchingHeight;
        const double foot = (rising ? v.GetOutletSlope() : v.GetInletSlope()).P1.X;
        const double h3 = own                 ? h4 + given.InletPitchingHeight
                          : v.CalcState() > 0 ? h4 + height
                                              : given.Channel + g * foot + q * height;
        if (!std::isnan(h3))
            levels["H3"] = Level("H3", h3);
    }
    // The design's lengths a view prints as a dimension: the road's half widths on the design section in the
    // long section, the structure's length between the pipe's ends in the plan (millimetres).
    const double leftEdge = culvert->GetLeftRoadEdge().X, rightEdge = culvert->GetRightRoadEdge().X;
    job["lengths"] = QJsonObject{
        {ElementLayer(TDraftSheet::deLongSection),
         QJsonArray{QJsonArray{std::round(-leftEdge * 1000), "the road's left half width"},
                    QJsonArray{std::round(rightEdge * 1000), "the road's right half width"}}},
        {ElementLayer(TDraftSheet::dePlan),
         QJsonArray{QJsonArray{std::round((endLeft + endRight) * 1000),
                               "the structure's length between the pipe's ends"}}}};
    job["long"] = QJsonObject{{"layer", ElementLayer(TDraftSheet::deLongSection)},
                              {"plan", ElementLayer(TDraftSheet::dePlan)},
                              {"kh", k},
                              {"kv", k},
                              {"design", design},
                              {"tray", tray},
                              {"ends", QJsonArray{left, right}},
                              // The heads' fronts, where the pipe leaves each head, left and right, and
                              // the opening's height a head rises over the tray at least.
                              {"fronts", own ? QJsonArray{} : rising ? QJsonArray{outletFront / q, inletFront / q}
                                                                   : QJsonArray{inletFront / q, outletFront / q}},
                              {"rise", openings.empty() ? 0.0 : openings.front().Height},
                              {"planHeads", QJsonArray{heads.Left, heads.Right}},
                              // How far the tray's strokes may stand off the design's levels, millimetres:
                              // a straight tray, laid by the family itself (steps and bends) or not, within
                              // the drawing's noise; a corrugated wall's waves within 1 mm.
                              {"trayTolerance", given.CorrugatedTray ? 1.0 : 0.1},
                              {"levels", levels}};
    // The points under the heads' fronts, on the perpendicular to the pipe at their foundations' depths, where
    // the footings' bottoms stand at the marks' levels.
    if (given.FootingsAtHeadMarks && !std::isnan(h7) && !std::isnan(h9)) {
        QJsonObject ls = job["long"].toObject();
        ls["headFootings"] = QJsonArray{
            QJsonObject{{"mark", "H7"}, {"x", (inletFront + given.HeadFoundations[0] * g) / q}},
            QJsonObject{{"mark", "H9"}, {"x", (outletFront + given.HeadFoundations[1] * g) / q}}};
        job["long"] = ls;
    }
    // The profile table under the section: the design section's and the existing ground's levels at their
    // points, the design's pipe bottom under each design point, the design's gradient.
    if (rules != TRules::Earlier) {
        QJsonArray ground;
        for (const TCadPos& p : levellabels::PointsOf(culvert->EgSection()))
            ground.append(QJsonArray{p.X, p.Y});
        QJsonObject ls = job["long"].toObject();
        ls["band"] = QJsonObject{{"ground", ground},
                                 {"channel", given.Channel},
                                 {"gradient", gradient},
                                 {"step", std::pow(10.0, -CulvertPrecisions().ElevPrec)},
                                 {"gradeStep", std::pow(10.0, -CulvertPrecisions().GradePrec)}};
        job["long"] = ls;
    }

    // The plan: the pipe's ends (the plan draws the offsets along its axis), the head the variant has at each
    // end with its own length and width, and each pitched channel's zone as its pitching row gives it.
    auto head = [&](bool inlet, size_t end) -> QJsonValue {
        const double l = inlet ? v.GetInletHeadLength() : v.GetOutletHeadLength();
        const double w = heads.Widths[end] > 0 ? heads.Widths[end] : inlet ? v.GetInletHeadWidth() : v.GetOutletHeadWidth();
        if (l <= 0 || w <= 0)
            return QJsonValue();
        QJsonObject h{{"length", l}, {"width", w}};
        if (!std::isnan(heads.Outstands[end]))
            h["outstand"] = heads.Outstands[end];
        return h;
    };
    const double over = heads.Projected ? std::sqrt(1 + v.GetGradient() * v.GetGradient() / 1e6) : 1;
    const double leftEnd = -endLeft / over, rightEnd = endRight / over;
    const double inletEnd = rising ? rightEnd : leftEnd;
    const double outletEnd = rising ? leftEnd : rightEnd;
    // How far, metres, a channel's zone of a pitching type may reach past its row: the plates ГП (type 2) lie on
    // a 1.2 m module rounded to the row's sizes and behind a row of stop blocks У-1 1.5 m long across the pipe's
    // end, which overhang the row's width by up to a block; every other type draws the row's own outline, to
    // the drawing's noise: monolithic concrete (the outlet's type 1 is drawn monolithic too), plates П-1 fitted
    // into the row's rectangle by their joints, rock fill.
    const auto slab = [](int32_t type) { return type == 2 ? 1.5 : 0.0; };
    QJsonArray zones;
    if (v.InChannelPitching() >= 0)
        zones.append(QJsonObject{{"name", "inlet channel's pitching"},
                                 {"end", inletEnd},
                                 {"dir", inletEnd > 0 ? 1 : -1},
                                 {"length", v.GetInChannelPitchingArea()},
                                 {"width", v.GetInChannelPitchingLength()},
                                 {"slab", slab(v.InChannelPitching())}});
    // The outlet's zone ends in the rock-fill trench, three depths of it long and as wide as the ending; its
    // channel alone is as long and as wide as the row gives, whatever the ending.
    if (v.OutChannelPitching() >= 0)
        zones.append(QJsonObject{{"name", "outlet channel's pitching"},
                                 {"end", outletEnd},
                                 {"dir", outletEnd > 0 ? 1 : -1},
                                 {"length", v.GetOutChannelPitchingQuantity() + 3 * v.GetEndingQuantityA()},
                                 {"width", std::max(v.GetOutChannelPitchingArea(), v.GetEndingQuantityC())},
                                 {"least", QJsonObject{{"length", v.GetOutChannelPitchingQuantity()},
                                                       {"width", v.GetOutChannelPitchingArea()}}},
                                 {"slab", slab(v.OutChannelPitching())},
                                 {"widens", true}});
    // The width across the pipe each end's slope is pitched over (0: not pitched), left and right: the
    // pitching's outlines round and over a head span it.
    // The embankment's slopes the plan hatches bare between each road edge and the slope's foot, left and
    // right: the design section's road edges and the points where the design's pipe line meets the slopes
    // next to them (SlopePoint), along the section's horizontal; null where the design has none.
    QJsonArray roadEdges, slopeFeet;
    for (const bool right : {false, true}) {
        const TCadPos edge = right ? culvert->GetRightRoadEdge() : culvert->GetLeftRoadEdge();
        const TCadPos foot = SlopePoint(*culvert, given.Channel, gradient, right);
        const bool sound = !std::isnan(foot.X) && (right ? foot.X > edge.X : foot.X < edge.X);
        roadEdges.append(sound ? QJsonValue(edge.X) : QJsonValue());
        slopeFeet.append(sound ? QJsonValue(foot.X) : QJsonValue());
    }
    const double inletSlope = v.InSlopePitching() >= 0 ? v.GetInSlopePitchingArea() : 0;
    const double outletSlope = v.OutSlopePitching() >= 0 ? v.GetOutSlopePitchingArea() : 0;
    job["plan"] = QJsonObject{{"layer", ElementLayer(TDraftSheet::dePlan)},
                              {"k", k},
                              {"ends", QJsonArray{leftEnd, rightEnd}},
                              {"slopes", rising ? QJsonArray{outletSlope, inletSlope} : QJsonArray{inletSlope, outletSlope}},
                              {"heads", QJsonArray{heads.Left ? head(!rising, 0) : QJsonValue(),
                                                   heads.Right ? head(rising, 1) : QJsonValue()}},
                              {"width", v.GetHoleHeight()},
                              {"roadEdges", roadEdges},
                              {"slopeFeet", slopeFeet},
                              {"headOutlines", heads.Outlines},
                              {"headsJoined", heads.Joined},
                              {"zones", zones}};
    return job;
}

} // namespace

TCadPos SlopePoint(TCulvert& culvert, double channel, double gradient, bool right) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<TCadPos> fg = levellabels::PointsOf(culvert.FgSection());
    const TCadPos edge = right ? culvert.GetRightRoadEdge() : culvert.GetLeftRoadEdge();
    const auto at = std::find_if(fg.begin(), fg.end(), [&](const TCadPos& p) {
        return std::fabs(p.X - edge.X) <= 1e-9 && std::fabs(p.Y - edge.Y) <= 1e-9;
    });
    const std::ptrdiff_t i = at - fg.begin(), next = right ? i + 1 : i - 1;
    if (at == fg.end() || next < 0 || next >= std::ptrdiff_t(fg.size()))
        return {nan, nan};
    const TCadPos a = fg[size_t(i)], b = fg[size_t(next)];
    // The slope's line y = a.Y + m (x - a.X) against the pipe's y = channel + s x.
    const double s = gradient / 1000;
    if (b.X == a.X)
        return {a.X, channel + s * a.X};
    const double m = (b.Y - a.Y) / (b.X - a.X);
    if (std::fabs(m - s) < 1e-12)
        return {nan, nan};
    const double x = (channel - a.Y + m * a.X) / (m - s);
    return {x, channel + s * x};
}

double SlopePointLevel(TCulvert& culvert, double channel, double gradient, bool right) {
    return SlopePoint(culvert, channel, gradient, right).Y;
}

TPipeEnds PipeEnds(TCulvert& culvert, double channel, double gradient, double built, double addLeft,
                   double addRight) {
    const TCadPos l = SlopePoint(culvert, channel, gradient, false), r = SlopePoint(culvert, channel, gradient, true);
    const double left = std::hypot(l.X, l.Y - channel) + addLeft, right = std::hypot(r.X, r.Y - channel) + addRight;
    return {(built + left - right) / 2, (built - left + right) / 2};
}

void SetHeadFronts(TDesign& design, TCulvertVariant& variant, double gradient, double joint, double extra,
                   const double (&lengths)[2], const double (&setbacks)[2], double shift) {
    double links = 0;
    for (const TCulvertSegment& s : variant.Segments())
        links += (std::fabs(s.Length) + joint) * s.Count;
    const double built = std::max(links - joint, 0.0) + extra + lengths[0] + lengths[1];
    const TPipeEnds ends = PipeEnds(*variant.GetCulvertObject(), design.Channel, gradient, built,
                                    variant.LengthAddLeft(), variant.LengthAddRight());
    const bool rising = gradient > 0;
    design.Ends[0] = ends.Left + shift;
    design.Ends[1] = ends.Right - shift;
    design.HeadFronts[0] = (rising ? design.Ends[1] : design.Ends[0]) - setbacks[0];
    design.HeadFronts[1] = (rising ? design.Ends[0] : design.Ends[1]) - setbacks[1];
}

double InletPitchingHeight(TCulvertVariant& variant, const int32_t (&offsets)[3]) {
    const int32_t type = variant.InSlopePitching();
    if (type < 0 || type > 2)
        return std::numeric_limits<double>::quiet_NaN();
    TLibraryRow row(offsets[type] + 8);
    variant.FindSlopePitchingRecord(row, variant.InletHeadType(), type);
    return std::max(row.Double(offsets[type]), variant.GetHeadwaterDepth() + 0.25);
}

double HeadFoundationDepth(double structure, double gradient, double frostTerm) {
    const double s = gradient / 1000;
    return std::max(frostTerm, structure / std::sqrt(1 + s * s));
}

void AddEmbankment(TCulvert& culvert, double height, double fall) {
    const double toe = 6 + 1.5 * height;
    // The ground at x, falling Fall per mille towards +x from 100 at the axis.
    auto ground = [fall](double x) { return 100 - fall * x / 1000; };
    culvert.AddEgSectionPoint(-toe - 25, ground(-toe - 25), 0);
    culvert.AddEgSectionPoint(toe + 25, ground(toe + 25), 0);
    culvert.AddFgSectionPoint(-toe - 15, ground(-toe - 15) - 1, 0);
    culvert.AddFgSectionPoint(-toe, ground(-toe), 0);
    culvert.AddFgSectionPoint(-6, 100 + height, LeftRoadEdgeCode);
    culvert.AddFgSectionPoint(0, 100 + height, 0);
    culvert.AddFgSectionPoint(6, 100 + height, RightRoadEdgeCode);
    culvert.AddFgSectionPoint(toe, ground(toe), 0);
    culvert.AddFgSectionPoint(toe + 15, ground(toe + 15) - 1, 0);
    culvert.SetFrostZone(1.6);
}

QString ElementLayer(TDraftSheet::TDraftElement element) {
    if (element == TDraftSheet::deNone)
        return QStringLiteral("FRAME");
    return QString::fromLatin1(LayerNames[size_t(element)]);
}

bool MoveHatchOffItsOutline(TDrawing& drawing, TDraftSheet::TDraftElement element, double dx, double dy) {
    const std::vector<TDwgPolyLine*> outlines = OnLayer<TDwgPolyLine>(drawing, element);
    const auto area = [](const TCadFrame& f) { return (f.Right - f.Left) * (f.Top - f.Bottom); };
    const auto fills = [&](const TCadFrame& h) {
        return std::any_of(outlines.begin(), outlines.end(), [&](const TDwgPolyLine* l) {
            const TCadFrame& g = l->Extents();
            // An outline drawn open whose ends meet is closed too, its last vertex its first.
            const int32_t n = l->VertexCount();
            const bool met = n > 2 && std::hypot(l->GetVertex(0).X - l->GetVertex(n - 1).X,
                                                 l->GetVertex(0).Y - l->GetVertex(n - 1).Y) <= 0.01;
            return (l->IsClosed() || met) && n - (met ? 1 : 0) != 4 && h.Left >= g.Left - 0.05 &&
                   h.Right <= g.Right + 0.05 && h.Bottom >= g.Bottom - 0.05 && h.Top <= g.Top + 0.05 &&
                   area(h) >= 0.7 * area(g);
        });
    };
    TDwgInsBlock* largest = nullptr;
    for (TDwgInsBlock* h : OnLayer<TDwgInsBlock>(drawing, element))
        if (fills(h->Extents()) && (!largest || area(h->Extents()) > area(largest->Extents())))
            largest = h;
    if (!largest)
        return false;
    largest->Move(dx, dy);
    return true;
}

namespace {

// The problems of the second of two sheets (Found, as Problems answers) beyond those of the first, told apart
// by what follows the title.
std::vector<std::string> AddedProblems(const std::vector<std::vector<std::string>>& found) {
    std::vector<std::string> out;
    if (found.size() != 2)
        return std::vector<std::string>{"the reader answered for " + std::to_string(found.size()) + " sheets"};
    const auto plain = [](const std::string& p) { return p.substr(p.find(": ") + 2); };
    for (const std::string& p : found[1])
        if (std::none_of(found[0].begin(), found[0].end(), [&](const std::string& q) { return plain(q) == plain(p); }))
            out.push_back(p);
    return out;
}

// Variant's sheet at Scale (1:100 unless given) as drawn and as Alter leaves it, written as <Name>_drawn and
// <Name>_<Altered>, without pictures.
std::vector<TBuiltSheet> DrawnAndAltered(TCulvertVariant& variant, const QString& name, const QString& altered,
                                         const TAlteration& alter, double scale = 0.01) {
    std::vector<TBuiltSheet> sheets{BuildSheet(variant, scale, name + QStringLiteral("_drawn")),
                                    BuildSheet(variant, scale, name + QStringLiteral("_") + altered, alter)};
    for (TBuiltSheet& s : sheets)
        s.Png.clear();
    return sheets;
}

} // namespace

std::pair<std::vector<std::string>, std::vector<std::string>>
MovedHatchProblems(TCulvertVariant& variant, const QString& name, TDraftSheet::TDraftElement element, double dx,
                   const std::vector<TOpening>& openings, const TPlanHeads& heads, TDesign design) {
    const auto moved = [&](TBuiltSheet&, TDrawing& d) {
        ASSERT_TRUE(MoveHatchOffItsOutline(d, element, dx, 0))
            << ElementLayer(element).toStdString() << " hatches no outline of other than four vertices";
    };
    const std::vector<TBuiltSheet> sheets = DrawnAndAltered(variant, name, QStringLiteral("moved"), moved);
    design.HatchesInOutlines = false;
    const auto byBlocks = AddedProblems(Problems(variant, sheets, openings, {}, heads, design));
    design.HatchesInOutlines = true;
    return {byBlocks, AddedProblems(Problems(variant, sheets, openings, {}, heads, design))};
}

std::vector<std::string> AlteredSheetProblems(TCulvertVariant& variant, const QString& name, const TAlteration& alter,
                                              const std::vector<TOpening>& openings, const TPlanHeads& heads,
                                              const TDesign& design) {
    return AddedProblems(
        Problems(variant, DrawnAndAltered(variant, name, QStringLiteral("altered"), alter), openings, {}, heads, design));
}

void ExpectMovedHatchFoundByEveryOutline(const std::pair<std::vector<std::string>, std::vector<std::string>>& problems,
                                         const std::string& view) {
    const auto has = [&](const std::vector<std::string>& found, const std::string& what) {
        return std::any_of(found.begin(), found.end(), [&](const std::string& p) {
            return p.find(view + ": hatch") != std::string::npos && p.find(what) != std::string::npos;
        });
    };
    EXPECT_FALSE(has(problems.first, "")) << ::testing::PrintToString(problems.first);
    EXPECT_TRUE(has(problems.second, "off the outline it fills")) << ::testing::PrintToString(problems.second);
}

bool CarryLeaderOn(TDrawing& drawing, TDraftSheet::TDraftElement element, const QString& mark, double length) {
    const std::vector<TDwgLine*> lines = OnLayer<TDwgLine>(drawing, element);
    for (const TDwgText* t : OnLayer<TDwgText>(drawing, element)) {
        if (t->Text() != mark)
            continue;
        const TCadPos start = t->BaseLineStart();
        const double w = t->GetWidth();
        for (const TDwgLine* shelf : lines) {
            const TVec3 a = shelf->StartPoint(), b = shelf->EndPoint();
            const double under = std::min(std::max(a.X, b.X), start.X + w) - std::max(std::min(a.X, b.X), start.X);
            if (std::fabs(a.Y - b.Y) > 1e-6 || a.Y > start.Y + 1e-6 || a.Y < start.Y - 1.05 || under < w / 2)
                continue;
            for (TDwgLine* leader : lines) {
                if (leader == shelf)
                    continue;
                const TVec3 p = leader->StartPoint(), q = leader->EndPoint();
                for (const TVec3& e : {a, b}) {
                    const bool fromStart = std::hypot(p.X - e.X, p.Y - e.Y) < 0.01;
                    if (!fromStart && std::hypot(q.X - e.X, q.Y - e.Y) >= 0.01)
                        continue;
                    const TVec3 n = fromStart ? p : q, f = fromStart ? q : p;
                    const double l = std::hypot(f.X - n.X, f.Y - n.Y);
                    const TVec3 g{f.X + length * (f.X - n.X) / l, f.Y + length * (f.Y - n.Y) / l, 0};
                    if (fromStart)
                        leader->SetEndPoint(g);
                    else
                        leader->SetStartPoint(g);
                    return true;
                }
            }
        }
    }
    return false;
}

std::pair<std::vector<std::string>, std::vector<std::string>>
CarriedLeaderProblems(TCulvertVariant& variant, const QString& name, double scale, TDraftSheet::TDraftElement element,
                      const QString& mark, const std::vector<TOpening>& openings, const TPlanHeads& heads,
                      const TDesign& design) {
    const bool before = LeadersThroughOutlines();
    SetLeadersThroughOutlines(true);
    const std::shared_ptr<void> restore(nullptr, [before](void*) { SetLeadersThroughOutlines(before); });
    bool carried = false;
    const auto carry = [&](TBuiltSheet&, TDrawing& d) { carried = CarryLeaderOn(d, element, mark, 30); };
    const auto found =
        Problems(variant, DrawnAndAltered(variant, name, QStringLiteral("carried_on"), carry, scale), openings, {},
                 heads, design);
    if (!carried)
        return {{}, {"no leader of " + mark.toStdString() + " to carry on"}};
    if (found.size() != 2)
        return {{}, {"the reader answered for " + std::to_string(found.size()) + " sheets"}};
    return {found[0], found[1]};
}

TCadPos PlanAxisPoint(TDrawing& drawing) {
    std::map<double, int> xs, ys;
    for (const TDwgLine* l : OnLayer<TDwgLine>(drawing, TDraftSheet::dePlan)) {
        const TVec3 a = l->StartPoint(), b = l->EndPoint();
        if (std::fabs(std::hypot(b.X - a.X, b.Y - a.Y) - 12) > 0.01)
            continue;
        if (std::fabs(a.Y - b.Y) <= 1e-6)
            ++ys[std::round(a.Y * 100) / 100];
        else if (std::fabs(a.X - b.X) <= 1e-6)
            ++xs[std::round(a.X * 100) / 100];
    }
    auto most = [](const std::map<double, int>& m) {
        return std::max_element(m.begin(), m.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
    };
    if (xs.empty() || ys.empty())
        return {std::nan(""), std::nan("")};
    return {most(xs), most(ys)};
}

TCadPos LongSectionOrigin(TDrawing& drawing, TCulvertVariant& variant, double scale) {
    const TCulvert* culvert = variant.GetCulvertObject();
    const std::vector<TCadPos> design =
        culvert ? levellabels::PointsOf(culvert->FgSection()) : std::vector<TCadPos>{};
    for (const TDwgPolyLine* l : OnLayer<TDwgPolyLine>(drawing, TDraftSheet::deLongSection)) {
        if (l->Color() != 1 || design.empty() || l->VertexCount() != int32_t(design.size()))
            continue;
        const TDwgVertex first = l->GetVertex(0);
        return {first.X - scale * design[0].X, first.Y - scale * design[0].Y};
    }
    return {std::nan(""), std::nan("")};
}

TBuiltSheet BuildSheet(TCulvertVariant& variant, double scale, const QString& name, const TAlteration& alter) {
    TBuiltSheet s;
    s.Scale = scale;
    s.Title = name + QStringLiteral(" at 1:") + QString::number(std::lround(1 / scale));
    s.Dxf = Folder() + QLatin1Char('/') + name + QStringLiteral(".dxf");
    s.Png = Folder() + QLatin1Char('/') + name + QStringLiteral(".png");
    QFile::remove(s.Png);
    s.Settings.HorizontalScale = scale;
    s.Settings.VerticalScale = scale;
    TDrawing drawing;
    s.Sheet.BeforeElement = [&drawing](TDraftSheet::TDraftElement e, TDwgMaker& maker) {
        const QString layer = ElementLayer(e);
        maker.Layer = drawing.Layers().FindLayer(layer);
        if (maker.Layer == nullptr)
            maker.Layer = drawing.Layers().AddLayer(layer, 7, nullptr);
    };
    // A user who answers yes to enlarging and moving gets the sheet the content needs.
    s.Sheet.Build(drawing, variant, s.Settings, [](TDraftSheet::TQuestion) { return true; });
    if (alter)
        alter(s, drawing);
    s.Sheet.BeforeElement = nullptr;
    drawing.ExportDxf(s.Dxf);
    return s;
}

std::vector<std::vector<std::string>> Problems(TCulvertVariant& variant, const std::vector<TBuiltSheet>& sheets,
                                               const std::vector<TOpening>& openings, const TTray& tray,
                                               const TPlanHeads& heads, const TDesign& design, TRules rules) {
    std::vector<std::vector<std::string>> result(sheets.size());
    QJsonArray jobs;
    for (const TBuiltSheet& s : sheets)
        jobs.append(Job(variant, s, openings, tray, heads, design, rules));
    QTemporaryFile file(Folder() + QStringLiteral("/job-XXXXXX.json"));
    if (!file.open()) {
        ADD_FAILURE() << "cannot write the reader's job";
        return result;
    }
    file.write(QJsonDocument(QJsonObject{{"sheets", jobs}}).toJson(QJsonDocument::Compact));
    file.close();
    std::string error;
    const QJsonObject answer = Reader().Answer(file.fileName(), error);
    if (!error.empty()) {
        file.setAutoRemove(false);
        ADD_FAILURE() << "ezdxf could not check the sheets of " << file.fileName().toStdString() << ":\n" << error;
        return result;
    }
    const QJsonArray answers = answer["sheets"].toArray();
    if (answers.size() != qsizetype(sheets.size())) {
        ADD_FAILURE() << "the reader answered " << answers.size() << " sheets of " << sheets.size();
        return result;
    }
    for (qsizetype i = 0; i < answers.size(); ++i)
        for (const QJsonValue& p : answers[i].toArray())
            result[size_t(i)].push_back(p.toString().toStdString());
    // Sheets with problems keep the reader's job beside their files, so the reader can be run on them again;
    // VELTA_SHEET_KEEP=1 keeps every job.
    if (qEnvironmentVariableIntValue("VELTA_SHEET_KEEP") == 1 ||
        std::any_of(result.begin(), result.end(), [](const auto& r) { return !r.empty(); })) {
        file.setAutoRemove(false);
        std::cout << "[ JOB      ] " << file.fileName().toStdString() << "\n";
    }
    return result;
}

std::vector<std::string> SheetProblems(TCulvertVariant& variant, const QString& name,
                                       const std::vector<TOpening>& openings, bool pictures, const TTray& tray,
                                       const TPlanHeads& heads, const TDesign& design, TRules rules) {
    // The foundations' marks are checked on every row against the depths its family's rules give.
    if (rules != TRules::Earlier &&
        (std::isnan(design.Foundation) || std::isnan(design.HeadFoundations[0]) || std::isnan(design.HeadFoundations[1])))
        ADD_FAILURE() << name.toStdString() << ": the test gives no foundation depths for the levels H7, H8, H9";
    // A family laying its own tray gives its heads' levels; every family its slope pitching's height where the
    // inlet slope is pitched.
    if (rules != TRules::Earlier && !tray.empty() && (std::isnan(design.HeadLevels[0]) || std::isnan(design.HeadLevels[1])))
        ADD_FAILURE() << name.toStdString() << ": the test gives no head levels for H4, H6";
    if (rules != TRules::Earlier && variant.IsPitchingEnabled() && variant.InSlopePitching() >= 0 &&
        std::isnan(design.InletPitchingHeight))
        ADD_FAILURE() << name.toStdString() << ": the test gives no pitching height for H3";
    // A family drawing its heads in outlines gives how far each stands out of its width in plan.
    if (rules != TRules::Earlier && heads.Outlines &&
        ((heads.Left && std::isnan(heads.Outstands[0])) || (heads.Right && std::isnan(heads.Outstands[1]))))
        ADD_FAILURE() << name.toStdString() << ": the test gives no outstands of the heads in plan";
    std::vector<TBuiltSheet> sheets;
    // A sheet the program cannot draw is a problem of the sheet like any other.
    try {
        sheets.push_back(BuildSheet(variant, 0.01, name + QStringLiteral("_100")));
        sheets.push_back(BuildSheet(variant, 0.02, name + QStringLiteral("_50")));
    } catch (const Exception& e) {
        return {name.toStdString() + ": the sheet cannot be drawn: " + e.Message().toStdString()};
    } catch (const std::exception& e) {
        return {name.toStdString() + ": the sheet cannot be drawn: " + e.what()};
    }
    if (!pictures)
        for (TBuiltSheet& s : sheets)
            s.Png.clear();
    std::vector<std::string> all;
    const std::vector<std::vector<std::string>> found =
        Problems(variant, sheets, openings, tray, heads, design, rules);
    for (size_t i = 0; i < found.size(); ++i) {
        all.insert(all.end(), found[i].begin(), found[i].end());
        // A sound sheet leaves nothing behind unless VELTA_SHEET_KEEP=1 asks to look at it; one with problems
        // keeps its file beside its picture.
        if (found[i].empty() && qEnvironmentVariableIntValue("VELTA_SHEET_KEEP") != 1)
            QFile::remove(sheets[i].Dxf);
    }
    return all;
}

TMark TextsOnStrokes(const std::vector<std::string>& besides) {
    std::vector<std::string> kinds = {"lies on the outline stroke", "is struck through by the stroke",
                                      "stands off its shelf"};
    kinds.insert(kinds.end(), besides.begin(), besides.end());
    return TMark(139, std::move(kinds));
}

TMark RowMark(const std::string& row, const std::set<std::string>& knownFailures, int issue,
              const std::set<std::string>& textsOnStrokesRows) {
    if (knownFailures.count(row))
        return issue;
    return textsOnStrokesRows.count(row) ? TextsOnStrokes() : TMark();
}

TMark AlsoMarkedFor(TMark mark, int issue, const std::string& kind) {
    if (mark.Issue == 0)
        return TMark(issue, {kind});
    if (!mark.Kinds.empty())
        mark.Kinds.push_back(kind);
    return mark;
}

bool HasProblem(const std::vector<std::string>& problems, const std::string& a, const std::string& b) {
    return std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
        return p.find(a) != std::string::npos && p.find(b) != std::string::npos;
    });
}

void ExpectFoundByTheDesignOnly(TCulvertVariant& variant, const TBuiltSheet& sheet,
                                const std::vector<TOpening>& openings, const TPlanHeads& heads, const TDesign& own,
                                const TDesign& design, const std::vector<std::pair<std::string, std::string>>& found) {
    const auto byOwn = Problems(variant, {sheet}, openings, {}, heads, own);
    const auto byDesign = Problems(variant, {sheet}, openings, {}, heads, design);
    ASSERT_EQ(byOwn.size(), 1u);
    ASSERT_EQ(byDesign.size(), 1u);
    for (const auto& [a, b] : found) {
        EXPECT_FALSE(HasProblem(byOwn[0], a, b)) << a << ::testing::PrintToString(byOwn[0]);
        EXPECT_TRUE(HasProblem(byDesign[0], a, b)) << a << ::testing::PrintToString(byDesign[0]);
    }
}

void ExpectSheetsAsMarked(const std::vector<std::string>& problems, const TMark& mark) {
    const auto listed = [](const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& p : lines)
            text += "  " + p + "\n";
        return text;
    };
    if (mark.Issue == 0) {
        EXPECT_TRUE(problems.empty()) << "the sheets show:\n" << listed(problems);
        return;
    }
    // The problems the mark names; with no kinds named, every problem of the row.
    std::vector<std::string> known, others;
    for (const std::string& p : problems) {
        const bool named = mark.Kinds.empty() ||
                           std::any_of(mark.Kinds.begin(), mark.Kinds.end(),
                                       [&](const std::string& kind) { return p.find(kind) != std::string::npos; });
        (named ? known : others).push_back(p);
    }
    if (!others.empty()) {
        ADD_FAILURE() << "the sheets show more than issue " << mark.Issue << " repairs:\n" << listed(others);
        return;
    }
    if (known.empty()) {
        ADD_FAILURE() << "the sheets pass: remove this row's known-failure mark of issue " << mark.Issue;
        return;
    }
    std::cout << "[ KNOWN    ] issue " << mark.Issue << " repairs:\n" << listed(known);
}

void CheckRow(TCulvertVariant& variant, const QString& name, const std::vector<TOpening>& openings,
              const TMark& mark, const TTray& tray, const TPlanHeads& heads, const TDesign& design,
              TRules rules) {
    // VELTA_SHEET_PICTURES set to 1 or 0 draws every failing row's pictures or none.
    const bool pictures = qEnvironmentVariableIsSet("VELTA_SHEET_PICTURES")
                              ? qEnvironmentVariableIntValue("VELTA_SHEET_PICTURES") == 1
                              : mark.Issue == 0;
    ExpectSheetsAsMarked(SheetProblems(variant, name, openings, pictures, tray, heads, design, rules), mark);
}

void SetCalloutRule(TCalloutRule rule) {
    GCalloutRule = rule;
}

TCalloutRule CalloutRule() {
    return GCalloutRule;
}

void SetLeadersThroughOutlines(bool on) {
    GLeadersThroughOutlines = on;
}

bool LeadersThroughOutlines() {
    return GLeadersThroughOutlines;
}

void SetNumbersOnLines(bool on) {
    GNumbersOnLines = on;
}

bool NumbersOnLines() {
    return GNumbersOnLines;
}

TSheetFont::TSheetFont() {
    ResetFontManager(QStringLiteral(VELTA_FONTS_DIR));
}

TSheetFont::~TSheetFont() {
    ResetFontManager(QString());
}

} // namespace sheetcheck
