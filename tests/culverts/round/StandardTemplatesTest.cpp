// The works-quantities table descriptions of the standard round pipe in the installation's "Hats"
// folder: the names the variant chooses, the records they declare (bytes as stored), the generator's
// output, and a table filled through a description's own record.
#include "HatsFixture.h"
#include "StandardFixture.h"

#include "orvicad/core/Array.h"
#include "qfc/CodePage.h"
#include "qvtap/QvtapUtils.h"
#include "qvtap/VeltaTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace roundtest;

namespace {

struct TTemplate {
    QUuid Guid;
    const char* Name;
    int32_t Columns;
    int32_t Parts;
};
const TTemplate Templates[] = {
    {roundguids::RoundCulvertConstruction, "RoundCulvertEffort", 31, 4},
    {roundguids::RoundCulvertConstructionRailway, "RoundCulvertRailEffort", 24, 3},
    {roundguids::RoundCulvertConstruction2175, "RoundCulvert2175Effort", 31, 4},
};

// A family application whose "Hats" folder is the source tree's data/Hats.
class StandardTemplatesTest : public THatsEnvironment {
protected:
    TRoundProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
};

TEST_F(StandardTemplatesTest, NamesByKindRailwayFirst) {
    const QString hats = IncludePathDelimiterW(GetHatsDir());
    EXPECT_EQ(QFileInfo(hats).canonicalFilePath(), QFileInfo(SourceFile("data/Hats")).canonicalFilePath());
    for (const TTemplate& t : Templates) {
        TStdTestConstruction construction(t.Guid);
        BuildOffsetTree(construction);
        TCulvertVariant* v = construction.CreateVariant(Culvert->GetVariants());
        auto* variant = static_cast<TStdTestVariant*>(v);
        EXPECT_EQ(variant->GetWorksQuantitiesTemplate(),
                  hats + QLatin1String(t.Name) + QStringLiteral(".htf"));
        variant->SetIsReconstruction(true);
        EXPECT_EQ(variant->GetWorksQuantitiesTemplate(),
                  hats + QLatin1String(t.Name) + QStringLiteral("Reconstruct.htf"));
    }
}

TEST_F(StandardTemplatesTest, DescriptionsDeclareTheRecordsAsStored) {
    for (const TTemplate& t : Templates)
        for (const bool twin : {false, true}) {
            const QString name = QLatin1String(t.Name) + (twin ? QStringLiteral("Reconstruct") : QString());
            SCOPED_TRACE(name.toStdString());
            // The bytes of the record's fields: windows-1251, CR LF.
            QByteArray fields =
                "[Fields]\r\nCount=" + QByteArray::number(t.Columns + (twin ? 1 : 0)) + "\r\n";
            int32_t item = 0;
            if (twin)
                fields += "Item" + QByteArray::number(item++) + "=SIDE,C,6\r\n";
            for (int32_t c = 1; c <= t.Columns; ++c)
                fields += "Item" + QByteArray::number(item++) + "=Q" +
                          QByteArray::number(c).rightJustified(2, '0') + ",N,12,3\r\n";
            fields += "\r\n[Columns]\r\n";
            const QByteArray base = Bytes(SourceFile("data/Hats/" + name + ".htf"));
            EXPECT_TRUE(base.startsWith(fields));
            // Part files up to the first missing one.
            for (int32_t p = 1; p <= t.Parts; ++p)
                EXPECT_TRUE(QFile::exists(SourceFile(QStringLiteral("data/Hats/%1_%2.htf").arg(name).arg(p))))
                    << p;
            EXPECT_FALSE(
                QFile::exists(SourceFile(QStringLiteral("data/Hats/%1_%2.htf").arg(name).arg(t.Parts + 1))));
            const QString structure = ReadTableFields(SourceFile("data/Hats/" + name + ".htf"));
            TArray table(8 * t.Columns + (twin ? 6 : 0), nullptr);
            table.SetRecStructure(structure);
            EXPECT_EQ(table.FieldCount(), t.Columns + (twin ? 1 : 0));
        }
    // One part's bytes in full: the railway twin's last part.
    const QByteArray part =
        QStringLiteral(
            "[Columns]\r\nCount=9\r\nItem0=SIDE,8\r\nItem1=Q17,11\r\nItem2=Q18,11\r\nItem3=Q19,11\r\n"
            "Item4=Q20,11\r\nItem5=Q21,11\r\nItem6=Q22,11\r\nItem7=Q23,11\r\nItem8=Q24,11\r\n\r\n"
            "[HorizLines]\r\nCount=2\r\nItem0=111111111\r\nItem1=111111111\r\n\r\n[VertLines]\r\n"
            "Item0=1\r\nItem1=1\r\nItem2=1\r\nItem3=1\r\nItem4=1\r\nItem5=1\r\nItem6=1\r\nItem7=1\r\n"
            "Item8=1\r\nItem9=1\r\n\r\n[Captions]\r\nCount=9\r\nItem0=0,0,1,Сторона\r\n"
            "Item1=0,1,2,Обмазочная гидроизоляция оголовков, м2\r\n"
            "Item2=0,2,3,Оклеечная гидроизоляция оголовков, м2\r\n"
            "Item3=0,3,4,Уплотнение грунта у оголовков, м3\r\n"
            "Item4=0,4,5,Оклеечная гидроизоляция звеньев, м2\r\n"
            "Item5=0,5,6,Гидроизоляция швов у оголовков, м2\r\n"
            "Item6=0,6,7,Обмазочная гидроизоляция звеньев, м2\r\n"
            "Item7=0,7,8,Засыпка пазух трубы, м3\r\n"
            "Item8=0,8,9,Укрепление основания оголовков, м3\r\n")
            .toUtf8();
    EXPECT_EQ(Bytes(SourceFile("data/Hats/RoundCulvertRailEffortReconstruct_3.htf")),
              UnicodeToAnsi(QString::fromUtf8(part)));
}

TEST_F(StandardTemplatesTest, CommittedDescriptionsAreWhatTheGeneratorWrites) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess python;
    python.start(QStringLiteral("python3"), {SourceFile("scripts/make_round_hats.py"), out.path()});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QStringList written = QDir(out.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(written.size(), 46);
    // The series 1484 pipe's descriptions are its own generator's.
    QStringList committed =
        QDir(SourceFile("data/Hats"))
            .entryList({"Round*Effort*.htf", "LongLengthRound*Effort*.htf", "UnfoundationRound*Effort*.htf"},
                       QDir::Files, QDir::Name);
    committed.removeIf([](const QString& name) { return name.startsWith(QStringLiteral("RoundCulvert1484")); });
    EXPECT_EQ(committed, written);
    for (const QString& name : written)
        EXPECT_EQ(Bytes(out.filePath(name)), Bytes(SourceFile("data/Hats/" + name))) << name.toStdString();
}

// The 0.1 m layer under the links, which the views of every standard kind draw and hatch as concrete
// and the works print in column 9, is captioned as the concrete bedding; the heads' 0.1 m bedding
// (column 10) stays crushed stone. Read from the committed descriptions, whole and in parts.
TEST_F(StandardTemplatesTest, TheLayerUnderTheLinksIsCaptionedAsTheConcreteItsViewsDraw) {
    for (const TTemplate& t : Templates)
        for (const char* file : {"%1.htf", "%1_2.htf", "%1Reconstruct.htf"}) {
            const QString name = QString::fromLatin1(file).arg(QLatin1String(t.Name));
            const QString text = AnsiToUnicode(Bytes(SourceFile("data/Hats/" + name)));
            // The value columns 9 and 10: items 8 and 9 of the whole, 0 and 1 of the second part (columns
            // 9 to 16), 9 and 10 of the twin (after its side column).
            const int32_t first = name.endsWith(QStringLiteral("_2.htf"))         ? 0
                                  : name.contains(QStringLiteral("Reconstruct")) ? 9
                                                                                  : 8;
            auto item = [](int32_t k, const char* caption) {
                return QStringLiteral("\r\nItem%1=0,%1,%2,").arg(k).arg(k + 1) + QString::fromUtf8(caption) +
                       QStringLiteral("\r\n");
            };
            EXPECT_TRUE(text.contains(item(first, "Бетонная подготовка под трубу, м3"))) << name.toStdString();
            EXPECT_TRUE(text.contains(item(first + 1, "Щебеночная подготовка под оголовки, м3")))
                << name.toStdString();
        }
}

TEST_F(StandardTemplatesTest, TablesFilledThroughTheirDescriptions) {
    for (const TTemplate& t : Templates) {
        TStdTestConstruction construction(t.Guid);
        BuildOffsetTree(construction);
        auto* v = static_cast<TStdTestVariant*>(construction.CreateVariant(Culvert->GetVariants()));
        v->Force(1, 1, 1.0, 1, 1);
        v->ForceFill(5.0);
        v->ForceSegments({{3.0, 2, 0}, {-3.0, 1, 0}});
        v->PitVolume = 4.0;
        v->NewPartPit[0] = 1.0;
        v->NewPartPit[1] = 3.0;
        v->Frost = 0;
        for (const bool twin : {false, true}) {
            v->SetIsReconstruction(twin);
            v->Gradient = 0;
            v->InletEndOffset = v->OutletEndOffset = 10.0;
            v->LeftKept = v->RightKept = 2.0;
            TArray table(8 * t.Columns + (twin ? 6 : 0), nullptr);
            table.SetRecStructure(ReadTableFields(v->GetWorksQuantitiesTemplate()));
            v->FillWorksQuantities(table);
            ASSERT_EQ(table.RowCount(), twin ? 3 : 1);
            // The excavation: the pit's 4 m³ and both raised heads' footing pits, the pipe rows' field of
            // the frost column on type 1 (raised rows 2000 + 180, railway rows 3000 + 108).
            const bool rail = t.Guid == roundguids::RoundCulvertConstructionRailway;
            const QString excavation = QString::number(4.0 + 2 * (rail ? 3108.0 : 2180.0), 'f', 3);
            EXPECT_EQ(table.GetFieldText(0, 0).trimmed(), twin ? QStringLiteral("Левая") : excavation)
                << t.Name;
            if (twin) {
                EXPECT_EQ(table.GetFieldText(0, 2).trimmed(), QStringLiteral("Всего"));
                EXPECT_EQ(table.GetFieldText(1, 2).trimmed(), excavation);
            }
        }
    }
}

} // namespace
