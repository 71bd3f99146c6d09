// The report tables of a variant: the templates the installation ships (data/Hats, found through the
// application's "Hats" folder), the two records the base fills itself, the exports to Word, Excel and a
// drawing, and the pitching works exports.
#include "ReportTestSupport.h"

#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/testfamily/TestFamily.h"
#include "culverts_model/VariantGeometryFixture.h"
#include "orvicad/core/Array.h"
#include "orvicad/core/TableDescription.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/symbology/FontManager.h"
#include "qfc/CodePage.h"
#include "qvtap/QvtapUtils.h"
#include "qvtap/VeltaTestSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtEndian>

using namespace office;
using namespace reporttest;
using testsupport::ErrorOf;

namespace {

QString SourceFile(const QString& path) {
    return QDir(qEnvironmentVariable("VELTA_SOURCE_DIR")).filePath(path);
}
QString ShippedHats() {
    return SourceFile(QStringLiteral("data/Hats"));
}

// The family's variant with a works quantities template of the tests (the family names none).
// The family's variant with a works quantities template of the tests (the family names none) and slope
// lines a test may set.
class TReportVariant : public geometrytest::TKnobVariant {
public:
    using TKnobVariant::TKnobVariant;
    std::optional<TSegment2D> InletSlope, OutletSlope;
    QString GetWorksQuantitiesTemplate() override {
        return SourceFile(QStringLiteral("tests/culverts_reports/fixtures/TestWorks.htf"));
    }
    TSegment2D GetInletSlope() override { return InletSlope ? *InletSlope : TKnobVariant::GetInletSlope(); }
    TSegment2D GetOutletSlope() override {
        return OutletSlope ? *OutletSlope : TKnobVariant::GetOutletSlope();
    }
};

class TReportConstruction : public geometrytest::TKnobConstruction {
public:
    using TKnobConstruction::TKnobConstruction;
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TReportVariant>(owner);
    }
};

// The project side with the family's library made of report constructions.
class TReportProject : public ICulvertsOwner {
public:
    TReportProject() {
        testfamily::RegisterTestFamily();
        RegisterCulvertConstruction(testfamily::ConstructionGuid, [](const QUuid& guid) {
            return std::make_unique<TReportConstruction>(guid);
        });
        QFile file(testfamily::LibraryFile());
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(testfamily::LibraryFile() + QStringLiteral(": cannot be read"));
        const QByteArray bytes = file.readAll();
        TMemoryIStream stream(bytes);
        Library->LoadFromStream(stream);
    }
    ~TReportProject() { testfamily::UnregisterTestFamily(); }
    IObject* GetCulvertsParent() override { return &Parent; }
    TCulvertConstructions* GetCulvertsLibrary() override { return Library.get(); }
    TQfcObject Parent;
    std::unique_ptr<TCulvertConstructions> Library = std::make_unique<TCulvertConstructions>();
};

