// The box variant's warnings with their exact texts, and the box construction's check of a variant.
#include "BoxFixture.h"

#include "support/TestSupport.h"

using namespace boxtest;
using testsupport::ErrorOf;

namespace {

// The expected texts are compared whole, so a changed space, number or abbreviation in a warning
// fails these tests. The three constants hold the hole size texts because several tests expect
// them; the other warnings are spelled out where they are provoked.
const QString Hole050 = QStringLiteral(
    "Предупреждение: Cогласно СНиП 2.05.03-84* (п. 1.13*) трубы с отверстиями 0.5 м рекомендуется "
    "использовать на съездах при устройстве в пределах трубы быстротока (уклон 10‰ и более) и ограждений на "
    "входе");
const QString HoleLong = QStringLiteral(
    "Предупреждение: При длине трубы больше или равной 20.000 м, согласно СНиП 2.05.03-84* (п. 1.13*) "
    "рекомендуется использовать отверстия не менее 1.25 м. На автомобильных дорогах ниже II категории "
    "допускаются отверстия труб 1 м при длине трубы до 30.000 м");
const QString HoleNonStandard = QStringLiteral("Предупреждение: Не стандартный размер отверстия");

class BoxWarningsTest : public BoxFixture {
protected:
    void SetUp() override {
        BoxFixture::SetUp();
        // Sound data whose warnings each test provokes one at a time: no slope lines, a deep foundation,
        // a thick cover, a standard hole.
        V->Gradient = 10;
        // This flag silences the cover warning but not the hole size warning, so it has to be off
        // before a test can expect a cover text.
        V->Errors = false;
        V->FoundationBottom = 90;
        V->SoilCover = 2;
        V->InletSlope = TSegment2D{};
        V->OutletSlope = TSegment2D{};
        V->EndsLength = 18;
    }
    // Runs the check on a list that already holds a line and returns what was added. The check
    // must append and return the number of its own lines: if it cleared the list, removeFirst
    // would take away a real warning and the count would no longer match.
    QStringList Warnings() {
        QStringList lines{QStringLiteral("before")};
        const int32_t added = V->CheckWarnings(lines);
        lines.removeFirst();
        EXPECT_EQ(added, lines.size());
        return lines;
    }
};

} // namespace

TEST_F(BoxWarningsTest, SoundVariantHasNone) {
    EXPECT_EQ(Warnings(), QStringList());
}

TEST_F(BoxWarningsTest, HoleSizes) {
    struct Case {
        double Height;
        double Length;
        QStringList Lines;
    };
    // The height decides, with the width fixed at 2.0, and each case gets at most one text. At 25
    // m a 0.5 hole gets its own text and not the long pipe one; 0.9 is told as too small for the
    // length at 25 m but as non-standard at 15 m. The length limit has a tolerance: 20.0005 m
    // still passes for a 1.0 hole, 20.002 m does not.
    const Case cases[] = {
        {0.5, 25, {Hole050}},        {0.9, 25, {HoleLong}},       {0.9, 15, {HoleNonStandard}},
        {1.0, 20.0005, {}}, {1.0, 20.002, {HoleLong}}, {2.0, 25, {}}, {2.05, 15, {HoleNonStandard}},
    };
    for (const Case& c : cases) {
        V->ForceHole(1, 2.0, c.Height);
        V->EndsLength = c.Length;
        EXPECT_EQ(Warnings(), c.Lines) << c.Height << " " << c.Length;
    }
    // The hole size is told even when the variant has errors.
    V->Errors = true;
    V->ForceHole(1, 2.0, 0.5);
    EXPECT_EQ(Warnings(), QStringList{Hole050});
}

TEST_F(BoxWarningsTest, PracticalLength) {
    V->ForceLaidOut({{3.02, 6, 0}});
    V->EndsLength = 18;
    // The excess over EndsLength is compared with a small tolerance: 1.4995 already warns and is
    // printed rounded as 1.500, while 1.498 below stays silent.
    V->TotalLength = 18 + 1.4995;
    EXPECT_EQ(Warnings(), QStringList{QStringLiteral(
                              "Предупреждение: Практическая длина трубы длиннее на 1.500, рекомендуется не более 1.5 м")});
    V->TotalLength = 18 + 1.498;
    EXPECT_EQ(Warnings(), QStringList());
}

