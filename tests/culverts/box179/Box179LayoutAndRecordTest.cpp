// The layout of series 179_94 (through the box chooser's plain question, a new pipe and a reconstruction)
// and its stored form: the golden records of both wall types, the version-7 record, the older GUIDs and
// the wall type's reset of the layout.
#include "Box179Fixture.h"

#include "culverts/model/CulvertsObsoleteGuids.h"
#include "culverts/model/CulvertsRecordStreams.h"
#include "qfc/QfcStreamUtils.h"
#include "qfc/Stream.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

using namespace box179test;
using testsupport::ErrorOf;

namespace {

// Record and Load are the two halves of a round trip. Record gives the bytes one variant writes;
// Load feeds such bytes to a fresh variant of the same construction and checks how far it read.
class Box179LayoutTest : public Box179Fixture {
protected:
    QByteArray Record(TCulvertVariant& v) {
        TMemoryIStream s;
        v.SaveToStream(s);
        return s.Data();
    }
    // Loads Record as the culvert loader hands it over: just after the construction GUID.
    TKnob179Variant* Load(const QUuid& guid, const QByteArray& record) {
        auto* loaded = static_cast<TKnob179Variant*>(Construction().CreateVariant(Culvert->GetVariants()));
        TMemoryIStream s;
        // The GUID reaches the new variant through the stream alone, as the 16 bytes in front of
        // the record. The tests of the present and the older GUID differ in what follows the box
        // record, so these bytes have to be there.
        culvertstream::WriteGuid(s, guid);
        WriteIStreamBuffer(s, record.constData(), uint32_t(record.size()));
        s.Seek(16, 0);
        loaded->LoadFromStream(s);
        // Seek(0, 1) moves nothing and returns the present position. A loader that reads a byte
        // too few or too many fails here, even when the fields checked later look right.
        EXPECT_EQ(s.Seek(0, 1), uint64_t(16 + record.size()));
        return loaded;
    }
    const QUuid Guid = QUuid::fromString(u"{8571BB7C-DADF-4E42-8E1D-750469B8D3E8}");
};

// A box record of version 7 (no reconstruction): the base fields of a one-hole variant 2.0 m high, then
// the width.
QByteArray RecordOfVersion7(double width) {
    TMemoryIStream s;
    // The fields are written by hand because SaveToStream writes version 10. Their order and
    // widths are the format itself, so none may be moved or resized.
    WriteIStreamInt32(s, 7);
    WriteIStreamByte(s, 0);
    WriteIStreamInt32(s, 7);
    WriteIStreamWideString(s, QStringLiteral("Старый"));
    WriteIStreamWideString(s, QString());
    WriteIStreamInt32(s, 0);
    WriteIStreamInt32(s, 0);
    for (int i = 0; i < 4; ++i)
        WriteIStreamInt32(s, -1);
    WriteIStreamDouble(s, 5.0);
    WriteIStreamDouble(s, 0.0);
    // One hole, then its height of 2.0, which the version 7 test reads back.
    WriteIStreamInt32(s, 1);
    WriteIStreamDouble(s, 2.0);
    WriteIStreamDouble(s, 5.0);
    WriteIStreamInt32(s, 0);
    WriteIStreamInt32(s, 0);
    WriteIStreamDouble(s, 100.0);
    WriteIStreamDouble(s, 10.0);
    // The width comes last, so that a caller can append the bytes that follow the box record.
    WriteIStreamDouble(s, width);
    return s.Data();
}

} // namespace

TEST_F(Box179LayoutTest, ChoicesOfANewPipe) {
    V->EndsLength = 30;
    // Heads 5.07 each: 19.86 m between them.
    const TCulvertSegments both = V->LayoutSections(2);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_NEAR(both[0].Length, 4.03, 1e-12);
    EXPECT_NEAR(both[1].Length, 3.02, 1e-12);
    // Each section counts with a joint of 0.03. The window runs from above 19.54 to 21.39: three
    // sections of each length cover 21.33 and fit, while four long and one short cover 19.29 and
    // do not.
    const double covered = both[0].Count * 4.06 + both[1].Count * 3.05;
    EXPECT_GT(covered, 0.03 + 19.86 - 0.35);
    EXPECT_LE(covered, 0.03 + 19.86 + 1.5);
    const TCulvertSegments only = V->LayoutSections(0);
    ASSERT_EQ(only.size(), 1u);
    EXPECT_NEAR(only[0].Length, 3.02, 1e-12);
    EXPECT_EQ(ErrorOf([&] { V->LayoutSections(3); }), "Данной раскладки не существует");
    // Two heads of 5.07 take 10.14, more than the whole 10, so nothing is left for sections.
    V->EndsLength = 10;
    EXPECT_EQ(ErrorOf([&] { V->LayoutSections(1); }), "Не возможно расчитать длину трубы");
}