// A family application whose "Hats" folder is the source tree's data/Hats, and a culvert at 12+34.5 on
// an embankment of 6 m with 1:1.5 slopes and the road edges at ±6.
class ReportTablesTest : public VeltaEnvironment {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        Create(SourceFile(QStringLiteral("data/bin/velta-culvert")));
        ResetCulvertPrecisions();
        ResetFontManager(QString());
        Culvert->PutName(QStringLiteral("Объект"));
        Culvert->SetStation(MakePicket(12, 34.5));
        Culvert->PutAngle(75);
        Culvert->SetExpense(2.0);
        Culvert->SetFrostZone(1.2);
        Culvert->SetGroundType(1);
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
        Culvert->AddEgSectionPoint(0, 99.5, 0);
        Culvert->AddEgSectionPoint(40, 100, 0);
    }
    void TearDown() override {
        ResetCulvertPrecisions();
        VeltaEnvironment::TearDown();
    }

    // A variant of the family: one hole of 1.5 m, gradient 5 per mille, laid out, no pitching.
    TReportVariant* Variant() {
        auto* construction = Project.Library->FindChild(testfamily::ConstructionGuid);
        auto* v = dynamic_cast<TReportVariant*>(
            dynamic_cast<TCulvertConstruction*>(construction)->CreateVariant(Culvert->GetVariants()));
        if (!v)
            throw Exception(QStringLiteral("the library did not make a report variant"));
        v->PutChannel(100);
        v->SetHoleHeight(1.5);
        v->SetGradient(5);
        for (auto set : {&TCulvertVariant::SetInSlopePitching, &TCulvertVariant::SetOutSlopePitching,
                         &TCulvertVariant::SetInChannelPitching, &TCulvertVariant::SetOutChannelPitching})
            (v->*set)(-1);
        EXPECT_TRUE(v->ApportionLength());
        // The family's rows of this size hold their own offsets: give the precast slope pitching a plate
        // count and the ending a layer key of the outlet channel's type.
        v->PatchChannelRow = [](TLibraryRow& row, int32_t type) {
            if (type != 1)
                return;
            QByteArray b = row.Bytes();
            qToLittleEndian<int32_t>(40, b.data() + 100);
            qToLittleEndian<int32_t>(40, b.data() + 212);
            row.SetBytes(b);
        };
        v->PatchEndingRow = [v](TLibraryRow& row) {
            QByteArray b = row.Bytes();
            qToLittleEndian(v->OutChannelPitching() == 2 ? 0.15 : 0.12, b.data() + 20);
            row.SetBytes(b);
        };
        return v;
    }

    QString Hats(const QString& name) const { return IncludePathDelimiterW(GetHatsDir()) + name; }

    TReportProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    QTemporaryDir Out;
};

// The record layout of each report table: per field its byte offset and kind ('C' text of Width bytes,
// 'D' double with decimals, 'I' integer).
struct TFieldSpec {
    int32_t Offset;
    char Kind;
    int32_t Width;
};

std::vector<TFieldSpec> Layout(const TArray& table) {
    std::vector<TFieldSpec> fields;
    for (int32_t i = 0; i < table.FieldCount(); ++i) {
        const TFieldDesc& f = table.GetField(i);
        const char kind = f.FieldType == QLatin1Char('C') ? 'C' : f.Size == 8 ? 'D' : 'I';
        fields.push_back({f.Offset, kind, kind == 'C' ? f.Size : f.Width});
    }
    return fields;
}

std::unique_ptr<TArray> TableOf(const QString& structure) {
    auto table = std::make_unique<TArray>(FieldListRecSize(structure), nullptr);
    table->SetRecStructure(structure);
    return table;
}

double DoubleAt(const QByteArray& r, int32_t offset) {
    return qFromLittleEndian<double>(r.constData() + offset);
}

} // namespace

