/*
 * Lets the user choose a reinforcement type for the channel and slope at the culvert's inlet and
 * outlet, either with one common entry or zone by zone under the "other" entry. Changes to the
 * culvert's inputs refill the lists from the types the construction offers and restore earlier
 * choices by text. The common list then drives the zones by index, so the order in which the lists
 * are filled matters. Loading refills first and then selects the variant's values, and saving
 * reads the four zone lists, not the common one.
 */
#include "culverts/pages/FrameCulvertVariantPitchingParams.h"

#include "controls/QvclDividerLabel.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/pages/PagesSupport.h"

#include <QComboBox>
#include <exception>

namespace {

constexpr int32_t RockFill = 3;
// Lies outside the types -1 to 3, so an empty selection stays distinct from -1, which is the real
// choice "no reinforcement".
constexpr int32_t NoSelection = -2;

// The common list's entry of a pitching type.
QString CommonEntry(int32_t type) {
    // cbPitchingTypeChange passes these texts back to StrToPitchingType, so their wording matters
    // beyond display.
    switch (type) {
    case -1:
        return QStringLiteral("Все без укрепления");
    case 0:
        return QStringLiteral("Все монолитным бетоном");
    case 1:
        return QStringLiteral("Все плитами П1");
    case 2:
        return QStringLiteral("Все плитами ГП");
    case 3:
        return QStringLiteral("Каменная наброска (русло)");
    default:
        return QString();
    }
}

int32_t ZoneType(const QComboBox* list) {
    return list->currentIndex() < 0 ? NoSelection : StrToPitchingType(list->currentText());
}

// A type without a text, or one the list does not currently offer, leaves the list with no
// selection, because findText returns -1 on a miss.
void SelectType(QComboBox* list, int32_t type) {
    const QString text = PitchingTypeToStr(type);
    list->setCurrentIndex(text.isEmpty() ? -1 : list->findText(text, Qt::MatchExactly));
}

QString SelectedText(const QComboBox* list) {
    return list->currentIndex() < 0 ? QString() : list->currentText();
}

// Selects by text, not by index, because a refill can move an entry or drop it; a dropped entry
// ends as no selection.
void Reselect(QComboBox* list, const QString& text) {
    list->setCurrentIndex(text.isEmpty() ? -1 : list->findText(text, Qt::MatchExactly));
}

} // namespace

TFrameCulvertVariantPitchingParams::TFrameCulvertVariantPitchingParams(QWidget* parent)
    : TFrameCulvertVariantParams(parent) {
    setObjectName(QStringLiteral("FrameCulvertVariantPitchingParams"));
    setWindowTitle(QStringLiteral("Укрепление откосов и русла"));
    const int labelLeft = 16, listLeft = 240, listWidth = 240;
    auto makeList = [&](const char* name, const QString& caption, int top, bool enabled) {
        pages::MakeLabel(ClientPanel(), caption, labelLeft, top + 4, 220);
        auto* list = new QComboBox(ClientPanel());
        list->setObjectName(QLatin1String(name));
        list->setToolTip(QStringLiteral("Введите тип укрепления"));
        list->setGeometry(listLeft, top, listWidth, 22);
        list->setEnabled(enabled);
        return list;
    };
    cbPitchingType = makeList("cbPitchingType", QStringLiteral("Тип укрепления:"), 12, true);
    auto* divider = new TDividerLabel(ClientPanel());
    divider->SetCaption(pagesmsg::Other() + QLatin1Char(':'));
    divider->setGeometry(4, 48, PageWidth - 8, 16);
    cbPitchingInChannel = makeList("cbPitchingInChannel", QStringLiteral("Русло входа:"), 72, false);
    cbPitchingInSlope = makeList("cbPitchingInSlope", QStringLiteral("Откос входа:"), 102, false);
    cbPitchingOutChannel = makeList("cbPitchingOutChannel", QStringLiteral("Русло выхода:"), 132, false);
    cbPitchingOutSlope = makeList("cbPitchingOutSlope", QStringLiteral("Откос выхода:"), 162, false);
    // The activated signal comes from the user's choice and not from setCurrentIndex, so code that
    // selects a common entry has to call cbPitchingTypeChange itself when the zones must follow.
    connect(cbPitchingType, &QComboBox::activated, this, [this] { cbPitchingTypeChange(); });

    // Neither call fills the lists yet: with no construction set, FillPitchingTypes returns at
    // once.
    SetHoleSize(0);
    SetHoleCount(1);
}

TFrameCulvertVariantPitchingParams::~TFrameCulvertVariantPitchingParams() = default;

void TFrameCulvertVariantPitchingParams::SetHoleCount(int32_t value) {
    FHoleCount = value;
    FillPitchingTypes();
}

void TFrameCulvertVariantPitchingParams::SetHoleSize(double value) {
    FHoleSize = value;
    FillPitchingTypes();
}