TEST_F(BoxWarningsTest, SoilCover) {
    const QString head = QStringLiteral("Предупреждение: Согласно СНиП 2.05.03-84* (п. 1.8*) расстояние от верха "
                                        "трубы до низа монолитных слоев для автомобильных дорог общего "
                                        "пользования рекомендуется не менее 0.500 (введите отметку русла не "
                                        "выше ");
    // The levels in the text are the channel level, 100, lowered by the missing cover. With 0.1 m
    // the general minimum of 0.5 lacks 0.4, giving 99.600, and the local road minimum of 0.2 lacks
    // 0.1, giving 99.900.
    V->SoilCover = 0.1;
    EXPECT_EQ(Warnings(), QStringList{head + QStringLiteral("99.600), для дорог местного значения не менее "
                                                            "0.200 (введите отметку русла не выше 99.900)")});
    // A cover of 0.3 m meets the local road minimum, so that clause drops out and the text closes
    // after 100 - (0.5 - 0.3) = 99.800.
    V->SoilCover = 0.3;
    EXPECT_EQ(Warnings(), QStringList{head + QStringLiteral("99.800)")});
    // Enough cover gives no warning, and neither does a cover below zero.
    for (double cover : {0.6, -0.002}) {
        V->SoilCover = cover;
        EXPECT_EQ(Warnings(), QStringList()) << cover;
    }
    // A variant with errors gets no cover warning.
    V->SoilCover = 0.1;
    V->Errors = true;
    EXPECT_EQ(Warnings(), QStringList());
}

TEST_F(BoxWarningsTest, SlopeFoundationPitchingHeightAndFill) {
    V->Gradient = 5;
    EXPECT_EQ(Warnings(), QStringList{QStringLiteral("Предупреждение: Уклон не соответствует допустимой норме")});
    // Each provoked value is put back before the next step, because Warnings() returns every line
    // and the comparisons expect exactly one.
    V->Gradient = 10;
    V->FoundationBottom = 100.5;
    EXPECT_EQ(Warnings(), QStringList{QStringLiteral("Предупреждение: Отметка русла с учетом фундамента выше "
                                                     "отметки земли (потребуется досыпка грунта)")});
    V->FoundationBottom = 90;
    // The left slope rises from (-16, 100) to (-10, 104); a pitching 5 m high tops it.
    V->InletSlope = TSegment2D{{-16, 100}, {-10, 104}};
    V->OutSlopeHeight = 2;
    EXPECT_EQ(Warnings(), QStringList());
    V->OutSlopeHeight = 5;
    // The advised shift runs along the slope line, which rises 4 m over 6 m: 1.370 x 4 / 6 =
    // 0.913.
    EXPECT_EQ(Warnings(), QStringList{QStringLiteral(
                              "Предупреждение: Высота укрепления трубы слева и высота откоса не соответствуют "
                              "нормам (необходимо заглубить левый конец трубы по X: 1.370, по Y: 0.913)")});
    V->InletSlope = TSegment2D{};
    // A fill of 6 m over a limit of 4 m.
    Construction().MaxFill = 4;
    // The advised channel level is the present 100 raised by the excess fill: 100 + (6 - 4) =
    // 102.000.
    EXPECT_EQ(Warnings(), QStringList{QStringLiteral(
                              "Предупреждение: Высота насыпи выше максимально допустимой в соответствии с "
                              "расчетами типового альбома \"Тестовая\" (рекомендуется задать отметку русла "
                              "не менее 102.000 или самостоятельно провести расчет конструкции трубы на "
                              "прочность).")});
}

// Without a ground point at the axis only the foundation's comparison with the ground is left out (a
// foundation bottom at 200 m warns of nothing); the slope, the hole size, the practical length and the
// fill height are still told.
TEST_F(BoxWarningsTest, GroundWithoutItsAxisPointSkipsOnlyTheFoundationStep) {
    Embankment(6, false);
    V->Gradient = 5;
    V->ForceHole(1, 2.0, 0.5);
    V->FoundationBottom = 200;
    V->ForceLaidOut({{3.02, 6, 0}});
    V->TotalLength = 18 + 1.6;
    Construction().MaxFill = 1;
    const QStringList lines = Warnings();
    // The count is asserted first, so a missing line ends the test before the list is indexed. The
    // lines are then checked by position, which also fixes the order of the warnings.
    ASSERT_EQ(lines.size(), 4) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Предупреждение: Уклон не соответствует допустимой норме"));
    EXPECT_EQ(lines[1], Hole050);
    EXPECT_EQ(lines[2], QStringLiteral(
                            "Предупреждение: Практическая длина трубы длиннее на 1.600, рекомендуется не более 1.5 м"));
    // The beginning is enough here; the full text with its computed level is compared in the
    // previous test.
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Предупреждение: Высота насыпи выше максимально допустимой")))
        << lines[3].toStdString();
}

