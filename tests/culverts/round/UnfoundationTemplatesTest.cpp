// The works-quantities table descriptions of the round pipe without foundation in the installation's
// "Hats" folder: the names the variant chooses, the records they declare (bytes as stored), their parts,
// and tables filled through them.
#include "HatsFixture.h"
#include "UnfoundationFixture.h"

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
class UnfoundationTemplatesTest : public THatsEnvironment {
protected:
    void SetUp() override {
        THatsEnvironment::SetUp();
        BuildUnfTree(Construction);
        V = static_cast<TUnfTestVariant*>(Construction.CreateVariant(Culvert->GetVariants()));
        // Inlet normal, outlet raised: sums over both heads then mix the 1000 and 2000 rows. The 5
        // m fill selects the second 1.0 m link row, the one that takes up to 6 m.
        V->Force(1.0, 0, 1);
        V->ForceFill(5.0);
    }
    // The order of these members matters: Culverts is built on Project, and Culvert is taken from
    // Culverts during initialization.
    TRoundProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TUnfTestConstruction Construction;
    TUnfTestVariant* V = nullptr;
};

TEST_F(UnfoundationTemplatesTest, NamesAndDeclaredRecordsAsStored) {
    const QString hats = IncludePathDelimiterW(GetHatsDir());
    // Canonical paths are compared because the two may spell the same folder differently.
    EXPECT_EQ(QFileInfo(hats).canonicalFilePath(), QFileInfo(SourceFile("data/Hats")).canonicalFilePath());
    EXPECT_EQ(V->GetWorksQuantitiesTemplate(), hats + QStringLiteral("UnfoundationRoundCulvertEffort.htf"));
    V->SetIsReconstruction(true);
    EXPECT_EQ(V->GetWorksQuantitiesTemplate(),
              hats + QStringLiteral("UnfoundationRoundCulvertEffortReconstruct.htf"));
    for (const bool twin : {false, true}) {
        const QString name = QStringLiteral("UnfoundationRoundCulvertEffort") +
                             (twin ? QStringLiteral("Reconstruct") : QString());
        SCOPED_TRACE(name.toStdString());
        QByteArray fields = twin ? "[Fields]\r\nCount=18\r\nItem0=SIDE,C,6\r\n" : "[Fields]\r\nCount=17\r\n";
        // The leading SIDE field shifts the numbering by one: Q05 is Item4 in the plain
        // description and Item5 in the reconstruction's.
        for (int32_t c = 1; c <= 17; ++c)
            fields += "Item" + QByteArray::number(c - (twin ? 0 : 1)) + "=Q" +
                      QByteArray::number(c).rightJustified(2, '0') + ",N,12,3\r\n";
        fields += "\r\n[Columns]\r\n";
        // Only the beginning of the file is compared, up to the [Columns] heading, so the widths
        // and captions after it are not checked here.
        EXPECT_TRUE(Bytes(SourceFile("data/Hats/" + name + ".htf")).startsWith(fields));
        for (int32_t p = 1; p <= 3; ++p)
            EXPECT_TRUE(QFile::exists(SourceFile(QStringLiteral("data/Hats/%1_%2.htf").arg(name).arg(p))))
                << p;
        EXPECT_FALSE(QFile::exists(SourceFile(QStringLiteral("data/Hats/%1_4.htf").arg(name))));
    }
    // The twin's last part in full: the side and the seventeenth value.
    const QString part = QStringLiteral(
        "[Columns]\r\nCount=2\r\nItem0=SIDE,8\r\nItem1=Q17,11\r\n\r\n[HorizLines]\r\nCount=2\r\nItem0=11\r\n"
        "Item1=11\r\n\r\n[VertLines]\r\nItem0=1\r\nItem1=1\r\nItem2=1\r\n\r\n[Captions]\r\nCount=2\r\n"
        "Item0=0,0,1,Сторона\r\nItem1=0,1,2,Укрепление основания оголовков, м3\r\n");
    // The file holds single-byte text, so the Cyrillic captions are converted to the ANSI code
    // page before the bytes are compared.
    EXPECT_EQ(Bytes(SourceFile("data/Hats/UnfoundationRoundCulvertEffortReconstruct_3.htf")),
              UnicodeToAnsi(part));
}

TEST_F(UnfoundationTemplatesTest, TablesFilledThroughTheirDescriptions) {
    V->SectionsLength = 4.0;
    // A nonzero pit width makes the excavation come from the volumes set below. With zero it would
    // be computed from the ground section, which this test does not provide.
    V->SetPitWidth(1.0);
    V->PitVolume = 4.0;
    // The two sides add up to 1.0 + 3.0 = 4.0, the excavation expected in the total row, the same
    // figure as the whole pipe's PitVolume.
    V->NewPartPit[0] = 1.0;
    V->NewPartPit[1] = 3.0;
    V->Frost = 0;
    V->HeadPit = 0; // the heads' pits have their own test
    for (const bool twin : {false, true}) {
        V->SetIsReconstruction(twin);
        V->Gradient = 0;
        // These offsets leave new pipe on both sides: 10 − 2 − 1.56 = 6.44 m on the left and 10 −
        // 2 − 3.03 = 4.97 m on the right. A side without new pipe would get zero excavation and
        // spoil the total.
        V->InletEndOffset = V->OutletEndOffset = 10.0;
        V->LeftKept = V->RightKept = 2.0;
        // The reconstruction's record has 6 more bytes in front for the name of the side.
        TArray table(8 * 17 + (twin ? 6 : 0), nullptr);
        // The template name depends on the reconstruction flag, so SetIsReconstruction has to come
        // before this call.
        table.SetRecStructure(ReadTableFields(V->GetWorksQuantitiesTemplate()));
        ASSERT_EQ(table.FieldCount(), twin ? 18 : 17);
        V->FillWorksQuantities(table);
        ASSERT_EQ(table.RowCount(), twin ? 3 : 1);
        EXPECT_EQ(table.GetFieldText(0, 0).trimmed(),
                  twin ? QStringLiteral("Левая") : QStringLiteral("4.000"));
        if (twin) {
            EXPECT_EQ(table.GetFieldText(0, 2).trimmed(), QStringLiteral("Всего"));
            EXPECT_EQ(table.GetFieldText(1, 2).trimmed(), QStringLiteral("4.000"));
        } else {
            // The last column adds the values at byte 80 of both heads' section rows: 1080 + 2080
            // = 3160.
            EXPECT_EQ(table.GetFieldText(16, 0).trimmed(), QStringLiteral("3160.000"));
        }
    }
}

} // namespace
