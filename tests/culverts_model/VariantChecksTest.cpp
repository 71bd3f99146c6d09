// The checks of a variant on the test family: information, errors and warnings with their exact texts,
// the tolerances of the display precisions, and IsCorrect, which never raises.
#include "VariantGeometryFixture.h"

#include "support/TestSupport.h"

using namespace geometrytest;

namespace {

const QString Warn = QStringLiteral("Предупреждение: ");
const QString Err = QStringLiteral("Ошибка данных трубы: ");
const QString GradientNorm = QStringLiteral("Предупреждение: Уклон не соответствует допустимой норме");
// The hole-size texts.
const QString Hole050 = QStringLiteral(
    "Предупреждение: Cогласно СНиП 2.05.03-84* (п. 1.13*) трубы с отверстиями 0.5 м рекомендуется "
    "использовать на съездах при устройстве в пределах трубы быстротока (уклон 10‰ и более) и ограждений на "
    "входе");
const QString Hole075 = QStringLiteral(
    "Предупреждение: Cогласно СНиП 2.05.03-84* (п. 1.13*) трубы с отверстиями 0.75 м рекомендуется "
    "использовать на автомобильных дорогах ниже II категории при длине трубы до 15.000 м");
const QString Hole125 = QStringLiteral(
    "Предупреждение: При длине трубы больше или равной 20.000 м, согласно СНиП 2.05.03-84* (п. 1.13*) "
    "рекомендуется использовать отверстия не менее 1.25 м. На автомобильных дорогах ниже II категории "
    "допускаются отверстия труб 1 м при длине трубы до 30.000 м");
const QString HoleNonStandard = QStringLiteral("Предупреждение: Не стандартный размер отверстия");

QStringList Warnings(TCulvertVariant& v) {
    QStringList lines;
    const int32_t added = v.CheckWarnings(lines);
    EXPECT_EQ(added, lines.size());
    return lines;
}

QStringList Errors(TCulvertVariant& v) {
    QStringList lines;
    const int32_t added = v.CheckErrors(lines);
    EXPECT_EQ(added, lines.size());
    return lines;
}

class VariantChecksTest : public VariantFixture {};

} // namespace

TEST_F(VariantChecksTest, SoundVariantHasNothingToReport) {
    TKnobVariant* v = Variant();
    EXPECT_EQ(Warnings(*v), QStringList());
    EXPECT_EQ(Errors(*v), QStringList());
    EXPECT_FALSE(v->HasErrors());
    EXPECT_TRUE(v->IsCorrect());
}

TEST_F(VariantChecksTest, InfoMessages) {
    TKnobVariant* v = Variant();
    QStringList lines{QStringLiteral("before")};
    EXPECT_EQ(v->GetInfoMessages(lines), 1);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("before"), QStringLiteral("Информация: Начало")}));
    ASSERT_TRUE(v->ApportionLength());
    lines.clear();
    EXPECT_EQ(v->GetInfoMessages(lines), 1);
    EXPECT_EQ(lines, QStringList{QStringLiteral("Информация: Проведен расчет практической длины трубы")});
    // Another state says nothing, and still answers 1.
    v->SetCalcState(2);
    lines.clear();
    EXPECT_EQ(v->GetInfoMessages(lines), 1);
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(VariantChecksTest, Errors) {
    // No name and no construction: two lines; the culvert's own check does not run, though the
    // culvert has a finding of its own.
    Embankment(6);
    Culvert->SetCohesion(5);
    TCulvertVariant* bare = Culvert->GetVariants().AddVariant();
    bare->PutChannel(100);
    EXPECT_EQ(Errors(*bare), (QStringList{QStringLiteral("Ошибка данных трубы: Не задано имя конструкции"),
                                          QStringLiteral("Ошибка данных трубы: Неверно задан тип трубы")}));
    Culvert->SetCohesion(0);

    TKnobVariant* v = Variant();
    v->Gradient = 300;
    EXPECT_EQ(Errors(*v), QStringList{Err + QStringLiteral("Задан недопустимый уклон. Задайте уклон в "
                                                           "диапазоне (-250.00; 250.00)")});
    v->Gradient = -250;
    EXPECT_EQ(Errors(*v), QStringList());

    // A fill below the hole: the channel level that would do, with ElevPrec decimals.
    TKnobVariant* low = Variant(1.2, 1.5);
    EXPECT_EQ(Errors(*low), QStringList{Err + QStringLiteral("Невозможно положить трубу: практическая высота "
                                                             "насыпи меньше размера трубы (измените размер "
                                                             "трубы или отметку русла не более 99.700)")});
    CulvertPrecisions().ElevPrec = 1;
    EXPECT_TRUE(Errors(*low).first().endsWith(QStringLiteral("не более 99.7)")));
}