TEST_F(ReportTablesTest, TemplatesLieInTheHatsFolder) {
    TReportVariant* v = Variant();
    EXPECT_EQ(v->GetDefaultTableTemplate(), Hats("CulvertDefaultTable.htf"));
    EXPECT_EQ(v->GetHydraulicsTemplate(), Hats("CulvertHydraulics.htf"));
    EXPECT_EQ(v->GetBlockSpecificationTemplate(), Hats("CulvertBlockSpecification.htf"));
    EXPECT_EQ(v->GetPitchingTotalTemplate(), Hats("CulvertEffortPitchingTotal.htf"));
    EXPECT_EQ(QFileInfo(v->GetDefaultTableTemplate()).canonicalFilePath(),
              QFileInfo(ShippedHats() + "/CulvertDefaultTable.htf").canonicalFilePath());
    TCulvertVariant bare(nullptr);
    EXPECT_TRUE(bare.GetWorksQuantitiesTemplate().isEmpty());
    EXPECT_TRUE(bare.GetWorksQuantitiesStructure().isEmpty());

    // Each zone's template by its pitching type; a type outside the zone's range has none.
    struct Zone {
        void (TCulvertVariant::*Set)(int32_t);
        QString (TCulvertVariant::*Template)();
        const char* Prefix;
        int32_t Last;
    };
    const Zone zones[] = {
        {&TCulvertVariant::SetInChannelPitching, &TCulvertVariant::GetInChannelPitchingTemplate,
         "CulvertEffortPitchingInChannel", 3},
        {&TCulvertVariant::SetInSlopePitching, &TCulvertVariant::GetInSlopePitchingTemplate,
         "CulvertEffortPitchingInSlope", 2},
        {&TCulvertVariant::SetOutChannelPitching, &TCulvertVariant::GetOutChannelPitchingTemplate,
         "CulvertEffortPitchingOutChannel", 3},
        {&TCulvertVariant::SetOutSlopePitching, &TCulvertVariant::GetOutSlopePitchingTemplate,
         "CulvertEffortPitchingOutSlope", 2},
    };
    for (const Zone& z : zones)
        for (int32_t type = -1; type <= 4; ++type) {
            (v->*z.Set)(type);
            const QString expected = type >= 0 && type <= z.Last
                                         ? Hats(QLatin1String(z.Prefix) + QString::number(type) + ".htf")
                                         : QString();
            EXPECT_EQ((v->*z.Template)(), expected) << z.Prefix << type;
        }
    for (int32_t type = -1; type <= 3; ++type) {
        v->SetOutChannelPitching(type);
        EXPECT_EQ(v->GetPitchingEndingTemplate(),
                  type == 0 || type == 1 ? Hats("CulvertEffortPitchingEnding.htf") : QString())
            << type;
    }

    EXPECT_EQ(v->GetMainIndicatorsCaption(), QStringLiteral("Таблица основных показателей"));
    EXPECT_EQ(v->GetHydraulicsCaption(), QStringLiteral("Таблица гидравлических расчетов"));
    EXPECT_EQ(v->GetWorksQuantitiesCaption(), QStringLiteral("Таблица объемов работ"));
    EXPECT_EQ(v->GetBlockSpecificationCaption(),
              QStringLiteral("Спецификацией сборных элементов конструкции"));
    // The pitching works structure needs a construction.
    EXPECT_EQ(v->GetPitchingWorksStructure(), ReadTableFields(Hats("CulvertEffortPitchingTotal.htf")));
    EXPECT_TRUE(bare.GetPitchingWorksStructure().isEmpty());
}

TEST_F(ReportTablesTest, ShippedTemplatesGiveTheRecordsOfTheirFillOperations) {
    TReportVariant* v = Variant();
    auto D = [](int32_t offset) { return TFieldSpec{offset, 'D', 0}; };
    auto C = [](int32_t offset, int32_t width) { return TFieldSpec{offset, 'C', width}; };
    auto I = [](int32_t offset) { return TFieldSpec{offset, 'I', 8}; };

    // Main indicators: 46 fields of 465 bytes.
    std::vector<TFieldSpec> main{C(0, 25), D(25), D(33), D(41), C(49, 20), C(69, 50)};
    for (int32_t at = 119; at <= 191; at += 8)
        main.push_back(D(at));
    main.push_back(C(199, 2));
    for (int32_t at = 201; at <= 337; at += 8)
        main.push_back(D(at));
    main.insert(main.end(), {C(345, 24), D(369), D(377), C(385, 24)});
    for (int32_t at = 409; at <= 457; at += 8)
        main.push_back(D(at));
    ASSERT_EQ(main.size(), 46u);

    // Pitching works: 708 bytes; a group is an integer and three doubles; the unused bytes a double.
    std::vector<TFieldSpec> pitching;
    auto group = [&](int32_t at) {
        pitching.insert(pitching.end(), {I(at), D(at + 4), D(at + 12), D(at + 20)});
    };
    auto doubles = [&](std::initializer_list<int32_t> at) {
        for (int32_t a : at)
            pitching.push_back(D(a));
    };
    doubles({0, 8});
    pitching.push_back(I(16));
    doubles({20, 28});
    group(36), group(64), group(92);
    doubles({120, 128, 136, 144, 152, 160});
    pitching.push_back(I(168));
    doubles({172, 180});
    group(188), group(216);
    doubles({244, 252, 260, 268, 276, 284});
    group(292), group(320), group(348);
    doubles({376, 384, 392, 400, 408});
    pitching.push_back(I(416));
    doubles({420, 428});
    group(436), group(464);
    for (int32_t at = 492; at <= 700; at += 8)
        pitching.push_back(D(at));

    struct Case {
        QString Structure;
        int32_t Size;
        std::vector<TFieldSpec> Fields;
    };
    const Case cases[] = {
        {v->GetMainIndicatorsStructure(), 465, main},
        {v->GetHydraulicsStructure(), 48, {D(0), D(8), D(16), D(24), D(32), D(40)}},
        {v->GetBlockSpecificationStructure(), 73,
         {C(0, 4), C(4, 15), C(19, 20), C(39, 10), D(49), D(57), I(65), I(69)}},
        {v->GetPitchingWorksStructure(), 708, pitching},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Structure.left(60).toStdString());
        EXPECT_EQ(FieldListRecSize(c.Structure), c.Size);
        const std::unique_ptr<TArray> table = TableOf(c.Structure);
        const std::vector<TFieldSpec> fields = Layout(*table);
        ASSERT_EQ(fields.size(), c.Fields.size());
        for (size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(fields[i].Offset, c.Fields[i].Offset) << i;
            EXPECT_EQ(fields[i].Kind, c.Fields[i].Kind) << i;
            // Width 8 marks the integers: a double never has it (Excel would write it as an integer).
            if (c.Fields[i].Kind != 'D')
                EXPECT_EQ(fields[i].Width, c.Fields[i].Width) << i;
            else
                EXPECT_NE(fields[i].Width, 8) << i;
        }
    }
    // Every pitching template declares the same record.
    for (const QString& name : QDir(ShippedHats()).entryList({"CulvertEffortPitching*.htf"}))
        if (!name.contains(QLatin1Char('_')))
            EXPECT_EQ(ReadTableFields(ShippedHats() + "/" + name), cases[3].Structure) << name.toStdString();
}

