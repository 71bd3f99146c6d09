// The round steep-slope construction on its base: the sizes, fills and discharges it offers, the chute
// catalogue with its limits, the variant check, and the two GUIDs it keeps.
#include "SteepFixture.h"

#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsLib.h"
#include "qfc/Stream.h"
#include "support/TestSupport.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace steeptest;
using testsupport::ErrorOf;

namespace {

using TConstruction = TDeclivityRoundCulvertConstruction;

// `kind` indexes the pair of steep-slope GUIDs. The tests that leave it out run on the first, and
// the library round trip at the end covers both.
std::unique_ptr<TConstruction> Make(int kind = 0) {
    return TConstruction::CreateWithGuid(culvertguids::DeclivityRoundCulvertConstructions[kind]);
}

// The list starts with a stray 9.9, so an expected empty list also proves that GetChuteHeights
// clears what it is given for chute type 1, which is the type passed here.
TCulvertDeclivityChuteHeights Heights(TConstruction& c, double d, double width, double q, double gradient) {
    TCulvertDeclivityChuteHeights heights = {9.9};
    c.GetChuteHeights(1, heights, d, width, q, gradient);
    return heights;
}

} // namespace

TEST(SteepConstruction, OffersSizesByFillAndDischargePerPipe) {
    auto c = Make();
    // The arguments open with the pipe count; the discharge and the fill are the third and fourth.
    // A fill of 2.0 admits all three sizes, so the discharge decides here: 2.5 is too much for the
    // 1.0 m pipe, while 2.2 below still lets it in.
    EXPECT_EQ(c->GetHoleHeights(1, 0, 2.5, 2.0, 1, 0, false), (THoleHeights{1.25, 1.5}));
    EXPECT_EQ(c->GetHoleHeights(1, 0, 2.2, 2.0, 1, 0, false), (THoleHeights{1.0, 1.25, 1.5}));
    // 1.5 m needs a fill of 1.8, 1.25 m one of 1.55.
    EXPECT_EQ(c->GetHoleHeights(1, 0, 1.0, 1.5, 1, 0, false), (THoleHeights{1.0}));
    // The fill of 5.0 is ample, but 6.5 through one pipe is above the largest discharge of 6.0, so
    // the list is empty and nothing is raised.
    EXPECT_EQ(c->GetHoleHeights(1, 0, 6.5, 5.0, 3, 0, false), THoleHeights{});
    // The discharge per pipe.
    EXPECT_EQ(c->GetHoleHeights(2, 0, 4.4, 2.0, 1, 0, false), (THoleHeights{1.0, 1.25, 1.5}));
    EXPECT_EQ(c->GetMaxDischarge(0), 6.0);
    // The size list does not enforce this count: above, 4.4 over two pipes is judged as 2.2 each
    // and gives the same sizes as 2.2 through one. CheckVariant is what rejects a second pipe.
    EXPECT_EQ(c->GetMaxHoleCount(), 1);
    EXPECT_EQ(c->GetDiameterCount(0, false), 3);
    // Diameters are indexed from zero, so index 1 is the middle one of 1.0, 1.25 and 1.5.
    EXPECT_EQ(c->GetDiameter(1, 0, false), 1.25);
    EXPECT_EQ(c->GetMinGradient(), 0.0);
    // The steepest gradient its layout lays a pipe on: 0.3 / 1.0 m, its smallest pipe.
    EXPECT_EQ(c->GetMaxGradient(), 300.0);
}

TEST(SteepConstruction, FillLimitsByRoadKindAndFoundation) {
    auto c = Make();
    // The arguments are road kind, foundation and diameter. The foundation matters as much as the
    // road: kind 2 at 1.0 m goes from 6.0 to 19.0 when it changes from 0 to 1.
    EXPECT_EQ(c->GetMaxFillHeight(1, 0, 1.0), 7.0);
    EXPECT_EQ(c->GetMaxFillHeight(2, 0, 1.0), 6.0);
    EXPECT_EQ(c->GetMaxFillHeight(3, 0, 1.25), 20.0);
    EXPECT_EQ(c->GetMaxFillHeight(2, 1, 1.0), 19.0);
    EXPECT_EQ(c->GetMaxFillHeight(1, 1, 1.5), 8.0);
    // A road kind of 0 quietly gives a limit of 0, whereas a diameter outside the family, such as
    // 2.0 below, raises.
    EXPECT_EQ(c->GetMaxFillHeight(0, 0, 1.5), 0.0);
    EXPECT_EQ(ErrorOf([&] { c->GetMaxFillHeight(1, 0, 2.0); }), "Не верный диаметр трубы");
}