TEST_F(VariantChecksTest, ConstructionMessagesAndTheCulvertsCheck) {
    TKnobVariant* v = Variant();
    // The culvert's own findings follow the construction's and count with them.
    Culvert->SetCohesion(5);
    const QString culvertLine = QStringLiteral("Ошибка начальных данных: Неверно задан тип связности грунта");
    EXPECT_EQ(Errors(*v), QStringList{culvertLine});
    struct Case {
        const char* Messages;
        QStringList Lines;
    };
    const Case cases[] = {
        {"A||B|", {Err + "A", Err, Err + "B", culvertLine}},
        {"|A", {Err, Err + "A", culvertLine}},
        {"A", {Err + "A", culvertLine}},
    };
    for (const Case& c : cases) {
        Construction()->Verdict = QString::fromUtf8(c.Messages);
        EXPECT_EQ(Errors(*v), c.Lines) << c.Messages;
    }
    // The construction's real check: a hole it does not offer.
    Construction()->Verdict.reset();
    Culvert->SetCohesion(0);
    Construction()->Sizes = {1.0, 2.0};
    EXPECT_EQ(
        Errors(*v),
        QStringList{Err + QStringLiteral("Неверно задан размер трубы. Измените размер трубы или начальные "
                                         "данные: режим протекания, расход воды или отметку русла")});
}

TEST_F(VariantChecksTest, GradientAndFoundationWarnings) {
    TKnobVariant* v = Variant();
    struct Case {
        double Gradient;
        bool Warned;
    };
    // Within [7, 20] per mille by the grade precision (0.1).
    for (const Case& c : {Case{5, true}, Case{-5, true}, Case{6.95, false}, Case{-12, false},
                          Case{20.05, false}, Case{20.2, true}, Case{-21, true}}) {
        v->SetGradient(c.Gradient);
        EXPECT_EQ(Warnings(*v), c.Warned ? QStringList{GradientNorm} : QStringList()) << c.Gradient;
    }
    v->SetGradient(10);
    // The foundation's bottom (0.6 m below the channel) above the ground at the axis.
    Embankment(6, 99.3);
    EXPECT_EQ(Warnings(*v), QStringList{QStringLiteral(
                                "Предупреждение: Отметка русла с учетом фундамента выше отметки земли "
                                "(потребуется досыпка грунта)")});
    Embankment(6, 99.5);
    EXPECT_EQ(Warnings(*v), QStringList());
}

TEST_F(VariantChecksTest, HoleSizeRules) {
    CulvertPrecisions().DistPrec = 3;
    Construction()->Sizes = {0.5, 0.7505, 0.9, 1.0, 1.25, 1.3};
    Construction()->MaxFill = 10;
    TKnobVariant* v = Variant();
    struct Case {
        double Size;
        double EndsLength;
        QString Line; // empty for none
    };
    const Case cases[] = {
        {0.5, 10, Hole050},      {0.7505, 10, Hole075},        {0.9, 20, Hole125},
        {0.9, 19.9995, Hole125}, {0.9, 19.5, HoleNonStandard}, {1.0, 19.5, QString()},
        {1.0, 20.0, Hole125},    {1.25, 40, QString()},        {1.3, 10, HoleNonStandard},
    };
    for (const Case& c : cases) {
        v->SetHoleHeight(c.Size);
        v->EndsLength = c.EndsLength;
        EXPECT_EQ(Warnings(*v), c.Line.isEmpty() ? QStringList() : QStringList{c.Line})
            << c.Size << " " << c.EndsLength;
    }
    // Any error of the variant silences the hole-size rules.
    v->SetHoleHeight(0.5);
    v->PutName(QString());
    EXPECT_EQ(Warnings(*v), QStringList());
}

