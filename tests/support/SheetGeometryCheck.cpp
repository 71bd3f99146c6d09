#include "support/SheetGeometryCheck.h"

#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsLevelLabels.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"
#include "support/DxfTestSupport.h"

#include <gtest/gtest.h>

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

// A level as the long section writes it: its name, "=" and the value rounded to the levels' precision.
QString Level(const char* name, double value) {
    return QLatin1String(name) + QLatin1Char('=') + FloatToStr(RoundTo(value, -CulvertPrecisions().ElevPrec));
}

// What the reader needs of one sheet.
QJsonObject Job(TCulvertVariant& v, const TBuiltSheet& s, const std::vector<TOpening>& openings,
                const TTray& laid, const TPlanHeads& heads) {
    QJsonObject job;
    job["dxf"] = s.Dxf;
    job["png"] = s.Png;
    job["title"] = s.Title;
    const double W = s.Settings.PaperWidth, H = s.Settings.PaperHeight;
    job["frame"] = QJsonArray{TDraftSheet::FrameLeft, TDraftSheet::FrameMargin, W - TDraftSheet::FrameMargin,
                              H - TDraftSheet::FrameMargin};
    QJsonObject elements;
    for (int32_t e = 0; e < TDraftSheet::DraftElementCount; ++e) {
        const auto element = TDraftSheet::TDraftElement(e);
        const TCadFrame& f = s.Sheet.Extents(element);
        const bool view = e <= TDraftSheet::deCrossSection;
        // A table without rows draws nothing and keeps its point.
        if (!s.Settings.Checked[size_t(e)] || (!view && f.Left == f.Right && f.Bottom == f.Top))
            continue;
        elements[ElementLayer(element)] = QJsonObject{{"frame", Frame(f)}, {"view", view}};
    }
    job["elements"] = elements;
    const double k = s.Scale * 1000;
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
    // The tray between the pipe's ends, every 5 cm along the section's horizontal.
    const double g = v.GetGradient() / 1000, q = std::sqrt(1 + g * g);
    const double left = -v.GetInletEndOffset() / q, right = v.GetOutletEndOffset() / q;
    QJsonArray tray;
    const int steps = std::max(2, int(std::ceil((right - left) / 0.05)));
    for (int i = 0; laid.empty() && i <= steps; ++i) {
        const double x = left + (right - left) * i / steps;
        tray.append(QJsonArray{x, v.GetPipeLevelAt(x)});
    }
    for (const TCadPos& p : laid)
        tray.append(QJsonArray{p.X, p.Y});
    QJsonObject levels{
        {"H1", Level("H1", culvert->GetLeftRoadEdge().Y)},
        {"H2", Level("H2", culvert->GetRightRoadEdge().Y)},
        {"H4", Level("H4", v.GetUpperHeadLevel())},
        {"H5", Level("H5", v.GetCamberLevelAt(0))},
        {"H6", Level("H6", v.GetLowerHeadLevel())},
        {"H7", Level("H7", v.GetInletFoundationDepth())},
        {"H8", Level("H8", v.GetFoundationBottomLevel())},
        {"H9", Level("H9", v.GetOutletFoundationDepth())},
    };
    // The top of the inlet's slope pitching, where there is one.
    if (v.IsPitchingEnabled() && v.InSlopePitching() >= 0)
        levels["H3"] = Level("H3", v.GetUpperTopLevel());
    job["long"] = QJsonObject{{"layer", ElementLayer(TDraftSheet::deLongSection)},
                              {"plan", ElementLayer(TDraftSheet::dePlan)},
                              {"kh", k},
                              {"kv", k},
                              {"design", design},
                              {"tray", tray},
                              {"ends", QJsonArray{left, right}},
                              {"planHeads", QJsonArray{heads.Left, heads.Right}},
                              {"levels", levels}};
    return job;
}

} // namespace

