// The record of a reconstructing variant: the bytes it writes for a new culvert and for a
// reconstruction, the versions it reads, the record arrays inside it, and the older forms of culvert
// records before version 4 (sub-versions 1 to 5), each fixture written by hand from the layout.
#include "ProjectTestSupport.h"

#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "culverts_model/CulvertFixtures.h"
#include "orvicad/core/Array.h"
#include "qfc/CodePage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace projtest;
using testsupport::ErrorOf;

namespace {

// ErrorOf hands back the text of the thrown error, so the tests compare this message with the
// model's word for word; rewording it there breaks them.
const std::string Damaged = "Данные повреждены или имеют некорректный формат";

// A reconstructing variant whose sections the test sets.
class TRecordVariant : public TReconstructingCulvertVariant {
public:
    using TReconstructingCulvertVariant::TReconstructingCulvertVariant;
    // Puts the state at 1 because a record carries its section count and sections only while the
    // state is above 0. Writing FSegments directly keeps exactly the sections of the fixture, with
    // no layout calculated from the other fields.
    void SetSegments(const TCulvertSegments& segments) {
        SetCalcState(1);
        FSegments = segments;
    }
};

// An OEM text field of Width bytes, blank-padded.
QByteArray OemField(const QString& text, int width) {
    // Padding is counted in encoded bytes: the three letters of "ЗК2" in a 15-byte field are
    // followed by 12 blanks. Text longer than the width is not cut and would shift the fields
    // after it, so callers must stay within the width.
    QByteArray bytes = UnicodeToOem(text);
    bytes.append(QByteArray(width - bytes.size(), ' '));
    return bytes;
}

// A precast block record: mark, size text, 26 bytes of data, kind.
QByteArray BlockBytes(const QString& mark, const QString& size, int32_t kind) {
    // The parts add up to 15 + 20 + 26 + 4 = 65 bytes, the size that Fill copies into a head
    // block. The joint is not part of them; it follows as a separate double.
    TBytes b;
    b.Raw(OemField(mark, 15))
        .Raw(OemField(size, 20))
        .Raw(OemField(QStringLiteral("данные блока"), 26))
        .I32(kind);
    return b;
}

// The fields of a reconstruction written by hand.
struct TRecFields {
    // Holds more than this record stores: the channel, the gradient and the length additions do
    // not appear in Bytes, and Head writes the first two only for the oldest sub-versions.
    TVariantRecord Base;
    // The four coordinates differ, so a swapped side or a swapped X and Y shows up in the
    // comparisons.
    TCadPos Left{-12.5, 101.25};
    TCadPos Right{11.75, 100.5};
    // A table row is the 65-byte block, a 4-byte count (2) and an 8-byte joint (3.0), 77 bytes in
    // all. This is the record size that Tail writes in front of the rows.
    QByteArray LeftRow =
        TBytes().Raw(BlockBytes(QStringLiteral("ЗК2"), QStringLiteral("ЗК2x200"), 3)).I32(2).Dbl(3.0);
    QByteArray Wings[2] = {BlockBytes(QStringLiteral("КЛ1"), QStringLiteral("150x200"), 1),
                           BlockBytes(QStringLiteral("КП1"), QStringLiteral("150x200"), 1)};
    QByteArray Portals[2] = {BlockBytes(QStringLiteral("ПР1"), QStringLiteral("300x200"), 2),
                             BlockBytes(QStringLiteral("ПР2"), QStringLiteral("250"), 2)};
    // Fill reaches the same four values with a single call for the left portal, because that
    // setter turns on the left wing as well.
    uint8_t Flags[4] = {1, 0, 1, 0}; // left wing, right wing, left portal, right portal

    TRecFields() {
        // The road kind is 1 rather than the 0 that older versions load as, so a test can tell a
        // stored value from a default.
        Base.Segments = {{-2.0, 3, 0}, {2.0, 1, 7}};
        Base.RoadKind = 1;
    }