TEST_F(VariantChecksTest, ExtraLength) {
    TKnobVariant* v = Variant();
    v->SetCalcState(1);
    const QString line = Warn + QStringLiteral("Практическая длина трубы длиннее на 1.600, рекомендуется не "
                                               "более 1.5 м");
    v->ExtraLength = 1.5;
    EXPECT_EQ(Warnings(*v), QStringList());
    v->ExtraLength = 1.6;
    EXPECT_EQ(Warnings(*v), QStringList{line});
    // Only a laid-out pipe has an extra length.
    v->SetCalcState(0);
    EXPECT_EQ(Warnings(*v), QStringList());
    // Corrugated steel pipes are not held to it.
    v->SetCalcState(1);
    Construction()->Corrugated = true;
    v->ExtraLength = 6;
    EXPECT_EQ(Warnings(*v), QStringList());
    Construction()->Corrugated = false;
    CulvertPrecisions().DistPrec = 1;
    EXPECT_EQ(
        Warnings(*v),
        QStringList{Warn + QStringLiteral("Практическая длина трубы длиннее на 6.0, рекомендуется не более "
                                          "1.5 м")});
}

TEST_F(VariantChecksTest, SoilCover) {
    TKnobVariant* v = Variant(3);
    const QString prefix =
        Warn + QStringLiteral("Согласно СНиП 2.05.03-84* (п. 1.8*) расстояние от верха трубы "
                              "до низа монолитных слоев для автомобильных дорог общего "
                              "пользования рекомендуется не менее 0.500 ");
    struct Case {
        double Layers; // the cover is 3 - 2.2 - Layers
        QStringList Warnings;
        QStringList Errors;
    };
    const Case cases[] = {
        {0.7,
         {prefix + QStringLiteral("(введите отметку русла не выше 99.600), для дорог местного значения не "
                                  "менее 0.200 (введите отметку русла не выше 99.900)")},
         {}},
        {0.5, {prefix + QStringLiteral("(введите отметку русла не выше 99.800)")}, {}},
        {0.2, {}, {}},
        {0.9,
         {},
         {Err + QStringLiteral("Верх трубы выше низа монолитных слоев. Отметка русла должа быть не более "
                               "99.900")}},
    };
    for (const Case& c : cases) {
        Culvert->SetMonoliticHeight(c.Layers);
        EXPECT_EQ(Warnings(*v), c.Warnings) << c.Layers;
        EXPECT_EQ(Errors(*v), c.Errors) << c.Layers;
    }
    // The soil-cover error stands only when nothing else is wrong.
    Culvert->SetCohesion(5);
    EXPECT_EQ(Errors(*v),
              QStringList{QStringLiteral("Ошибка начальных данных: Неверно задан тип связности грунта")});
}

TEST_F(VariantChecksTest, SlopePitchingHeight) {
    // Two holes of 2.0 m under a fill of 3 m; the slope pitching of the library is 4.4 m high at the
    // inlet and 4.7 m at the outlet, higher than the embankment.
    TKnobVariant* v = Variant(3, 2.0);
    v->SetHoleCount(2);
    v->SetHoleHeight(2.0);
    EXPECT_EQ(Warnings(*v), QStringList());
    v->SetInSlopePitching(2);
    v->SetOutSlopePitching(2);
    // On a rising pipe the outlet is the left end.
    EXPECT_EQ(
        Warnings(*v),
        (QStringList{Warn + QStringLiteral("Высота укрепления трубы слева и высота откоса не соответствуют "
                                           "нормам (необходимо заглубить левый конец трубы по X: 2.497, по "
                                           "Y: 1.665)"),
                     Warn + QStringLiteral("Высота укрепления трубы справа и высота откоса не "
                                           "соответствуют нормам (необходимо заглубить правый конец трубы "
                                           "по X: 2.157, по Y: 1.438)")}));
    // A higher embankment takes them.
    Embankment(6);
    v->PutChannel(100);
    EXPECT_EQ(Warnings(*v), QStringList());
}

