/*
 * Provides the main parameter pages of the corrugated variants and registers the page sets of
 * three constructions. The custom page adds the construction kind to the common page, and the
 * general page adds the bolt type on top of that. Loading and saving run down the class chain:
 * each level checks the variant's type, lets its base do its part, then handles its own field.
 * InstallGofferedCulvertPages ties the pages to construction GUIDs through factories called with a
 * page index.
 */
#include "culverts/corrugated/ui/FrameGofferedCulvertVariantMainParams.h"

#include "culverts/corrugated/ui/FrameGofferedRoundCulvertVariantHoleParams.h"

#include "culverts/corrugated/CulvertsGofferedRoundCulvertVariant.h"
#include "culverts/corrugated/GofferedRoundCulvertGuids.h"
#include "culverts/model/CulvertsFamilyDialogs.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/pages/PagesSupport.h"
#include "qfc/Exception.h"

#include <QComboBox>
#include <QLabel>

namespace {

// The kind and bolt rows sit under the lengthening, the lists 220 pixels wide side by side.
constexpr int RowTop = 60;
constexpr int ListWidth = 220;

} // namespace

TFrameCustomGofferedCulvertVariantMainParams::TFrameCustomGofferedCulvertVariantMainParams(QWidget* parent)
    : TFrameCulvertVariantMainParams(parent) {
    setObjectName(QStringLiteral("FrameCustomGofferedCulvertVariantMainParams"));
    lKind = pages::MakeLabel(pLengthAdd, QStringLiteral("Тип строительства:"), 8, RowTop + 4, 130);
    cbKind = new QComboBox(pLengthAdd);
    cbKind->setObjectName(QStringLiteral("cbKind"));
    cbKind->addItems({QStringLiteral("Для обычных условий"), QStringLiteral("Северного исполнения")});
    cbKind->setCurrentIndex(0);
    cbKind->setGeometry(140, RowTop, ListWidth, 22);
    // The activated signal comes only from the user's choice, not from setCurrentIndex, which is
    // why SetKind calls cbKindChange itself.
    connect(cbKind, &QComboBox::activated, this, [this] { cbKindChange(); });
}

int32_t TFrameCustomGofferedCulvertVariantMainParams::GetKind() {
    return cbKind->currentIndex();
}

// A value outside the list clears the selection, and GetKind then returns -1. The event fires even
// when the kind stays the same.
void TFrameCustomGofferedCulvertVariantMainParams::SetKind(int32_t value) {
    cbKind->setCurrentIndex(value >= 0 && value < cbKind->count() ? value : -1);
    cbKindChange();
}

void TFrameCustomGofferedCulvertVariantMainParams::cbKindChange() {
    if (OnKindChanged)
        OnKindChanged(this);
}

void TFrameCustomGofferedCulvertVariantMainParams::LoadFromVariant(TQfcObject* variant) {
    // The cast also gives null for a null variant, so both cases are refused before the page
    // changes.
    auto* goffered = dynamic_cast<TCustomGofferedRoundCulvertVariant*>(variant);
    if (!goffered)
        throw Exception(culvertsmsg::BadObject());
    TFrameCulvertVariantMainParams::LoadFromVariant(variant);
    // Goes through SetKind, so loading a variant also fires OnKindChanged, after the common fields
    // are filled.
    SetKind(goffered->GetNorthern() ? 1 : 0);
}

// A variant of another type is ignored here, whereas LoadFromVariant raises for it.
void TFrameCustomGofferedCulvertVariantMainParams::SaveToVariant(TQfcObject* variant) {
    auto* goffered = dynamic_cast<TCustomGofferedRoundCulvertVariant*>(variant);
    if (!goffered)
        return;
    TFrameCulvertVariantMainParams::SaveToVariant(variant);
    // A cleared selection (-1) counts as ordinary conditions. The setter is called only on a real
    // change, so saving an untouched page does not set the kind again.
    const bool northern = GetKind() == 1;
    if (northern != goffered->GetNorthern())
        goffered->SetNorthern(northern);
}

// Any regime other than 0 locks the road kind and puts it back to 0; returning to regime 0 unlocks
// the list but does not restore the earlier choice.
void TFrameCustomGofferedCulvertVariantMainParams::SetFlowRegime(int32_t value) {
    TFrameCulvertVariantMainParams::SetFlowRegime(value);
    cbRoadKind->setEnabled(value == 0);
    if (value != 0 && cbRoadKind->currentIndex() != 0)
        SetRoadKind(0);
}

