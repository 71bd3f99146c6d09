/*
 * Edits one variant: its name, comment and construction on the first tab, and the construction's
 * own parameters on further tabs run by FHost. LoadFromVariant first takes the discharge, passing,
 * soil and sections from the variant's culvert, because the list of constructions is filtered by
 * them; then it selects the construction, which gives the host its pages, and lets the host load
 * them. Each change of construction reaches the host through cbCulvertConstructionChange.
 * SaveToVariant writes back only into a variant of the selected construction, so a caller that
 * wants another one must make a new variant first.
 */
#include "CulvertVariantFrame.h"

#include "CrossSectionFiles.h"
#include "CulvertFrame.h"
#include "CulvertFramesMessages.h"

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/pages/CulvertVariantPagesHost.h"
#include "culverts/pages/FrameCulvertVariantParams.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

TCulvertVariantFrame::TCulvertVariantFrame(QWidget* parent)
    : TSimpleFrame(parent), DesignSection(std::make_unique<TSection>()),
      GroundSection(std::make_unique<TSection>()) {
    setObjectName(QStringLiteral("CulvertVariantFrame"));
    resize(700, 304);
    auto* layout = new QVBoxLayout(ClientPanel());
    layout->setContentsMargins(0, 0, 0, 0);
    pcCulvertVariant = new QTabWidget(ClientPanel());
    pcCulvertVariant->setObjectName(QStringLiteral("pcCulvertVariant"));
    // The tabs of the construction's pages share the bar without scrolling (a caption too long for the
    // bar is shortened): a scrolled bar whose last tabs are hidden pages loses its place after the last
    // visible tab was visited, and the tabs past it cannot be reached again.
    pcCulvertVariant->setUsesScrollButtons(false);
    pcCulvertVariant->setElideMode(Qt::ElideRight);
    layout->addWidget(pcCulvertVariant);

    tsCulvertVariantName = new QWidget;
    tsCulvertVariantName->setObjectName(QStringLiteral("tsCulvertVariantName"));
    auto* grid = new QGridLayout(tsCulvertVariantName);
    grid->addWidget(new QLabel(QStringLiteral("Название:"), tsCulvertVariantName), 0, 0, 1, 2);
    eVariantName = new QLineEdit(QStringLiteral("Новый вариант"), tsCulvertVariantName);
    eVariantName->setObjectName(QStringLiteral("eVariantName"));
    grid->addWidget(eVariantName, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Тип трубы:"), tsCulvertVariantName), 2, 0, 1, 2);
    cbCulvertConstruction = new QComboBox(tsCulvertVariantName);
    cbCulvertConstruction->setObjectName(QStringLiteral("cbCulvertConstruction"));
    grid->addWidget(cbCulvertConstruction, 3, 0);
    btnLibrary = new QToolButton(tsCulvertVariantName);
    btnLibrary->setObjectName(QStringLiteral("btnLibrary"));
    btnLibrary->setToolButtonStyle(Qt::ToolButtonIconOnly);
    grid->addWidget(btnLibrary, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Комментарий:"), tsCulvertVariantName), 4, 0, 1, 2);
    mVariantComment = new QPlainTextEdit(tsCulvertVariantName);
    mVariantComment->setObjectName(QStringLiteral("mVariantComment"));
    grid->addWidget(mVariantComment, 5, 0, 1, 2);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(0, 1);
    pcCulvertVariant->addTab(tsCulvertVariantName, QStringLiteral("Название и комментарий"));

    // The host validates the pages left of a newly active tab before the frame hears of the change.
    FHost = new TCulvertVariantPagesHost(pcCulvertVariant, this);
    // The host gets the addresses of the frame's own sections. LoadFromVariant later changes their
    // contents with Assign, so they need not be handed over again.
    FHost->SetGroundSection(GroundSection.get());
    FHost->SetDesignSection(DesignSection.get());
    // The frame's own events are looked up at the moment of the call, so an owner may set them at
    // any time after construction.
    FHost->OnConstructionChange = [this] {
        if (OnConstructionSelected)
            OnConstructionSelected(this);
    };
    FHost->OnPagesChange = [this] {
        if (OnPagesChange)
            OnPagesChange(this);
    };
    // Connected only now, because adding the first tab to an empty tab widget already reports a
    // change of page, and the handler would move the focus.
    connect(pcCulvertVariant, &QTabWidget::currentChanged, this, [this] { pcCulvertVariantChange(); });
    connect(cbCulvertConstruction, &QComboBox::currentIndexChanged, this,
            [this] { cbCulvertConstructionChange(); });
}

TCulvertVariantFrame::~TCulvertVariantFrame() {
    // The pages point at the sections: their tabs go first.
    FHost->OnConstructionChange = nullptr;
    FHost->OnPagesChange = nullptr;
    // The events are cut off first, so dropping the pages cannot call back into an owner while the
    // frame is going away.
    FHost->SetConstruction(nullptr);
    // Deleted by hand because the sections are members: they are destroyed before the Qt parent
    // would get to its children.
    delete FHost;
}

QString TCulvertVariantFrame::GetName() const {
    return eVariantName->text();
}
void TCulvertVariantFrame::SetName(const QString& value) {
    eVariantName->setText(value);
}
QString TCulvertVariantFrame::GetComments() const {
    return mVariantComment->toPlainText();
}
void TCulvertVariantFrame::SetComments(const QString& value) {
    mVariantComment->setPlainText(value);
}

TCulvertConstruction* TCulvertVariantFrame::GetConstruction() const {
    if (cbCulvertConstruction->currentIndex() < 0)
        return nullptr;
    // The item data hold an untyped pointer. The cast is right only as long as FillConstructions
    // stores exactly a TCulvertConstruction pointer there.
    return static_cast<TCulvertConstruction*>(cbCulvertConstruction->currentData().value<void*>());
}

int32_t TCulvertVariantFrame::GetPageCount() const {
    TCulvertConstruction* construction = GetConstruction();
    return construction ? construction->GetParamsFrameCount() : 0;
}

TFrameCulvertVariantParams* TCulvertVariantFrame::GetPage(int32_t index) const {
    return GetConstruction() ? FHost->Page(index) : nullptr;
}

void TCulvertVariantFrame::SetDefaultCamberCoef(double value) {
    if (value == DefaultCamberCoef)
        return;
    DefaultCamberCoef = value;
    FHost->SetDefaultCamberCoef(value);
}

void TCulvertVariantFrame::SetRoadHeight(double value) {
    RoadHeight = value;
    FHost->SetRoadHeight(value);
}

// Together with the flow regime this decides which constructions are offered. Neither setter
// refills the list, so FillConstructions has to be called after them, as LoadFromVariant does.
void TCulvertVariantFrame::SetDischarge(double value) {
    Discharge = value;
    FHost->SetDischarge(value);
}

void TCulvertVariantFrame::SetFlowRegime(int32_t value) {
    FlowRegime = value;
    FHost->SetFlowRegime(value);
}

void TCulvertVariantFrame::SetSoilType(int32_t value) {
    SoilType = value;
    FHost->SetSoilType(value);
}

void TCulvertVariantFrame::SetLibraryAction(QAction* action) {
    btnLibrary->setDefaultAction(action);
    btnLibrary->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

// The library of the loaded variant's project comes first. The active project serves before a
// load, or when the culvert belongs to no project list.
TCulvertConstructions* TCulvertVariantFrame::Library() const {
    if (FLibrary)
        return FLibrary;
    TCulvertProject* project = ActiveCulvertProject();
    return project ? &project->Library() : nullptr;
}

void TCulvertVariantFrame::LoadFromVariant(TCulvertVariant* variant) {
    TCulvert* culvert = variant ? variant->GetCulvertObject() : nullptr;
    if (!culvert)
        throw Exception(QStringLiteral("Неверно задан объект"));
    FLibrary = culvert->Owner() ? culvert->Owner()->Project().GetCulvertsLibrary() : nullptr;
    // A culvert without a soil yet has no camber coefficient of its own.
    const int32_t soil = culvert->GroundType();
    // Only the soils 0 to 2 have a coefficient; any other value, such as an unset soil, gives 0.
    SetDefaultCamberCoef(soil >= 0 && soil <= 2 ? GroundTypeToCamberCoef(soil) : 0);
    SetDischarge(culvert->Expense());
    SetFlowRegime(culvert->Passing());
    SetSoilType(soil);
    SetRoadHeight(crosssection::RoadHeight(culvert->FgSection(), CulvertPrecisions().ElevPrec));
    GroundSection->Assign(&culvert->EgSection());
    DesignSection->Assign(&culvert->FgSection());
    SetName(variant->Name());
    SetComments(variant->Comments());
    // Needs FLibrary, the discharge and the flow regime set above.
    FillConstructions();
    {
        const QSignalBlocker blocker(cbCulvertConstruction);
        // Stays -1 when the variant's construction did not pass the filter, for instance after the
        // culvert's discharge was raised. Nothing is then selected, and Validate reports the
        // construction.
        int index = -1;
        for (int i = 0; i < cbCulvertConstruction->count(); ++i)
            if (cbCulvertConstruction->itemData(i).value<void*>() == variant->Construction())
                index = i;
        cbCulvertConstruction->setCurrentIndex(index);
    }
    // Called by hand because the signals were blocked. It must precede the host's load, which
    // fills the pages of the selected construction.
    cbCulvertConstructionChange();
    FHost->LoadFromVariant(variant);
}

// Name and comment are written before the pages, so a failure in the host leaves the variant
// partly changed. The options dialog therefore passes variants that are not in a list yet.
void TCulvertVariantFrame::SaveToVariant(TCulvertVariant* variant) {
    if (!variant)
        throw Exception(QStringLiteral("Неверно задан объект"));
    if (GetConstruction() != variant->Construction())
        throw Exception(framemsg::BadConstruction());
    if (GetName() != variant->Name())
        variant->SetName(GetName());
    if (GetComments() != variant->Comments())
        variant->SetComments(GetComments());
    FHost->SaveToVariant(variant);
}

// Reports the first finding only, and an empty message means none. The host's pages are asked
// last, once there are a construction and a name.
void TCulvertVariantFrame::Validate(QString& message) {
    message.clear();
    if (!GetConstruction())
        message = framemsg::BadConstruction();
    else if (GetName().isEmpty())
        message = framemsg::NoVariantName();
    else
        message = FHost->Validate();
}

// Offers the constructions that know the flow regime and can pass the discharge with their
// greatest number of holes. At 3.5 per hole and up to 3 holes the limit is 10.5, so a discharge of
// 10 keeps the construction and 11 drops it.
void TCulvertVariantFrame::FillConstructions() {
    const QString remembered = cbCulvertConstruction->currentText();
    {
        // Clearing and adding items would otherwise report a change at each step and make the host
        // switch pages for passing selections.
        const QSignalBlocker blocker(cbCulvertConstruction);
        cbCulvertConstruction->clear();
        if (TCulvertConstructions* library = Library()) {
            for (int32_t i = 0; i < library->Count(); ++i) {
                auto* construction = dynamic_cast<TCulvertConstruction*>(library->GetChild(i));
                if (!construction)
                    continue;
                // The flow regimes of the construction are those of both road kinds.
                bool carries = false;
                for (const QString& text : construction->GetPassings())
                    if (StrToPassing(text) == FlowRegime)
                        carries = true;
                if (carries &&
                    construction->GetMaxDischarge(FlowRegime) * construction->GetMaxHoleCount() >= Discharge)
                    cbCulvertConstruction->addItem(construction->GetName(),
                                                   QVariant::fromValue<void*>(construction));
            }
        }
        // A single candidate is selected at once. Otherwise the earlier choice is looked up by its
        // name; if it is gone, findText gives -1, which also undoes the selection the box makes
        // itself when its first item is added.
        if (cbCulvertConstruction->count() == 1)
            cbCulvertConstruction->setCurrentIndex(0);
        else
            cbCulvertConstruction->setCurrentIndex(cbCulvertConstruction->findText(remembered));
    }
    // The one notice for the whole refill, sent after the blocker has gone and even if the
    // selection came out the same.
    cbCulvertConstructionChange();
}

void TCulvertVariantFrame::cbCulvertConstructionChange() {
    FHost->SetConstruction(GetConstruction());
}

// Runs for every change of tab; the owner hears of it after the name field has taken the focus on
// the first tab.
void TCulvertVariantFrame::pcCulvertVariantChange() {
    if (pcCulvertVariant->currentWidget() == tsCulvertVariantName)
        tsCulvertVariantNameShow();
    if (OnPageChange)
        OnPageChange(pcCulvertVariant);
}

void TCulvertVariantFrame::tsCulvertVariantNameShow() {
    eVariantName->setFocus();
}