TEST_F(ReportTablesTest, EveryShippedTemplateParsesAndItsPartsFitAnA4LandscapePage) {
    const QStringList names = QDir(ShippedHats()).entryList({"*.htf"}, QDir::Files, QDir::Name);
    ASSERT_GE(names.size(), 40);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const TTableDescription description(ShippedHats() + "/" + name);
        // Stored as windows-1251 text with CR LF line ends, Russian captions included.
        const QByteArray bytes = [&] {
            QFile f(ShippedHats() + "/" + name);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            return f.readAll();
        }();
        EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
        // A part file ends in "_<number>.htf" (a base name may hold "_<digits>" elsewhere, "…179_94…").
        static const QRegularExpression partName(QStringLiteral("^(.+)_\\d+\\.htf$"));
        const QRegularExpressionMatch match = partName.match(name);
        const bool isPart = match.hasMatch();
        const QString baseName = isPart ? match.captured(1) + QStringLiteral(".htf") : name;
        const std::unique_ptr<TArray> table =
            TableOf(TTableDescription(ShippedHats() + "/" + baseName).RecStructure());
        if (isPart)
            EXPECT_TRUE(description.Fields().isEmpty());
        const int32_t columns = int32_t(description.Columns().size());
        const int32_t levels = int32_t(description.HorizLines().size());
        ASSERT_GE(levels, 2);
        double width = 0;
        for (const TTableColumnDesc& column : description.Columns()) {
            EXPECT_GE(table->IndexOfField(column.FieldName.toUpper()), 0) << column.FieldName.toStdString();
            width += column.ReportWidth();
        }
        for (const QString& line : description.HorizLines())
            EXPECT_EQ(line.size(), columns);
        for (int32_t k = 0; k <= columns; ++k)
            EXPECT_EQ(description.VertLineItem(k).size(), levels - 1) << k;
        for (const TTableCaptionDesc& caption : description.Captions()) {
            int32_t row = 0, first = 0, end = 0;
            QString text;
            caption.Parse(row, first, end, text);
            EXPECT_TRUE(row >= 0 && row < levels - 1 && first >= 0 && first < end && end <= columns)
                << caption.Entry.toStdString();
            EXPECT_FALSE(text.isEmpty());
            // The gravel-sand mix is written with its hyphen ("Гравийнопесчаная" was printed once).
            if (text.contains(QStringLiteral("Гравийно")))
                EXPECT_TRUE(text.contains(QStringLiteral("Гравийно-песчан"))) << text.toStdString();
        }
        // 5.5 points a character within the 728 points between the margins of an A4 landscape page.
        if (isPart || name == QStringLiteral("CrossSection.htf"))
            EXPECT_LE(width * 5.5, 728) << width;
        else if (QFileInfo::exists(ShippedHats() + "/" + name.chopped(4) + "_1.htf"))
            EXPECT_FALSE(QFileInfo::exists(ShippedHats() + "/" + name.chopped(4) + "_0.htf"));
    }
}