// ----------------------------------------------------------------------------------- the general kind

TFrameGofferedCulvertVariantMainParams::TFrameGofferedCulvertVariantMainParams(QWidget* parent)
    : TFrameCustomGofferedCulvertVariantMainParams(parent) {
    setObjectName(QStringLiteral("FrameGofferedCulvertVariantMainParams"));
    // The bolt controls continue the kind's row: its list ends at 360, the label starts at 376 and
    // the bolt list runs from 430 to 650.
    lBolt = pages::MakeLabel(pLengthAdd, QStringLiteral("Болты:"), 140 + ListWidth + 16, RowTop + 4, 50);
    cbBolt = new QComboBox(pLengthAdd);
    cbBolt->setObjectName(QStringLiteral("cbBolt"));
    cbBolt->addItems({QStringLiteral("Обычные"), QStringLiteral("Сферические")});
    cbBolt->setCurrentIndex(0);
    cbBolt->setGeometry(140 + ListWidth + 70, RowTop, ListWidth, 22);
}

int32_t TFrameGofferedCulvertVariantMainParams::GetBolt() {
    return cbBolt->currentIndex();
}

// Selects the bolt type from a stored byte: 0x81 gives 1, 0x80 gives 0, and 5 lies outside the two
// items and clears the selection.
void TFrameGofferedCulvertVariantMainParams::SetBolt(int32_t value) {
    // The stored flag's byte without its high bit.
    const int32_t index = value & 0x7F;
    cbBolt->setCurrentIndex(index < cbBolt->count() ? index : -1);
}

void TFrameGofferedCulvertVariantMainParams::LoadFromVariant(TQfcObject* variant) {
    auto* general = dynamic_cast<TGofferedRoundCulvertVariant*>(variant);
    if (!general)
        throw Exception(culvertsmsg::BadObject());
    TFrameCustomGofferedCulvertVariantMainParams::LoadFromVariant(variant);
    SetBolt(general->GetSphericalBolts() ? 1 : 0);
}

// Unlike the custom page, this one raises for a variant of the wrong type, and it does so before
// anything is saved.
void TFrameGofferedCulvertVariantMainParams::SaveToVariant(TQfcObject* variant) {
    auto* general = dynamic_cast<TGofferedRoundCulvertVariant*>(variant);
    if (!general)
        throw Exception(culvertsmsg::BadObject());
    TFrameCustomGofferedCulvertVariantMainParams::SaveToVariant(variant);
    // A cleared selection is saved as ordinary bolts, since only index 1 means spherical ones.
    const bool spherical = GetBolt() == 1;
    if (spherical != general->GetSphericalBolts())
        general->SetSphericalBolts(spherical);
}

// Registers one factory per construction: index 0 makes the main page, index 1 the hole page, and
// any other index returns null. Every call makes a new page that the caller owns. Only the general
// kind gets the page with bolts.
void InstallGofferedCulvertPages() {
    SetCulvertOwnParamsPages(gofferedguids::GofferedRoundCulvertConstructionGeneral,
                             [](int32_t index) -> std::unique_ptr<ICulvertParamsPage> {
                                 if (index == 0)
                                     return std::make_unique<TFrameGofferedCulvertVariantMainParams>();
                                 if (index == 1)
                                     return std::make_unique<TFrameGofferedRoundCulvertVariantHoleParams>();
                                 return nullptr;
                             });
    // Series 186: the corrugated main page and the general hole page with its cushion.
    SetCulvertOwnParamsPages(gofferedguids::GofferedRoundCulvertConstruction186,
                             [](int32_t index) -> std::unique_ptr<ICulvertParamsPage> {
                                 if (index == 0)
                                     return std::make_unique<TFrameCustomGofferedCulvertVariantMainParams>();
                                 if (index == 1)
                                     return std::make_unique<TFrameGofferedRoundCulvertVariantHoleParams>();
                                 return nullptr;
                             });
    // Series 185 takes the same two pages as series 186.
    SetCulvertOwnParamsPages(gofferedguids::GofferedRoundCulvertConstruction185,
                             [](int32_t index) -> std::unique_ptr<ICulvertParamsPage> {
                                 if (index == 0)
                                     return std::make_unique<TFrameCustomGofferedCulvertVariantMainParams>();
                                 if (index == 1)
                                     return std::make_unique<TFrameGofferedRoundCulvertVariantHoleParams>();
                                 return nullptr;
                             });
}
