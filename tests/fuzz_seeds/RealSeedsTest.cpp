// The real projects among the fuzz seeds (fuzz/corpus/fuzz_vtc/real-*.vtc) are designs a road engineer
// makes: opened with the installation's library, every variant is laid out under a fill of 1 to 20 m,
// its pipe lies under the embankment (its sections no longer than the embankment's base along the pipe,
// the heads beyond, the whole no shorter than the road's crown) and its checks find no error; and every construction of the
// installation's library that a culvert family registers has such a project.
#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Stream.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cmath>
#include <memory>

namespace {

const QString SeedFolder = QStringLiteral(VELTA_SOURCE_DIR "/fuzz/corpus/fuzz_vtc");

// The installation's library, read once for every project of the suite.
class RealSeedsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterCulvertFamilies();
        Library = std::make_shared<TCulvertConstructions>();
        ASSERT_TRUE(Library->LoadFromFile(QStringLiteral(VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl")));
    }
    static void TearDownTestSuite() {
        Library.reset();
        UnregisterCulvertFamilies();
    }
    void SetUp() override { ResetCulvertPrecisions(); }
    void TearDown() override { ResetCulvertPrecisions(); }

    static QStringList RealSeeds() {
        return QDir(SeedFolder).entryList({QStringLiteral("real-*.vtc")}, QDir::Files, QDir::Name);
    }

    static inline std::shared_ptr<TCulvertConstructions> Library;
};

} // namespace

TEST_F(RealSeedsTest, EachIsADesignUnderARoadEmbankment) {
    const QStringList seeds = RealSeeds();
    ASSERT_FALSE(seeds.isEmpty());
    for (const QString& name : seeds) {
        SCOPED_TRACE(name.toStdString());
        QFile file(SeedFolder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        TCulvertProject project(Library);
        TMemoryIStream in(file.readAll());
        project.LoadFromStream(in);
        ASSERT_GT(project.GetCulverts().GetCount(), 0);
        for (int32_t i = 0; i < project.GetCulverts().GetCount(); ++i) {
            TCulvert& culvert = *project.GetCulverts().GetCulvert(i);
            const TSection& design = culvert.FgSection();
            ASSERT_GE(design.RowCount(), 4);
            // The embankment's base and the road's crown, along the pipe.
            const double along = 1 / std::sin(culvert.Angle() * M_PI / 180);
            const double base = (design.GetPoint(design.RowCount() - 1).X - design.GetPoint(0).X) * along;
            const double crown = culvert.GetCrownWidth() * along;
            ASSERT_GT(culvert.GetVariants().GetCount(), 0);
            for (int32_t j = 0; j < culvert.GetVariants().GetCount(); ++j) {
                TCulvertVariant& v = *culvert.GetVariants().GetVariant(j);
                SCOPED_TRACE(v.Name().toStdString());
                ASSERT_NE(v.Construction(), nullptr);
                QStringList errors;
                EXPECT_EQ(v.CheckErrors(errors), 0) << errors.join(QLatin1Char(' ')).toStdString();
                EXPECT_GT(v.CalcState(), 0);
                const double fill = culvert.GetFillHeight(v.GetChannel());
                EXPECT_GE(fill, 1.0);
                EXPECT_LE(fill, 20.0);
                const double pipe = v.GetSectionsLength();
                EXPECT_LE(pipe, base);
                EXPECT_GE(v.GetTotalLength(), crown);
                EXPECT_LE(v.GetTotalLength(), base + v.GetInletHeadLength() + v.GetOutletHeadLength());
            }
        }
    }
}

// Every construction of the installation's library whose class a culvert family registers has its real
// project, named by the first group of the construction's GUID.
TEST_F(RealSeedsTest, EveryFamilyConstructionHasOne) {
    const QStringList seeds = RealSeeds();
    int32_t constructions = 0;
    for (int32_t i = 0; i < Library->Count(); ++i) {
        auto* construction = dynamic_cast<TCulvertConstruction*>(Library->GetChild(i));
        if (!construction || !IsCulvertConstructionRegistered(construction->GetClassGUID()))
            continue;
        ++constructions;
        const QString id = construction->GetClassGUID().toString(QUuid::WithoutBraces).left(8).toLower();
        EXPECT_TRUE(seeds.contains(QStringLiteral("real-%1.vtc").arg(id)))
            << construction->GetName().toStdString() << " " << id.toStdString();
    }
    EXPECT_GT(constructions, 0);
}
