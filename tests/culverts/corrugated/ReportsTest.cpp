// A general corrugated pipe's Word and Excel reports over the installation's library the build compiles:
// one pipe of 3.0 m under a 6 m embankment with P1 slabs on both slopes and in the inlet channel and
// monolithic concrete in the outlet channel, read back with python-docx and openpyxl.
#include "GeneralFixture.h"
#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsLib.h"
#include "orvicad/core/Array.h"
#include "platform/office/OfficeTestSupport.h"
#include "qfc/Stream.h"
#include "qvtap/VeltaTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtEndian>

using namespace gofferedtest;
using namespace office;

namespace {

class GofferedReports : public VeltaEnvironment {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        Create(QDir(qEnvironmentVariable("VELTA_SOURCE_DIR")).filePath(QStringLiteral("data/bin/velta-culvert")));
        QFile file(QStringLiteral(VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        RegisterCulvertFamilies();
        TMemoryIStream stream(file.readAll());
        Library->LoadFromStream(stream);
        UnregisterCulvertFamilies();
        Construction = dynamic_cast<TGofferedRoundCulvertConstruction*>(
            Library->FindChild(culvertguids::GofferedRoundCulvertConstructionGeneral));
        ASSERT_NE(Construction, nullptr);
        Culvert->PutName(QStringLiteral("Объект"));
        Culvert->PutAngle(90);
        Culvert->SetExpense(2.0);
        Culvert->SetFrostZone(1.2);
        Culvert->SetPassing(0);
        const double c = 100, fill = 6, toe = 6 + 1.5 * fill;
        Culvert->AddFgSectionPoint(-toe - 15, c - 1, 0);
        Culvert->AddFgSectionPoint(-toe, c, 0);
        Culvert->AddFgSectionPoint(-6, c + fill, LeftRoadEdgeCode);
        Culvert->AddFgSectionPoint(0, c + fill, 0);
        Culvert->AddFgSectionPoint(6, c + fill, RightRoadEdgeCode);
        Culvert->AddFgSectionPoint(toe, c, 0);
        Culvert->AddFgSectionPoint(toe + 15, c - 1, 0);
        Culvert->AddEgSectionPoint(-40, 100, 0);
        Culvert->AddEgSectionPoint(40, 100, 0);
    }

    std::unique_ptr<TCulvertConstructions> Library = std::make_unique<TCulvertConstructions>();
    TGofferedRoundCulvertConstruction* Construction = nullptr;
    TGofferedProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    QTemporaryDir Out;
};

} // namespace

TEST_F(GofferedReports, WordAndExcelReportsOpenInTheirReaders) {
    SKIP_WITHOUT_PYTHON(officetest::DocxPython(), "python3-docx");
    SKIP_WITHOUT_PYTHON(officetest::XlsxPython(), "python3-openpyxl");
    TTestGeneralVariant v(&Culvert->GetVariants());
    v.SetConstruction(Construction);
    v.PutChannel(100);
    v.Force(1, 3.0, v.FillHeight());
    v.ForceEnds(1, 1);
    v.ForceGradient(5);
    v.SetInChannelPitching(1);
    v.SetInSlopePitching(1);
    v.SetOutSlopePitching(1);
    v.SetOutChannelPitching(0);
    v.ForceSegments(v.LayoutSections(0), 1);
    ASSERT_FALSE(v.Segments().empty());

    // The pitching works row itself: P1 slabs recounted on both slopes (2 · 1 across · 12 along), concrete
    // in the outlet channel and its ending.
    TArray works(708, nullptr);
    v.FillPitchingWorks(works);
    ASSERT_EQ(works.RowCount(), 1);
    QByteArray row(708, '\0');
    works.GetRecord(0, row.data());
    EXPECT_EQ(qFromLittleEndian<int32_t>(row.constData() + 168), 24);
    EXPECT_EQ(qFromLittleEndian<int32_t>(row.constData() + 416), 24);
    EXPECT_GT(qFromLittleEndian<double>(row.constData() + 276), 0);
    EXPECT_GT(qFromLittleEndian<double>(row.constData() + 628), 0);

    WordDocument document;
    officetest::SetupReportDocument(document);
    WordParagraphs paragraphs = document.Sections().Item(1).Range().Paragraphs();
    v.ExportMainIndicatorsToWord(paragraphs);
    v.ExportHydraulicsToWord(paragraphs);
    v.ExportWorksQuantitiesToWord(paragraphs);
    v.ExportBlockSpecificationToWord(paragraphs);
    v.ExportPitchingWorksToWord(paragraphs);
    const QString docx = document.SaveUnique(Out.path(), QStringLiteral("report"));

    ExcelApplication excel{Out.path()};
    ExcelWorkbook& workbook = excel.Workbooks().Add();
    ExcelSheet& sheet = workbook.Sheets(1);
    officetest::SetupReportSheet(sheet);
    int32_t next = v.ExportMainIndicatorsToExcel(sheet, 1);
    next = v.ExportWorksQuantitiesToExcel(sheet, next);
    next = v.ExportBlockSpecificationToExcel(sheet, next);
    next = v.ExportPitchingWorksToExcel(sheet, next + 1);
    next = v.ExportHydraulicsToExcel(sheet, next + 1);
    const QString xlsx = workbook.SaveUnique(Out.path(), QStringLiteral("book"));

    const QJsonObject word = officetest::DocxSummary(docx);
    QStringList texts;
    for (const QJsonValue& p : word["paragraphs"].toArray())
        texts << p.toObject()["text"].toString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Таблица объемов работ")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Спецификацией сборных элементов конструкции")));
    // Main indicators in parts, hydraulics, works in three parts, the specification, and the pitching:
    // inlet slope, inlet channel, outlet slope, outlet channel, totals and the ending.
    QStringList headers;
    for (const QJsonValue& table : word["tables"].toArray())
        headers << table.toObject()["rows"].toArray()[0].toObject()["texts"].toArray()[0].toString();
    EXPECT_TRUE(headers.contains(QStringLiteral("Площадь укрепления откоса, м2")));
    EXPECT_TRUE(headers.contains(QStringLiteral("Всего площадь укрепления, м2")));
    EXPECT_TRUE(headers.contains(QStringLiteral("№ п/п")));
    EXPECT_TRUE(headers.contains(QStringLiteral("Металл листов средней части трубы, т")));

    const QJsonObject excelSummary = officetest::XlsxSummary(xlsx);
    QStringList values;
    const QJsonObject cells = excelSummary["cells"].toObject();
    for (auto it = cells.begin(); it != cells.end(); ++it)
        values << it.value().toObject()["value"].toVariant().toString();
    EXPECT_TRUE(values.contains(QStringLiteral("Таблица объемов работ")));
    EXPECT_TRUE(values.contains(QStringLiteral("Всего площадь укрепления, м2")));
    EXPECT_TRUE(values.contains(QStringLiteral("Плиты П1, шт.")));
    EXPECT_GT(next, 20);
}
