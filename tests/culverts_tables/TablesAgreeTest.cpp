// The tables a designer reads against each other, over every construction of the installation's library
// (the constructions the new-culvert wizard offers), each as its real project (fuzz/corpus/fuzz_vtc) designs
// it: laid out under a fill of 3, 6 and 12 m with one line and with the most lines it takes (the box culvert
// also in its northern build, a corrugated pipe also with screen blocks at its ends), and then
// - the specification's link blocks add up to the laid-out length of links in every line: the blocks one
//   more section of a length adds lie in whole rows along it, at least one a line (within its joints);
// - the heads it lists are the heads the variant has at each end: the blocks no section changes are
//   listed, and with the same head type at both ends each for both heads;
// - the works table's precast concrete is the concrete of the specification's blocks, within rounding;
// - every printed quantity is a number, not negative, within physical sense: reinforcement at most
//   0.2 t per m3 of the concrete it is counted with, the soil dug (pit, deepening, soil replaced) at
//   least the volume of the foundations and beds laid in it (a round concrete pipe's bed rises round the
//   pipes from their outer bottom, into the embankment where the ground lies at the tray, and is not
//   counted), a foundation the chosen foundation type has
//   no part of 0, a corrugated pipe's screen blocks' concrete where and only where an end has them;
// - two constructions whose blocks differ give works tables that differ.
// A construction whose tables fail only for library rows another issue rebuilds is marked with that
// issue's number and must fail while marked.
#include "culverts/box/BoxCulvertLayoutChooser.h"
#include "culverts/box/CulvertsBoxCulvertVariant.h"
#include "culverts/box/CulvertsCustomBoxCulvertConstruction.h"
#include "culverts/corrugated/CulvertsGofferedRoundCulvertVariant.h"
#include "culverts/corrugated/GofferedSheetLayout.h"
#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/round/RoundCulvertLayoutChooser.h"
#include "culverts/round1484/Round1484LayoutChooser.h"
#include "culverts/steep/CulvertsDeclivityRoundCulvertVariant.h"
#include "orvicad/core/Array.h"
#include "orvicad/core/TableDescription.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/QfcConsts.h"
#include "qfc/Stream.h"
#include "qvtap/VeltaTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// ------------------------------------------------------------------------------------------ the tables

// A works table as printed: each column's caption and each row's printed texts.
struct TWorks {
    std::vector<QString> Captions;
    std::vector<std::vector<QString>> Rows;
};

// A block specification row: mark, size text, concrete of one block (m3, 0 where the table has none),
// count.
struct TSpecRow {
    QString Mark;
    QString Size;
    double Volume = 0;
    int32_t Count = 0;
};
using TSpec = std::vector<TSpecRow>;

// A culvert of the installation's real project of a construction (its road, ground, discharge and the
// designer's choices of the variant), under an embankment Fill high: the 12 m road with its 2 % crossfall
// and slopes of 1:1.5 down to the ground, which falls 10 per mille; the variant takes Holes lines (its hole
// size kept when the construction offers it for them, else the first offered) and is laid out.
struct TCase {
    std::unique_ptr<TCulvertProject> Project;
    TCulvertVariant* Variant = nullptr;
    bool LaidOut = false;
    QString Note;
};

// The laid-out sections of a variant, which a test sets to count the blocks a section adds.
struct TSectionsAccess : TCulvertVariant {
    static TCulvertSegments TCulvertVariant::*Member() { return &TSectionsAccess::FSegments; }
};

// The caption of each column of a table description, in column order.
std::vector<QString> ColumnCaptions(const TTableDescription& d) {
    std::vector<QString> out(d.Columns().size());
    for (const TTableCaptionDesc& c : d.Captions()) {
        int32_t row = 0, from = 0, to = 0;
        QString text;
        if (c.TryParse(row, from, to, text) && to == from + 1 && from >= 0 && from < int32_t(out.size()))
            out[size_t(from)] = text;
    }
    return out;
}

TWorks Works(TCulvertVariant& v) {
    const QString file = v.GetWorksQuantitiesTemplate();
    TTableDescription d(file);
    TArray table(std::max(FieldListRecSize(d.RecStructure()), 1), nullptr);
    table.SetRecStructure(d.RecStructure());
    v.FillWorksQuantities(table);
    TWorks works;
    works.Captions = ColumnCaptions(d);
    for (int32_t r = 0; r < table.RowCount(); ++r) {
        std::vector<QString> row;
        for (const TTableColumnDesc& c : d.Columns())
            row.push_back(table.GetFieldText(table.IndexOfField(c.FieldName), r).trimmed());
        works.Rows.push_back(row);
    }
    return works;
}

TSpec Spec(TCulvertVariant& v) {
    const QString structure = v.GetBlockSpecificationStructure();
    TArray table(std::max(FieldListRecSize(structure), 1), nullptr);
    table.SetRecStructure(structure);
    v.FillBlockSpecification(table);
    const int32_t mark = table.IndexOfField(QStringLiteral("MARK"));
    const int32_t size = table.IndexOfField(QStringLiteral("SIZE"));
    const int32_t volume = table.IndexOfField(QStringLiteral("VOLUME"));
    const int32_t count = table.IndexOfField(QStringLiteral("COUNT"));
    TSpec spec;
    for (int32_t r = 0; r < table.RowCount(); ++r)
        spec.push_back({table.GetFieldText(mark, r).trimmed(), table.GetFieldText(size, r).trimmed(),
                        volume >= 0 ? table.GetFieldText(volume, r).trimmed().toDouble() : 0.0,
                        table.GetFieldText(count, r).trimmed().toInt()});
    return spec;
}

// The counts of a specification by mark.
std::map<QString, int64_t> Counts(const TSpec& spec) {
    std::map<QString, int64_t> counts;
    for (const TSpecRow& r : spec)
        counts[r.Mark] += r.Count;
    return counts;
}

// A block's length (m): the last number of its size text, in centimetres ("200х250х100" is 1 m long).
double BlockLength(const QString& size) {
    const QStringList parts = size.split(QChar(0x0445)); // the Cyrillic "х"
    bool ok = false;
    const double cm = parts.last().trimmed().toDouble(&ok);
    return ok ? cm / 100 : 0;
}

// ---------------------------------------------------------------------------------- the constructions