// Chooses type -1 in each zone, which is a value to be saved and not an empty selection. The
// common list keeps its entry.
void TFrameCulvertVariantPitchingParams::ClearPitchingTypes() {
    SetInChannelPitching(-1);
    SetInSlopePitching(-1);
    SetOutSlopePitching(-1);
    SetOutChannelPitching(-1);
}

void TFrameCulvertVariantPitchingParams::SetInChannelPitching(int32_t value) {
    SelectType(cbPitchingInChannel, value);
}

void TFrameCulvertVariantPitchingParams::SetInSlopePitching(int32_t value) {
    SelectType(cbPitchingInSlope, value);
}

void TFrameCulvertVariantPitchingParams::SetOutChannelPitching(int32_t value) {
    SelectType(cbPitchingOutChannel, value);
}

void TFrameCulvertVariantPitchingParams::SetOutSlopePitching(int32_t value) {
    SelectType(cbPitchingOutSlope, value);
}

void TFrameCulvertVariantPitchingParams::RefillSafely() {
    try {
        FillPitchingTypes();
    } catch (const std::exception&) {
        // The lists keep what the refill reached.
    }
}

void TFrameCulvertVariantPitchingParams::SetCulvertKind(uint8_t value) {
    FCulvertKind = value;
    RefillSafely();
}

void TFrameCulvertVariantPitchingParams::SetRoadKind(uint8_t value) {
    FRoadKind = value;
    RefillSafely();
}

int32_t TFrameCulvertVariantPitchingParams::GetInChannelPitching() {
    return ZoneType(cbPitchingInChannel);
}

int32_t TFrameCulvertVariantPitchingParams::GetInSlopePitching() {
    return ZoneType(cbPitchingInSlope);
}

int32_t TFrameCulvertVariantPitchingParams::GetOutChannelPitching() {
    return ZoneType(cbPitchingOutChannel);
}

int32_t TFrameCulvertVariantPitchingParams::GetOutSlopePitching() {
    return ZoneType(cbPitchingOutSlope);
}

bool TFrameCulvertVariantPitchingParams::OtherSelected() const {
    return cbPitchingType->currentIndex() >= 0 && cbPitchingType->currentText() == pagesmsg::Other();
}

// Rebuilds the lists for the current inputs. While the construction is missing or the hole size or
// count is not positive, the lists stay as they are.
void TFrameCulvertVariantPitchingParams::FillPitchingTypes() {
    if (!FConstruction || FHoleSize <= 0 || FHoleCount <= 0)
        return;
    QComboBox* zones[] = {cbPitchingInChannel, cbPitchingInSlope, cbPitchingOutChannel, cbPitchingOutSlope};
    QString previous[4];
    // The chosen texts are taken before clear(), which would lose them.
    for (int k = 0; k < 4; ++k) {
        previous[k] = SelectedText(zones[k]);
        zones[k]->clear();
    }
    cbPitchingType->clear();
    const TPitchings types = OfferedPitchingTypes();
    for (const QString& text : types) {
        const int32_t type = StrToPitchingType(text);
        // Rock fill is for channels, so the slope lists omit it. The common and channel lists
        // share their indexes; the slope lists match them only up to the rock fill entry. With
        // types -1, 0 and 3, index 1 means type 0 everywhere, while index 2 exists in the channel
        // lists and not in the slope lists.
        if (type != RockFill) {
            cbPitchingInSlope->addItem(text);
            cbPitchingOutSlope->addItem(text);
        }
        cbPitchingInChannel->addItem(text);
        cbPitchingOutChannel->addItem(text);
        cbPitchingType->addItem(CommonEntry(type));
    }
    cbPitchingType->addItem(pagesmsg::Other());
    // A single offered type is selected without asking. If that type is rock fill, the slope lists
    // are empty, itemText(0) gives an empty text and they stay unselected.
    for (int k = 0; k < 4; ++k)
        Reselect(zones[k], types.size() == 1 ? zones[k]->itemText(0) : previous[k]);

    // With nothing selected in the four zones, the indexes are all -1 and count as equal, so the
    // common list ends unselected too.
    const int in = cbPitchingInChannel->currentIndex();
    const bool allSame = cbPitchingInSlope->currentIndex() == in &&
                         cbPitchingOutChannel->currentIndex() == in &&
                         cbPitchingOutSlope->currentIndex() == in;
    // The slopes are left out of this test because they cannot hold rock fill; two rock fill
    // channels are enough to show the common entry.
    const bool rockChannels =
        cbPitchingOutChannel->currentIndex() == in && ZoneType(cbPitchingInChannel) == RockFill;
    if (allSame || rockChannels) {
        cbPitchingType->setCurrentIndex(in);
        cbPitchingTypeChange();
    } else {
        cbPitchingType->setCurrentIndex(cbPitchingType->count() - 1);
    }
}

TPitchings TFrameCulvertVariantPitchingParams::OfferedPitchingTypes() {
    // Uses the construction unchecked, so a caller must first make sure it is set, as
    // FillPitchingTypes does.
    return FConstruction->GetPitchingTypes(FHoleCount, FRoadKind, FHoleSize, FDischarge, FCulvertKind != 0);
}

