// The concrete hatch of a variant takes the area fill "AR-CONC.qfat" from the installation's support
// folder: the outline and the fill's insert; without the file the builder's error.
#include "ProjectTestSupport.h"

#include "culverts/model/CulvertsCulvertVariant.h"
#include "orvicad/core/CadErrors.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgInsBlock.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgPolyLine.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace projtest;

namespace {

class ConcreteHatchTest : public ProjectEnvironment {};

TEST_F(ConcreteHatchTest, FillsTheOutlineWithTheSupportFoldersConcrete) {
    TPosArray wall;
    for (const TCadPos& p : {TCadPos{0, 0}, TCadPos{30, 0}, TCadPos{30, 12}, TCadPos{0, 12}})
        wall.AddPos(p);
    TCulvertVariant variant(nullptr);
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    // Not installed yet: the builder's error for a missing pattern file, after the outline.
    EXPECT_THROW(variant.HatchConcrete(maker, wall), ECadError);

    const QString source =
        QDir(qEnvironmentVariable("VELTA_SOURCE_DIR")).filePath("data/Support/AR-CONC.qfat");
    ASSERT_TRUE(QFile::copy(source, FDir.filePath("Support/AR-CONC.qfat")));
    variant.HatchConcrete(maker, wall);
    const TEntityCollection& entities = drawing.ModelSpace()->Entities();
    ASSERT_EQ(entities.Count(), 3);
    auto* outline = dynamic_cast<TDwgPolyLine*>(entities.GetEntity(1));
    ASSERT_NE(outline, nullptr);
    EXPECT_TRUE(outline->IsClosed());
    EXPECT_EQ(outline->VertexCount(), 4);
    auto* fill = dynamic_cast<TDwgInsBlock*>(entities.GetEntity(2));
    ASSERT_NE(fill, nullptr);
    EXPECT_GT(fill->Block()->Entities().Count(), 10);
}

} // namespace
