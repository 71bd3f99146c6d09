// The reconstruction layer of a variant: the values derived from the existing pipe, the setters and
// their notifications, the input checks and the specification of the dismantled blocks.
#include "CulvertFixtures.h"

#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "culverts/testfamily/TestFamily.h"
#include "orvicad/core/Array.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

using testsupport::ErrorOf;

namespace {

// The family's reconstructing variant with the new pipe's lengths at each end chosen by the test.
class TRecVariant : public TTestReconstructingVariant {
public:
    using TTestReconstructingVariant::TTestReconstructingVariant;
    std::optional<double> InletLength, OutletLength;
    double GetInletLength() override {
        return InletLength ? *InletLength : TTestReconstructingVariant::GetInletLength();
    }
    double GetOutletLength() override {
        return OutletLength ? *OutletLength : TTestReconstructingVariant::GetOutletLength();
    }
    // Laid-out sections as the test gives them.
    void SetSegments(const TCulvertSegments& segments) {
        SetCalcState(1);
        FSegments = segments;
    }
};

TDismantledHeadBlock HeadBlock(const QString& mark, const QString& size, double joint = 3.0,
                               int32_t kind = 2) {
    TDismantledHeadBlock block;
    SetPrecastBlockMark(block.Bytes, mark);
    SetPrecastBlockSizeText(block.Bytes, size);
    SetPrecastBlockKind(block.Bytes, kind);
    block.SetJoint(joint);
    return block;
}

void AddSection(TArray& table, const QString& mark, const QString& size, int32_t count, double joint = 3.0) {
    TDismantledSection row;
    SetPrecastBlockMark(row.Bytes, mark);
    SetPrecastBlockSizeText(row.Bytes, size);
    SetPrecastBlockKind(row.Bytes, 3);
    row.SetCount(count);
    row.SetJoint(joint);
    table.Add(row.Bytes);
}

// The lines of the reconstruction's own checks.
QStringList ReconstructionLines(TCulvertVariant& v) {
    QStringList lines;
    v.CheckErrors(lines);
    QStringList own;
    for (const QString& line : lines)
        if (line.startsWith(QStringLiteral("Ошибка начальных данных: ")))
            own.append(line.mid(25));
    return own;
}

class ReconstructingVariant : public ::testing::Test {
protected:
    void SetUp() override { ResetCulvertPrecisions(); }
    void TearDown() override { ResetCulvertPrecisions(); }

    TRecVariant V{nullptr};