TEST_F(ReportTablesTest, MainIndicatorsRecord) {
    TReportVariant* v = Variant();
    const std::unique_ptr<TArray> table = TableOf(v->GetMainIndicatorsStructure());
    table->AddEmpty();
    v->FillMainIndicators(*table);
    ASSERT_EQ(table->RowCount(), 1);
    QByteArray record(465, '\0');
    table->GetRecord(0, record.data());

    // Texts: blank-padded OEM bytes.
    auto oem = [](const QString& text, int32_t width) {
        QByteArray b = UnicodeToOem(text);
        return b + QByteArray(width - b.size(), ' ');
    };
    EXPECT_EQ(record.mid(0, 25), oem(QStringLiteral("12+34.50"), 25));
    EXPECT_EQ(record.mid(49, 20), oem(PassingToStr(0), 20));
    EXPECT_EQ(record.mid(69, 50), oem(GroundTypeToStr(1), 50));
    EXPECT_EQ(record.mid(199, 2), QByteArray("<-"));
    // No outlet channel pitching: no precast pieces either way.
    EXPECT_EQ(record.mid(345, 24), oem(QStringLiteral("0x0"), 24));
    EXPECT_EQ(record.mid(385, 24), oem(QStringLiteral("0x0"), 24));
    // Values of the culvert and the family.
    EXPECT_EQ(DoubleAt(record, 25), 75.0);
    EXPECT_EQ(DoubleAt(record, 33), 2.0);
    EXPECT_EQ(DoubleAt(record, 41), 2.6);
    EXPECT_NEAR(DoubleAt(record, 119), 1.5, 1e-12); // both slopes of the embankment are 1:1.5
    EXPECT_NEAR(DoubleAt(record, 127), 1.5, 1e-12);
    EXPECT_EQ(DoubleAt(record, 135), 5.0);
    EXPECT_EQ(DoubleAt(record, 175), 6.0);
    EXPECT_EQ(DoubleAt(record, 183), 120.0);
    EXPECT_EQ(DoubleAt(record, 191), 12.0);
    EXPECT_EQ(DoubleAt(record, 201), -0.5); // the channel lies half a metre below the ground
    EXPECT_EQ(DoubleAt(record, 209), 106.0);
    EXPECT_EQ(DoubleAt(record, 217), 106.0);
    // The rest at the offsets of the layout, as the variant computes them.
    const std::pair<int32_t, double> computed[] = {
        {143, v->GetTotalLength()},
        {151, v->GetSectionsLength()},
        {159, v->GetInletEndOffset() - v->GetInletHeadSetback()},
        {167, v->GetOutletEndOffset() - v->GetOutletHeadSetback()},
        {225, v->GetUpperTopLevel()},
        {233, v->GetUpperHeadLevel()},
        {241, v->GetCamberLevelAt(0)},
        {249, v->GetLowerHeadLevel()},
        {257, v->GetInletFoundationDepth()},
        {265, v->GetFoundationBottomLevel()},
        {273, v->GetOutletFoundationDepth()},
        {281, v->GetHeadwaterLevel()},
    };
    for (const auto& [offset, value] : computed)
        EXPECT_EQ(DoubleAt(record, offset), value) << offset;
    EXPECT_NE(DoubleAt(record, 143), 0.0);
    for (int32_t at = 289; at <= 457; at += 8)
        if (at != 345 && at != 353 && at != 361 && at != 385 && at != 393 && at != 401)
            EXPECT_EQ(DoubleAt(record, at), 0.0) << at; // no pitching

    // A falling pipe points the other way; a level slope line has the ratio 0, not an infinite one.
    v->SetGradient(-5);
    v->FillMainIndicators(*table);
    table->GetRecord(0, record.data());
    EXPECT_EQ(record.mid(199, 2), QByteArray("->"));
    v->SetGradient(5);
    v->InletSlope = TSegment2D{{-20, 104}, {-10, 104}};
    v->OutletSlope = TSegment2D{{10, 104}, {20, 102}};
    v->FillMainIndicators(*table);
    table->GetRecord(0, record.data());
    EXPECT_EQ(DoubleAt(record, 119), 5.0); // the outlet slope of a rising pipe
    EXPECT_EQ(DoubleAt(record, 127), 0.0);

    // An outlet channel of precast pieces: count "x" size, from the family's row of type 0 (its bytes
    // hold their own offsets).
    v->SetOutChannelPitching(0);
    v->FillMainIndicators(*table);
    table->GetRecord(0, record.data());
    EXPECT_EQ(record.mid(345, 24), oem(QStringLiteral("104x108"), 24));
    EXPECT_EQ(record.mid(385, 24), oem(QStringLiteral("132x136"), 24));

    // A table of a shorter record cannot take it.
    TArray shorter(464, nullptr);
    EXPECT_EQ(ErrorOf([&] { v->FillMainIndicators(shorter); }), "Неверно заданы данные");
}