TEST(SteepConstruction, ListsOfChutesDampenersHeadsAndWidths) {
    auto c = Make();
    TCulvertDeclivityChutes chutes;
    c->GetChuteTypes(chutes, 1.0);
    EXPECT_EQ(chutes, (TCulvertDeclivityChutes{QStringLiteral("Прямоугольного сечения из сборного ж/б")}));
    // A type's number is not its place in the list: this list has one entry, yet the check further
    // down rejects dampener type 1.
    TCulvertDeclivityDampeners dampeners;
    c->GetDampenerTypes(dampeners, 1.0);
    EXPECT_EQ(dampeners, (TCulvertDeclivityDampeners{QStringLiteral("Гаситель типа 3")}));
    THeadTypes heads;
    c->GetOutletHeadTypes(0, 3, 1.0, 2.0, heads);
    EXPECT_EQ(heads, (THeadTypes{QStringLiteral("Повышенный")}));
    TCulvertDeclivityChuteWidths widths;
    c->GetChuteWidths(1, widths, 1.5);
    EXPECT_EQ(widths, (TCulvertDeclivityChuteWidths{1.5, 3.0}));
    // The same list is passed again on purpose: ending with 1.0 alone shows that the call replaces
    // the earlier 1.5 and 3.0 and does not append to them.
    c->GetChuteWidths(1, widths, 1.0);
    EXPECT_EQ(widths, (TCulvertDeclivityChuteWidths{1.0}));
    EXPECT_EQ(c->GetBasisTypes(0, 0, 3.0, false), (TBasisTypes{QStringLiteral("Сборный фундамент (тип 1)"),
                                                               QStringLiteral("Сборный фундамент (тип 2)"),
                                                               QStringLiteral("Монолитный фундамент")}));
    EXPECT_EQ(c->GetPitchingTypes(1, 0, 1.0, 2.0, false), (TPitchings{QStringLiteral("Монолитный бетон")}));
    // The general head query raises for this class; outlet heads are asked for through
    // GetOutletHeadTypes, as above.
    EXPECT_EQ(ErrorOf([&] { c->GetHeadTypes(1, 0, 1.0, 2.0, 0, true, 0, false); }),
              "Данный метод в классе TDeclivityRoundCulvertConstruction не поддерживается");
}

// The catalogue row of the size, width, discharge and gradient gives the wall heights and the permitted
// length; without a row there is no height and no limit, never an index error.
TEST(SteepConstruction, ChuteCatalogueGivesHeightsAndLength) {
    auto c = Make();
    // Row order matters. A discharge of 1.5 at gradient 150 fits both 1.0 m rows, and the first
    // one wins with its length of 20. A discharge of 2.5 passes over that row, which stops at 2.0,
    // and takes the second with 30.
    AddCatalogue(*c, {CatalogueRow(1.0, 2.0, 200, 1.0, 0.3, 0.3, 0.3, 20.0),
                      CatalogueRow(1.0, 3.0, 400, 1.0, 0.5, 0.7, 0.85, 30.0),
                      CatalogueRow(1.5, 6.0, 400, 3.0, 0.9, 0.8, 0.7, 0.0)});
    // The first row that reaches the discharge and the gradient.
    EXPECT_EQ(Heights(*c, 1.0, 1.0, 1.5, 150), (TCulvertDeclivityChuteHeights{0.6, 0.9, 1.2, 1.5}));
    EXPECT_EQ(c->GetMaxChuteLength(1, 1.0, 1.0, 1.5, 150), 20.0);
    // The row's figures are 0.5, 0.7 and 0.85, yet a wall of 0.9 is not offered: exceeding all
    // three is not enough for a height to be listed.
    EXPECT_EQ(Heights(*c, 1.0, 1.0, 2.5, 300), (TCulvertDeclivityChuteHeights{1.2, 1.5}));
    EXPECT_EQ(c->GetMaxChuteLength(1, 1.0, 1.0, 2.5, 300), 30.0);
    // A permitted length of 0 sets no limit.
    EXPECT_EQ(Heights(*c, 1.5, 3.0, 5.0, 100), (TCulvertDeclivityChuteHeights{1.2, 1.5}));
    // The "no limit" value is the largest signed 32-bit integer, which a double holds exactly, so
    // comparing for equality is sound.
    EXPECT_EQ(c->GetMaxChuteLength(1, 1.5, 3.0, 5.0, 100), 2147483647.0);
    // No row: no height and no limit.
    EXPECT_EQ(Heights(*c, 1.0, 1.0, 3.5, 100), TCulvertDeclivityChuteHeights{});
    EXPECT_EQ(c->GetMaxChuteLength(1, 1.0, 1.0, 3.5, 100), 2147483647.0);
    // Other chute types: no limit, and their list stays as it is.
    EXPECT_EQ(c->GetMaxChuteLength(2, 1.0, 1.0, 2.5, 300), 2147483647.0);
    TCulvertDeclivityChuteHeights untouched = {0.6};
    // This calls the method directly because the Heights helper passes chute type 1, for which a
    // missing row empties the list.
    c->GetChuteHeights(3, untouched, 1.0, 1.0, 2.5, 300);
    EXPECT_EQ(untouched, (TCulvertDeclivityChuteHeights{0.6}));

    // A construction without the chute node, or with an empty catalogue.
    auto bare = Make();
    EXPECT_EQ(Heights(*bare, 1.0, 1.0, 2.5, 300), TCulvertDeclivityChuteHeights{});
    EXPECT_EQ(bare->GetMaxChuteLength(1, 1.0, 1.0, 2.5, 300), 2147483647.0);
    auto empty = Make();
    TCulvertsConstructionLibraryNode* chutes = AddGroup(*empty, steepguids::Chutes);
    // The catalogue hangs below the chute type, which hangs below the chutes node. Here the whole
    // path exists but holds no rows, unlike `bare`, where the path is absent.
    AddGroup(*AddGroup(*chutes, steepguids::ChuteTypes[0]), steepguids::ChuteCatalogue);
    EXPECT_EQ(Heights(*empty, 1.0, 1.0, 2.5, 300), TCulvertDeclivityChuteHeights{});
}

