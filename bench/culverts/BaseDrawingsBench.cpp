// The base drawings of a variant on one sheet (longitudinal section with its band table, plan with the
// pitching of all four zones, inlet facade, cross-section, pitching works tables) and the sheet's DXF
// export, for pipes of 20, 40 and 80 m under an embankment of 1:1.5 slopes with monolithic pitching,
// at a 60 degree crossing. The counters are the entities one pass draws and the DXF file's size.
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsLib.h"
#include "orvicad/core/Array.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/QfcObject.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Builds one culvert whose variant answers the model's questions with fixed or length-derived
// values, then times drawing its sheet and exporting it. The project stub supplies only a parent
// object and no construction library, so the sizes and pitching records come from overrides in the
// variant. Temporary template files stand in for installed ones, and the variant reaches them
// through a borrowed pointer. The benchmark sets up the culvert, road section and variant once,
// outside the timed loop; each pass then fills a fresh drawing and writes it to the same DXF path.
class TBenchProject : public ICulvertsOwner {
public:
    IObject* GetCulvertsParent() override { return &Parent; }
    TCulvertConstructions* GetCulvertsLibrary() override { return nullptr; }
    TQfcObject Parent;
};

// Pitching works templates of one column per table, laid over a record of 708 bytes.
class TTemplates {
public:
    // Removes its files when the object is destroyed, so this object has to outlive every drawing
    // call and the reading of the DXF size.
    QTemporaryDir Dir;
    TTemplates() {
        // Each name gets two files: name.htf lists the record fields, and name_1.htf lays out a
        // single column whose caption is the name itself, put in for %1.
        for (const char* name : {"InSlope", "InChannel", "OutSlope", "OutChannel", "Total", "Ending"}) {
            Write(Path(name),
                  QStringLiteral("[Fields]\nCount=4\nItem0=A,N,12,3\nItem1=P1,C,250\nItem2=P2,C,250\n"
                                 "Item3=P3,C,250\n"));
            Write(Dir.filePath(QString::fromLatin1(name) + QStringLiteral("_1.htf")),
                  QStringLiteral(
                      "[Columns]\nCount=1\nItem0=A,12,0,0,Объем\n[HorizLines]\nCount=2\nItem0=1\nItem1=1\n"
                      "[VertLines]\nCount=2\nItem0=1\nItem1=1\n[Captions]\nCount=1\nItem0=0,0,1,%1\n")
                      .arg(QString::fromLatin1(name)));
        }
    }
    QString Path(const char* name) const {
        return Dir.filePath(QString::fromLatin1(name) + QStringLiteral(".htf"));
    }
    static void Write(const QString& path, const QString& text) {
        QFile file(path);
        // A file that cannot be opened is skipped silently; the text is encoded as windows-1251
        // because the column heading is Cyrillic.
        if (file.open(QIODevice::WriteOnly))
            file.write(QStringEncoder("windows-1251").encode(text));
    }
};

// A variant of a pipe of Length under its embankment: fixed head sizes, pitching rows of plausible
// widths, a works record of zeros; the concrete fill drawn with a built-in pattern so that no
// installation is needed.
class TBenchVariant : public TCulvertVariant {
public:
    using TCulvertVariant::TCulvertVariant;
    double Length = 40;
    // Not owned; must be set before any template getter runs, as they dereference it unchecked.
    const TTemplates* Templates = nullptr;

    // Embankment height from the pipe length: the crest is 12 wide and both slopes run 1.5 per
    // unit of height, so Length = 12 + 2 * 1.5 * Fill. A length of 40 gives 28 / 3, about 9.33.
    // Lengths of 12 or less leave no embankment.
    double Fill() const { return (Length - 12) / 3; }
    double GetGradient() override { return 10; }
    double GetInletEndOffset() override { return Length / 2; }
    double GetOutletEndOffset() override { return Length / 2; }
    double GetTotalLength() override { return Length; }
    double GetHeadwaterDepth() override { return 1.5; }
    double GetWallThickness() override { return 0.14; }
    double GetFoundationDepth() override { return 0.6; }
    double GetInletStructureHeight() override { return 2.5; }
    double GetOutletStructureHeight() override { return 2.6; }
    double GetInletHeadSetback() override { return 0.4; }
    double GetOutletHeadSetback() override { return 0.5; }
    double GetInletHeadLength() override { return 1.8; }
    double GetOutletHeadLength() override { return 1.9; }
    double GetInletHeadWidth() override { return 4.0; }
    double GetOutletHeadWidth() override { return 4.2; }
    double GetInletOverallWidth() override { return 4.6; }
    double GetOutletOverallWidth() override { return 4.8; }
    // Runs from the toe at the pipe's end, level 100, up to the crest edge 6 from the axis. For a
    // length of 40 that is (-20, 100) to (-6, 109.33); the outlet slope mirrors it.
    TSegment2D GetInletSlope() override { return {{-Length / 2, 100}, {-6, 100 + Fill()}}; }
    TSegment2D GetOutletSlope() override { return {{Length / 2, 100}, {6, 100 + Fill()}}; }