TEST_F(ReportTablesTest, HydraulicsRecordOnlyWithAConstruction) {
    TReportVariant* v = Variant();
    const std::unique_ptr<TArray> table = TableOf(v->GetHydraulicsStructure());
    table->AddEmpty();
    v->FillHydraulics(*table);
    // The array is not cleared first.
    ASSERT_EQ(table->RowCount(), 2);
    QByteArray record(48, '\0');
    table->GetRecord(1, record.data());
    const double expected[] = {0.62, 0.55, 1.05, 4.2, 2.6, 2.3};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(DoubleAt(record, 8 * i), expected[i]) << i;
    TCulvertVariant bare(nullptr);
    bare.FillHydraulics(*table);
    EXPECT_EQ(table->RowCount(), 2);
}

TEST_F(ReportTablesTest, ExcelExportsReturnTheRowAfterTheirTable) {
    TReportVariant* v = Variant();
    ExcelApplication excel{Out.path()};
    ExcelSheet& sheet = excel.Workbooks().Add().Sheets(1);
    // Title in 1, the two header rows, one data row in 4; the writer's last cell is row 5.
    EXPECT_EQ(v->ExportMainIndicatorsToExcel(sheet, 1), 6);
    EXPECT_EQ(std::get<QString>(sheet.Cells(1, 1).Value()), QStringLiteral("Таблица основных показателей"));
    EXPECT_EQ(std::get<QString>(sheet.Cells(4, 1).Value()), QStringLiteral("12+34.50"));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(sheet.Cells(5, 1).Value()));
    // The works quantities title goes one row lower; hydraulics returns the writer's row itself.
    const int32_t works = v->ExportWorksQuantitiesToExcel(sheet, 6);
    EXPECT_EQ(std::get<QString>(sheet.Cells(7, 1).Value()), QStringLiteral("Таблица объемов работ"));
    const int32_t hydraulics = v->ExportHydraulicsToExcel(sheet, works);
    EXPECT_EQ(std::get<QString>(sheet.Cells(works, 1).Value()),
              QStringLiteral("Таблица гидравлических расчетов"));
    EXPECT_EQ(hydraulics, works + 3); // title, one header row, one data row

    // Without a construction nothing is written: the rows given come back.
    TCulvertVariant bare(nullptr);
    EXPECT_EQ(bare.ExportHydraulicsToExcel(sheet, 40), 40);
    EXPECT_EQ(bare.ExportBlockSpecificationToExcel(sheet, 41), 41);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(sheet.Cells(42, 1).Value()));
    // No works quantities template: no structure to build the table from.
    EXPECT_EQ(ErrorOf([&] { bare.ExportWorksQuantitiesToExcel(sheet, 50); }), "Некорректная строка формата ");
    WordDocument document;
    WordParagraphs paragraphs = document.Sections().Item(1).Range().Paragraphs();
    EXPECT_EQ(ErrorOf([&] { bare.ExportWorksQuantitiesToWord(paragraphs); }), "Некорректная строка формата ");
    const int32_t before = paragraphs.Count();
    bare.ExportHydraulicsToWord(paragraphs);
    bare.ExportBlockSpecificationToWord(paragraphs);
    EXPECT_EQ(paragraphs.Count(), before);
}