TEST_F(Box179LayoutTest, TheChooserIsAskedItsPlainQuestion) {
    V->EndsLength = 30;
    Chooser.Answer = 1;
    // Layout -1 hands the choice to the chooser; its answer 1 means sections of 4.03 alone.
    const TCulvertSegments sections = V->LayoutSections(-1);
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_NEAR(sections[0].Length, 4.03, 1e-12);
    Chooser.Answer.reset();
    // A chooser without an answer gives an empty layout and no error.
    EXPECT_TRUE(V->LayoutSections(-1).empty());
    EXPECT_EQ(Chooser.Plain, 2);
    EXPECT_EQ(Chooser.Other, 0);
}

TEST_F(Box179LayoutTest, AReconstructionKeptUpToOneHeadHasNoSectionsThere) {
    V->SetIsReconstruction(true);
    V->Gradient = 5;
    // On the inlet side the kept 2 and a head of 5.07 make 7.07, past the end at 7. On the outlet
    // side 25 - 2 - 5.07 leaves 17.93 for sections.
    V->InletEnd = 7;
    V->LeftKept = 2;
    V->OutletEnd = 25;
    V->RightKept = 2;
    const TCulvertSegments sections = V->LayoutSections(2);
    // The inlet pair stays in the list with counts of zero, and its lengths are negative; the
    // outlet pair follows with positive ones.
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_NEAR(sections[0].Length, -4.03, 1e-12);
    EXPECT_NEAR(sections[1].Length, -3.02, 1e-12);
    EXPECT_EQ(sections[0].Count + sections[1].Count, 0);
    EXPECT_NEAR(sections[2].Length, 4.03, 1e-12);
    EXPECT_NEAR(sections[3].Length, 3.02, 1e-12);
    EXPECT_GT(sections[2].Count + sections[3].Count, 0);
}

TEST_F(Box179LayoutTest, RecordsOfBothWallTypesAgainstTheGoldenRecords) {
    V->ForceHole(2, 3.0, 2.0);
    V->ForceBasisType(5);
    V->ForceHeads(1, 0);
    V->ForcePitching(0, 1, 3, -1);
    V->SetGradient(5);
    V->ForceLaidOut({{3.02, 2, 0}, {4.03, 1, 0}});
    for (const bool monolithic : {false, true}) {
        SCOPED_TRACE(monolithic);
        // The knob sets the flag alone. SetMonolithic would clear the layout forced above, and the
        // record would lose its segments.
        V->ForceMonolithic(monolithic);
        const QByteArray record = Record(*V);
        // The box record, then one byte.
        V->PlainRecord = true;
        const QByteArray box = Record(*V);
        V->PlainRecord = false;
        EXPECT_EQ(record, box + char(monolithic ? 1 : 0));
        const QString name = QStringLiteral("box179-record-%1.bin")
                                 .arg(monolithic ? QStringLiteral("monolithic") : QStringLiteral("precast"));
        QFile file(QStringLiteral(VELTA_BOX179_FIXTURES "/") + name);
        // Without a golden file the test writes the present record and still fails, so a new
        // record never passes unseen.
        if (!file.open(QIODevice::ReadOnly)) {
            QFile out(QDir::currentPath() + QLatin1Char('/') + name);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(record);
            FAIL() << "no golden record; the present one is written to the working folder";
        }
        const QByteArray golden = file.readAll();
        EXPECT_EQ(record, golden);
        // The box record of version 10 ends in the width 3.0, the northern flag 0 and the wall byte.
        EXPECT_EQ(golden.left(5), testsupport::Hex("0a 00 00 00 00"));
        // The 13 bytes are the width as a little-endian double (8), the northern flag (4) and the
        // wall byte (1).
        EXPECT_EQ(golden.right(13), testsupport::Hex(monolithic ? "00 00 00 00 00 00 08 40 00 00 00 00 01"
                                                                : "00 00 00 00 00 00 08 40 00 00 00 00 00"));
        TKnob179Variant* loaded = Load(Guid, record);
        EXPECT_EQ(loaded->GetMonolithic(), monolithic);
        EXPECT_EQ(loaded->GetHoleWidth(), 3.0);
        // Saving the loaded variant again covers the fields that are not compared one by one.
        EXPECT_EQ(Record(*loaded), record);
    }
}

