// The general corrugated variant: layout into links through the family's chooser, end parts, the bevel
// cut, its getters and its record.
#include "GeneralFixture.h"
#include "culverts/model/CulvertsFamilyDialogs.h"
#include "qfc/QfcStreamUtils.h"
#include "qvtap/VeltaTestSupport.h"
#include "qfc/Stream.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <tuple>

#include <QDir>
#include <cmath>

using namespace gofferedtest;
using testsupport::ErrorOf;

namespace {

// Answers the sheet-width question with Answer and counts the questions.
class TSheetChooser : public ICulvertLayoutChooser {
public:
    std::optional<int32_t> Answer;
    int32_t Asked = 0;
    TCulvertLayoutQuestion Last;
    std::optional<int32_t> ChooseLayout(const TCulvertLayoutQuestion& question) override {
        ++Asked;
        Last = question;
        return Answer;
    }
};

class GeneralVariantTest : public VeltaEnvironment {
protected:
    std::unique_ptr<TGofferedRoundCulvertConstruction> General = TGofferedRoundCulvertConstruction::CreateGeneral();
    std::unique_ptr<TGofferedRoundCulvertConstruction> S185 = TGofferedRoundCulvertConstruction::Create185();
    TSheetChooser Chooser;
    ICulvertLayoutChooser* Former = nullptr;

    void SetUp() override {
        VeltaEnvironment::SetUp();
        // A family application whose "Hats" folder is the source tree's.
        Create(QDir(qEnvironmentVariable("VELTA_SOURCE_DIR")).filePath(QStringLiteral("data/bin/velta-culvert")));
        FillGeneralLibrary(*General);
        FillGeneralLibrary(*S185);
        Former = SetCulvertLayoutChooser(TGofferedRoundCulvertVariant::LayoutFamily, &Chooser);
    }
    void TearDown() override {
        SetCulvertLayoutChooser(TGofferedRoundCulvertVariant::LayoutFamily, Former);
        VeltaEnvironment::TearDown();
    }

    // A variant of one pipe of D with both ends of Type and 20 m between the pipe's ends.
    std::unique_ptr<TTestGeneralVariant> Variant(TGofferedRoundCulvertConstruction& c, double d = 2.0,
                                                 int32_t type = 0, int32_t holes = 1) {
        auto v = std::make_unique<TTestGeneralVariant>(nullptr);
        v->SetConstruction(&c);
        v->Force(holes, d);
        v->ForceEnds(type, type);
        v->EndsLength = 20.0;
        return v;
    }
};

// The general record of version 9 (or 10 with the kind, road kind and lengthenings) as the file holds it.
struct TRecord {
    int32_t Version = 9;
    int32_t CalcState = 0;
    double Cushion = 0.45;
    uint8_t Bolts = 1;
    uint8_t Northern = 0;
    int32_t RoadKind = 0;
    double AddLeft = 0, AddRight = 0;
    double Fill = 6.0, Diameter = 2.0, Gradient = 15.0;
    QByteArray Bytes() const {
        TMemoryIStream s;
        WriteIStreamInt32(s, Version);
        WriteIStreamWideString(s, QStringLiteral("В1"));
        WriteIStreamWideString(s, QString());
        WriteIStreamInt32(s, CalcState);
        WriteIStreamInt32(s, 0);
        WriteIStreamInt32(s, 0);
        WriteIStreamInt32(s, 1);
        WriteIStreamInt32(s, 2);
        WriteIStreamInt32(s, -1);
        WriteIStreamDouble(s, Fill);
        WriteIStreamDouble(s, 80.0);
        WriteIStreamInt32(s, 1);
        WriteIStreamDouble(s, Diameter);
        WriteIStreamDouble(s, 5.0);
        WriteIStreamInt32(s, 1);
        WriteIStreamInt32(s, 3);
        WriteIStreamDouble(s, 100.0);
        WriteIStreamDouble(s, Gradient);
        if (Version > 3)
            WriteIStreamDouble(s, Cushion);
        if (CalcState > 0) {
            WriteIStreamInt32(s, 1);
            WriteIStreamDouble(s, 0.91);
            WriteIStreamInt32(s, 21);
            WriteIStreamInt32(s, 0);
        }
        if (Version >= 5)
            WriteIStreamByte(s, Bolts);
        if (Version >= 10) {
            WriteIStreamByte(s, Northern);
            WriteIStreamInt32(s, RoadKind);
            WriteIStreamDouble(s, AddLeft);
            WriteIStreamDouble(s, AddRight);
        }
        return s.Data();
    }
};

} // namespace