    // A reconstruction with the given existing ends.
    void Ends(double lx, double ly, double rx, double ry) {
        V.SetIsReconstruction(true);
        V.SetLeftExistingEnd({lx, ly});
        V.SetRightExistingEnd({rx, ry});
    }
};

TEST_F(ReconstructingVariant, GradientChannelAndExistingLengthsFollowTheEnds) {
    Ends(-10, 100.2, 10, 100.0);
    EXPECT_NEAR(V.GetGradient(), -10, 1e-9);
    EXPECT_NEAR(V.GetChannel(), 100.1, 1e-9);
    EXPECT_NEAR(V.GetLeftExistingLength(), std::sqrt(100.01), 1e-9);
    EXPECT_NEAR(V.GetRightExistingLength(), std::sqrt(100.01), 1e-9);
    EXPECT_NEAR(V.GetExistingLength(), 2 * std::sqrt(100.01), 1e-9);

    // Rounded to the grade precision when the project rounds grades.
    Ends(-1, 0, 1, 0.02469);
    EXPECT_NEAR(V.GetGradient(), 12.345, 1e-9);
    CulvertPrecisions().RoundGrades = true;
    CulvertPrecisions().GradePrec = 1;
    EXPECT_DOUBLE_EQ(V.GetGradient(), 12.3);

    // Ends at one X: no gradient, the channel is the left end's level.
    Ends(3, 101.5, 3.000005, 99);
    EXPECT_EQ(V.GetGradient(), 0);
    EXPECT_EQ(V.GetChannel(), 101.5);
}

TEST_F(ReconstructingVariant, AGradientBeyondRoundingStaysAsComputed) {
    // Ends read from a file may give a gradient the grade rounding cannot take; asking for it must not
    // fail.
    CulvertPrecisions().RoundGrades = true;
    CulvertPrecisions().GradePrec = 2;
    Ends(-1, 1e306, 1, 0); // no finite number
    EXPECT_TRUE(std::isinf(V.GetGradient()));
    Ends(-1, 1e17, 1, 0); // finite, but beyond the rounding's integer at two decimals
    EXPECT_EQ(V.GetGradient(), -1e17 * 1000 / 2);
    Ends(-1, std::nan(""), 1, 0);
    EXPECT_TRUE(std::isnan(V.GetGradient()));
    // A precision beyond that of a double leaves the gradient as it is.
    Ends(-1, 0.0246, 1, 0);
    CulvertPrecisions().GradePrec = 1000000000;
    EXPECT_DOUBLE_EQ(V.GetGradient(), -12.3);
    // Within range the rounding applies.
    CulvertPrecisions().GradePrec = 0;
    EXPECT_EQ(V.GetGradient(), -12);
}

TEST_F(ReconstructingVariant, ANewCulvertAnswersAsTheBase) {
    V.SetLeftExistingEnd({-10, 100.2});
    V.SetRightExistingEnd({10, 100.0});
    V.SetGradient(7.5);
    EXPECT_EQ(V.GetGradient(), 7.5);
    EXPECT_EQ(V.GetChannel(), 0);
    V.TCulvertVariant::SetHoleHeight(1.5);
    EXPECT_DOUBLE_EQ(V.GetTotalLength(), V.TCulvertVariant::GetTotalLength());
    EXPECT_DOUBLE_EQ(V.GetSectionsLength(), V.TCulvertVariant::GetSectionsLength());
    EXPECT_DOUBLE_EQ(V.GetInletEndOffset(), V.TCulvertVariant::GetInletEndOffset());
    // The design status is that of a reconstruction whatever the flag.
    EXPECT_EQ(V.GetDesignStatus(), CULVERT_DS_RECONSTRUCTING);
    V.SetIsReconstruction(true);
    EXPECT_EQ(V.GetDesignStatus(), CULVERT_DS_RECONSTRUCTING);
}

TEST_F(ReconstructingVariant, GradientAndChannelCannotBeSetOnAReconstruction) {
    Ends(-10, 100.2, 10, 100.0);
    V.SetCalcState(1);
    EXPECT_EQ(ErrorOf([&] { V.SetGradient(5); }), "Для реконструкции уклон задавать нельзя");
    EXPECT_EQ(ErrorOf([&] { V.PutChannel(99); }), "Для реконструкции отметку русла задавать нельзя");
    EXPECT_EQ(V.Gradient(), 0);
    EXPECT_EQ(V.Channel(), 0);
    EXPECT_EQ(V.CalcState(), 1);
}

TEST_F(ReconstructingVariant, BlockLengthsParseTheSizeText) {
    const struct {
        const char* Size;
        double Joint;
        double Length;
    } cases[] = {
        {"ПР1x200", 3, 2.03}, {"200", 3, 2.03}, {"ПР1 Х 150", 2, 1.52}, {"", 3, 0},
        {"абв", 3, 0},        {"x", 3, 0},      {"0.000005", 3, 0},
    };
    for (const auto& c : cases) {
        const QString size = QString::fromUtf8(c.Size);
        V.SetLeftPortalRecord(HeadBlock(QStringLiteral("ПР1"), size, c.Joint));
        V.SetRightWingRecord(HeadBlock(QStringLiteral("КЛ1"), size, c.Joint, 1));
        EXPECT_NEAR(V.GetLeftPortalBlockLength(), c.Length, 1e-12) << c.Size;
        EXPECT_NEAR(V.GetRightWingBlockLength(), c.Length, 1e-12) << c.Size;
    }
    // Section rows: (size + joint) / 100 each whatever their count; a size that is no number adds 0, an
    // empty one its joint.
    AddSection(V.GetLeftDismantledSections(), QStringLiteral("ЗК2"), QStringLiteral("ЗК2x200"), 5);
    AddSection(V.GetLeftDismantledSections(), QStringLiteral("ЗК1"), QStringLiteral("100"), 1, 2);
    AddSection(V.GetLeftDismantledSections(), QStringLiteral("ЗК?"), QStringLiteral("абв"), 1);
    AddSection(V.GetLeftDismantledSections(), QStringLiteral("ЗК?"), QString(), 1);
    EXPECT_NEAR(V.GetLeftDismantledSectionsLength(), 2.03 + 1.02 + 0.03, 1e-12);
    EXPECT_EQ(V.GetRightDismantledSectionsLength(), 0);
    // A size text of letters only is no input error by itself.
    V.SetIsReconstruction(true);
    V.SetLeftExistingEnd({-20, 100});
    V.SetRightExistingEnd({20, 100});
    EXPECT_FALSE(ReconstructionLines(V).join('|').contains(QStringLiteral("оголовок")));
}

TEST_F(ReconstructingVariant, DismantlingAPortalDismantlesItsWingWalls) {
    V.SetDismantleLeftPortal(true);
    EXPECT_TRUE(V.GetDismantleLeftWing());
    V.SetDismantleLeftPortal(false);
    EXPECT_TRUE(V.GetDismantleLeftWing());
    EXPECT_FALSE(V.GetDismantleLeftPortal());
    V.SetDismantleRightPortal(true);
    EXPECT_TRUE(V.GetDismantleRightWing());
    EXPECT_FALSE(V.GetDismantleLeftPortal());
}

TEST_F(ReconstructingVariant, SettersFireTheirNotificationAndResetOnlyWhatTheyShould) {
    QStringList log;
    const std::pair<TCulvertVariant::TNotifyEvent TReconstructingCulvertVariant::*, const char*> events[] = {
        {&TReconstructingCulvertVariant::OnLeftDismantledSectionsChange, "LeftSections"},
        {&TReconstructingCulvertVariant::OnRightDismantledSectionsChange, "RightSections"},
        {&TReconstructingCulvertVariant::OnDismantleLeftWingChange, "LeftWing"},
        {&TReconstructingCulvertVariant::OnDismantleRightWingChange, "RightWing"},
        {&TReconstructingCulvertVariant::OnDismantleLeftPortalChange, "LeftPortal"},
        {&TReconstructingCulvertVariant::OnDismantleRightPortalChange, "RightPortal"},
        {&TReconstructingCulvertVariant::OnLeftWingRecordChange, "LeftWingRecord"},
        {&TReconstructingCulvertVariant::OnRightWingRecordChange, "RightWingRecord"},
        {&TReconstructingCulvertVariant::OnLeftPortalRecordChange, "LeftPortalRecord"},
        {&TReconstructingCulvertVariant::OnRightPortalRecordChange, "RightPortalRecord"},
        {&TReconstructingCulvertVariant::OnLeftExistingEndChange, "LeftEnd"},
        {&TReconstructingCulvertVariant::OnRightExistingEndChange, "RightEnd"},
    };
    for (const auto& [event, name] : events)
        V.*event = [&log, name = QString::fromLatin1(name)](TCulvertVariant* sender) {
            EXPECT_NE(sender, nullptr);
            log.append(name);
        };
    TArray rows(TReconstructingCulvertVariant::SectionRecSize, nullptr);
    AddSection(rows, QStringLiteral("ЗК1"), QStringLiteral("100"), 2);
    const TDismantledHeadBlock block = HeadBlock(QStringLiteral("ПР1"), QStringLiteral("300"));

    const struct {
        const char* Name;
        std::function<void()> Change;
        const char* Log;
        bool Resets;
    } cases[] = {
        {"flag", [&] { V.SetIsReconstruction(true); }, "", false},
        {"left end",
         [&] {
             V.SetLeftExistingEnd({-5, 100});
         },
         "LeftEnd", false},
        {"right end",
         [&] {
             V.SetRightExistingEnd({5, 100});
         },
         "RightEnd", false},
        {"left wing record", [&] { V.SetLeftWingRecord(block); }, "LeftWingRecord", false},
        {"right wing record", [&] { V.SetRightWingRecord(block); }, "RightWingRecord", false},
        {"left portal record", [&] { V.SetLeftPortalRecord(block); }, "LeftPortalRecord", false},
        {"right portal record", [&] { V.SetRightPortalRecord(block); }, "RightPortalRecord", false},
        {"unchanged wing", [&] { V.SetDismantleLeftWing(false); }, "", false},
        {"left wing", [&] { V.SetDismantleLeftWing(true); }, "LeftWing", true},
        {"right wing", [&] { V.SetDismantleRightWing(true); }, "RightWing", true},
        {"left portal (wing already set)", [&] { V.SetDismantleLeftPortal(true); }, "LeftPortal", true},
        {"right portal", [&] { V.SetDismantleRightPortal(false); }, "", false},
        // The copy changes the table (its own notification), then the setter notifies again.
        {"left table", [&] { V.SetLeftDismantledSections(rows); }, "LeftSections,LeftSections", true},
        {"right table", [&] { V.SetRightDismantledSections(rows); }, "RightSections,RightSections", true},
        {"a row of the right table", [&] { V.GetRightDismantledSections().Delete(0); }, "RightSections",
         true},
    };
    for (const auto& c : cases) {
        V.SetCalcState(1);
        log.clear();
        c.Change();
        EXPECT_EQ(log.join(','), QString::fromLatin1(c.Log)) << c.Name;
        EXPECT_EQ(V.CalcState(), c.Resets ? 0 : 1) << c.Name;
    }
    EXPECT_EQ(V.GetLeftDismantledSections().RowCount(), 1);
    EXPECT_EQ(std::memcmp(V.GetRightWingRecord().Bytes, block.Bytes, sizeof block.Bytes), 0);
}

TEST_F(ReconstructingVariant, TheKeptPartEndsWhereTheRebuiltPortalAndSectionsEnd) {
    // g = 10 per mille: s = 0.01, k = sqrt(1.0001).
    Ends(-10, 99.9, 10, 100.1);
    const double s = 0.01;
    const double k = std::sqrt(1.0001);
    AddSection(V.GetLeftDismantledSections(), QStringLiteral("ЗК2"), QStringLiteral("200"), 2);
    AddSection(V.GetRightDismantledSections(), QStringLiteral("ЗК1"), QStringLiteral("100"), 1);

    // No portal blocks: both portals count as rebuilt, the sections alone move the kept ends.
    TCadPos left = V.GetLeftKeptEnd();
    EXPECT_NEAR(left.X, -10 + 2.03 / k, 1e-12);
    EXPECT_NEAR(left.Y, 99.9 + 2.03 * s / k, 1e-12);
    TCadPos right = V.GetRightKeptEnd();
    EXPECT_NEAR(right.X, 10 - 1.03 / k, 1e-12);
    EXPECT_NEAR(right.Y, 100.1 - 1.03 * s / k, 1e-12);
    EXPECT_NEAR(V.GetLeftKeptLength(), std::sqrt(1.0001) * 10 - 2.03, 1e-9);
    EXPECT_NEAR(V.GetRightKeptLength(), std::sqrt(1.0001) * 10 - 1.03, 1e-9);
    EXPECT_NEAR(V.GetKeptLength(), std::sqrt(1.0001) * 20 - 3.06, 1e-9);

    // A kept left portal keeps the whole existing end, whatever sections are listed.
    V.SetLeftPortalRecord(HeadBlock(QStringLiteral("ПР1"), QStringLiteral("150")));
    EXPECT_EQ(V.GetLeftKeptEnd(), (TCadPos{-10, 99.9}));
    // A dismantled one adds its block to the sections; the wing walls never move the kept end.
    V.SetDismantleLeftPortal(true);
    V.SetLeftWingRecord(HeadBlock(QStringLiteral("КЛ1"), QStringLiteral("500"), 3, 1));
    left = V.GetLeftKeptEnd();
    EXPECT_NEAR(left.X, -10 + (1.53 + 2.03) / k, 1e-12);

    // A kept end beyond the axis gives a negative kept length on its side.
    TArray rows(TReconstructingCulvertVariant::SectionRecSize, nullptr);
    AddSection(rows, QStringLiteral("ЗК"), QStringLiteral("1200"), 1, 0);
    V.SetRightDismantledSections(rows);
    right = V.GetRightKeptEnd();
    EXPECT_LT(right.X, 0);
    EXPECT_NEAR(V.GetRightKeptLength(), -(12 - std::sqrt(1.0001) * 10), 1e-9);
}

TEST_F(ReconstructingVariant, EndOffsetsAddTheNewSectionsAndTheHeadOfEachSide) {
    // g = -10 per mille: the left end is the inlet.
    Ends(-10, 100.1, 10, 99.9);
    const double keptLeft = std::sqrt(1.0001) * 10 - 2.03;
    AddSection(V.GetLeftDismantledSections(), QStringLiteral("ЗК2"), QStringLiteral("200"), 1);
    // The right portal stays.
    V.SetRightPortalRecord(HeadBlock(QStringLiteral("ПР1"), QStringLiteral("150")));
    // Items of negative length belong to the left end, positive to the right, 0 to neither.
    const TCulvertSegments sections = {{-2.0, 2, 0}, {-1.0, 1, 0}, {3.0, 1, 0}, {0.0, 4, 0}};
    V.SetSegments(sections);
    ASSERT_EQ(V.Segments().size(), 4u);

    const double joint = 0.03;
    const double left = keptLeft + (joint + 2.0) * 2 + (joint + 1.0) + 1.6; // inlet head length
    const double right = std::sqrt(1.0001) * 10 + (joint + 3.0) + 0.45;     // outlet head setback
    EXPECT_NEAR(V.GetInletEndOffset(), left, 1e-9);
    EXPECT_NEAR(V.GetOutletEndOffset(), right, 1e-9);
    EXPECT_NEAR(V.GetTotalLength(), left + right, 1e-9);
    // The base's sections (absolute lengths, joints between them), the kept part and one joint.
    const double base = (2.03 * 2 + 1.03 + 3.03 + 0.03 * 4) - 0.03;
    EXPECT_NEAR(V.GetSectionsLength(), base + keptLeft + std::sqrt(1.0001) * 10 + joint, 1e-9);

    // With g > 0 the heads follow the sides' roles: the left end is the outlet.
    Ends(-10, 99.9, 10, 100.1);
    EXPECT_NEAR(V.GetInletEndOffset(), left - 1.6 + 1.7, 1e-9);
    EXPECT_NEAR(V.GetOutletEndOffset(), right - 0.45 + 0.35, 1e-9);
}

TEST_F(ReconstructingVariant, ChecksAskForWhatMustBeDismantled) {
    const TDismantledHeadBlock portal = HeadBlock(QStringLiteral("ПР1"), QStringLiteral("150"));
    const TDismantledHeadBlock wing = HeadBlock(QStringLiteral("КЛ1"), QStringLiteral("100"), 3, 1);
    const QString leftWing = QStringLiteral("Необходимо разобрать открылок слева");
    const QString leftPortal = QStringLiteral("Необходимо разобрать оголовок слева");
    const struct {
        const char* Name;
        bool Portal;      // an existing left portal block
        bool Sections;    // sections listed on the left
        double NewLength; // the new pipe's length on the left
        bool DismantleWing;
        QStringList Lines;
    } cases[] = {
        {"wing without portal", false, false, 5, false, {leftWing}},
        {"wing dismantled", false, false, 5, true, {}},
        {"kept portal reaching beyond the new pipe", true, false, 5, false, {}},
        {"kept portal with sections listed", true, true, 5, false, {leftWing, leftPortal}},
        {"kept portal inside the new pipe", true, false, 11, false, {leftWing, leftPortal}},
        {"kept portal inside, wing dismantled", true, false, 11, true, {leftPortal}},
    };
    for (const auto& c : cases) {
        TRecVariant v(nullptr);
        v.SetIsReconstruction(true);
        v.SetLeftExistingEnd({-10, 100});
        v.SetRightExistingEnd({10, 100});
        v.InletLength = c.NewLength;
        v.OutletLength = 5;
        v.SetLeftWingRecord(wing);
        v.SetDismantleLeftWing(c.DismantleWing);
        if (c.Portal)
            v.SetLeftPortalRecord(portal);
        if (c.Sections)
            AddSection(v.GetLeftDismantledSections(), QStringLiteral("ЗК1"), QStringLiteral("100"), 1);
        EXPECT_EQ(ReconstructionLines(v), c.Lines) << c.Name;
    }
    // The right side alike.
    TRecVariant v(nullptr);
    v.SetIsReconstruction(true);
    v.SetLeftExistingEnd({-10, 100});
    v.SetRightExistingEnd({10, 100});
    v.InletLength = 5;
    v.OutletLength = 11;
    v.SetRightWingRecord(wing);
    v.SetRightPortalRecord(portal);
    EXPECT_EQ(ReconstructionLines(v), (QStringList{QStringLiteral("Необходимо разобрать открылок справа"),
                                                   QStringLiteral("Необходимо разобрать оголовок справа")}));
    // A new culvert is not checked for it.
    v.SetIsReconstruction(false);
    EXPECT_TRUE(ReconstructionLines(v).isEmpty());
}

TEST_F(ReconstructingVariant, ChecksOfTheEndsLengthsAndSizeTexts) {
    V.InletLength = 1;
    V.OutletLength = 1;
    // Ends in the wrong order, or closer than the distance precision.
    for (const double rx : {-12.0, -10.0, -9.9995}) {
        Ends(-10, 100, rx, 100);
        EXPECT_TRUE(ReconstructionLines(V).contains(
            QStringLiteral("Неверно заданы координаты начала и конца существующей трубы")))
            << rx;
    }
    Ends(-10, 100, -9.998, 100);
    EXPECT_TRUE(ReconstructionLines(V).isEmpty());

    // Dismantled parts that add up to exactly the existing length are too long.
    const QString tooLong =
        QStringLiteral("Длина существующей длины меньше чем суммарная длина оголовков и разбираемых звеньев");
    Ends(-10, 100, 10, 100);
    AddSection(V.GetLeftDismantledSections(), QStringLiteral("ЗК"), QStringLiteral("1000"), 1, 0);
    V.SetRightPortalRecord(HeadBlock(QStringLiteral("ПР"), QStringLiteral("999.9"), 0));
    V.SetDismantleRightPortal(true);
    EXPECT_FALSE(ReconstructionLines(V).contains(tooLong));
    V.SetRightPortalRecord(HeadBlock(QStringLiteral("ПР"), QStringLiteral("1000"), 0));
    EXPECT_TRUE(ReconstructionLines(V).contains(tooLong));

    // The first bad size text of each table, by its row number.
    TArray rows(TReconstructingCulvertVariant::SectionRecSize, nullptr);
    AddSection(rows, QStringLiteral("ЗК1"), QStringLiteral("100"), 1);
    AddSection(rows, QStringLiteral("ЗК1"), QStringLiteral("x"), 1);
    AddSection(rows, QStringLiteral("ЗК1"), QStringLiteral("абв"), 1);
    V.SetLeftDismantledSections(rows);
    rows.Delete(0);
    V.SetRightDismantledSections(rows);
    V.SetRightPortalRecord(TDismantledHeadBlock());
    const QStringList lines = ReconstructionLines(V);
    EXPECT_EQ(
        lines,
        (QStringList{
            QStringLiteral("Неверно задан размер блока в таблице демонтажа звеньев трубы с лева (строка 2)"),
            QStringLiteral("Неверно задан размер блока в таблице демонтажа звеньев трубы с права (строка 1)"),
        }));
}

TEST_F(ReconstructingVariant, ChecksFollowTheBaseLines) {
    Ends(10, 100, -10, 100);
    V.InletLength = 1;
    V.OutletLength = 1;
    QStringList lines;
    const int32_t count = V.CheckErrors(lines);
    ASSERT_EQ(count, lines.size());
    QStringList base;
    const int32_t baseCount = V.TCulvertVariant::CheckErrors(base);
    ASSERT_GT(baseCount, 0);
    EXPECT_EQ(lines.mid(0, baseCount), base);
    EXPECT_EQ(lines.mid(baseCount),
              QStringList{QStringLiteral("Ошибка начальных данных: Неверно заданы координаты начала и конца "
                                         "существующей трубы")});
}

// --------------------------------------------------------------------------------- specification

TBlockSpecRow SpecRow(const QString& mark, int32_t count) {
    TBlockSpecRow row;
    SetPrecastBlockMark(row.Bytes + 4, mark);
    row.SetCount(count);
    return row;
}

QStringList SpecRows(const TArray& list) {
    QStringList rows;
    std::vector<char> bytes(static_cast<size_t>(list.RecSize()));
    for (int32_t i = 0; i < list.RowCount(); ++i) {
        list.GetRecord(i, bytes.data());
        TBlockSpecRow row;
        std::memcpy(row.Bytes, bytes.data(), sizeof row.Bytes);
        rows.append(QStringLiteral("%1:%2:%3")
                        .arg(CharFieldToStr(reinterpret_cast<const uint8_t*>(bytes.data()), 4), row.Mark())
                        .arg(row.Count()));
    }
    return rows;
}

TEST_F(ReconstructingVariant, AddDismantledBlockKeepsOneRowPerMarkInRussianOrder) {
    TArray list(80, nullptr);
    for (const auto& [mark, count] : std::initializer_list<std::pair<const char*, int32_t>>{
             {"ЗК2", 1}, {"ЗК1", 2}, {"ПР1", 1}, {"зк1", 3}, {"Б1", 1}, {"ЯБ", 0}, {"ЯБ", -2}, {"ёж", 1}})
        V.AddDismantledBlock(list, SpecRow(QString::fromUtf8(mark), count));
    // Ё sorts with Е in the Russian order (between Б and З), not after Я as its code would have it.
    EXPECT_EQ(SpecRows(list), (QStringList{":Б1:1", ":ёж:1", ":ЗК1:5", ":ЗК2:1", ":ПР1:1"}))
        << SpecRows(list).join(' ').toStdString();
    TArray narrow(72, nullptr);
    EXPECT_THROW(V.AddDismantledBlock(narrow, SpecRow(QStringLiteral("ЗК1"), 1)), EAssertionFailed);
}

TEST_F(ReconstructingVariant, FillDismantledBlocksMergesSectionsAndAppendsHeadBlocks) {
    V.SetIsReconstruction(true);
    V.TCulvertVariant::SetHoleCount(2);
    ASSERT_EQ(V.HoleCount(), 2);
    AddSection(V.GetLeftDismantledSections(), QStringLiteral("ЗК2"), QStringLiteral("200"), 3);
    AddSection(V.GetLeftDismantledSections(), QStringLiteral("ЗК1"), QStringLiteral("100"), 1);
    AddSection(V.GetRightDismantledSections(), QStringLiteral("зк2"), QStringLiteral("200"), 1);
    V.SetLeftWingRecord(HeadBlock(QStringLiteral("КЛ1"), QStringLiteral("150"), 3, 1));
    V.SetRightWingRecord(HeadBlock(QStringLiteral("КЛ1"), QStringLiteral("150"), 3, 1));
    V.SetLeftPortalRecord(HeadBlock(QStringLiteral("ПР1"), QStringLiteral("300")));
    V.SetRightPortalRecord(HeadBlock(QStringLiteral("ПР2"), QString())); // no length: not listed
    V.SetDismantleLeftPortal(true);
    V.SetDismantleRightPortal(true);

    TArray list(73, nullptr);
    V.FillDismantledBlocks(list, 2);
    EXPECT_EQ(SpecRows(list), (QStringList{"1:ЗК1:2", "2:ЗК2:8", "3:КЛ1:2", "4:ПР1:2", "5:КЛ1:2"}));
    // The block record is carried whole into the row.
    std::vector<char> bytes(73);
    list.GetRecord(3, bytes.data());
    EXPECT_EQ(std::memcmp(bytes.data() + 4, V.GetLeftPortalRecord().Bytes, 65), 0);

    V.FillDismantledBlocks(list, 0);
    EXPECT_EQ(SpecRows(list), (QStringList{"1:ЗК1:2", "2:ЗК2:6", "3:КЛ1:2", "4:ПР1:2"}));
    V.FillDismantledBlocks(list, 1);
    EXPECT_EQ(SpecRows(list), (QStringList{"1:зк2:2", "2:КЛ1:2"}));
    // Wing walls that stay are not listed.
    V.SetDismantleRightWing(false);
    V.SetDismantleRightPortal(false);
    V.SetDismantleRightWing(false);
    V.FillDismantledBlocks(list, 1);
    EXPECT_EQ(SpecRows(list), (QStringList{"1:зк2:2"}));
}

TEST(ReconstructingVariants, ThePitOfANewPartLiesBetweenTheGroundAndTheFoundation) {
    ResetCulvertPrecisions();
    culverttest::TTestProject project;
    TCulverts culverts(project);
    TCulvert* culvert = culverts.AddCulvert();
    // An embankment of 4 m over the channel level 100 on flat ground at 101.
    culvert->AddFgSectionPoint(-30, 99, 0);
    culvert->AddFgSectionPoint(-12, 100, 0);
    culvert->AddFgSectionPoint(-6, 104, LeftRoadEdgeCode);
    culvert->AddFgSectionPoint(0, 104, 0);
    culvert->AddFgSectionPoint(6, 104, RightRoadEdgeCode);
    culvert->AddFgSectionPoint(12, 100, 0);
    culvert->AddFgSectionPoint(30, 99, 0);
    culvert->AddEgSectionPoint(-40, 101, 0);
    culvert->AddEgSectionPoint(0, 101, 0);
    culvert->AddEgSectionPoint(40, 101, 0);
    auto* v = culvert->GetVariants().AddVariantOf<TRecVariant>();
    v->SetHoleHeight(1.5);
    v->SetIsReconstruction(true);
    v->SetLeftExistingEnd({-8, 100});
    v->SetRightExistingEnd({8, 100});
    AddSection(v->GetLeftDismantledSections(), QStringLiteral("ЗК2"), QStringLiteral("200"), 1, 0);
    AddSection(v->GetRightDismantledSections(), QStringLiteral("ЗК1"), QStringLiteral("100"), 1, 0);
    ASSERT_GT(v->GetEndsLength(), 0);
    // The geometry of the base follows the level derived from the ends, not the stored channel field.
    EXPECT_EQ(v->Channel(), 0);
    EXPECT_DOUBLE_EQ(v->GetPipeLevelAt(0), 100);
    EXPECT_NEAR(v->GetInletSlopePoint().Y, 100, 1e-9);

    // A straight foundation line 0.6 m under the pipe, below the flat ground: a trapezoid along it.
    auto pit = [&](const TCadPos& p, const TCadPos& q) {
        const double depth = 101 - ((p.Y + q.Y) / 2 - 0.6);
        return std::fabs(q.X - p.X) * depth * v->PitWidth() * v->HoleHeight();
    };
    const double left = pit(v->GetInletSlopePoint(), {-6, 100});
    const double right = pit({7, 100}, v->GetOutletSlopePoint());
    EXPECT_GT(left, 0);
    EXPECT_NEAR(v->GetNewPartPitVolume(0), left, 1e-9);
    EXPECT_NEAR(v->GetNewPartPitVolume(1), right, 1e-9);
    EXPECT_NEAR(v->GetNewPartPitVolume(2), left + right, 1e-9);
    EXPECT_EQ(v->GetNewPartPitVolume(3), 0);
}

TEST(ReconstructingVariants, AddWithTheReconstructingStatusMakesAReconstructingVariant) {
    culverttest::TTestProject project;
    TCulverts culverts(project);
    TCulvert* culvert = culverts.AddCulvert();
    TIntfPtr<ICulvertVariant> v = culvert->GetVariants().Add(CULVERT_DS_RECONSTRUCTING);
    EXPECT_EQ(v->GetDesignStatus(), CULVERT_DS_RECONSTRUCTING);
    auto* variant = dynamic_cast<TReconstructingCulvertVariant*>(culvert->GetVariants().GetVariant(0));
    ASSERT_NE(variant, nullptr);
    EXPECT_FALSE(variant->IsReconstruction());
    EXPECT_EQ(variant->GetLeftDismantledSections().RecSize(), 77);
}

} // namespace