TEST_F(Box179LayoutTest, AVersion7RecordSkipsOneByteBeforeTheFlag) {
    // The byte passed over (9), then the wall byte.
    const QByteArray record = RecordOfVersion7(3.0) + char(9) + char(1);
    // Load's check of the end position proves that both trailing bytes were consumed.
    TKnob179Variant* loaded = Load(Guid, record);
    EXPECT_TRUE(loaded->GetMonolithic());
    EXPECT_EQ(loaded->GetHoleWidth(), 3.0);
    EXPECT_EQ(loaded->HoleHeight(), 2.0);
    EXPECT_EQ(loaded->GetName(), QStringLiteral("Старый"));
}

TEST_F(Box179LayoutTest, AnOlderGuidHasNoWallByteAndLoadsPrecastThroughTheCulvert) {
    // The variant alone: nothing read after the box record.
    V->ForceMonolithic(true);
    V->PlainRecord = true;
    const QByteArray plain = Record(*V);
    TKnob179Variant* loaded = Load(QUuid::fromString(u"{8A1B2751-88F6-4C02-A326-DBDBE0890350}"), plain);
    // The saved variant was monolithic, so precast here shows that the wall type is not carried
    // over.
    EXPECT_FALSE(loaded->GetMonolithic());

    // Through the culvert loader: road kind 1, height 2.0, precast walls.
    RegisterBox179CulvertConstructions();
    // Height 3.0 and road kind 0 differ from the 2.0 and 1 expected below, so those values can
    // only come from loading under the older GUID.
    V->ForceHole(1, 3.0, 3.0);
    V->ForceRoadKind(0);
    TMemoryIStream out;
    // PlainRecord is still set, so the saved culvert has no wall byte, as the older GUID requires.
    Culvert->SaveToStream(out);
    QByteArray bytes = out.Data();
    const QByteArray from = GuidToWindowsBytes(Guid);
    const qsizetype at = bytes.indexOf(from);
    ASSERT_GE(at, 0);
    // Both GUIDs take 16 bytes, so the swap shifts nothing behind them.
    bytes.replace(at, from.size(), GuidToWindowsBytes(QUuid::fromString(u"{8A1B2751-88F6-4C02-A326-DBDBE0890350}")));
    TCulvert* culvert = Culverts.AddCulvert();
    TMemoryIStream in(bytes);
    culvert->LoadFromStream(in);
    UnregisterBox179CulvertConstructions();
    auto* variant = dynamic_cast<TBoxCulvertVariant179_94*>(culvert->GetVariants().GetVariant(0));
    ASSERT_NE(variant, nullptr);
    EXPECT_FALSE(variant->GetMonolithic());
    EXPECT_EQ(variant->RoadKind(), 1);
    EXPECT_EQ(variant->HoleHeight(), 2.0);
    // The older GUID leads to the construction of the present one.
    EXPECT_EQ(variant->Construction()->GetClassGUID(), Guid);
}

TEST_F(Box179LayoutTest, TheWallTypeResetsTheLayoutEvenWhenUnchanged) {
    int32_t events = 0;
    V->OnCalcStateChange = [&events](TCulvertVariant*) { ++events; };
    EXPECT_FALSE(V->GetMonolithic());
    V->ForceLaidOut({{3.02, 2, 0}});
    // The value is already false, yet the setter clears the state and the segments and raises the
    // event once.
    V->SetMonolithic(false);
    EXPECT_EQ(V->CalcState(), 0);
    EXPECT_TRUE(V->Segments().empty());
    EXPECT_EQ(events, 1);
    V->SetMonolithic(true);
    EXPECT_TRUE(V->GetMonolithic());
}