    // Ignores both selectors and returns the same record for every request.
    void FindSlopePitchingRecord(TLibraryRow& row, int32_t, int32_t) override {
        QByteArray bytes(256, '\0');
        // Writes a little-endian double at a byte offset. Fields are packed without padding: the
        // integer at 28 ends where the double at 32 begins. The last write, at 172, ends at 180,
        // inside the 256 bytes.
        auto put = [&](int32_t offset, double value) {
            qToLittleEndian<double>(value, bytes.data() + offset);
        };
        qToLittleEndian<int32_t>(5, bytes.data() + 28);
        qToLittleEndian<int32_t>(5, bytes.data() + 48);
        put(20, 10), put(32, 2.0), put(40, 12), put(52, 2.0), put(60, 15), put(88, 3), put(96, 12);
        put(124, 10), put(144, 15), put(172, 3);
        row.SetBytes(bytes);
    }
    void GetSlopePitchingRecord(TLibraryRow& row) override {
        QByteArray bytes(64, '\0');
        qToLittleEndian<double>(1.0, bytes.data() + 20);
        qToLittleEndian<double>(0.5, bytes.data() + 28);
        qToLittleEndian<double>(12, bytes.data() + 36);
        row.SetBytes(bytes);
    }
    void HatchConcrete(TDwgMaker& maker, const TPosArray& outline) override {
        maker.Polyline(outline, true, 0);
        maker.Hatch(outline, 1, 0.4, 0);
    }
    QString GetInSlopePitchingTemplate() override { return Templates->Path("InSlope"); }
    QString GetInChannelPitchingTemplate() override { return Templates->Path("InChannel"); }
    QString GetOutSlopePitchingTemplate() override { return Templates->Path("OutSlope"); }
    QString GetOutChannelPitchingTemplate() override { return Templates->Path("OutChannel"); }
    QString GetPitchingTotalTemplate() override { return Templates->Path("Total"); }
    QString GetPitchingEndingTemplate() override { return Templates->Path("Ending"); }
    // Read from the Total template; its field list is the same in all six, so one structure suits
    // every table.
    QString GetPitchingWorksStructure() override { return ReadTableFields(GetPitchingTotalTemplate()); }
    void FillPitchingWorks(TArray& data) override {
        // Clearing first keeps repeated passes at exactly one record instead of adding a row each
        // time.
        data.Clear();
        data.AddEmpty();
    }
};

void BM_BaseSheetDrawings(benchmark::State& state) {
    const TTemplates templates;
    TBenchProject project;
    TCulverts culverts(project);
    TCulvert* culvert = culverts.AddCulvert();
    culvert->PutAngle(60);
    // Repeats the formula of TBenchVariant::Fill, so the two must change together. The toe then
    // falls at length / 2, the pipe's end: for 40, 6 + 1.5 * 9.33 = 20.
    const double length = double(state.range(0)), fill = (length - 12) / 3, toe = 6 + 1.5 * fill;
    // Points go from left to right: ground, toe, crest edge, axis, then the mirror image. The
    // crest edges carry the road edge codes.
    culvert->AddFgSectionPoint(-toe - 15, 99, 0);
    culvert->AddFgSectionPoint(-toe, 100, 0);
    culvert->AddFgSectionPoint(-6, 100 + fill, LeftRoadEdgeCode);
    culvert->AddFgSectionPoint(0, 100 + fill, 0);
    culvert->AddFgSectionPoint(6, 100 + fill, RightRoadEdgeCode);
    culvert->AddFgSectionPoint(toe, 100, 0);
    culvert->AddFgSectionPoint(toe + 15, 99, 0);
    culvert->AddEgSectionPoint(-toe - 20, 100, 0);
    culvert->AddEgSectionPoint(0, 100, 0);
    culvert->AddEgSectionPoint(toe + 20, 100, 0);
    // The factory creates a TBenchVariant, which is what makes the downcast valid.
    auto* variant = static_cast<TBenchVariant*>(culvert->GetVariants().AddVariant(
        [](TCulvertVariants* owner) { return std::make_unique<TBenchVariant>(owner); }));
    // Length and Templates are set before the first drawing call, since the overrides read them.
    variant->Length = length;
    variant->Templates = &templates;
    variant->PutChannel(100);
    variant->SetInChannelPitching(0);
    variant->SetOutChannelPitching(0);
    variant->SetInSlopePitching(0);
    variant->SetOutSlopePitching(0);

    const QString file = templates.Dir.filePath(QStringLiteral("sheet.dxf"));
    int64_t entities = 0;
    for (auto _ : state) {
        // A new drawing per pass keeps entities from piling up; its construction and destruction
        // count in the measured time.
        TDrawing drawing;
        drawing.Clear();
        {
            // The inner scope ends the maker's life before the entities are counted and exported.
            TDwgMaker maker(&drawing);
            maker.TextHeight = 2.5;
            // Each call fills its frame, and later views are placed from it: the plan 10 below the
            // long section, the facade 10 to its right, the cross-section right of the facade, the
            // table right of the plan. The calls therefore cannot be reordered freely.
            TCadFrame ls, plan, facade, section, works;
            variant->DrawLongSection(maker, ls, 0, 0, 0.005, 0.005);
            variant->DrawPlan(maker, true, 0, ls.Bottom - 10, 0.005, 0.005, plan);
            variant->DrawInletFacade(maker, facade, ls.Right + 10, 0, 0.01);
            variant->DrawCrossSection(maker, section, facade.Right + 10, 0, 0.01);
            variant->DrawPitchingWorksTable(maker, works, plan.Right + 10, plan.Top);
        }
        entities = drawing.ModelSpace()->Entities().Count();
        // Inside the timed loop, so the result includes writing the file to disk.
        drawing.ExportDxf(file);
        benchmark::DoNotOptimize(entities);
    }
    state.counters["entities"] = double(entities);
    // Read while the temporary directory still exists; it is the size left by the last pass.
    state.counters["bytes"] = double(QFileInfo(file).size());
}
// The embankment heights that follow are about 2.67, 9.33 and 22.67.
BENCHMARK(BM_BaseSheetDrawings)->Arg(20)->Arg(40)->Arg(80)->ArgName("length")->Unit(benchmark::kMillisecond);

} // namespace
