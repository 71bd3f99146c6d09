// The box variant's hole width, northern flag and binding, and its stored form: the record of version 10
// against a committed golden record, and the older versions 8 and 6.
#include "BoxFixture.h"

#include "qfc/QfcStreamUtils.h"
#include "qfc/Stream.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <limits>

using namespace boxtest;
using testsupport::ErrorOf;

namespace {

class BoxVariantTest : public BoxFixture {
protected:
    int32_t SizeEvents = 0;
    int32_t CalcEvents = 0;
    void Listen() {
        V->OnHoleHeightChange = [this](TCulvertVariant*) { ++SizeEvents; };
        V->OnCalcStateChange = [this](TCulvertVariant*) { ++CalcEvents; };
    }
    QByteArray Record(TCulvertVariant& v) {
        TMemoryIStream s;
        v.SaveToStream(s);
        return s.Data();
    }
    TTestBoxVariant* NewVariant() {
        return static_cast<TTestBoxVariant*>(Construction().CreateVariant(Culvert->GetVariants()));
    }
};

// A box record as version Version wrote it (no reconstruction): base fields of a one-hole variant of
// height Height, then the width from version 7 and the flag from version 10, then Tail.
QByteArray RecordOfVersion(int32_t version, double height, double width, int32_t flag, int32_t tail) {
    TMemoryIStream s;
    WriteIStreamInt32(s, version);
    WriteIStreamByte(s, 0);
    WriteIStreamInt32(s, version);
    WriteIStreamWideString(s, QStringLiteral("Старый"));
    WriteIStreamWideString(s, QString());
    WriteIStreamInt32(s, 0);
    if (version >= 8)
        WriteIStreamByte(s, 0);
    WriteIStreamInt32(s, 0);
    for (int i = 0; i < 4; ++i)
        WriteIStreamInt32(s, -1);
    WriteIStreamDouble(s, 5.0);
    WriteIStreamDouble(s, 0.0);
    WriteIStreamInt32(s, 1);
    WriteIStreamDouble(s, height);
    WriteIStreamDouble(s, 5.0);
    WriteIStreamInt32(s, 0);
    WriteIStreamInt32(s, 0);
    WriteIStreamDouble(s, 100.0);
    WriteIStreamDouble(s, 10.0);
    if (version >= 9) {
        WriteIStreamDouble(s, 0.0);
        WriteIStreamDouble(s, 0.0);
    }
    if (version >= 7)
        WriteIStreamDouble(s, width);
    if (version >= 10)
        WriteIStreamInt32(s, flag);
    WriteIStreamInt32(s, tail);
    return s.Data();
}

const QString GoldenFile = QStringLiteral(VELTA_BOX_FIXTURES "/box-record-v10.bin");

} // namespace

TEST_F(BoxVariantTest, HoleWidthChangesOnlyBeyondAMillimetreAndKeepsTheSections) {
    V->ForceLaidOut({{3.02, 2, 0}});
    Listen();
    V->SetHoleWidth(2.0005);
    EXPECT_EQ(V->GetHoleWidth(), 2.0);
    EXPECT_EQ(V->CalcState(), 1);
    EXPECT_EQ(SizeEvents, 0);

    V->SetHoleWidth(2.5);
    EXPECT_EQ(V->GetHoleWidth(), 2.5);
    EXPECT_EQ(V->CalcState(), 0);
    EXPECT_EQ(V->Segments().size(), 1u);
    EXPECT_EQ(SizeEvents, 1);
    EXPECT_EQ(CalcEvents, 0);
}

TEST_F(BoxVariantTest, NorthernFlagResetsTheLayoutOnce) {
    V->ForceLaidOut({{3.02, 2, 0}});
    Listen();
    V->SetSevereClimate(true);
    EXPECT_TRUE(V->SevereClimate());
    EXPECT_EQ(V->CalcState(), 0);
    EXPECT_TRUE(V->Segments().empty());
    V->SetSevereClimate(true);
    EXPECT_EQ(CalcEvents, 1);
}

TEST_F(BoxVariantTest, EffectiveHeightOfARaisedInlet) {
    for (auto [head, expected] : {std::pair{1, 2.5}, std::pair{0, 2.0}, std::pair{-1, 2.0}}) {
        V->ForceHeads(head, 0);
        EXPECT_EQ(V->GetEffectiveHoleHeight(), expected) << head;
    }
    EXPECT_EQ(V->GetInletHeadDimension(), V->GetWallThickness());
}

TEST_F(BoxVariantTest, BindingAsksWithTheNorthernFlagAndTakesAnOfferedHeight) {
    Construction().Heights = {1.5, 2.5};
    Construction().Kinds.clear();
    V->ForceBasisType(1);
    V->SetSevereClimate(true);
    V->SetConstruction(&Construction());
    EXPECT_EQ(Construction().Kinds.front(), 1);
    EXPECT_EQ(V->BasisType(), 1);
    EXPECT_EQ(V->HoleHeight(), 2.5);
    // A foundation type the construction does not offer becomes the last one offered.
    Construction().BasisTypes = {BasisTypeToStr(3)};
    V->SetConstruction(&Construction());
    EXPECT_EQ(V->BasisType(), 3);
    // No height on offer keeps the height.
    Construction().Heights.clear();
    V->SetConstruction(&Construction());
    EXPECT_EQ(V->HoleHeight(), 2.5);
}