// A construction of the installed library by the first group of its type's GUID: whether its pipe is laid
// of links whose blocks the specification lists (the pipes of sheets round the ring, series 185, 186 and
// the general corrugated kind, list sheets, not links), the issue whose library rows its tables fail for
// (0: none; such a row must fail while marked), whether its two ends are built from the same head rows by
// their types (a pipe on a steep slope has the chute's head at its inlet and the dampener at its outlet),
// and the issue that mends its earthworks where they dig less than they bury (0: none; such a row prints
// those problems and must have one while marked; every other problem fails it).
struct TRow {
    const char* Prefix;
    bool Links;
    int32_t KnownFailure;
    bool EndsAlike = true;
    int32_t EarthworksIssue = 0;
    // The least embankment the construction's pipe fits under with the road's layers over it: a case
    // under a lower one must be refused by the variant's check, and is no failure then.
    double LeastFill = 0;
    // Whether the bed round the pipe ("подушка под трубу") lies above the ground: the standard round
    // pipe's cross-section draws the ground line at the tray and the bed rising from the pipes' outer
    // bottom a quarter of their outer diameter round them, into the embankment, so the pit does not dig it.
    bool BedAboveGround = false;
};

const TRow Rows[] = {
    {"04d78de5", true, 0, true, 0, 0, true},   // round
    {"eb6239fd", true, 0, true, 0, 0, true},   // round, railway
    {"1cc4752a", true, 0, true, 0, 0, true},   // round 2175
    {"58824b7a", true, 0},   // long-length Т
    {"71b995f5", true, 0},   // long-length ТП
    {"b14298d9", true, 0},   // long-length ТБП
    {"5390d226", true, 0},   // long-length ТСП (1)
    {"029eeeb0", true, 0},   // long-length ТСП (2)
    {"1d1e4d57", true, 0},   // long-length ТБ
    {"dc34725a", true, 0},   // long-length ТС (1)
    {"f6c9f477", true, 0},   // long-length ТС (2)
    {"49b56ed9", true, 0},   // long-length ТФП
    {"de222aa0", true, 0},   // round without foundation
    {"52087d91", true, 0},   // round 1484
    {"fde54800", true, 0, false},   // steep slope
    {"1baf954f", true, 0, false},   // steep slope, kind 2
    {"2cb26441", true, 0},   // box, ordinary and northern
    {"5df40a4d", true, 0},   // box 2119
    {"8571bb7c", true, 0, true, 0, 4.0},   // box 179_94: no hole fits under 3 m with the road over it
    {"5c698d49", false, 0},  // corrugated
    {"de0532b1", false, 0},  // corrugated 185
    {"caa69fd5", false, 0},  // corrugated 186
    {"71e6de1d", true, 0},   // corrugated 187
    {"6076ab81", true, 0},   // corrugated 114
};

// A problem of earthworks that dig less than the foundations and beds they bury.
bool OfEarthworks(const std::string& problem) {
    return problem.find("excavation ") != std::string::npos;
}

// A construction's problems against its mark: none for an unmarked row; a marked row prints them and must
// have some (one that passes fails, asking to remove the mark). A row marked for its earthworks prints
// those problems and must have one; its other problems stand.
void ExpectAsMarked(const std::string& name, std::vector<std::string> problems, int32_t knownFailure,
                    int32_t earthworksIssue = 0) {
    if (earthworksIssue != 0) {
        const auto known = std::stable_partition(problems.begin(), problems.end(),
                                                 [](const std::string& p) { return !OfEarthworks(p); });
        if (known == problems.end())
            ADD_FAILURE() << name << "'s earthworks dig what they bury: remove its mark of issue "
                          << earthworksIssue;
        else
            std::cout << "[ KNOWN    ] issue " << earthworksIssue << " repairs the earthworks of " << name << ": "
                      << (problems.end() - known) << " cases, the first " << *known << "\n";
        problems.erase(known, problems.end());
    }
    std::string text;
    for (const std::string& p : problems)
        text += "  " + p + "\n";
    if (knownFailure == 0) {
        EXPECT_TRUE(problems.empty()) << name << "'s tables disagree:\n" << text;
        return;
    }
    if (problems.empty()) {
        ADD_FAILURE() << name << "'s tables agree: remove its known-failure mark of issue " << knownFailure;
        return;
    }
    std::cout << "[ KNOWN    ] issue " << knownFailure << " repairs " << name << ": " << problems.size()
              << " problems, the first " << problems.front() << "\n";
}

// ------------------------------------------------------------------------------------------ the check

class TOwner : public ICulvertsOwner {
public:
    explicit TOwner(TCulvertConstructions* library) : FLibrary(library) {}
    IObject* GetCulvertsParent() override { return &Parent; }
    TCulvertConstructions* GetCulvertsLibrary() override { return FLibrary; }
    TQfcObject Parent;

private:
    TCulvertConstructions* FLibrary;
};

bool Env(const char* name) {
    return qEnvironmentVariableIntValue(name) == 1;
}

} // namespace

// The layout dialogs answered as a designer who takes the offered optimum: every section length of the
// round pipes, the optimal sections of the box (the northern build with links of 1 and 2 m where they may
// be chosen), series 1484 and the steep slope (stepped by sections), the 1.17 m sheets of the general
// corrugated pipe and the optimal link length of series 187 and 114.
class TOptimalChooser : public TGofferedSheetLayoutChooser {
public:
    std::optional<int32_t> ChooseLayout(const TCulvertLayoutQuestion& q) override {
        if (q.Family == roundlayout::Family)
            return q.Kind == roundlayout::SectionLengths ? 6 : 2;
        if (q.Family == boxlayout::Family)
            return q.Kind == boxlayout::Northern ? boxlayout::NorthernAnswer(2, q.Argument) : 2;
        if (q.Family == round1484layout::Family)
            return round1484layout::Optimal;
        if (q.Family == steeplayout::Family)
            return steeplayout::PackAnswer(steeplayout::Optimal, steeplayout::SteppedBySections);
        if (q.Family == TGofferedRoundCulvertVariant::LayoutFamily &&
            q.Kind == TGofferedRoundCulvertVariant::SheetWidthQuestion)
            return 1;
        return TGofferedSheetLayoutChooser::ChooseLayout(q);
    }
    std::optional<TGofferedSheetLayout> ChooseSheetLayout(const TCulvertLayoutQuestion& q,
                                                          const TGofferedSheetLayoutOffer& offer) override {
        if (q.Kind != gofferedlayout::SheetLength187 && q.Kind != gofferedlayout::SheetLength114)
            return std::nullopt;
        TGofferedSheetLayout choice;
        choice.Option = gofferedlayout::OptimalLength;
        choice.ProfileIndex = offer.ProfileIndex;
        return choice;
    }
};

