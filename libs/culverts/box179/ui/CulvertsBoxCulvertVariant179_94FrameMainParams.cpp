/*
 * Builds the main parameter page of one box culvert variant by adding a wall type label and list
 * to the inherited page, and registers that page for the construction. Loading and saving first
 * cast the object, then run the inherited step, and last move the wall type between list and
 * variant. The list's current index is the page's only copy of the wall type. The registered
 * factory makes this page for index 0 and passes other indexes to the shared box pages.
 */
#include "culverts/box179/ui/CulvertsBoxCulvertVariant179_94FrameMainParams.h"

#include "culverts/box/BoxCulvertGuids.h"
#include "culverts/box/ui/BoxCulvertParamsPagesInstall.h"
#include "culverts/box179/CulvertsBoxCulvertVariant179_94.h"
#include "culverts/model/CulvertsFamilyDialogs.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/pages/PagesSupport.h"
#include "qfc/Exception.h"

#include <QComboBox>
#include <algorithm>
#include <QLabel>

namespace {

// The pointer cast gives null both for a null object and for one of another class, so both end in
// the same exception and callers get a valid reference.
TBoxCulvertVariant179_94& Box179Of(TQfcObject* object) {
    auto* variant = dynamic_cast<TBoxCulvertVariant179_94*>(object);
    if (!variant)
        throw Exception(culvertsmsg::BadObject());
    return *variant;
}

} // namespace

TFrameBoxCulvertVariant179_94MainParams::TFrameBoxCulvertVariant179_94MainParams(QWidget* parent)
    : TFrameReconstructingCulvertVariantMainParams(parent) {
    setObjectName(QStringLiteral("FrameBoxCulvertVariant179_94MainParams"));
    // The wall type's column stands right of the design type's list, which shows its longest entry whole.
    int designRight = cbCulvertVariantType->geometry().right() + 1;
    for (int i = 0; i < cbCulvertVariantType->count(); ++i)
        designRight = std::max(designRight, cbCulvertVariantType->x() +
                                                pages::ClosedComboWidth(cbCulvertVariantType,
                                                                        cbCulvertVariantType->itemText(i)));
    // 490 is the least left edge: a list ending at 470 leaves the column at 490, one ending at 500
    // moves it to 508.
    const int wallLeft = std::max(490, designRight + 8);
    lWallType = pages::MakeLabel(pMain, QStringLiteral("Тип трубы:"), wallLeft, 0, 186);
    lWallType->setObjectName(QStringLiteral("lWallType"));
    cbWallType = new QComboBox(pMain);
    cbWallType->setObjectName(QStringLiteral("cbWallType"));
    // GetMonolithic and SetMonolithic work by index, so the entry order matters: index 0 must stay
    // the non-monolithic one.
    cbWallType->addItems({QStringLiteral("Со сборными стенками"), QStringLiteral("Из монолитного бетона")});
    cbWallType->setCurrentIndex(0);
    cbWallType->setGeometry(wallLeft, 17, 186, 22);
    // The road kind's list makes room for the wall type; the wall type comes before it in the tab order.
    cbRoadKind->resize(138, cbRoadKind->height());
    QWidget::setTabOrder(cbWallType, cbRoadKind);
}

bool TFrameBoxCulvertVariant179_94MainParams::GetMonolithic() {
    return cbWallType->currentIndex() != 0;
}

void TFrameBoxCulvertVariant179_94MainParams::SetMonolithic(bool value) {
    cbWallType->setCurrentIndex(value ? 1 : 0);
}

void TFrameBoxCulvertVariant179_94MainParams::LoadFromVariant(TQfcObject* object) {
    // Casting before the inherited load makes a wrong object throw while the page's controls are
    // still untouched.
    TBoxCulvertVariant179_94& variant = Box179Of(object);
    TFrameReconstructingCulvertVariantMainParams::LoadFromVariant(object);
    SetMonolithic(variant.GetMonolithic());
}

void TFrameBoxCulvertVariant179_94MainParams::SaveToVariant(TQfcObject* object) {
    TBoxCulvertVariant179_94& variant = Box179Of(object);
    TFrameReconstructingCulvertVariantMainParams::SaveToVariant(object);
    // Not reached when the inherited save throws, so the wall type is then not written.
    variant.SetMonolithic(GetMonolithic());
}

void InstallBox179ParamsPages() {
    SetCulvertOwnParamsPages(boxguids::BoxCulvertConstruction179_94,
                             [](int32_t index) -> std::unique_ptr<ICulvertParamsPage> {
                                 if (index == 0)
                                     return std::make_unique<TFrameBoxCulvertVariant179_94MainParams>();
                                 return NewBoxParamsPage(index);
                             });
}