    // The tables and block records (as in the current record and sub-versions 2 to 5).
    TBytes& Tail(TBytes& b, int32_t tableRecSize = 77) const {
        // Each table is its record size, its row count and its rows: the left one has one row, the
        // right one none. A size of 65 cuts the row down to the bare block; a size of 78 only
        // raises the declared size, since left() cannot give more than the 77 bytes there are.
        b.I32(tableRecSize).I32(1).Raw(LeftRow.left(tableRecSize)).I32(77).I32(0);
        const QByteArray* blocks[] = {&Wings[0], &Wings[1], &Portals[0], &Portals[1]};
        // The joints come out as 3, 4, 5 and 6 in the order left wing, right wing, left portal,
        // right portal, and Fill must pass the same numbers.
        for (int i = 0; i < 4; ++i)
            b.Byte(Flags[i]).Raw(*blocks[i]).Dbl(3.0 + i);
        return b;
    }

    // Lays out the record in the order the variant writes it. The byte 1 after the version marks a
    // reconstruction; a new culvert has 0 there and its whole base record behind it. The version
    // argument changes only the number written and whether the road kind is present, so an
    // unsupported version still gets a complete body.
    QByteArray Bytes(int32_t version, int32_t tableRecSize = 77) const {
        TBytes b;
        b.I32(version).Byte(1).Wide(Base.Name).Wide(Base.Comments).I32(Base.CalcState);
        if (version >= 8)
            b.Byte(Base.RoadKind);
        b.I32(Base.BasisType);
        for (int32_t p : Base.Pitching)
            b.I32(p);
        b.Dbl(Base.FillHeight)
            .Dbl(Base.CamberCoef)
            .I32(Base.HoleCount)
            .Dbl(Base.HoleHeight)
            .Dbl(Base.PitWidth);
        b.I32(Base.InletHead).I32(Base.OutletHead);
        // The count itself is left out in state 0, not written as zero, so the ends then follow
        // the head types directly.
        if (Base.CalcState > 0) {
            b.I32(int32_t(Base.Segments.size()));
            for (const TCulvertSegment& s : Base.Segments)
                b.Dbl(s.Length).I32(s.Count).I32(s.Filler);
        }
        b.Dbl(Left.X).Dbl(Left.Y).Dbl(Right.X).Dbl(Right.Y);
        return Tail(b, tableRecSize);
    }
};

// The variant the fields describe, made through its setters.
void Fill(TRecordVariant& v, const TRecFields& f) {
    const TVariantRecord& b = f.Base;
    v.SetIsReconstruction(true);
    v.PutName(b.Name);
    v.PutComments(b.Comments);
    v.SetRoadKind(b.RoadKind);
    v.SetBasisType(b.BasisType);
    v.SetInSlopePitching(b.Pitching[0]);
    v.SetOutSlopePitching(b.Pitching[1]);
    v.SetInChannelPitching(b.Pitching[2]);
    v.SetOutChannelPitching(b.Pitching[3]);
    v.SetFillHeight(b.FillHeight);
    v.SetCamberCoef(b.CamberCoef);
    v.SetHoleCount(b.HoleCount);
    v.SetHoleHeight(b.HoleHeight);
    v.SetPitWidth(b.PitWidth);
    v.SetInletHeadType(b.InletHead);
    v.SetOutletHeadType(b.OutletHead);
    v.SetLeftExistingEnd(f.Left);
    v.SetRightExistingEnd(f.Right);
    v.GetLeftDismantledSections().Add(f.LeftRow.constData());
    auto block = [](const QByteArray& bytes, double joint) {
        TDismantledHeadBlock r;
        // Copies only the 65 bytes of the block; the joint has its own setter because the record
        // stores it after the block.
        std::memcpy(r.Bytes, bytes.constData(), 65);
        r.SetJoint(joint);
        return r;
    };
    v.SetLeftWingRecord(block(f.Wings[0], 3.0));
    v.SetRightWingRecord(block(f.Wings[1], 4.0));
    v.SetLeftPortalRecord(block(f.Portals[0], 5.0));
    v.SetRightPortalRecord(block(f.Portals[1], 6.0));
    v.SetDismantleLeftPortal(true); // and the left wing walls with it
    // Comes last because a change of the data can drop the state: adding a table row to a loaded
    // variant takes it from 1 to 0. SetSegments puts it back to 1, and without that no sections
    // would be saved.
    v.SetSegments(b.Segments);
}

// Reads from the first byte and lets exceptions through, so that ErrorOf can catch them in the
// calling test.
void Load(TCulvertVariant& v, const QByteArray& bytes) {
    TMemoryIStream stream(bytes);
    v.LoadFromStream(stream);
}

TEST(ReconstructionRecord, ANewCulvertWritesThePrefixAndTheWholeBaseRecord) {
    TReconstructingCulvertVariant v(nullptr);
    TCulvertVariant plain(nullptr);
    // Both variants get the same values, which makes the bytes of the plain one the expected
    // remainder of the other's record.
    for (TCulvertVariant* x : {static_cast<TCulvertVariant*>(&v), &plain}) {
        x->PutName(QStringLiteral("Новая"));
        x->SetGradient(4.5);
        x->SetHoleHeight(1.5);
    }
    // Ends and blocks of a new culvert are not stored.
    v.SetLeftExistingEnd({-3, 4});
    const QByteArray bytes = SavedBytes(v);
    EXPECT_EQ(bytes, TBytes().I32(9).Byte(0).Raw(SavedBytes(plain)).Data());
    // Offset 5 is the 4-byte version plus the mark byte; the nested base record begins there with
    // a version of its own.
    EXPECT_EQ(bytes.mid(5, 4), TBytes().I32(9).Data());

    TReconstructingCulvertVariant back(nullptr);
    // Starts from the opposite mode, so the check below passes only if the load itself clears it.
    back.SetIsReconstruction(true);
    Load(back, bytes);
    EXPECT_FALSE(back.IsReconstruction());
    EXPECT_EQ(back.Name(), QStringLiteral("Новая"));
    EXPECT_EQ(back.GetGradient(), 4.5);
    EXPECT_EQ(SavedBytes(back), bytes);
}

TEST(ReconstructionRecord, AReconstructionWritesItsOwnFields) {
    const TRecFields fields;
    TRecordVariant v(nullptr);
    Fill(v, fields);
    const QByteArray golden = fields.Bytes(9);
    // Fatal on a mismatch, since the loading checks below mean little if the fixture and the
    // writer disagree about the layout.
    ASSERT_EQ(SavedBytes(v), golden);

    // The loader stores straight into the fields: no notification, the state as stored.
    TRecordVariant back(nullptr);
    // The handlers are attached before the load, so a loader that went through the setters or left
    // the tables notifying would raise this count.
    int notified = 0;
    back.OnLeftDismantledSectionsChange = [&](TCulvertVariant*) { ++notified; };
    back.OnDismantleLeftWingChange = [&](TCulvertVariant*) { ++notified; };
    Load(back, golden);
    EXPECT_EQ(notified, 0);
    EXPECT_TRUE(back.IsReconstruction());
    EXPECT_EQ(back.CalcState(), 1);
    EXPECT_EQ(back.RoadKind(), 1);
    EXPECT_EQ(back.Segments().size(), 2u);
    EXPECT_EQ(back.GetLeftExistingEnd(), fields.Left);
    EXPECT_EQ(back.GetRightExistingEnd(), fields.Right);
    EXPECT_TRUE(back.GetDismantleLeftWing());
    EXPECT_FALSE(back.GetDismantleRightWing());
    EXPECT_TRUE(back.GetDismantleLeftPortal());
    EXPECT_EQ(back.GetRightPortalRecord().Joint(), 6.0);
    EXPECT_EQ(PrecastBlockMark(back.GetLeftWingRecord().Bytes), QStringLiteral("КЛ1"));
    ASSERT_EQ(back.GetLeftDismantledSections().RowCount(), 1);
    EXPECT_EQ(back.GetRightDismantledSections().RowCount(), 0);
    EXPECT_EQ(SavedBytes(back), golden);
    // The tables notify again after the load.
    back.GetLeftDismantledSections().Add(fields.LeftRow.constData());
    // One added row gives one notification and takes the state from 1 to 0: the sections of the
    // loaded layout no longer count as calculated.
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(back.CalcState(), 0);
}

TEST(ReconstructionRecord, WithoutLayoutNoSectionCountIsWritten) {
    TRecFields fields;
    fields.Base.CalcState = 0;
    TRecordVariant v(nullptr);
    Fill(v, fields);
    // Fill ends by setting state 1 along with the sections, so it has to be taken back here. The
    // variant still holds sections, yet none may appear in the bytes.
    v.SetCalcState(0);
    EXPECT_EQ(SavedBytes(v), fields.Bytes(9));
}

TEST(ReconstructionRecord, VersionSevenHasNoRoadKind) {
    TRecFields fields;
    TRecordVariant v(nullptr);
    // Set to 1 beforehand, so that the 0 after loading shows the field is reset when the record
    // lacks it, not merely left alone.
    v.SetRoadKind(1);
    Load(v, fields.Bytes(7));
    EXPECT_EQ(v.RoadKind(), 0);
    fields.Base.RoadKind = 0;
    // Saving does not keep the old version: the record comes back as version 9 with a road kind of
    // 0 written out.
    EXPECT_EQ(SavedBytes(v), fields.Bytes(9));
}

TEST(ReconstructionRecord, DamagedRecordsAreRefused) {
    const TRecFields fields;
    // The body is complete in each case, so the refusal rests on the version number alone.
    for (const int32_t version : {5, 10, -1}) {
        TRecordVariant v(nullptr);
        EXPECT_EQ(ErrorOf([&] { Load(v, fields.Bytes(version)); }), Damaged) << version;
    }
    // A table of longer records than the variant's.
    TRecordVariant v(nullptr);
    // The size of 78 exceeds the 77 bytes of a row, and the error is the one about the record
    // structure of the array, not the general message for damaged data.
    EXPECT_EQ(ErrorOf([&] { Load(v, TRecFields().Bytes(9, 78)); }),
              "Неподдерживаемая версия структуры записи загружаемого массива");
    // The variant's tables still notify after a failed load.
    int notified = 0;
    // Loading silences the tables, so a load that ends in an exception has to turn notification on
    // again; otherwise later edits of this variant would go unnoticed.
    v.OnRightDismantledSectionsChange = [&](TCulvertVariant*) { ++notified; };
    v.GetRightDismantledSections().Add(fields.LeftRow.constData());
    EXPECT_EQ(notified, 1);
    // Counts the bytes left cannot hold, and every cut of the record.
    const QByteArray golden = fields.Bytes(9);
    // Finds the left table by its record size 77 and row count 1. The row count is the second
    // number of the pair, hence the offset of 4 in the copy below.
    const qsizetype countAt = golden.indexOf(TBytes().I32(77).I32(1).Data());
    ASSERT_GT(countAt, 0);
    QByteArray huge = golden;
    std::memcpy(huge.data() + countAt + 4, TBytes().I32(0x7FFFFFFF).Data().constData(), 4);
    TRecordVariant h(nullptr);
    // Only the presence of an error is checked here, as the message may come from the array or
    // from the stream.
    EXPECT_NE(ErrorOf([&] { Load(h, huge); }), "<no exception>");
    // Cuts fall at 0, 7, 14 and so on; the full length is never among them, because the loop stops
    // before the size.
    for (qsizetype cut = 0; cut < golden.size(); cut += 7) {
        TRecordVariant c(nullptr);
        EXPECT_NE(ErrorOf([&] { Load(c, golden.left(cut)); }), "<no exception>") << cut;
    }
}

TEST(ReconstructionRecord, ShorterTableRecordsAreWidenedWithZeros) {
    const TRecFields fields;
    TRecordVariant v(nullptr);
    // Rows of 65 bytes end after the block, so the 12 bytes of count and joint are missing from
    // the file and must read as 0 and 0.0. Only the left table is shortened; the right one keeps
    // size 77 with no rows.
    Load(v, fields.Bytes(9, 65));
    TArray& table = v.GetLeftDismantledSections();
    ASSERT_EQ(table.RowCount(), 1);
    TDismantledSection row;
    table.GetRecord(0, row.Bytes);
    EXPECT_EQ(QByteArray(row.Bytes, 65), fields.LeftRow.left(65));
    EXPECT_EQ(row.Count(), 0);
    EXPECT_EQ(row.Joint(), 0);
}

// ------------------------------------------------------------------------------- older records

class LegacyReconstruction : public ::testing::Test {
protected:
    // Members are built in this order, and each of the next three needs the one before it. The
    // variant belongs to a real culvert because the sub-versions before 5 take the existing ends
    // from that culvert's ground points.
    culverttest::TTestProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TReconstructingCulvertVariant* V = Culvert->GetVariants().AddVariantOf<TReconstructingCulvertVariant>();
    TRecFields Fields;