// The family application whose "Hats" folder is the source tree's data/Hats (the works tables' templates).
class TablesAgreeTest : public VeltaEnvironment {
protected:
    static void SetUpTestSuite() {
        RegisterCulvertFamilies();
        Library = std::make_shared<TCulvertConstructions>();
        ASSERT_TRUE(
            Library->LoadFromFile(QStringLiteral(VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl")));
    }
    static void TearDownTestSuite() {
        Library.reset();
        UnregisterCulvertFamilies();
    }
    void SetUp() override {
        VeltaEnvironment::SetUp();
        for (const QString& family : {roundlayout::Family, boxlayout::Family, round1484layout::Family,
                                      steeplayout::Family, TGofferedRoundCulvertVariant::LayoutFamily})
            Previous.emplace_back(family, SetCulvertLayoutChooser(family, &Chooser));
        Create(QStringLiteral(VELTA_SOURCE_DIR "/data/bin/velta-culvert"));
        ResetCulvertPrecisions();
    }
    void TearDown() override {
        for (const auto& [family, chooser] : Previous)
            SetCulvertLayoutChooser(family, chooser);
        ResetCulvertPrecisions();
        VeltaEnvironment::TearDown();
    }

    static std::vector<TCulvertConstruction*> Constructions() {
        std::vector<TCulvertConstruction*> out;
        for (int32_t i = 0; i < Library->Count(); ++i) {
            auto* c = dynamic_cast<TCulvertConstruction*>(Library->GetChild(i));
            if (c && IsCulvertConstructionRegistered(c->GetClassGUID()))
                out.push_back(c);
        }
        return out;
    }

    // The case of Construction under Fill with Holes lines (see TCase); Screens puts screen blocks at a
    // corrugated pipe's plugged ends and builds the box culvert in its northern build.
    static TCase Build(TCulvertConstruction& construction, double fill, int32_t holes, bool screens = false) {
        const QString id = construction.GetClassGUID().toString(QUuid::WithoutBraces).left(8).toLower();
        QFile file(QStringLiteral(VELTA_SOURCE_DIR "/fuzz/corpus/fuzz_vtc/real-%1.vtc").arg(id));
        TCase k;
        if (!file.open(QIODevice::ReadOnly)) {
            k.Note = QStringLiteral("no real project");
            return k;
        }
        k.Project = std::make_unique<TCulvertProject>(Library);
        TMemoryIStream in(file.readAll());
        k.Project->LoadFromStream(in);
        TCulvert& culvert = *k.Project->GetCulverts().GetCulvert(0);
        TCulvertVariant& v = *culvert.GetVariants().GetVariant(0);
        k.Variant = &v;
        const double top = 100 + fill - 0.15;
        const double left = (top - 100.06) / (1 / 1.5 + 0.01), right = (top - 99.94) / (1 / 1.5 - 0.01);
        culvert.ClearFgSection();
        culvert.AddFgSectionPoint(-6 - left, top - left / 1.5, 0);
        culvert.AddFgSectionPoint(-6, top, LeftRoadEdgeCode);
        culvert.AddFgSectionPoint(0, 100 + fill, 0);
        culvert.AddFgSectionPoint(6, top, RightRoadEdgeCode);
        culvert.AddFgSectionPoint(6 + right, top - right / 1.5, 0);
        v.SetFillHeight(culvert.GetFillHeight(v.GetChannel()));
        try {
            // The northern build of the box culvert (its one foundation type, 6).
            if (auto* box = dynamic_cast<TBoxCulvertVariant*>(&v); box && screens) {
                box->SetSevereClimate(true);
                box->SetBasisType(6);
            }
            // A corrugated pipe's ends with screen blocks in place of the cement-soil plugs of its project.
            if (screens) {
                if (v.InletHeadType() >= 2)
                    v.SetInletHeadType(v.InletHeadType() - 2);
                if (v.OutletHeadType() >= 2)
                    v.SetOutletHeadType(v.OutletHeadType() - 2);
            }
            v.SetHoleCount(holes);
            THoleHeights heights;
            try {
                heights = construction.GetHoleHeights(holes, culvert.Passing(), culvert.Expense(),
                                                      v.FillHeight(), v.BasisType(), v.RoadKind(), false);
            } catch (const EAbstractError&) {
            }
            bool offered = false;
            for (double h : heights)
                offered = offered || std::fabs(h - v.HoleHeight()) < 0.001;
            if (!offered && !heights.empty())
                v.SetHoleHeight(heights.front());
            // A box culvert keeps the designer's hole where its construction offers it for the case's
            // lines and fill, else takes the first hole offered, as the hole page would.
            auto* boxConstruction = dynamic_cast<TCustomBoxCulvertConstruction*>(&construction);
            auto* boxVariant = dynamic_cast<TCustomBoxCulvertVariant*>(&v);
            if (boxConstruction && boxVariant) {
                const THoleWidths widths = boxConstruction->GetHoleWidths(
                    holes, culvert.Passing(), culvert.Expense(), v.FillHeight(), v.BasisType(), v.RoadKind(),
                    boxVariant->SevereClimate());
                auto offeredHole = [&](double width, double height) {
                    if (std::none_of(widths.begin(), widths.end(), [&](double w) { return std::fabs(w - width) < 0.001; }))
                        return false;
                    const THoleHeights hs = boxConstruction->GetHoleHeightsForWidth(
                        holes, culvert.Passing(), width, culvert.Expense(), v.FillHeight(), v.BasisType());
                    return std::any_of(hs.begin(), hs.end(), [&](double h) { return std::fabs(h - height) < 0.001; });
                };
                if (!offeredHole(boxVariant->GetHoleWidth(), v.HoleHeight()) && !widths.empty()) {
                    boxVariant->SetHoleWidth(widths.front());
                    const THoleHeights hs = boxConstruction->GetHoleHeightsForWidth(
                        holes, culvert.Passing(), widths.front(), culvert.Expense(), v.FillHeight(), v.BasisType());
                    if (!hs.empty())
                        v.SetHoleHeight(hs.front());
                }
            }
            QStringList errors;
            if (v.CheckErrors(errors) > 0) {
                k.Note = errors.join(QLatin1Char(' '));
                return k;
            }
            k.LaidOut = v.ApportionLength();
            if (!k.LaidOut)
                k.Note = QStringLiteral("no layout");
        } catch (const std::exception& e) {
            k.Note = QString::fromUtf8(e.what());
        }
        return k;
    }

    static inline std::shared_ptr<TCulvertConstructions> Library;
    TOptimalChooser Chooser;
    std::vector<std::pair<QString, ICulvertLayoutChooser*>> Previous;
};

namespace {

// ------------------------------------------------------------------------------------- the relations

// A printed quantity's value; false for a text that is no number.
bool Printed(const QString& text, double& value) {
    bool ok = false;
    value = text.toDouble(&ok);
    return ok && std::isfinite(value);
}

bool Has(const QString& caption, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (caption.contains(QString::fromUtf8(w)))
            return true;
    return false;
}

// A column of concrete (m3) a reinforcement column may be counted with: any concrete, foundation, block
// or joint filling, but no earthwork, bed or total.
bool IsConcrete(const QString& caption) {
    return caption.endsWith(QStringLiteral("м3")) &&
           Has(caption, {"етон", "ундамент", "Сборн", "Омоноличивание", "Монолитн"}) &&
           !Has(caption, {"Заглубление", "Разработка", "Засыпка", "подготовка", "Подготовка", "подушка",
                          "Итого", "Укрепление", "Цементогрунт", "Замена"});
}
// A column of what lies in the pit under the pipe and its heads: foundations and beds (the bed round a
// round concrete pipe among them).
bool IsBuried(const QString& caption) {
    return caption.endsWith(QStringLiteral("м3")) &&
           Has(caption, {"ундамент", "подготовка", "Подготовка", "подушка", "Щебеночная", "Гравийно"}) &&
           !Has(caption, {"Заглубление", "Арматура"});
}
bool OfHeads(const QString& caption) {
    return Has(caption, {"оголов", "концев", "концы", "экрана"});
}

// The problems of one laid-out variant's works table, row by row: texts that are no number, negative
// values, reinforcement above 0.2 t per m3 of its concrete, excavation short of the foundations and beds
// (less the bed round the pipe where it lies above the ground, BedAboveGround), and a foundation that the
// foundation type has no part of.
void CheckWorks(const TWorks& works, int32_t basis, std::vector<std::string>& problems,
                bool bedAboveGround = false) {
    for (const std::vector<QString>& row : works.Rows) {
        std::vector<double> v(row.size(), 0.0);
        for (size_t c = 0; c < row.size(); ++c) {
            const std::string name =
                "column " + std::to_string(c + 1) + " \"" + works.Captions[c].toStdString() + "\"";
            if (!Printed(row[c], v[c]))
                problems.push_back(name + " prints \"" + row[c].toStdString() + "\"");
            else if (v[c] < -0.0005)
                problems.push_back(name + " is negative: " + row[c].toStdString());
        }
        double excavation = 0, buried = 0;
        bool hasExcavation = false;
        for (size_t c = 0; c < row.size(); ++c) {
            const QString& caption = works.Captions[c];
            // Soil dug: the pit, the deepening under the frost line and the soil replaced (dug out first).
            if (caption.startsWith(QStringLiteral("Разработка грунта")) ||
                caption.startsWith(QStringLiteral("Заглубление")) || Has(caption, {"амена грунта"})) {
                excavation += v[c];
                hasExcavation = true;
            }
            if (IsBuried(caption) && !(bedAboveGround && Has(caption, {"подушка под трубу"})))
                buried += v[c];
            if (caption.startsWith(QStringLiteral("Арматура"))) {
                double concrete = 0;
                for (size_t k = 0; k < row.size(); ++k)
                    if (IsConcrete(works.Captions[k]) && OfHeads(works.Captions[k]) == OfHeads(caption))
                        concrete += v[k];
                if (v[c] > 0.2 * concrete + 0.001)
                    problems.push_back("\"" + caption.toStdString() + "\" " + row[c].toStdString() +
                                       " t over 0.2 t per m3 of its " + std::to_string(concrete) + " m3");
            }
            const bool precastFoundation = caption.startsWith(QStringLiteral("Сборный фундамент"));
            const bool foundationUnderPipe = Has(caption, {"ундамент под", "ундамент трубы"});
            if ((basis == 3 && precastFoundation) ||
                (basis == 0 && foundationUnderPipe && !Has(caption, {"Фундамент под звенья"})))
                if (std::fabs(v[c]) > 0.0005)
                    problems.push_back("\"" + caption.toStdString() + "\" " + row[c].toStdString() +
                                       " with foundation type " + std::to_string(basis));
        }
        if (hasExcavation && excavation + 0.001 < buried)
            problems.push_back("excavation " + std::to_string(excavation) + " m3 under the " +
                               std::to_string(buried) + " m3 of foundations and beds it takes");
    }
}

// A corrugated pipe's ends: screen blocks' concrete where an end has them, none where both are plugged;
// no plug where neither end is plugged.
void CheckEnds(const TWorks& works, int32_t inlet, int32_t outlet, std::vector<std::string>& problems) {
    const bool screens = inlet / 2 == 0 || outlet / 2 == 0, plugs = inlet / 2 != 0 || outlet / 2 != 0;
    for (const std::vector<QString>& row : works.Rows)
        for (size_t c = 0; c < row.size(); ++c) {
            double value = 0;
            Printed(row[c], value);
            const QString& caption = works.Captions[c];
            if (caption.startsWith(QStringLiteral("Бетон блоков экрана")) && (value > 0.0005) != screens)
                problems.push_back("\"" + caption.toStdString() + "\" " + row[c].toStdString() +
                                   " with end types " + std::to_string(inlet) + " and " +
                                   std::to_string(outlet));
            if (caption.startsWith(QStringLiteral("Цементогрунт")) &&
                !caption.contains(QStringLiteral("замена")) && !plugs && value > 0.0005)
                problems.push_back("\"" + caption.toStdString() + "\" " + row[c].toStdString() +
                                   " without plugs");
        }
}

// The precast concrete of a works table's row: its total of precast concrete where it has one, else the sum
// of its columns of precast blocks (links or sections, precast foundations, heads and wings, block rows).
double PrecastConcrete(const TWorks& works, const std::vector<double>& v) {
    for (size_t c = 0; c < v.size(); ++c)
        if (works.Captions[c].startsWith(QStringLiteral("Итого сборного")) ||
            works.Captions[c].startsWith(QStringLiteral("Сборный железобетон")))
            return v[c];
    // A table with its own column of precast head blocks prints in "Бетон оголовков" the concrete cast in
    // place at the heads.
    bool headBlocks = false;
    for (const QString& caption : works.Captions)
        headBlocks = headBlocks || caption.startsWith(QStringLiteral("Сборные блоки оголовков"));
    double sum = 0;
    for (size_t c = 0; c < v.size(); ++c) {
        const QString& caption = works.Captions[c];
        if (headBlocks && caption == QStringLiteral("Бетон оголовков, м3"))
            continue;
        if (caption.startsWith(QStringLiteral("Сборн")) ||
            caption == QStringLiteral("Бетон звеньев трубы, м3") ||
            caption == QStringLiteral("Бетон секций трубы, м3") ||
            caption == QStringLiteral("Бетон оголовков, м3") ||
            caption == QStringLiteral("Бетон открылков, м3") ||
            caption == QStringLiteral("Бетон оголовков и открылков, м3"))
            sum += v[c];
    }
    return sum;
}

// The works table's precast concrete against the specification's blocks (within rounding: a thousandth
// of a cubic metre a row and a half per cent of the foundation's joints), every row read: one row is the
// pipe's; several are its parts and their total, the last, which must be their sum column by column.
void CheckPrecast(const TWorks& works, const TSpec& spec, std::vector<std::string>& problems) {
    if (works.Rows.empty())
        return;
    const size_t columns = works.Captions.size();
    std::vector<double> v(columns, 0.0), parts(columns, 0.0);
    for (size_t r = 0; r < works.Rows.size(); ++r)
        for (size_t c = 0; c < columns && c < works.Rows[r].size(); ++c) {
            double value = 0;
            Printed(works.Rows[r][c], value);
            (r + 1 == works.Rows.size() ? v : parts)[c] += value;
        }
    if (works.Rows.size() > 1)
        for (size_t c = 0; c < columns; ++c)
            if (std::fabs(parts[c] - v[c]) > 0.0006 * double(works.Rows.size()))
                problems.push_back("column " + std::to_string(c + 1) + " \"" + works.Captions[c].toStdString() +
                                   "\": the total row " + std::to_string(v[c]) + ", its parts " +
                                   std::to_string(parts[c]));
    const std::vector<QString>& last = works.Rows.back();
    const double printed = PrecastConcrete(works, v);
    double listed = 0;
    for (const TSpecRow& r : spec)
        listed += r.Volume * r.Count;
    if (std::fabs(printed - listed) > 0.01 + 0.0005 * double(spec.size() + last.size()) + 0.005 * listed)
        problems.push_back("precast concrete " + std::to_string(printed) + " m3 in the works, " +
                           std::to_string(listed) + " m3 in the specification's blocks");
}

// The blocks one more section of each laid-out length adds to the specification of V lie in whole rows
// along it: the added blocks of one cross-section (their size text but its length) are as long as the
// section or a whole number of times its length, within a joint's band or gap (at most 0.3 m a row), and
// make at least one row a line. Pieces of less than half the section (joint bands, fasteners) are no
// rows.
void CheckLinks(TCulvertVariant& v, const std::function<TSpec()>& fill, std::vector<std::string>& problems,
                std::set<QString>* sectionMarks = nullptr) {
    const TSpec spec = fill();
    TCulvertSegments& sections = v.*TSectionsAccess::Member();
    const TCulvertSegments laid = sections;
    const std::map<QString, int64_t> counts = Counts(spec);
    const int32_t lines = std::max(v.HoleCount(), 1);
    std::set<QString> ofSections; // the marks one more section changes
    for (size_t i = 0; i < laid.size(); ++i) {
        if (laid[i].Count <= 0)
            continue;
        sections = laid;
        sections[i].Count += 1;
        TSpec more;
        try {
            more = fill();
        } catch (const std::exception& e) {
            sections = laid;
            problems.push_back(std::string("one more section raises ") + e.what());
            return;
        }
        sections = laid;
        std::map<QString, QString> sizes;
        for (const TSpecRow& r : more)
            sizes[r.Mark] = r.Size;
        std::map<QString, double> byCrossSection;
        for (const auto& [mark, count] : Counts(more)) {
            const auto it = counts.find(mark);
            const int64_t added = count - (it == counts.end() ? 0 : it->second);
            if (added < 0)
                problems.push_back("one more section lists fewer " + mark.toStdString());
            if (added != 0)
                ofSections.insert(mark);
            const QString& size = sizes[mark];
            const int32_t cut = size.lastIndexOf(QChar(0x0445));
            if (added > 0 && cut > 0)
                byCrossSection[size.left(cut)] += double(added) * BlockLength(size);
        }
        const double section = std::fabs(laid[i].Length);
        double rows = 0;
        for (const auto& [crossSection, length] : byCrossSection) {
            const double n = std::round(length / section);
            if (length < 0.5 * section)
                continue;
            if (std::fabs(length - n * section) > 0.3 * n)
                problems.push_back("a section of " + std::to_string(section) + " m adds " +
                                   std::to_string(length) + " m of blocks " + crossSection.toStdString());
            rows += n;
        }
        if (rows < lines)
            problems.push_back("a section of " + std::to_string(section) + " m adds " +
                               std::to_string(int(rows)) + " row(s) of blocks to " + std::to_string(lines) +
                               " line(s)");
    }
    // The heads' blocks, those no section changes: with one head type at both ends, each for both heads.
    int64_t heads = 0;
    for (const auto& [mark, count] : counts)
        if (!ofSections.count(mark)) {
            heads += count;
            if (v.InletHeadType() == v.OutletHeadType() && count % 2 != 0)
                problems.push_back("both heads alike, " + mark.toStdString() + " listed " +
                                   std::to_string(count) + " times");
        }
    if (heads == 0 && !spec.empty() && spec.front().Volume > 0)
        problems.push_back("no head's blocks listed");
    if (sectionMarks)
        *sectionMarks = ofSections;
}

// With other head types at its two ends (a construction whose ends are built alike from the head rows of
// their types), the heads' blocks (the marks no section changes, SectionMarks) are one head of each type:
// half of what the variant lists with the inlet's type at both ends plus half of what it lists with the
// outlet's, each of those even. Fill gives the specification of the variant as laid out; the variant is
// laid out anew with each pair of types and left with its own, laid out.
void CheckMixedHeads(TCulvertVariant& v, const std::set<QString>& sectionMarks,
                     const std::function<TSpec()>& fill, std::vector<std::string>& problems) {
    const int32_t a = v.InletHeadType(), b = v.OutletHeadType();
    if (a == b)
        return;
    auto heads = [&](int32_t inlet, int32_t outlet, std::map<QString, int64_t>& counts) {
        v.SetInletHeadType(inlet);
        v.SetOutletHeadType(outlet);
        if (!v.ApportionLength())
            return false;
        for (const auto& [mark, count] : Counts(fill()))
            if (!sectionMarks.count(mark))
                counts[mark] = count;
        return true;
    };
    std::map<QString, int64_t> inletBoth, outletBoth, mixed;
    std::string refused;
    try {
        if (!heads(a, a, inletBoth) || !heads(b, b, outletBoth) || !heads(a, b, mixed))
            refused = "no layout";
    } catch (const std::exception& e) {
        refused = e.what();
    }
    v.SetInletHeadType(a);
    v.SetOutletHeadType(b);
    v.ApportionLength();
    const std::string types = std::to_string(a) + " and " + std::to_string(b);
    if (!refused.empty()) {
        problems.push_back("heads of types " + types + " cannot be laid alike: " + refused);
        return;
    }
    std::set<QString> marks;
    for (const auto* counts : {&inletBoth, &outletBoth, &mixed})
        for (const auto& [mark, count] : *counts)
            marks.insert(mark);
    for (const QString& mark : marks) {
        const int64_t first = inletBoth[mark], second = outletBoth[mark];
        if (first % 2 != 0 || second % 2 != 0)
            problems.push_back("heads alike, " + mark.toStdString() + " listed " + std::to_string(first) +
                               " and " + std::to_string(second) + " times");
        else if (mixed[mark] != first / 2 + second / 2)
            problems.push_back("heads of types " + types + " list " + mark.toStdString() + " " +
                               std::to_string(mixed[mark]) + " times, one head of each " +
                               std::to_string(first / 2 + second / 2));
    }
}

} // namespace

namespace {

// What a construction's case under 6 m with one line lists and prints, and its row's mark.
struct TPrinted {
    QString Blocks;
    QString Works;
    int32_t KnownFailure = 0;
};

// The problems of every case of one construction: laid out under 3, 6 and 12 m with one line and the
// most, a corrugated pipe also with screen blocks at its ends, the box culvert also in its northern build.
std::vector<std::string> CaseProblems(TCulvertConstruction& construction, const TRow& row,
                                      const std::function<TCase(double, int32_t, bool)>& build,
                                      std::map<QString, TPrinted>& tables) {
    std::vector<std::string> problems;
    int32_t laid = 0;
    for (bool screens : {false, true})
        for (double fill : {3.0, 6.0, 12.0})
            for (int32_t holes : std::set<int32_t>{1, int32_t(construction.GetMaxHoleCount())}) {
                TCase k = build(fill, holes, screens);
                const std::string which = "fill " + std::to_string(int(fill)) + " m, " + std::to_string(holes) +
                                          " line(s): ";
                // A case without a variant fails once (its screens' case is the same build).
                if (!k.Variant) {
                    if (!screens)
                        problems.push_back(which + "no variant: " + k.Note.toStdString());
                    continue;
                }
                if (screens && k.Variant->InletHeadType() < 0)
                    continue;
                const bool corrugated =
                    k.Variant->GetBlockSpecificationTemplate().contains(QStringLiteral("Goffered"));
                const bool box = dynamic_cast<TBoxCulvertVariant*>(k.Variant) != nullptr;
                if (screens && !corrugated && !box)
                    continue;
                const std::string name = "fill " + std::to_string(int(fill)) + " m, " +
                                         std::to_string(holes) + " line(s)" +
                                         (screens ? (box ? ", northern" : ", screen blocks") : "") + ": ";
                if (fill < row.LeastFill) {
                    if (k.LaidOut || !k.Note.contains(QStringLiteral("Ошибка данных трубы")))
                        problems.push_back(name + "under its least fill of " + std::to_string(row.LeastFill) +
                                           " m, not refused by its check: " +
                                           (k.LaidOut ? std::string("laid out") : k.Note.toStdString()));
                    else
                        std::cout << "[ REFUSED  ] " << construction.GetName().toStdString() << ", " << name
                                  << k.Note.toStdString() << "\n";
                    continue;
                }
                if (!k.LaidOut) {
                    problems.push_back(name + "not laid out: " + k.Note.toStdString());
                    continue;
                }
                if (Env("VELTA_TABLES_VERBOSE"))
                    std::cout << "  " << name << "laid out\n";
                ++laid;
                std::vector<std::string> found;
                try {
                    TCulvertVariant& v = *k.Variant;
                    const TWorks works = Works(v);
                    const TSpec spec = Spec(v);
                    if (works.Rows.size() != 1)
                        found.push_back("the works table has " + std::to_string(works.Rows.size()) + " rows");
                    CheckWorks(works, v.BasisType(), found, row.BedAboveGround);
                    if (!spec.empty() && spec.front().Volume > 0)
                        CheckPrecast(works, spec, found);
                    std::set<QString> sectionMarks;
                    if (row.Links)
                        CheckLinks(
                            v, [&v] { return Spec(v); }, found, &sectionMarks);
                    if (row.Links && row.EndsAlike)
                        CheckMixedHeads(
                            v, sectionMarks, [&v] { return Spec(v); }, found);
                    if (corrugated)
                        CheckEnds(works, v.InletHeadType(), v.OutletHeadType(), found);
                    if (fill == 6.0 && holes == 1 && !screens && !works.Rows.empty()) {
                        QString blocks, printed = works.Captions.empty() ? QString() : works.Captions.front();
                        // The blocks by what they are (size and concrete), not by their marks: kinds
                        // whose links differ in name only lay the same concrete.
                        std::map<QString, int64_t> kinds;
                        for (const TSpecRow& r : spec)
                            kinds[r.Size + QLatin1Char('/') + QString::number(r.Volume, 'f', 3)] += r.Count;
                        for (const auto& [kind, count] : kinds)
                            blocks += kind + QLatin1Char('x') + QString::number(count) + QLatin1Char(' ');
                        for (const QString& t : works.Rows.front())
                            printed += QLatin1Char('|') + t;
                        tables[construction.GetName()] = {blocks, printed, row.KnownFailure};
                    }
                } catch (const std::exception& e) {
                    found.push_back(std::string("raised ") + e.what());
                }
                for (const std::string& f : found)
                    problems.push_back(name + f);
            }
    if (laid == 0 && problems.empty())
        problems.push_back("no case is laid out");
    return problems;
}

} // namespace

// Every construction of the installed library, laid out under 3, 6 and 12 m with one line and the most:
// its tables agree with the layout and with each other as the rows are marked; two constructions whose
// blocks differ print works tables that differ.
TEST_F(TablesAgreeTest, EveryConstructionsTablesAgree) {
    std::map<QString, TPrinted> tables;
    std::set<std::string> seen;
    for (TCulvertConstruction* construction : Constructions()) {
        const std::string id =
            construction->GetClassGUID().toString(QUuid::WithoutBraces).left(8).toLower().toStdString();
        const TRow* row = nullptr;
        for (const TRow& r : Rows)
            if (id == r.Prefix)
                row = &r;
        const std::string name = construction->GetName().toStdString() + " {" + id + "}";
        if (!row) {
            ADD_FAILURE() << name << " has no row";
            continue;
        }
        seen.insert(id);
        if (Env("VELTA_TABLES_VERBOSE"))
            std::cout << name << "\n";
        ExpectAsMarked(name,
                       CaseProblems(
                           *construction, *row,
                           [&](double fill, int32_t holes, bool screens) {
                               return Build(*construction, fill, holes, screens);
                           },
                           tables),
                       row->KnownFailure, row->EarthworksIssue);
    }
    EXPECT_EQ(seen.size(), std::size(Rows)) << "a row names no construction of the library";
    for (auto a = tables.begin(); a != tables.end(); ++a)
        for (auto b = std::next(a); b != tables.end(); ++b)
            if (a->second.Blocks != b->second.Blocks && a->second.Works == b->second.Works) {
                const std::string pair = a->first.toStdString() + " and " + b->first.toStdString();
                if (a->second.KnownFailure == 0 || b->second.KnownFailure == 0)
                    ADD_FAILURE() << pair << " list other blocks and print one works table";
                else
                    std::cout << "[ KNOWN    ] issue " << a->second.KnownFailure << " repairs " << pair
                              << ": other blocks, one works table\n";
            }
}

// The checks bite, on the ordinary box culvert: a specification that counts the blocks of one section
// length once, whatever the number of those sections; a works row scaled by 10; reinforcement scaled by
// 10; a pit that digs nothing; a total row that is not its parts' sum, a part scaled by 10; a case that
// does not lay out; other head types at the ends listed as two heads each.
TEST_F(TablesAgreeTest, HandMadeFaultsFail) {
    TCulvertConstruction* box = nullptr;
    for (TCulvertConstruction* c : Constructions())
        if (c->GetClassGUID()
                .toString(QUuid::WithoutBraces)
                .startsWith(QStringLiteral("2CB26441"), Qt::CaseInsensitive))
            box = c;
    ASSERT_NE(box, nullptr);
    TCase k = Build(*box, 6.0, 1);
    ASSERT_TRUE(k.LaidOut) << k.Note.toStdString();
    TCulvertVariant& v = *k.Variant;
    TCulvertSegments& sections = v.*TSectionsAccess::Member();
    size_t several = 0;
    while (several < sections.size() && sections[several].Count < 2)
        ++several;
    ASSERT_LT(several, sections.size());
    // Sound tables pass.
    std::vector<std::string> problems;
    const TWorks works = Works(v);
    const TSpec spec = Spec(v);
    CheckWorks(works, v.BasisType(), problems);
    CheckPrecast(works, spec, problems);
    CheckLinks(
        v, [&v] { return Spec(v); }, problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    // The sections of a length laid more than once counted once.
    std::vector<std::string> once;
    CheckLinks(
        v,
        [&] {
            const TCulvertSegments laid = sections;
            sections[several].Count = 1;
            TSpec faulty = Spec(v);
            sections = laid;
            return faulty;
        },
        once);
    EXPECT_FALSE(once.empty());
    // The works row scaled by 10.
    TWorks scaled = works;
    for (QString& text : scaled.Rows.front())
        text = QString::number(10 * text.toDouble(), 'f', 3);
    std::vector<std::string> tenfold;
    CheckPrecast(scaled, spec, tenfold);
    EXPECT_FALSE(tenfold.empty());
    // One column scaled by 10: the reinforcement over 0.2 t a cubic metre of its concrete.
    TWorks rebar = works;
    for (size_t c = 0; c < rebar.Captions.size(); ++c)
        if (rebar.Captions[c].startsWith(QStringLiteral("Арматура")))
            rebar.Rows.front()[c] = QString::number(10 * rebar.Rows.front()[c].toDouble(), 'f', 3);
    std::vector<std::string> overReinforced;
    CheckWorks(rebar, v.BasisType(), overReinforced);
    EXPECT_FALSE(overReinforced.empty());

    // A pit that digs nothing leaves the foundations and beds without room.
    TWorks dug = works;
    for (size_t c = 0; c < dug.Captions.size(); ++c)
        if (dug.Captions[c].startsWith(QStringLiteral("Разработка грунта")) ||
            dug.Captions[c].startsWith(QStringLiteral("Заглубление")))
            dug.Rows.front()[c] = QStringLiteral("0.000");
    std::vector<std::string> undug;
    CheckWorks(dug, v.BasisType(), undug);
    EXPECT_FALSE(undug.empty());
    // Every row is read: a table of two parts and their total whose total is not their sum, and one whose
    // part holds ten times the precast concrete (its total following), fail.
    TWorks parts = works;
    parts.Rows = {works.Rows.front(), works.Rows.front(), works.Rows.front()};
    std::vector<std::string> unsummed;
    CheckPrecast(parts, spec, unsummed);
    EXPECT_FALSE(unsummed.empty());
    for (QString& text : parts.Rows[0])
        text = QStringLiteral("0.000");
    std::vector<std::string> summed;
    CheckPrecast(parts, spec, summed);
    EXPECT_TRUE(summed.empty()) << summed.front();
    for (size_t c = 0; c < parts.Rows[0].size(); ++c) {
        const double value = works.Rows.front()[c].toDouble();
        parts.Rows[0][c] = QString::number(10 * value, 'f', 3);
        parts.Rows[2][c] = QString::number(11 * value, 'f', 3);
    }
    std::vector<std::string> tenfoldPart;
    CheckPrecast(parts, spec, tenfoldPart);
    EXPECT_FALSE(tenfoldPart.empty());

    // A case the construction cannot lay out is a failure, not a skip.
    const TRow row{"2cb26441", true, 0};
    std::map<QString, TPrinted> tables;
    const std::vector<std::string> refused = CaseProblems(
        *box, row,
        [](double, int32_t, bool) {
            TCase none;
            none.Note = QStringLiteral("refused");
            return none;
        },
        tables);
    ASSERT_FALSE(refused.empty());
    for (const std::string& p : refused)
        EXPECT_NE(p.find("refused"), std::string::npos) << p;
    EXPECT_NE(std::find(refused.begin(), refused.end(), "fill 3 m, 1 line(s): no variant: refused"), refused.end());

    // Other head types at the two ends: a raised inlet head and a normal outlet head 2.5 m wide list one
    // head of each; a specification that lists each head's blocks twice fails.
    auto* ordinary = dynamic_cast<TBoxCulvertVariant*>(&v);
    ASSERT_NE(ordinary, nullptr);
    ordinary->SetHoleWidth(2.5);
    ordinary->SetHoleHeight(2.0);
    ordinary->SetInletHeadType(1);
    ordinary->SetOutletHeadType(0);
    ASSERT_TRUE(v.ApportionLength());
    std::set<QString> sectionMarks;
    std::vector<std::string> mixed;
    CheckLinks(
        v, [&v] { return Spec(v); }, mixed, &sectionMarks);
    CheckMixedHeads(
        v, sectionMarks, [&v] { return Spec(v); }, mixed);
    EXPECT_TRUE(mixed.empty()) << mixed.front();
    std::vector<std::string> twice;
    CheckMixedHeads(
        v, sectionMarks,
        [&] {
            TSpec listed = Spec(v);
            if (v.InletHeadType() != v.OutletHeadType())
                for (TSpecRow& r : listed)
                    if (!sectionMarks.count(r.Mark))
                        r.Count *= 2;
            return listed;
        },
        twice);
    EXPECT_FALSE(twice.empty());
    EXPECT_EQ(v.InletHeadType(), 1);
    EXPECT_EQ(v.OutletHeadType(), 0);
}

// The ordinary box culvert of one hole 2.5 x 2.0 m on the monolithic foundation with a raised inlet head,
// under 6 m: its specification lists the section links of every section, 2.0 m high, beside the start
// links of its heads, and agrees with its works table; so does its northern build.
TEST_F(TablesAgreeTest, OrdinaryBoxOfTwoAndAHalfMetresListsItsSectionLinks) {
    TCulvertConstruction* box = nullptr;
    for (TCulvertConstruction* c : Constructions())
        if (c->GetClassGUID()
                .toString(QUuid::WithoutBraces)
                .startsWith(QStringLiteral("2CB26441"), Qt::CaseInsensitive))
            box = c;
    ASSERT_NE(box, nullptr);
    TCase k = Build(*box, 6.0, 1);
    auto* v = dynamic_cast<TBoxCulvertVariant*>(k.Variant);
    ASSERT_NE(v, nullptr);
    v->SetHoleWidth(2.5);
    v->SetHoleHeight(2.0);
    v->SetBasisType(3);
    v->SetInletHeadType(1);
    v->SetOutletHeadType(0);
    QStringList errors;
    ASSERT_EQ(v->CheckErrors(errors), 0) << errors.join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(v->ApportionLength());
    const TSpec spec = Spec(*v);
    std::vector<std::string> problems;
    CheckWorks(Works(*v), v->BasisType(), problems);
    CheckPrecast(Works(*v), spec, problems);
    CheckLinks(
        *v, [v] { return Spec(*v); }, problems);
    for (const std::string& p : problems)
        ADD_FAILURE() << p;
    // The section links: 2.0 m high (the second number of the mark), as many metres as the sections' net
    // length.
    double links = 0, net = 0;
    for (const TSpecRow& r : spec)
        if (r.Mark.startsWith(QStringLiteral("СМ"))) {
            EXPECT_TRUE(r.Mark.startsWith(QStringLiteral("СМ250.200."))) << r.Mark.toStdString();
            links += r.Count * BlockLength(r.Size);
        }
    for (const TCulvertSegment& s : v->Segments())
        net += s.Count * (std::fabs(s.Length) < 3.5 ? 3.0 : 4.0);
    EXPECT_NEAR(links, net, 1e-9);
    // The northern build of the same hole: its works table and specification agree too, link for link.
    v->SetSevereClimate(true);
    v->SetBasisType(6);
    ASSERT_EQ(v->CheckErrors(errors), 0) << errors.join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(v->ApportionLength());
    std::vector<std::string> northern;
    const TWorks works = Works(*v);
    CheckWorks(works, v->BasisType(), northern);
    CheckPrecast(works, Spec(*v), northern);
    CheckLinks(
        *v, [v] { return Spec(*v); }, northern);
    for (const std::string& p : northern)
        ADD_FAILURE() << "northern: " << p;
}