void AddEmbankment(TCulvert& culvert, double height) {
    const double toe = 6 + 1.5 * height;
    culvert.AddEgSectionPoint(-toe - 25, 100, 0);
    culvert.AddEgSectionPoint(toe + 25, 100, 0);
    culvert.AddFgSectionPoint(-toe - 15, 99, 0);
    culvert.AddFgSectionPoint(-toe, 100, 0);
    culvert.AddFgSectionPoint(-6, 100 + height, LeftRoadEdgeCode);
    culvert.AddFgSectionPoint(0, 100 + height, 0);
    culvert.AddFgSectionPoint(6, 100 + height, RightRoadEdgeCode);
    culvert.AddFgSectionPoint(toe, 100, 0);
    culvert.AddFgSectionPoint(toe + 15, 99, 0);
    culvert.SetFrostZone(1.6);
}

QString ElementLayer(TDraftSheet::TDraftElement element) {
    if (element == TDraftSheet::deNone)
        return QStringLiteral("FRAME");
    return QString::fromLatin1(LayerNames[size_t(element)]);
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
                                               const TPlanHeads& heads) {
    std::vector<std::vector<std::string>> result(sheets.size());
    QJsonArray jobs;
    for (const TBuiltSheet& s : sheets)
        jobs.append(Job(variant, s, openings, tray, heads));
    QTemporaryFile file(Folder() + QStringLiteral("/job-XXXXXX.json"));
    if (!file.open()) {
        ADD_FAILURE() << "cannot write the reader's job";
        return result;
    }
    file.write(QJsonDocument(QJsonObject{{"sheets", jobs}}).toJson(QJsonDocument::Compact));
    file.close();
    QProcess process;
    process.start(dxftest::EzdxfPython(),
                  {QDir(qEnvironmentVariable("VELTA_SOURCE_DIR")).filePath(QStringLiteral("tests/support/sheet_geometry.py")),
                   file.fileName()});
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << "ezdxf could not check the sheets:\n" << process.readAllStandardError().toStdString();
        return result;
    }
    const QJsonDocument document = QJsonDocument::fromJson(process.readAllStandardOutput());
    const QJsonArray answers = document.object()["sheets"].toArray();
    if (answers.size() != qsizetype(sheets.size())) {
        ADD_FAILURE() << "the reader answered " << answers.size() << " sheets of " << sheets.size();
        return result;
    }
    for (qsizetype i = 0; i < answers.size(); ++i)
        for (const QJsonValue& p : answers[i].toArray())
            result[size_t(i)].push_back(p.toString().toStdString());
    // Sheets with problems keep the reader's job beside their files, so the reader can be run on them again.
    if (std::any_of(result.begin(), result.end(), [](const auto& r) { return !r.empty(); })) {
        file.setAutoRemove(false);
        std::cout << "[ JOB      ] " << file.fileName().toStdString() << "\n";
    }
    return result;
}

std::vector<std::string> SheetProblems(TCulvertVariant& variant, const QString& name,
                                       const std::vector<TOpening>& openings, bool pictures, const TTray& tray,
                                       const TPlanHeads& heads) {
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
    const std::vector<std::vector<std::string>> found = Problems(variant, sheets, openings, tray, heads);
    for (size_t i = 0; i < found.size(); ++i) {
        all.insert(all.end(), found[i].begin(), found[i].end());
        // A sound sheet leaves nothing behind; one with problems keeps its file beside its picture.
        if (found[i].empty())
            QFile::remove(sheets[i].Dxf);
    }
    return all;
}

void ExpectSheetsAsMarked(const std::vector<std::string>& problems, int knownFailure) {
    std::string text;
    for (const std::string& p : problems)
        text += "  " + p + "\n";
    if (knownFailure == 0) {
        EXPECT_TRUE(problems.empty()) << "the sheets show:\n" << text;
        return;
    }
    if (problems.empty()) {
        ADD_FAILURE() << "the sheets pass: remove this row's known-failure mark of issue " << knownFailure;
        return;
    }
    std::cout << "[ KNOWN    ] issue " << knownFailure << " repairs:\n" << text;
}

void CheckRow(TCulvertVariant& variant, const QString& name, const std::vector<TOpening>& openings,
              int knownFailure, const TTray& tray, const TPlanHeads& heads) {
    const bool pictures = knownFailure == 0 || qEnvironmentVariableIntValue("VELTA_SHEET_PICTURES") == 1;
    ExpectSheetsAsMarked(SheetProblems(variant, name, openings, pictures, tray, heads), knownFailure);
}

} // namespace sheetcheck