namespace {

// One case makes one change to a variant that passes, so the messages show what that change alone
// sets off. Change also receives the culvert because the discharge is set there and not on the
// variant.
struct TCheckCase {
    const char* Name;
    std::function<void(TDeclivityRoundCulvertVariant&, TCulvert&)> Change;
    QString Messages;
};

} // namespace

// The eleven rules in order, their messages joined by "|".
TEST(SteepConstruction, CheckRunsElevenRulesInOrder) {
    const QString tooLong = QStringLiteral("Длина лотка быстротока превышает допустимый размер 30.00");
    // The rules do not stop at the first failure, and one bad value can trip several. At gradient
    // 400.01 no catalogue row fits, so no wall height is permitted either and two messages come
    // out; the length rule stays silent because a missing row sets no limit. Limits are inclusive,
    // as 400 and 30 m pass. A discharge of 6.5 exceeds the maximum, leaves no pipe size and finds
    // no chute row, hence three messages.
    const TCheckCase cases[] = {
        {"good", [](auto&, auto&) {}, QString()},
        {"gradient 400", [](auto& v, auto&) { v.SetChuteGradient(400); }, QString()},
        {"gradient 400.01", [](auto& v, auto&) { v.SetChuteGradient(400.01); },
         QStringLiteral("Неверно задан уклон лотка быстротока|Неверно задана высота лотка быстротока")},
        {"two pipes", [](auto& v, auto&) { v.SetHoleCount(2); },
         QStringLiteral("Неверно задано число отверстий")},
        {"31 m", [](auto& v, auto&) { v.SetChuteLength(31); }, tooLong},
        {"30 m", [](auto& v, auto&) { v.SetChuteLength(30); }, QString()},
        {"chute type 2", [](auto& v, auto&) { v.SetChuteType(2); },
         QStringLiteral("Неверно задан тип быстротока|Неверно задана высота лотка быстротока")},
        {"wall 0.9", [](auto& v, auto&) { v.SetChuteWallHeight(0.9); },
         QStringLiteral("Неверно задана высота лотка быстротока")},
        {"width 1.002", [](auto& v, auto&) { v.SetChuteWidth(1.002); },
         QStringLiteral("Неверно задана высота лотка быстротока|Неверно задана ширина лотка быстротока")},
        {"dampener 1", [](auto& v, auto&) { v.SetDampenerType(1); },
         QStringLiteral("Неверно задан тип гасителя")},
        {"normal outlet", [](auto& v, auto&) { v.SetOutletHeadType(0); },
         QStringLiteral("Неверно задан тип выходного оголовка")},
        {"no foundation", [](auto& v, auto&) { v.SetBasisType(0); },
         QStringLiteral("Неверно задан тип фундамента")},
        {"discharge 6.5", [](auto&, auto& culvert) { culvert.SetExpense(6.5); },
         QStringLiteral(
             "Расход воды превышает максимально допустимый (поменяйте расход воды или параметры "
             "конструкции трубы: количество очков, размер трубы)|Неверно задан размер трубы. Измените "
             "размер трубы или начальные данные: режим протекания, расход воды или отметку русла|"
             "Неверно задана высота лотка быстротока")},
    };
    for (const TCheckCase& c : cases) {
        // A fresh fixture for each case keeps one change from leaking into the next.
        TSteepFixture f;
        TDeclivityRoundCulvertVariant* v = f.GoodVariant();
        c.Change(*v, *f.Culvert);
        // The old text must be gone even when the check passes, so CheckVariant has to reset the
        // string and not merely add to it.
        QString messages = QStringLiteral("old");
        EXPECT_EQ(f.Construction->CheckVariant(f.Culvert, v, messages), c.Messages.isEmpty()) << c.Name;
        EXPECT_EQ(messages, c.Messages) << c.Name;
    }
}