namespace {

class BoxCheckTest : public BoxFixture {
protected:
    // The message starts as "old" so that a passing check has to empty it. Unlike the warnings,
    // which are appended to the caller's list, the messages of this check replace what was there.
    std::pair<bool, QString> Check() {
        QString messages = QStringLiteral("old");
        const bool ok = Construction().CheckVariant(Culvert, V, messages);
        return {ok, messages};
    }
};

} // namespace

TEST_F(BoxCheckTest, SoundVariantPasses) {
    EXPECT_EQ(Check(), std::make_pair(true, QString()));
}

TEST_F(BoxCheckTest, DischargeAndHoleCountTogether) {
    V->ForceHole(2, 2.0, 2.0);
    Construction().MaxDischarge = 4;
    Construction().MaxHoles = 1;
    // The check goes on after the first failure and joins the messages with "|", the discharge
    // before the hole count.
    EXPECT_EQ(Check(), std::make_pair(false, QStringLiteral("Расход воды превышает максимально допустимый "
                                                            "(поменяйте расход воды или параметры конструкции "
                                                            "трубы: количество очков, размер трубы)|Неверно "
                                                            "задано число отверстий")));
}

TEST_F(BoxCheckTest, HoleHeightWithinTheTolerance) {
    Construction().Heights = {4.0};
    // The height is matched against the construction's list with a tolerance that lies between
    // 0.00001 and 0.00002 m.
    V->ForceHole(1, 2.0, 4.00001);
    EXPECT_TRUE(Check().first);
    V->ForceHole(1, 2.0, 4.00002);
    EXPECT_EQ(Check(), std::make_pair(false, QStringLiteral("Неверно задан размер трубы. Измените размер трубы "
                                                            "или начальные данные: режим протекания, расход "
                                                            "воды или отметку русла")));
}

TEST_F(BoxCheckTest, NoFoundationOrInletHeadFailsUnasked) {
    V->ForceBasisType(-1);
    V->ForceHeads(-1, 0);
    Construction().BasisQuestions = 0;
    Construction().HeadQuestions = 0;
    Construction().Kinds.clear();
    EXPECT_EQ(Check(), std::make_pair(false, QStringLiteral("Неверно задан тип фундамента|Неверно задан тип "
                                                            "входного оголовка")));
    // A type of -1 fails without the construction being asked about it, hence no foundation
    // question. The one head question is for the outlet head, which is set to 0 and passes.
    EXPECT_EQ(Construction().BasisQuestions, 0);
    EXPECT_EQ(Construction().HeadQuestions, 1);
    // The northern flag goes with the foundation and the head questions.
    V->ForceBasisType(0);
    V->SetSevereClimate(true);
    Construction().Kinds.clear();
    // Type 0 is the one head on offer, so the inlet head passes and the outlet head of type 1
    // fails.
    Construction().HeadTypes = {HeadTypeToStr(0, false)};
    V->ForceHeads(0, 1);
    EXPECT_EQ(Check(), std::make_pair(false, QStringLiteral("Неверно задан тип выходного оголовка")));
    // Three questions were asked, one for the foundation and one for each head, and each carried
    // the flag as 1. Kinds was cleared after the first check so that its question does not count
    // here.
    EXPECT_EQ(Construction().Kinds, (std::vector<int32_t>{1, 1, 1}));
}

TEST_F(BoxCheckTest, WrongObjectsAndNoVariant) {
    QString messages = QStringLiteral("old");
    // Having no variant is not an error: the check passes and still empties the message. A null
    // culvert or a variant that is not a box variant raises instead.
    EXPECT_TRUE(Construction().CheckVariant(Culvert, nullptr, messages));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(ErrorOf([&] { Construction().CheckVariant(nullptr, V, messages); }), "Неверно задан объект");
    TCulvertVariant* plain = Culvert->GetVariants().AddVariant();
    EXPECT_EQ(ErrorOf([&] { Construction().CheckVariant(Culvert, plain, messages); }), "Неверно задан объект");
}