TEST_F(GeneralVariantTest, Layout) {
    struct Case {
        const char* What;
        bool Is185;
        int32_t Mode;
        std::optional<int32_t> Answer;
        int32_t Inlet, Outlet;
        double Ends;
        double Length;
        int32_t Count; // -1: no layout
        int32_t Asked;
    };
    const Case cases[] = {
        {"asked: 910 mm", false, -1, 0, 0, 0, 20.0, 0.91, 21, 1},
        {"asked: 1170 mm", false, -1, 1, 0, 0, 20.0, 1.17, 16, 1},
        {"given", false, 0, std::nullopt, 0, 0, 20.0, 0.91, 21, 0},
        {"cancelled", false, -1, std::nullopt, 0, 0, 20.0, 0, -1, 1},
        {"nothing picked", false, -1, -1, 0, 0, 20.0, 0, -1, 1},
        {"kind 185 is not asked", true, -1, 0, 0, 0, 20.0, 1.05, 18, 0},
        {"two bevelled ends: the pipe's links odd", false, 0, std::nullopt, 1, 1, 20.0, 0.91, 19, 0},
        {"one bevelled end: no correction", false, 0, std::nullopt, 1, 0, 20.5, 0.91, 20, 0},
        {"no room: no middle links", false, 0, std::nullopt, 0, 0, 1.0, 0.91, 0, 0},
        {"no room between bevelled ends: odd", false, 0, std::nullopt, 1, 3, 1.0, 0.91, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        auto v = Variant(c.Is185 ? *S185 : *General);
        v->ForceEnds(c.Inlet, c.Outlet);
        v->EndsLength = c.Ends;
        Chooser.Answer = c.Answer;
        Chooser.Asked = 0;
        const TCulvertSegments sections = v->LayoutSections(c.Mode);
        EXPECT_EQ(Chooser.Asked, c.Asked);
        if (c.Count < 0) {
            EXPECT_TRUE(sections.empty());
            continue;
        }
        ASSERT_EQ(sections.size(), 1u);
        EXPECT_EQ(sections[0].Length, c.Length);
        EXPECT_EQ(sections[0].Count, c.Count);
    }
    EXPECT_EQ(Chooser.Last.Family, QStringLiteral("corrugated"));
    EXPECT_EQ(Chooser.Last.Construction, General->GetClassGUID());

    // End parts: a vertical end one link and the wall offset; a bevelled end its links per pipe.
    auto v = Variant(*General);
    EXPECT_DOUBLE_EQ(v->GetEndPartLength(0, 0.91), 0.9425);
    EXPECT_DOUBLE_EQ(v->GetEndPartLength(1, 0.91), 2.7625);
    auto two = Variant(*General, 2.0, 1, 2);
    EXPECT_DOUBLE_EQ(two->GetEndPartLength(3, 1.17), 1.17 * 6 / 2 + 0.0325);
    auto v185 = Variant(*S185);
    EXPECT_DOUBLE_EQ(v185->GetInletHeadLength(), 1.095);
    // A diameter outside the list, a pipe count without a row.
    v->Force(1, 2.2);
    EXPECT_EQ(ErrorOf([&] { v->GetEndPartLength(1, 0.91); }), "Неверно задан размер отверстия: 2.20");
    v->Force(3, 2.0);
    TLibraryRow row;
    EXPECT_EQ(ErrorOf([&] { v->FindEndRecord(1, row, 0.91); }), "Запись не найдена");

    // Through the variant's calculation step: a cancel keeps the layout it had.
    v->Force(1, 2.0);
    v->ForceSegments({{0.91, 5, 0}}, 1);
    Chooser.Answer = std::nullopt;
    EXPECT_FALSE(v->ApportionLength());
    ASSERT_EQ(v->Segments().size(), 1u);
    EXPECT_EQ(v->Segments()[0].Count, 5);
    Chooser.Answer = 1;
    EXPECT_TRUE(v->ApportionLength());
    EXPECT_EQ(v->Segments()[0].Length, 1.17);
}

TEST_F(GeneralVariantTest, HeadsAndGetters) {
    auto v = Variant(*General);
    // φ = π/6 - 2·asin(0.16/2) + 2·asin((0.16 - 0.16)/2) before any layout (0.91 m links).
    EXPECT_NEAR(v->GetBevelCutLength(0), 0.71096, 5e-6);
    EXPECT_EQ(v->GetBevelStartOffset(), 0.16);
    EXPECT_EQ(v->GetBevelEndOffset(), 1.015);
    v->ForceSegments({{1.17, 10, 0}}, 1);
    EXPECT_EQ(v->GetBevelStartOffset(), 0.36);
    EXPECT_EQ(v->GetBevelEndOffset(), 1.205);
    EXPECT_EQ(v->GetInletEndSizeAt(0.3), 2.0);
    v->ForceEnds(1, 0);
    EXPECT_DOUBLE_EQ(v->GetInletEndSizeAt(0.3), v->GetBevelCutLength(0.3));
    EXPECT_EQ(v->GetOutletEndSizeAt(0.3), 2.0);
    auto v185 = Variant(*S185);
    EXPECT_EQ(v185->GetBevelStartOffset(), 0.14);
    EXPECT_EQ(v185->GetPlanSeamChord(), 0.1);
    EXPECT_EQ(v185->GetCorrugationDepth(), 50.0);
    EXPECT_EQ(v->GetCorrugationRadius(), 39.3);

    // Head row fields.
    v = Variant(*General);
    EXPECT_EQ(v->GetHeadBlockCount(), 2);
    EXPECT_EQ(v->GetPipeAxisSpacing(), 2.5);
    EXPECT_EQ(v->GetHeadRecordValue(), 0.4);
    EXPECT_EQ(v->GetHeadHeight(), 0.68);
    EXPECT_EQ(v->GetHeadOuterWidth(), 0.76);
    EXPECT_DOUBLE_EQ(v->GetBackfillHeight(), 0.84 + 0.92);
    EXPECT_EQ(v->GetHeadWidth(), 1.0);
    EXPECT_EQ(v->GetHeadPitBottomWidth(2), 1.52);
    EXPECT_EQ(v->GetHeadPitBottomWidth(1), 1.44);
    EXPECT_EQ(v->GetInletFootingLength(), 1.44);
    v->ForceEnds(0, 3);
    EXPECT_EQ(v->GetOutletFootingLength(), 1.52);
    double w, a, b, c, d;
    int32_t n;
    v->GetLongSectionHeadParams(w, a, b, c, d);
    EXPECT_EQ(std::vector<double>({w, a, b, c, d}), std::vector<double>({0.9, 1.08, 1.16, 1.24, 1.32}));
    v->GetFacadeParams(n, a, b, c, d);
    EXPECT_EQ(n, 2);
    EXPECT_DOUBLE_EQ(c, 1.08 - 1.16);
    v185->GetPlanHeadParams(n, a, b, w);
    EXPECT_EQ(std::vector<double>({a, b, w}), std::vector<double>({1.0, 1.24, 1.1}));
    // Wall thickness from the 0.91 m middle-part row, foundation depth with the cushion.
    v->SetCushionThickness(0.3);
    EXPECT_DOUBLE_EQ(v->GetWallThickness(), 0.0025);
    EXPECT_DOUBLE_EQ(v->GetFoundationDepth(), 0.3025);
    // The cushion width: the album's, or the pipe group's when the cushion is thicker than the album's.
    auto two = Variant(*General, 2.0, 0, 2);
    EXPECT_EQ(two->GetCushionWidth(), 3.0);
    two->SetCushionThickness(0.61);
    EXPECT_DOUBLE_EQ(two->GetCushionBottomWidth(), 2 * 2.0 + 2.5);
    EXPECT_EQ(two->GetAlbumCushionThickness(), 0.6);
    EXPECT_EQ(two->GetAlbumCushionWidth(), 3.0);
    // A pipe count without a head row.
    auto three = Variant(*General, 2.0, 0, 3);
    EXPECT_EQ(ErrorOf([&] { three->GetFoundationDepth(); }), "Неверно заданы данные");

    // The axis shift follows the bevelled end and the gradient's sign.
    struct Shift {
        double Gradient;
        int32_t Inlet, Outlet;
        double Value;
    };
    for (const Shift& s : {Shift{5, 0, 1, 0.15}, Shift{-5, 0, 1, -0.15}, Shift{5, 1, 0, -0.15},
                           Shift{5, 1, 3, 0}, Shift{0, 0, 1, 0}}) {
        v->ForceGradient(s.Gradient);
        v->ForceEnds(s.Inlet, s.Outlet);
        EXPECT_DOUBLE_EQ(v->GetAxisShift(), s.Value) << s.Gradient << " " << s.Inlet << " " << s.Outlet;
    }
    // Large pipes: their own default table and the cushion as the frost foundation depth.
    auto big = Variant(*General, 4.5, 5);
    big->SetCushionThickness(0.7);
    EXPECT_TRUE(big->GetDefaultTableTemplate().endsWith(QStringLiteral("/PapePathwayDefaultTable.htf")));
    EXPECT_EQ(big->GetFrostFoundationDepth(0, 2.0), 0.7);
    auto four = Variant(*General, 4.0);
    EXPECT_TRUE(four->GetDefaultTableTemplate().endsWith(QStringLiteral("/CulvertDefaultTable.htf")));
    EXPECT_EQ(four->GetFrostFoundationDepth(0, 2.0), 2.25);
    EXPECT_TRUE(v->GetWorksQuantitiesTemplate().endsWith(QStringLiteral("/GofferedRoundCulvertEffort.htf")));
    EXPECT_TRUE(v185->GetWorksQuantitiesTemplate().endsWith(QStringLiteral("/GofferedRoundCulvert185Effort.htf")));
}

TEST_F(GeneralVariantTest, Record) {
    // Ordinary conditions on a road without lengthenings: version 9 as older programs read it.
    auto v = Variant(*General);
    TMemoryIStream in(TRecord().Bytes());
    v->LoadFromStream(in);
    EXPECT_EQ(v->Name(), QStringLiteral("В1"));
    EXPECT_EQ(v->OutChannelPitching(), -1);
    EXPECT_EQ(v->CushionThickness(), 0.45);
    EXPECT_TRUE(v->GetSphericalBolts());
    EXPECT_EQ(v->Gradient(), 15.0);
    TMemoryIStream out;
    v->SaveToStream(out, 3);
    EXPECT_EQ(out.Data().toHex(), TRecord().Bytes().toHex());

    // With the sections, and in version 10 with a northern railway variant's lengthenings.
    TRecord extended;
    extended.Version = 10;
    extended.CalcState = 1;
    extended.Northern = 1;
    extended.RoadKind = 1;
    extended.AddLeft = 1.5;
    extended.AddRight = 0.25;
    TMemoryIStream in10(extended.Bytes());
    v->LoadFromStream(in10);
    EXPECT_TRUE(v->GetNorthern());
    EXPECT_EQ(v->RoadKind(), 1);
    EXPECT_EQ(v->LengthAddLeft(), 1.5);
    ASSERT_EQ(v->Segments().size(), 1u);
    EXPECT_EQ(v->Segments()[0].Count, 21);
    TMemoryIStream out10;
    v->SaveToStream(out10);
    EXPECT_EQ(out10.Data().toHex(), extended.Bytes().toHex());

    // Version 3 takes the album cushion and has no bolts; version 4 has no bolts.
    TRecord old;
    old.Version = 3;
    TMemoryIStream in3(old.Bytes() + QByteArray("\x5A\xA5\x5A\xA5", 4));
    v->LoadFromStream(in3);
    EXPECT_EQ(v->CushionThickness(), 0.5);
    EXPECT_FALSE(v->GetSphericalBolts());
    EXPECT_FALSE(v->GetNorthern());
    EXPECT_EQ(v->RoadKind(), 0);
    EXPECT_EQ(ReadIStreamInt32(in3), int32_t(0xA55AA55A));

    // Versions outside 3..10, a cut record and a section count beyond the bytes: refused, the variant kept.
    for (int32_t version : {2, 11}) {
        TRecord bad;
        bad.Version = version;
        TMemoryIStream damaged(bad.Bytes());
        EXPECT_EQ(ErrorOf([&] { v->LoadFromStream(damaged); }), "Данные повреждены или имеют некорректный формат");
    }
    // Values the base record refuses: a diameter that is no number, a fill of 1e9 m, an infinite
    // gradient, a cushion that is no number.
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    for (const auto& [fill, diameter, gradient, cushion] :
         {std::tuple{6.0, nan, 15.0, 0.45}, std::tuple{1e9, 2.0, 15.0, 0.45}, std::tuple{6.0, 2.0, inf, 0.45},
          std::tuple{6.0, 2.0, 15.0, nan}}) {
        TRecord bad;
        bad.Fill = fill;
        bad.Diameter = diameter;
        bad.Gradient = gradient;
        bad.Cushion = cushion;
        TMemoryIStream damaged(bad.Bytes());
        EXPECT_EQ(ErrorOf([&] { v->LoadFromStream(damaged); }), "Данные повреждены или имеют некорректный формат");
    }
    EXPECT_EQ(v->HoleHeight(), 2.0);
    TRecord sections;
    sections.CalcState = 1;
    QByteArray bytes = sections.Bytes();
    TMemoryIStream cut(bytes.left(bytes.size() - 1));
    EXPECT_THROW(v->LoadFromStream(cut), std::exception);
    QByteArray huge = bytes;
    qToLittleEndian<int32_t>(1000000, huge.data() + huge.size() - 1 - 16 - 4);
    TMemoryIStream many(huge);
    EXPECT_THROW(v->LoadFromStream(many), std::exception);
    EXPECT_EQ(v->CushionThickness(), 0.5);
    EXPECT_EQ(v->CalcState(), 0);

    // Another variant class binds no general construction.
    TTestGofferedConstruction other;
    EXPECT_EQ(ErrorOf([&] { v->SetConstruction(&other); }), "Неверно задан объект");
    EXPECT_EQ(v->Construction(), General.get());
}