    // The data before the ends: foundation, pitching, sizes, heads, channel and gradient, sections.
    TBytes Head(int32_t subVersion) const {
        const TVariantRecord& b = Fields.Base;
        TBytes t;
        t.I32(b.BasisType);
        if (subVersion >= 4) {
            for (int32_t p : b.Pitching)
                t.I32(p);
        } else {
            // Before sub-version 4 a single pitching is stored, and the loader spreads it over all
            // four places.
            t.I32(b.Pitching[2]);
        }
        t.Dbl(b.FillHeight).Dbl(b.CamberCoef).I32(b.HoleCount).Dbl(b.HoleHeight).Dbl(b.PitWidth);
        t.I32(b.InletHead).I32(b.OutletHead);
        if (subVersion < 3)
            t.Dbl(b.Channel);
        if (subVersion == 1)
            t.Dbl(b.Gradient);
        // Unlike in the current record, the count is written whatever the state is, because the
        // state reaches the loader as an argument.
        t.I32(int32_t(b.Segments.size()));
        for (const TCulvertSegment& s : b.Segments)
            t.Dbl(s.Length).I32(s.Count).I32(s.Filler);
        return t;
    }

    // Loads and says how many bytes were left.
    qsizetype LoadLegacy(const QByteArray& bytes, int32_t subVersion) {
        TMemoryIStream stream(bytes);
        V->LoadLegacyReconstructionRecord(stream, subVersion, QStringLiteral("Старый"), QStringLiteral("к"),
                                          1);
        return qsizetype(IStreamRemaining(stream));
    }
};

TEST_F(LegacyReconstruction, SubVersionOneIsTheCompactForm) {
    // The compact form has no block records, just counts, flags and lengths, so the loader must
    // make up the marks, sizes and joints itself.
    TBytes b = Head(1);
    b.I32(0).Dbl(7.5);   // left: no sections, the length is still there
    b.I32(2).Dbl(1.5);   // right: two sections of 1.5 m
    b.Byte(1).Dbl(1.25); // left wing
    b.Byte(2).Dbl(0.5);  // right wing: only 1 means dismantled
    b.Byte(0).Dbl(2.0);  // left portal
    b.Byte(1).Dbl(0.3);  // right portal
    // Two more flag and length pairs close the form. They must be read too, or the count of
    // remaining bytes would not be 0.
    b.Byte(1).Dbl(9).Byte(0).Dbl(8);
    EXPECT_EQ(LoadLegacy(b, 1), 0);

    EXPECT_TRUE(V->IsReconstruction());
    EXPECT_EQ(V->Name(), QStringLiteral("Старый"));
    EXPECT_EQ(V->CalcState(), 1);
    EXPECT_EQ(V->Channel(), Fields.Base.Channel);
    EXPECT_EQ(V->Gradient(), Fields.Base.Gradient);
    EXPECT_EQ(V->InSlopePitching(), Fields.Base.Pitching[2]);
    EXPECT_EQ(V->OutChannelPitching(), Fields.Base.Pitching[2]);
    EXPECT_EQ(V->GetLeftDismantledSections().RowCount(), 0);
    ASSERT_EQ(V->GetRightDismantledSections().RowCount(), 1);
    TDismantledSection row;
    V->GetRightDismantledSections().GetRecord(0, row.Bytes);
    // The two sections become one row with count 2. The length of 1.5 m turns into the size text
    // "150" in centimetres, the mark is a placeholder, the 26 data bytes are zero, the kind is 3
    // and the joint 3.0.
    TBytes expected;
    expected.Raw(OemField(QStringLiteral("неизвестный"), 15))
        .Raw(OemField(QStringLiteral("150"), 20))
        .Zeros(26);
    expected.I32(3).I32(2).Dbl(3.0);
    EXPECT_EQ(QByteArray(row.Bytes, 77), expected.Data());

    EXPECT_TRUE(V->GetDismantleLeftWing());
    EXPECT_FALSE(V->GetDismantleRightWing());
    EXPECT_FALSE(V->GetDismantleLeftPortal());
    EXPECT_TRUE(V->GetDismantleRightPortal());
    const TDismantledHeadBlock wing = V->GetLeftWingRecord();
    EXPECT_EQ(PrecastBlockMark(wing.Bytes), QStringLiteral("неизвестный"));
    EXPECT_EQ(PrecastBlockSizeText(wing.Bytes), QStringLiteral("125"));
    EXPECT_EQ(wing.Joint(), 3.0);
    EXPECT_EQ(PrecastBlockSizeText(V->GetRightPortalRecord().Bytes), QStringLiteral("30"));
    // 0.33 is the stored 0.30 m plus a joint of 3 cm.
    EXPECT_NEAR(V->GetRightPortalBlockLength(), 0.33, 1e-12);
}

TEST_F(LegacyReconstruction, SubVersionsBeforeFiveTakeTheEndsFromTheGroundPointsCoded91) {
    // Of the three points coded 91 the outer two, at -9 and 8, become the ends. The middle one and
    // the uncoded points at -30 and 30 must be ignored.
    Culvert->ClearEgSection();
    Culvert->AddEgSectionPoint(-30, 102, 0);
    Culvert->AddEgSectionPoint(-9, 100.4, 91);
    Culvert->AddEgSectionPoint(0, 100.2, 91);
    Culvert->AddEgSectionPoint(8, 100.1, 91);
    Culvert->AddEgSectionPoint(30, 102, 0);
    // Head is followed directly by the tables, with no ends between them as in sub-version 5.
    TBytes b = Head(4);
    Fields.Tail(b);
    EXPECT_EQ(LoadLegacy(b, 4), 0);
    EXPECT_EQ(V->GetLeftExistingEnd(), (TCadPos{-9, 100.4}));
    EXPECT_EQ(V->GetRightExistingEnd(), (TCadPos{8, 100.1}));
    EXPECT_EQ(V->OutSlopePitching(), Fields.Base.Pitching[1]);
    EXPECT_EQ(V->GetLeftDismantledSections().RowCount(), 1);
    EXPECT_TRUE(V->GetDismantleLeftPortal());

    // One such point gives both ends; none leaves them as they were.
    for (const bool one : {true, false}) {
        Culvert->ClearEgSection();
        Culvert->AddEgSectionPoint(-30, 102, 0);
        if (one)
            Culvert->AddEgSectionPoint(-2, 99.5, 91);
        Culvert->AddEgSectionPoint(30, 102, 0);
        // Recognisable ends are set before each load, so the case without coded points can show
        // that they survive it.
        V->SetLeftExistingEnd({-1, 1});
        V->SetRightExistingEnd({1, 1});
        TBytes c = Head(3);
        Fields.Tail(c);
        EXPECT_EQ(LoadLegacy(c, 3), 0);
        EXPECT_EQ(V->GetLeftExistingEnd(), one ? (TCadPos{-2, 99.5}) : (TCadPos{-1, 1}));
        EXPECT_EQ(V->GetRightExistingEnd(), one ? (TCadPos{-2, 99.5}) : (TCadPos{1, 1}));
    }
}

TEST_F(LegacyReconstruction, SubVersionFiveStoresTheEnds) {
    TBytes b = Head(5);
    b.Dbl(Fields.Left.X).Dbl(Fields.Left.Y).Dbl(Fields.Right.X).Dbl(Fields.Right.Y);
    Fields.Tail(b);
    EXPECT_EQ(LoadLegacy(b, 5), 0);
    EXPECT_EQ(V->GetLeftExistingEnd(), Fields.Left);
    EXPECT_EQ(V->GetRightExistingEnd(), Fields.Right);
    EXPECT_EQ(V->Channel(), 0); // not stored from sub-version 3 on
    // Saved again it is the current record of the same data.
    TRecordVariant v(nullptr);
    Fill(v, Fields);
    v.PutName(QStringLiteral("Старый"));
    v.PutComments(QStringLiteral("к"));
    // The old form has no road kind and loads as 0, while Fill has set 1.
    v.SetRoadKind(0);
    // Repeated after the last setters so that the state is surely 1 and the sections are saved, as
    // they are for the loaded variant.
    v.SetSegments(Fields.Base.Segments);
    EXPECT_EQ(SavedBytes(*V), SavedBytes(v));
}

TEST_F(LegacyReconstruction, SubVersionsOutsideOneToFiveAreDamaged) {
    for (const int32_t subVersion : {6, 0, -3}) {
        // The bytes are a proper start of a sub-version 5 record, which leaves the number itself
        // as the reason for the refusal.
        TBytes b = Head(5);
        EXPECT_EQ(ErrorOf([&] { LoadLegacy(b, subVersion); }), Damaged) << subVersion;
    }
}

} // namespace
