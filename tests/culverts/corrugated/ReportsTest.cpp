// A general corrugated pipe's Word and Excel reports over the installation's library the build compiles:
// one pipe of 3.0 m under a 6 m embankment with P1 slabs on both slopes and in the inlet channel and
// monolithic concrete in the outlet channel, read back with python-docx and openpyxl.
#include "GeneralSheetFixture.h"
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

class GofferedReports : public GeneralSheetFixture {
protected:
    void SetUp() override {
        GeneralSheetFixture::SetUp();
        Culvert->PutName(QStringLiteral("Объект"));
        Culvert->PutAngle(90);
        Culvert->SetPassing(0);
        familytest::AddRoadSection(*Culvert, 6);
    }
    // The one row of V's pitching works.
    static void PitchingWorksRow(TTestGeneralVariant& v, QByteArray& row) {
        TArray works(708, nullptr);
        v.FillPitchingWorks(works);
        ASSERT_EQ(works.RowCount(), 1);
        row = QByteArray(708, '\0');
        works.GetRecord(0, row.data());
    }

    QTemporaryDir Out;
};

} // namespace

// One general pipe of 3.0 m with bevelled screen-block ends on a 6 m embankment with 1:1.5 slopes, P1 slabs
// in the inlet channel and on both slopes, monolithic concrete in the outlet channel, worked by hand from
// the installed rows. The pipe's outer diameter is 3.0 + 2 x 0.003 + 0.0325 = 3.0385 m, its head 1 m
// wider, 4.04 m; the slope band 7 m (whole metres, at least 1 m a side), 3.5 m high (0.5 m over the pipe).
// - Inlet channel: 0.3 m then 6 rows of 1 m (two per metre of D): 6 x 7 = 42 m², 84 slabs of 0.5 m²
//   (4.2 m³ of slab concrete at 0.1 m), two U-1 stops at the screen block (0.48 m³), 4.2 m³ of crushed
//   stone.
// - Slopes: 2 x Trunc(7 - 4.04) x Trunc(3.5 x √3.25 / 0.5) = 2 x 2 x 12 = 48 slabs along the design slope,
//   as many as the reference count, so the area stays the reference's 24 m² with 2.4 m³ of slabs and of
//   stone.
// - Outlet channel: 0.3 m at 7 m, 9 rows of 1 m widening to 11.5 m, a 1 m end row: 2.1 + 83.25 + 11.5 =
//   96.85 m², 7.748 m³ of concrete at 0.08 m, 9.685 m³ of stone, the stop 0.3 x 0.6 x 4.04 = 0.727 m³.
TEST_F(GofferedReports, PitchingWorksRowOfTheInstalledRows) {
    TTestGeneralVariant v(&Culvert->GetVariants());
    Lay(v, 1, 3.0, 1, 1, 5, {1, 1, 1, 0});
    ASSERT_FALSE(v.Segments().empty());
    QByteArray row;
    ASSERT_NO_FATAL_FAILURE(PitchingWorksRow(v, row));
    auto d = [&](int at) { return qFromLittleEndian<double>(row.constData() + at); };
    auto i = [&](int at) { return qFromLittleEndian<int32_t>(row.constData() + at); };
    // Inlet channel.
    EXPECT_NEAR(d(0), 42.0, 1e-9);
    EXPECT_EQ(i(16), 84);
    EXPECT_NEAR(d(20), 4.2, 1e-9);
    EXPECT_EQ(i(92), 2);
    EXPECT_NEAR(d(96), 0.48, 1e-9);
    EXPECT_NEAR(d(120), 4.2, 1e-9);
    // Both slopes.
    for (int at : {152, 400}) {
        EXPECT_NEAR(d(at), 24.0, 1e-9) << at;
        EXPECT_EQ(i(at + 16), 48) << at;
        EXPECT_NEAR(d(at + 20), 2.4, 1e-9) << at;
        EXPECT_NEAR(d(at + 92), 2.4, 1e-9) << at;
    }
    // Outlet channel.
    EXPECT_NEAR(d(276), 96.85, 1e-9);
    EXPECT_NEAR(d(284), 7.748, 1e-9);
    EXPECT_NEAR(d(352), 0.727, 1e-9);
    EXPECT_NEAR(d(376), 9.685, 1e-9);
    // The total area.
    EXPECT_NEAR(d(524), 42.0 + 24.0 + 96.85 + 24.0, 1e-9);
}

TEST_F(GofferedReports, WordAndExcelReportsOpenInTheirReaders) {
    REQUIRE_PYTHON(officetest::DocxPython(), "python3-docx");
    REQUIRE_PYTHON(officetest::XlsxPython(), "python3-openpyxl");
    TTestGeneralVariant v(&Culvert->GetVariants());
    Lay(v, 1, 3.0, 1, 1, 5, {1, 1, 1, 0});
    ASSERT_FALSE(v.Segments().empty());

    // The pitching works row itself: P1 slabs recounted on both slopes (2 · 2 across · 12 along, see
    // PitchingWorksRowOfTheInstalledRows), concrete in the outlet channel and its ending.
    QByteArray row;
    ASSERT_NO_FATAL_FAILURE(PitchingWorksRow(v, row));
    EXPECT_EQ(qFromLittleEndian<int32_t>(row.constData() + 168), 48);
    EXPECT_EQ(qFromLittleEndian<int32_t>(row.constData() + 416), 48);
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