// Brings the zones in line with the common entry. Under "other" the four lists are opened and keep
// their selections. Rock fill sets both channels and leaves the slopes open for a choice of their
// own. Another type sets and locks the four zones.
void TFrameCulvertVariantPitchingParams::cbPitchingTypeChange() {
    const bool other = OtherSelected();
    const QString text = cbPitchingType->currentIndex() < 0 ? QString() : cbPitchingType->currentText();
    const int32_t type = text.isEmpty() || other ? -1 : StrToPitchingType(text);
    cbPitchingInSlope->setEnabled(other || type == RockFill);
    cbPitchingOutSlope->setEnabled(other || type == RockFill);
    cbPitchingInChannel->setEnabled(other);
    cbPitchingOutChannel->setEnabled(other);
    if (other)
        return;
    const int index = cbPitchingType->currentIndex();
    if (type != RockFill) {
        // Copies the index, not the type, which works because the lists were filled in the same
        // order; an index past the end clears the zone. Common index 1, for example, selects entry
        // 1 in each zone.
        cbPitchingInSlope->setCurrentIndex(index < cbPitchingInSlope->count() ? index : -1);
        cbPitchingOutSlope->setCurrentIndex(index < cbPitchingOutSlope->count() ? index : -1);
    }
    cbPitchingInChannel->setCurrentIndex(index < cbPitchingInChannel->count() ? index : -1);
    cbPitchingOutChannel->setCurrentIndex(index < cbPitchingOutChannel->count() ? index : -1);
}

void TFrameCulvertVariantPitchingParams::Validate(QString& message) {
    message.clear();
    const bool zoneMissing =
        cbPitchingInChannel->currentIndex() < 0 || cbPitchingInSlope->currentIndex() < 0 ||
        cbPitchingOutChannel->currentIndex() < 0 || cbPitchingOutSlope->currentIndex() < 0;
    // The common list has no selection after a refill that found no zone selected, and that alone
    // makes the input incomplete.
    if (cbPitchingType->currentIndex() < 0 || (OtherSelected() && zoneMissing))
        message = pagesmsg::BadPitchingType();
}

// Unlike SaveToVariant, it ignores an object that is not a culvert variant instead of raising.
void TFrameCulvertVariantPitchingParams::LoadFromVariant(TQfcObject* object) {
    auto* v = dynamic_cast<TCulvertVariant*>(object);
    if (!v)
        return;
    // Must come before the selection, since SelectType can pick only entries already in the list.
    FillPitchingTypes();
    const struct {
        int32_t Value;
        QComboBox* List;
    } zones[] = {{v->InSlopePitching(), cbPitchingInSlope},
                 {v->OutSlopePitching(), cbPitchingOutSlope},
                 {v->InChannelPitching(), cbPitchingInChannel},
                 {v->OutChannelPitching(), cbPitchingOutChannel}};
    for (const auto& zone : zones) {
        // A value outside the known types, such as the -2 of an unselected zone, is shown as no
        // selection.
        if (zone.Value >= -1 && zone.Value <= 3)
            SelectType(zone.List, zone.Value);
        else
            zone.List->setCurrentIndex(-1);
    }
    const int in = cbPitchingInChannel->currentIndex();
    const bool allSame = cbPitchingInSlope->currentIndex() == in &&
                         cbPitchingOutChannel->currentIndex() == in &&
                         cbPitchingOutSlope->currentIndex() == in;
    const bool rockChannels =
        ZoneType(cbPitchingInChannel) == RockFill && ZoneType(cbPitchingOutChannel) == RockFill;
    // The outlet channel's index also fits the common list, because both were filled with the same
    // types in the same order.
    if (allSame || rockChannels)
        cbPitchingType->setCurrentIndex(cbPitchingOutChannel->currentIndex());
    else
        cbPitchingType->setCurrentIndex(cbPitchingType->count() - 1);
    // Needed in both cases, because it sets which zone lists are enabled for the entry just
    // selected.
    cbPitchingTypeChange();
}

// Raises for a null or foreign object before anything is stored. A zone without a selection is
// passed on as -2, not as -1.
void TFrameCulvertVariantPitchingParams::SaveToVariant(TQfcObject* object) {
    TCulvertVariant& v = VariantOf(object);
    pages::StoreChanged(v, GetInSlopePitching(), &TCulvertVariant::InSlopePitching,
                        &TCulvertVariant::SetInSlopePitching);
    pages::StoreChanged(v, GetOutSlopePitching(), &TCulvertVariant::OutSlopePitching,
                        &TCulvertVariant::SetOutSlopePitching);
    pages::StoreChanged(v, GetInChannelPitching(), &TCulvertVariant::InChannelPitching,
                        &TCulvertVariant::SetInChannelPitching);
    pages::StoreChanged(v, GetOutChannelPitching(), &TCulvertVariant::OutChannelPitching,
                        &TCulvertVariant::SetOutChannelPitching);
}