TEST_F(ReportTablesTest, DrawnTables) {
    TReportVariant* v = Variant();
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    maker.TextHeight = 2.5;
    TCadFrame extents;
    v->DrawMainIndicatorsTable(maker, extents, 20, 300);
    // Four parts of two header rows and one record each, at least a line each, 3 apart; the widest part
    // is the first (124 characters). Their long captions wrap, so the rows grow: the extents end at the
    // lowest line drawn and hold every text, none over another.
    EXPECT_EQ(extents.Left, 20);
    EXPECT_EQ(extents.Right, 20 + 124 * 2.5);
    EXPECT_EQ(extents.Top, 300);
    EXPECT_LE(extents.Bottom, 300 - 7.5 - 4 * (3 * 5.5 + 3) + 3);
    double lowest = 300;
    for (const TDrawnLine& l : Lines(drawing))
        lowest = std::min({lowest, l.Y1, l.Y2});
    EXPECT_EQ(extents.Bottom, lowest);
    bool station = false;
    std::vector<TCadFrame> boxes;
    for (const TDrawnText& t : Texts(drawing)) {
        station |= t.Text == QStringLiteral("12+34.50");
        const double half = t.Text.size() * t.Height * t.WidthFactor / 2;
        boxes.push_back({t.X - half, t.Y, t.X + half, t.Y + t.Height});
        EXPECT_TRUE(boxes.back().Left >= extents.Left && boxes.back().Right <= extents.Right &&
                    boxes.back().Bottom >= extents.Bottom && boxes.back().Top <= extents.Top)
            << t.Text.toStdString();
    }
    EXPECT_TRUE(station);
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(std::min(boxes[i].Right, boxes[j].Right) > std::max(boxes[i].Left, boxes[j].Left) + 1e-9 &&
                         std::min(boxes[i].Top, boxes[j].Top) > std::max(boxes[i].Bottom, boxes[j].Bottom) + 1e-9)
                << Texts(drawing)[i].Text.toStdString() << " over " << Texts(drawing)[j].Text.toStdString();

    TCulvertVariant bare(nullptr);
    const int32_t count = drawing.ModelSpace()->Entities().Count();
    bare.DrawBlockSpecificationTable(maker, extents, 5, 6);
    EXPECT_EQ(extents, (TCadFrame{5, 6, 5, 6}));
    EXPECT_EQ(drawing.ModelSpace()->Entities().Count(), count);

    REQUIRE_EZDXF();
    drawing.ExportDxf(Out.filePath("main.dxf"));
    const QJsonObject dxf = dxftest::EzdxfSummary(Out.filePath("main.dxf"));
    EXPECT_TRUE(dxf["errors"].toArray().isEmpty());
    EXPECT_EQ(dxf["entities"].toArray().size(), count);
}

TEST_F(ReportTablesTest, PitchingWorksTablesSideBySideAndTheEndingOnlyForPrecastOutlets) {
    TReportVariant* v = Variant();
    v->SetInSlopePitching(0);
    v->SetInChannelPitching(1);
    v->SetOutSlopePitching(-1);
    struct Case {
        int32_t OutChannel;
        int32_t Tables; // zone tables, totals, ending
    };
    for (const Case c : {Case{0, 5}, Case{1, 5}, Case{2, 4}, Case{3, 4}, Case{-1, 3}}) {
        SCOPED_TRACE(c.OutChannel);
        v->SetOutChannelPitching(c.OutChannel);
        ExcelApplication excel{Out.path()};
        ExcelSheet& sheet = excel.Workbooks().Add().Sheets(1);
        const int32_t next = v->ExportPitchingWorksToExcel(sheet, 3);
        EXPECT_EQ(std::get<QString>(sheet.Cells(3, 1).Value()),
                  QStringLiteral("Объемы работ по укреплению откосов и русла"));
        // Every table has two header rows under its (empty) title row 4 and one data row 7.
        EXPECT_EQ(next, 9);
        int32_t ending = 0, totals = 0, columns = 0;
        for (const auto& [key, cell] : sheet.CellMap()) {
            if (key.first == 5 && std::holds_alternative<QString>(cell.value)) {
                ending += std::get<QString>(cell.value) == QStringLiteral("Концевое укрепление");
                totals += std::get<QString>(cell.value) == QStringLiteral("Итого по укреплению");
            }
            if (key.first == 6)
                columns = std::max(columns, key.second);
        }
        EXPECT_EQ(totals, 1);
        EXPECT_EQ(ending, c.Tables == 5 ? 1 : 0);
        EXPECT_GT(columns, 20); // side by side
        EXPECT_EQ(sheet.RowHeights().at(7), 15.0);

        WordDocument document;
        WordParagraphs paragraphs = document.Sections().Item(1).Range().Paragraphs();
        v->ExportPitchingWorksToWord(paragraphs);
        std::vector<WordTable*> tables;
        for (const auto& piece : document.Sections().Item(1).Range().Pieces())
            if (piece.table && (tables.empty() || tables.back() != piece.table))
                tables.push_back(piece.table);
        EXPECT_EQ(int(tables.size()), c.Tables);
    }
}