TEST_F(BoxVariantTest, RecordOfVersion10RoundTripsTheGoldenRecord) {
    V->ForceHole(2, 2.5, 2.0);
    V->ForceBasisType(3);
    V->ForceHeads(1, 0);
    V->ForcePitching(0, 1, 3, -1);
    V->SetGradient(5);
    V->SetSevereClimate(true);
    V->ForceLaidOut({{3.02, 2, 0}, {4.03, 1, 0}});
    const QByteArray record = Record(*V);

    QFile file(GoldenFile);
    if (!file.open(QIODevice::ReadOnly)) {
        QFile out(QDir::currentPath() + QStringLiteral("/box-record-v10.bin"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(record);
        FAIL() << "no golden record; the present one is written to the working folder";
    }
    const QByteArray golden = file.readAll();
    EXPECT_EQ(record, golden);
    // The reconstruction record of version 10, then the width and the flag.
    EXPECT_EQ(golden.left(5), testsupport::Hex("0a 00 00 00 00"));
    EXPECT_EQ(golden.right(12), testsupport::Hex("00 00 00 00 00 00 04 40 01 00 00 00"));

    TTestBoxVariant* loaded = NewVariant();
    TMemoryIStream in(golden);
    loaded->LoadFromStream(in);
    EXPECT_EQ(loaded->GetHoleWidth(), 2.5);
    EXPECT_EQ(loaded->HoleHeight(), 2.0);
    EXPECT_TRUE(loaded->SevereClimate());
    EXPECT_EQ(loaded->CalcState(), 1);
    EXPECT_EQ(Record(*loaded), golden);
}

TEST_F(BoxVariantTest, RecordOfVersion8HasAWidthAndNoFlag) {
    TTestBoxVariant* v = NewVariant();
    v->SetSevereClimate(true);
    TMemoryIStream in(RecordOfVersion(8, 2.0, 3.0, 0, 0x7777));
    v->LoadFromStream(in);
    EXPECT_EQ(v->GetHoleWidth(), 3.0);
    EXPECT_EQ(v->HoleHeight(), 2.0);
    EXPECT_FALSE(v->SevereClimate());
    // A derived type's next field follows the width at once.
    EXPECT_EQ(ReadIStreamInt32(in), 0x7777);
}

TEST_F(BoxVariantTest, RecordOfVersion6TakesItsSizeAsTheWidth) {
    Construction().Heights = {1.5, 2.0};
    TTestBoxVariant* v = NewVariant();
    TMemoryIStream in(RecordOfVersion(6, 2.5, 0, 0, 0x7777));
    v->LoadFromStream(in);
    EXPECT_EQ(v->GetHoleWidth(), 2.5);
    EXPECT_EQ(v->HoleHeight(), 1.5);
    EXPECT_EQ(ReadIStreamInt32(in), 0x7777);

    // A width the construction offers no height for keeps the stored height.
    Construction().Heights.clear();
    TTestBoxVariant* kept = NewVariant();
    TMemoryIStream again(RecordOfVersion(6, 2.5, 0, 0, 0));
    kept->LoadFromStream(again);
    EXPECT_EQ(kept->GetHoleWidth(), 2.5);
    EXPECT_EQ(kept->HoleHeight(), 2.5);
}

// A stored hole width that is not a number, infinite, zero or negative is damaged data, refused on load
// with the model's message; the variant keeps its width.
TEST_F(BoxVariantTest, AStoredWidthThatIsNoPositiveNumberIsRefused) {
    for (double width : {std::nan(""), std::numeric_limits<double>::infinity(), 0.0, -2.0}) {
        SCOPED_TRACE(width);
        TTestBoxVariant* v = NewVariant();
        v->SetHoleWidth(2.5);
        TMemoryIStream in(RecordOfVersion(10, 2.0, width, 0, 0));
        EXPECT_EQ(ErrorOf([&] { v->LoadFromStream(in); }), "Данные повреждены или имеют некорректный формат");
        EXPECT_EQ(v->GetHoleWidth(), 2.5);
    }
    // The smallest positive width loads.
    TTestBoxVariant* v = NewVariant();
    TMemoryIStream in(RecordOfVersion(10, 2.0, 1e-3, 0, 0));
    v->LoadFromStream(in);
    EXPECT_EQ(v->GetHoleWidth(), 1e-3);
}

TEST_F(BoxVariantTest, RecordOfVersion11IsRefused) {
    TTestBoxVariant* v = NewVariant();
    TMemoryIStream in(RecordOfVersion(11, 2.0, 3.0, 1, 0));
    EXPECT_EQ(ErrorOf([&] { v->LoadFromStream(in); }), "Данные повреждены или имеют некорректный формат");
    // A record cut short in its tail is refused too.
    QByteArray cut = RecordOfVersion(10, 2.0, 3.0, 1, 0);
    cut.chop(6);
    TMemoryIStream short_(cut);
    EXPECT_NE(ErrorOf([&] { NewVariant()->LoadFromStream(short_); }), "<no exception>");
}
