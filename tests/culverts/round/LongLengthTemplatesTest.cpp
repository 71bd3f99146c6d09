// The works-quantities table descriptions of the long-length round pipe in the installation's "Hats"
// folder: the names the variant chooses, the 27 values they declare (bytes as stored) and tables filled
// through them.
#include "HatsFixture.h"
#include "LongFixture.h"
#include "StandardFixture.h"

#include "orvicad/core/Array.h"
#include "qfc/CodePage.h"
#include "qvtap/QvtapUtils.h"
#include "qvtap/VeltaTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace roundtest;

namespace {

// A family application whose "Hats" folder is the source tree's data/Hats.
class LongLengthTemplatesTest : public THatsEnvironment {
protected:
    void SetUp() override {
        THatsEnvironment::SetUp();
        BuildLongTree(Construction);
        V = static_cast<TLongTestVariant*>(Construction.CreateVariant(Culvert->GetVariants()));
    }
    // Declared before the culverts so that it is destroyed after them: the variant keeps a pointer
    // to its construction.
    TLongTestConstruction Construction{roundguids::LongLengthRoundCulvertConstructions[0]};
    TRoundProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TLongTestVariant* V = nullptr;
};

// One variant answers both names, so the name has to follow the Reconstruction flag at the time of
// the call.
TEST_F(LongLengthTemplatesTest, NamesOfTheWholePipeAndTheReconstruction) {
    const QString hats = IncludePathDelimiterW(GetHatsDir());
    EXPECT_EQ(V->GetWorksQuantitiesTemplate(), hats + QStringLiteral("LongLengthRoundCulvertEffort.htf"));
    V->Reconstruction = true;
    EXPECT_EQ(V->GetWorksQuantitiesTemplate(),
              hats + QStringLiteral("LongLengthRoundCulvertEffortReconstruct.htf"));
}

// The expected [Fields] section is assembled as text and compared with the start of the stored
// file; the same file is then parsed to confirm the field count.
TEST_F(LongLengthTemplatesTest, DescriptionsDeclareTheRecordsAsStored) {
    for (const bool twin : {false, true}) {
        const QString name = QStringLiteral("LongLengthRoundCulvertEffort") +
                             (twin ? QStringLiteral("Reconstruct") : QString());
        SCOPED_TRACE(name.toStdString());
        QByteArray fields = "[Fields]\r\nCount=" + QByteArray(twin ? "28" : "27") + "\r\n";
        // Runs on across SIDE and the values, so Q01 is Item0 for the whole pipe but Item1 for the
        // reconstruction, where SIDE takes Item0.
        int32_t item = 0;
        if (twin)
            fields += "Item" + QByteArray::number(item++) + "=SIDE,C,6\r\n";
        // The column number is padded to two digits: c = 7 gives Q07,N,12,3.
        for (int32_t c = 1; c <= 27; ++c)
            fields += "Item" + QByteArray::number(item++) + "=Q" +
                      QByteArray::number(c).rightJustified(2, '0') + ",N,12,3\r\n";
        // Ending the prefix with the next section's heading makes a surplus item after Q27 fail
        // the comparison.
        fields += "\r\n[Columns]\r\n";
        EXPECT_TRUE(Bytes(SourceFile("data/Hats/" + name + ".htf")).startsWith(fields));
        for (int32_t p = 1; p <= 4; ++p)
            EXPECT_TRUE(QFile::exists(SourceFile(QStringLiteral("data/Hats/%1_%2.htf").arg(name).arg(p))))
                << p;
        // Together with the loop above, this fixes the number of parts at four.
        EXPECT_FALSE(QFile::exists(SourceFile(QStringLiteral("data/Hats/%1_5.htf").arg(name))));
        // Each value is an 8-byte double, 216 bytes in all; the reconstruction's six-character
        // side name makes it 222.
        TArray table(8 * 27 + (twin ? 6 : 0), nullptr);
        table.SetRecStructure(ReadTableFields(SourceFile("data/Hats/" + name + ".htf")));
        EXPECT_EQ(table.FieldCount(), twin ? 28 : 27);
    }
    // The last part of the whole pipe's table in full.
    const QString part =
        QStringLiteral("[Columns]\r\nCount=3\r\nItem0=Q25,11\r\nItem1=Q26,11\r\nItem2=Q27,11\r\n\r\n"
                       "[HorizLines]\r\nCount=2\r\nItem0=111\r\nItem1=111\r\n\r\n[VertLines]\r\n"
                       "Item0=1\r\nItem1=1\r\nItem2=1\r\nItem3=1\r\n\r\n[Captions]\r\nCount=3\r\n"
                       "Item0=0,0,1,Обмазочная гидроизоляция звеньев, м2\r\n"
                       "Item1=0,1,2,Укрепление основания трубы, м3\r\n"
                       "Item2=0,2,3,Укрепление основания оголовков, м3\r\n");
    // The file is compared as raw bytes, so the expected text, which has Cyrillic captions, is
    // first converted to the ANSI code page.
    EXPECT_EQ(Bytes(SourceFile("data/Hats/LongLengthRoundCulvertEffort_4.htf")), UnicodeToAnsi(part));
}

// Connects the three pieces: the variant names the description, the description gives the table
// its fields, and the variant fills that table. Both modes use the same sections and differ in the
// flag and the record size.
TEST_F(LongLengthTemplatesTest, TablesFilledThroughTheirDescriptions) {
    V->Force(1, 1, 1.2);
    V->ForceSegments({{-5.0, 2, 0}, {5.0, 1, 0}});
    V->SetPitWidth(1.0);
    V->PitVolume = 4.0;
    // The new parts' pits add up to 1.0 + 3.0 = 4.0, equal to PitVolume, so the excavation reads
    // 4.000 both for the whole pipe and in the total row.
    V->NewPartPit[0] = 1.0;
    V->NewPartPit[1] = 3.0;
    V->Frost = 0;
    V->HeadPit = 0; // the heads' pits have their own test
    for (const bool twin : {false, true}) {
        V->Reconstruction = twin;
        TArray table(8 * 27 + (twin ? 6 : 0), nullptr);
        table.SetRecStructure(ReadTableFields(V->GetWorksQuantitiesTemplate()));
        V->FillWorksQuantities(table);
        ASSERT_EQ(table.RowCount(), twin ? 3 : 1);
        EXPECT_EQ(table.GetFieldText(0, 0).trimmed(),
                  twin ? QStringLiteral("Левая") : QStringLiteral("4.000"));
        if (twin) {
            // GetFieldText takes the field first and the row second. Field 0 is the side name
            // here, so Q01 is field 1 and Q03 is field 3; row 2 is the sum of the two parts.
            EXPECT_EQ(table.GetFieldText(0, 2).trimmed(), QStringLiteral("Всего"));
            EXPECT_EQ(table.GetFieldText(1, 2).trimmed(), QStringLiteral("4.000"));
            EXPECT_EQ(table.GetFieldText(3, 2).trimmed(), QStringLiteral("60.000")); // 3 links × 20
        }
    }
}

} // namespace
