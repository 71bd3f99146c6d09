/*
 * Builds a two-page tab frame in the client area and carries values between its editors and two
 * targets: the given project for name and comment, and the shared record from CulvertPrecisions()
 * for the decimals. Editing changes only the widgets; nothing reaches either target until
 * SaveToProject runs. Page changes end in OnPageChange, and size changes of the name page arrive
 * through the event filter, which recomputes the hand-made layout.
 */
#include "ProjectFrame.h"

#include "controls/SpinEdit.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "qfc/Exception.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

TProjectFrame::TProjectFrame(QWidget* parent) : TSimpleFrame(parent) {
    setObjectName(QStringLiteral("ProjectFrame"));
    resize(700, 287);
    auto* layout = new QVBoxLayout(ClientPanel());
    layout->setContentsMargins(0, 0, 0, 0);
    pcCulvertProject = new QTabWidget(ClientPanel());
    pcCulvertProject->setObjectName(QStringLiteral("pcCulvertProject"));
    layout->addWidget(pcCulvertProject);

    // The name page: the comment memo is laid out by hand, 63 pixels lower than the page.
    tsCulvertName = new QWidget;
    tsCulvertName->setObjectName(QStringLiteral("tsCulvertName"));
    auto* nameLabel = new QLabel(QStringLiteral("Название проекта:"), tsCulvertName);
    nameLabel->setGeometry(8, 4, 300, 16);
    eProjectName = new QLineEdit(QStringLiteral("Новый проект"), tsCulvertName);
    eProjectName->setObjectName(QStringLiteral("eProjectName"));
    eProjectName->setGeometry(8, 20, 600, 21);
    auto* commentLabel = new QLabel(QStringLiteral("Комментарий:"), tsCulvertName);
    commentLabel->setGeometry(8, 44, 300, 16);
    mProjectComments = new QPlainTextEdit(tsCulvertName);
    mProjectComments->setObjectName(QStringLiteral("mProjectComments"));
    mProjectComments->setGeometry(8, 60, 600, 100);
    // This page has no layout object, so its children keep the geometry set above until the filter
    // sees a Resize and calls pClientResize.
    tsCulvertName->installEventFilter(this);
    pcCulvertProject->addTab(tsCulvertName, QStringLiteral("Название и комментарий"));

    tsPrecision = new QWidget;
    tsPrecision->setObjectName(QStringLiteral("tsPrecision"));
    auto* page = new QVBoxLayout(tsPrecision);
    auto* group = new QGroupBox(QStringLiteral("Количество знаков после запятой"), tsPrecision);
    auto* form = new QFormLayout(group);
    auto spin = [group](const char* name) {
        auto* edit = new TSpinEdit(group);
        edit->setObjectName(QLatin1String(name));
        // Limits each precision to 0 to 10 decimals.
        edit->SetBounds(0, 10);
        return edit;
    };
    seCoordPrec = spin("seCoordPrec");
    seDistPrec = spin("seDistPrec");
    seElevPrec = spin("seElevPrec");
    seGradePrec = spin("seGradePrec");
    form->addRow(QStringLiteral("Координаты"), seCoordPrec);
    form->addRow(QStringLiteral("Расстояния"), seDistPrec);
    form->addRow(QStringLiteral("Отметки"), seElevPrec);
    form->addRow(QStringLiteral("Уклоны"), seGradePrec);
    page->addWidget(group);
    cbRoundGrades = new QCheckBox(QStringLiteral("Вычислять уклоны по округленным отметкам"), tsPrecision);
    cbRoundGrades->setObjectName(QStringLiteral("cbRoundGrades"));
    page->addWidget(cbRoundGrades);
    page->addStretch();
    pcCulvertProject->addTab(tsPrecision, QStringLiteral("Точность"));

    // Connected only after both pages are added: the tab widget also signals currentChanged when
    // its first page arrives, and the handler would then run during construction.
    connect(pcCulvertProject, &QTabWidget::currentChanged, this, [this] { pcCulvertProjectChange(); });
}

TProjectFrame::~TProjectFrame() = default;

QString TProjectFrame::GetName() const {
    return eProjectName->text();
}
void TProjectFrame::SetName(const QString& value) {
    eProjectName->setText(value);
}
QString TProjectFrame::GetComments() const {
    return mProjectComments->toPlainText();
}
void TProjectFrame::SetComments(const QString& value) {
    mProjectComments->setPlainText(value);
}

// A null project throws before any editor is touched, so the frame keeps its earlier contents.
void TProjectFrame::LoadFromProject(TCulvertProject* project) {
    if (!project)
        throw Exception(QStringLiteral("Неверно задан объект"));
    SetName(project->Name());
    SetComments(project->Comments());
    const TCulvertPrecisions& prec = CulvertPrecisions();
    seCoordPrec->SetValue(prec.CoordPrec);
    seDistPrec->SetValue(prec.DistPrec);
    seElevPrec->SetValue(prec.ElevPrec);
    seGradePrec->SetValue(prec.GradePrec);
    cbRoundGrades->setChecked(prec.RoundGrades);
}

void TProjectFrame::SaveToProject(TCulvertProject* project) {
    if (!project)
        throw Exception(QStringLiteral("Неверно задан объект"));
    // The setters run only for a changed text, so saving an unedited name does not call into the
    // project.
    if (GetName() != project->Name())
        project->SetName(GetName());
    if (GetComments() != project->Comments())
        project->SetComments(GetComments());
    // Held by reference, so the assignments below take effect for the whole program at once,
    // whichever project was passed.
    TCulvertPrecisions& prec = CulvertPrecisions();
    prec.CoordPrec = seCoordPrec->Value();
    prec.DistPrec = seDistPrec->Value();
    prec.ElevPrec = seElevPrec->Value();
    prec.GradePrec = seGradePrec->Value();
    prec.RoundGrades = cbRoundGrades->isChecked();
}

// Focus moves to the name editor first, so an OnPageChange listener runs last and may put it
// elsewhere. The page is recognised by its widget, so reordering the tabs does no harm.
void TProjectFrame::pcCulvertProjectChange() {
    if (pcCulvertProject->currentWidget() == tsCulvertName)
        tsCulvertNameShow();
    if (OnPageChange)
        OnPageChange(pcCulvertProject);
}

void TProjectFrame::tsCulvertNameShow() {
    eProjectName->setFocus();
}

// The width leaves 8 pixels on either side: a page 700 wide gives 684. The memo starts at 60 and
// is 63 shorter than the page, so at a page height of 250 it is 187 high and ends at 247. A page
// lower than 63 gives height 0 instead of a negative one.
void TProjectFrame::pClientResize() {
    const int width = tsCulvertName->width() - 16;
    eProjectName->resize(width, eProjectName->height());
    mProjectComments->setGeometry(8, 60, width, std::max(0, tsCulvertName->height() - 63));
}

// The resize is only observed: the result comes from the base class, so the event is not swallowed
// here.
bool TProjectFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tsCulvertName && event->type() == QEvent::Resize)
        pClientResize();
    return TSimpleFrame::eventFilter(watched, event);
}