TEST(SteepConstruction, CheckOfNoVariantPassesAndOfWrongObjectsRaises) {
    TSteepFixture f;
    QString messages = QStringLiteral("old");
    EXPECT_TRUE(f.Construction->CheckVariant(f.Culvert, nullptr, messages));
    EXPECT_TRUE(messages.isEmpty());
    // The variant is null here too, so the culvert must be tested before the early pass for a
    // missing variant.
    EXPECT_EQ(ErrorOf([&] { f.Construction->CheckVariant(nullptr, nullptr, messages); }),
              "Неверно задан объект");
    // A variant of the base class is refused: the check needs the steep-slope type and raises
    // instead of reporting a message.
    TCulvertVariant plain(nullptr);
    EXPECT_EQ(ErrorOf([&] { f.Construction->CheckVariant(f.Culvert, &plain, messages); }),
              "Неверно задан объект");
}

TEST(SteepConstruction, CreatesItsVariantBoundToIt) {
    TSteepFixture f;
    TCulvertVariant* v = f.Construction->CreateVariant(f.Culvert->GetVariants());
    EXPECT_NE(dynamic_cast<TDeclivityRoundCulvertVariant*>(v), nullptr);
    EXPECT_EQ(v->Construction(), f.Construction.get());
    // The overload without a list hands ownership to the caller; the one above returns a plain
    // pointer, which the test does not delete.
    std::unique_ptr<TCulvertVariant> free = f.Construction->CreateVariant();
    EXPECT_NE(dynamic_cast<TDeclivityRoundCulvertVariant*>(free.get()), nullptr);
}

// Both GUIDs make the class through the registration, and each construction keeps the one it was made
// with through a library written and read back; the build's library holds both.
TEST(SteepConstruction, BothGuidsSurviveALibraryRoundTrip) {
    TCulvertConstructions written;
    for (int kind : {0, 1}) {
        auto c = Make(kind);
        // Distinct names show that each entry came back with its own data, not just its own GUID.
        c->SetName(QStringLiteral("Вид %1").arg(kind));
        written.AddChild(std::move(c));
    }
    TMemoryIStream stream;
    written.SaveToStream(stream);

    // Registration has to come before both loads, since reading creates the constructions from
    // their stored GUIDs.
    RegisterCulvertFamilies();
    TCulvertConstructions read;
    TMemoryIStream in(stream.Data());
    const std::string error = ErrorOf([&] { read.LoadFromStream(in); });
    TCulvertConstructions built;
    QFile file(QStringLiteral(VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TMemoryIStream builtStream(file.readAll());
    const std::string builtError = ErrorOf([&] { built.LoadFromStream(builtStream); });
    UnregisterCulvertFamilies();
    // Load errors are held as text and asserted after unregistering, because a failed ASSERT
    // leaves the test at once.
    ASSERT_EQ(error, "<no exception>");
    ASSERT_EQ(builtError, "<no exception>");

    ASSERT_EQ(read.Count(), 2);
    for (int kind : {0, 1}) {
        const QUuid guid = culvertguids::DeclivityRoundCulvertConstructions[kind];
        auto* c = dynamic_cast<TConstruction*>(read.GetChild(kind));
        ASSERT_NE(c, nullptr) << kind;
        // Both kinds are the same class, so the cast above cannot tell them apart; the GUID can.
        EXPECT_EQ(c->GetClassGUID(), guid);
        EXPECT_EQ(c->GetName(), QStringLiteral("Вид %1").arg(kind));
        // The build's library is searched by GUID, so the test does not depend on its order or on
        // what else it holds.
        EXPECT_NE(dynamic_cast<TConstruction*>(built.FindChild(guid)), nullptr) << kind;
    }
}