TEST_F(VariantChecksTest, FillAboveTheConstructionsLimit) {
    // 1.0 m pipes of the family take at most 6 m of fill.
    TKnobVariant* v = Variant(7, 1.0);
    EXPECT_EQ(
        Warnings(*v),
        QStringList{Warn + QStringLiteral("Высота насыпи выше максимально допустимой в соответствии с "
                                          "расчетами типового альбома \"Тестовая\" (рекомендуется задать "
                                          "отметку русла не менее 101.000 или самостоятельно провести "
                                          "расчет конструкции трубы на прочность).")});
    // Without a foundation type the limit is not asked for.
    v->SetBasisType(-1);
    EXPECT_EQ(Warnings(*v), QStringList());
}

TEST_F(VariantChecksTest, IsCorrectStopsAtTheFirstWarning) {
    TKnobVariant* v = Variant();
    // Sound: the warnings ask for the variant's errors once, and IsCorrect then checks the errors.
    v->CheckErrorsCalls = 0;
    QStringList lines;
    v->CheckWarnings(lines);
    const int32_t byWarnings = v->CheckErrorsCalls;
    EXPECT_EQ(byWarnings, 1);
    v->CheckErrorsCalls = 0;
    EXPECT_TRUE(v->IsCorrect());
    EXPECT_EQ(v->CheckErrorsCalls, byWarnings + 1);

    // A warning: false, and no check of the errors beyond what the warnings asked for.
    v->SetGradient(3);
    v->CheckErrorsCalls = 0;
    EXPECT_FALSE(v->IsCorrect());
    EXPECT_EQ(v->CheckErrorsCalls, byWarnings);
    // A warning found before the errors are asked for: none at all.
    Embankment(6, std::nullopt);
    v->CheckErrorsCalls = 0;
    EXPECT_FALSE(v->IsCorrect());
    EXPECT_EQ(v->CheckErrorsCalls, 0);
}

TEST_F(VariantChecksTest, GroundWithoutAnAxisPointDoesNotRaise) {
    TKnobVariant* v = Variant();
    // The warnings end where the ground would be needed; the gradient's warning before that stands.
    Embankment(6, std::nullopt);
    v->SetGradient(3);
    QStringList lines;
    EXPECT_NO_THROW(EXPECT_EQ(v->CheckWarnings(lines), 1));
    EXPECT_EQ(lines, QStringList{GradientNorm});
    EXPECT_NO_THROW(EXPECT_FALSE(v->IsCorrect()));

    // Without a warning IsCorrect goes on to the errors; the culvert's check completes the ground with
    // its axis point, and the variant is correct.
    v->SetGradient(10);
    EXPECT_EQ(v->GetGroundLevelAtAxis(), -1);
    EXPECT_NO_THROW(EXPECT_TRUE(v->IsCorrect()));
    EXPECT_EQ(v->GetGroundLevelAtAxis(), 0);

    // A ground the culvert cannot use: its check reports it.
    Culvert->ClearEgSection();
    Culvert->AddEgSectionPoint(5, 100, 0);
    EXPECT_NO_THROW(EXPECT_FALSE(v->IsCorrect()));
    EXPECT_EQ(Errors(*v), QStringList{QStringLiteral("Ошибка начальных данных: Неверно задан поперечный "
                                                     "профиль земли")});
    // A variant outside a culvert has no ground either.
    TKnobVariant loose(nullptr);
    lines.clear();
    EXPECT_NO_THROW(EXPECT_EQ(loose.CheckWarnings(lines), 0));
}

TEST_F(VariantChecksTest, DesignSectionWithoutAnAxisPointIsCompletedBeforeTheFillIsRead) {
    // The road's crown runs level from -6 to 6 m at 106 m without a point on the axis: the fill over the
    // channel at 100 m is 6 m, above the 1.5 m hole, from the first check on.
    TKnobVariant* v = Variant();
    Culvert->ClearFgSection();
    Culvert->AddFgSectionPoint(-30, 99, 0);
    Culvert->AddFgSectionPoint(-15, 100, 0);
    Culvert->AddFgSectionPoint(-6, 106, LeftRoadEdgeCode);
    Culvert->AddFgSectionPoint(6, 106, RightRoadEdgeCode);
    Culvert->AddFgSectionPoint(15, 100, 0);
    Culvert->AddFgSectionPoint(30, 99, 0);
    EXPECT_EQ(Errors(*v), QStringList());
    EXPECT_EQ(Errors(*v), QStringList());
    EXPECT_FALSE(v->HasErrors());
}