TEST_F(ReportTablesTest, WholeReportsOfAVariantReadBackAndOpenInLibreOffice) {
    TReportVariant* v = Variant();
    v->SetInSlopePitching(1);
    v->SetInChannelPitching(2);
    v->SetOutSlopePitching(2);
    v->SetOutChannelPitching(0);

    WordDocument document;
    officetest::SetupReportDocument(document);
    WordParagraphs paragraphs = document.Sections().Item(1).Range().Paragraphs();
    v->ExportMainIndicatorsToWord(paragraphs);
    v->ExportHydraulicsToWord(paragraphs);
    v->ExportWorksQuantitiesToWord(paragraphs);
    v->ExportBlockSpecificationToWord(paragraphs);
    v->ExportPitchingWorksToWord(paragraphs);
    const QString docx = document.SaveUnique(Out.path(), QStringLiteral("report"));

    ExcelApplication excel{Out.path()};
    ExcelWorkbook& workbook = excel.Workbooks().Add();
    ExcelSheet& sheet = workbook.Sheets(1);
    officetest::SetupReportSheet(sheet);
    int32_t row = v->ExportMainIndicatorsToExcel(sheet, 1);
    row = v->ExportWorksQuantitiesToExcel(sheet, row);
    row = v->ExportBlockSpecificationToExcel(sheet, row);
    row = v->ExportPitchingWorksToExcel(sheet, row + 1);
    row = v->ExportHydraulicsToExcel(sheet, row + 1);
    const QString xlsx = workbook.SaveUnique(Out.path(), QStringLiteral("book"));

    if (!officetest::DocxPython().isEmpty()) {
        const QJsonObject summary = officetest::DocxSummary(docx);
        // Main indicators in four parts, hydraulics, works, blocks, five pitching tables.
        EXPECT_EQ(summary["tables"].toArray().size(), 4 + 1 + 1 + 1 + 6);
    }
    if (!officetest::XlsxPython().isEmpty()) {
        const QJsonObject summary = officetest::XlsxSummary(xlsx);
        EXPECT_EQ(summary["cells"].toObject()["A4"].toObject()["value"].toString(),
                  QStringLiteral("12+34.50"));
    }

    const QString program = officetest::LibreOffice();
    ASSERT_FALSE(program.isEmpty()) << "LibreOffice is missing (scripts/install-deps installs it)";
    // One start converts both.
    QProcess process;
    process.setWorkingDirectory(Out.path());
    process.start(program, {QStringLiteral("-env:UserInstallation=file://") + Out.filePath("profile"),
                            QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                            QStringLiteral("--outdir"), Out.path(), docx, xlsx});
    ASSERT_TRUE(process.waitForFinished(180000));
    for (const QString& file : {docx, xlsx}) {
        const QString pdf = Out.filePath(QFileInfo(file).completeBaseName() + ".pdf");
        EXPECT_GT(QFileInfo(pdf).size(), 0) << file.toStdString() << process.readAllStandardError().toStdString();
    }
}
