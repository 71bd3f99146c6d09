/*
 * Builds the three-tab editor of a culvert and carries its data between the controls and the
 * culvert object. LoadFromCulvert fills the controls and clears the two modified flags; edits and
 * imports in the section grids set them again through CadGridChange, and SaveToCulvert rebuilds
 * only the sections so marked. FLoading is the shared switch that keeps the program's own grid
 * filling from counting as an edit. Arriving at the section tab makes pcCulvertFrameChange check
 * the values of the earlier tabs, and a refused value sends the user back to its control. File
 * import and export go through one pair of helpers that serve both grids.
 */
#include "CulvertFrame.h"

#include "CrossSectionFiles.h"
#include "CulvertFramesMessages.h"

#include "controls/CadGrids.h"
#include "controls/FileChooser.h"
#include "controls/MessageBoxes.h"
#include "controls/QVclFloatEdit.h"
#include "controls/QvclDividerLabel.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "orvicad/core/Array.h"
#include "qfc/SysUtils.h"
#include "qvtap/QvtapUtils.h"
#include "qvtap/QvtapVeltaApplication.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

// A project of another type also gives null, not just a missing application or project, because
// both steps are dynamic casts. Callers have to test the result, as Library() does.
TCulvertProject* ActiveCulvertProject() {
    auto* app = dynamic_cast<TVeltaApplication*>(GetApplicationObject());
    return app ? dynamic_cast<TCulvertProject*>(app->ActiveProjectObject()) : nullptr;
}

// The order of the entries matters: ExtensionOfFilter and the dialogs' FilterIndex address them by
// 1-based position. Inserting an entry ahead of "*.txt" would make index 2 propose an extension
// that doesn't match the shown filter.
const QString TCulvertFrame::FileFilter =
    QStringLiteral("Файлы данных (*.dat)|*.dat|Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*");

namespace {

// The default extension a file dialog takes for its 1-based filter index.
QString ExtensionOfFilter(int filterIndex) {
    // Filter 3, "*.*", falls to the default branch and gives an empty extension, so no suffix is
    // proposed for it.
    switch (filterIndex) {
    case 1:
        return QStringLiteral("dat");
    case 2:
        return QStringLiteral("txt");
    default:
        return QString();
    }
}

// Every cell with the grid's own colours, so the current cell shows no highlight.
void DrawPlainCell(TCadGrid* grid, TGridDrawState state, QPainter& canvas) {
    const QPalette& palette = grid->palette();
    // Only the fixed flag is looked at. The selected and focused states are ignored, which is what
    // leaves the current cell looking like its neighbours.
    if (state & gdFixed) {
        canvas.setBrush(palette.button());
        canvas.setPen(palette.buttonText().color());
    } else {
        canvas.setBrush(palette.base());
        canvas.setPen(palette.text().color());
    }
}

QLabel* Caption(const QString& text, QWidget* parent) {
    return new QLabel(text, parent);
}

} // namespace

TCulvertFrame::TCulvertFrame(QWidget* parent) : TSimpleFrame(parent) {
    setObjectName(QStringLiteral("CulvertFrame"));
    resize(700, 287);
    setMinimumHeight(287);
    setMaximumHeight(330);
    auto* layout = new QVBoxLayout(ClientPanel());
    layout->setContentsMargins(0, 0, 0, 0);
    pcCulvertFrame = new QTabWidget(ClientPanel());
    pcCulvertFrame->setObjectName(QStringLiteral("pcCulvertFrame"));
    layout->addWidget(pcCulvertFrame);
    BuildNamePage();
    BuildPositionPage();
    BuildSectionsPage();

    dlgOpenDialog.Title = QStringLiteral("Открыть");
    dlgOpenDialog.Filter = FileFilter;
    dlgSaveDialog.Title = QStringLiteral("Сохранить");
    dlgSaveDialog.Filter = FileFilter;

    // Connected after the pages are built: QTabWidget emits currentChanged when its first tab is
    // added, and an earlier connection would run the page checks while the later pages' controls
    // don't exist yet.
    connect(pcCulvertFrame, &QTabWidget::currentChanged, this, [this] { pcCulvertFrameChange(); });
    // Leaving the station edit is noticed through eventFilter, which needs this registration;
    // without it the text would never be checked or reformatted on exit.
    meStation->installEventFilter(this);
}

TCulvertFrame::~TCulvertFrame() = default;

void TCulvertFrame::BuildNamePage() {
    tsCulvertName = new QWidget;
    tsCulvertName->setObjectName(QStringLiteral("tsCulvertName"));
    auto* layout = new QVBoxLayout(tsCulvertName);
    layout->addWidget(Caption(QStringLiteral("Название объекта:"), tsCulvertName));
    eCulvertName = new QLineEdit(QStringLiteral("Новый объект"), tsCulvertName);
    eCulvertName->setObjectName(QStringLiteral("eCulvertName"));
    layout->addWidget(eCulvertName);
    layout->addWidget(Caption(QStringLiteral("Комментарий:"), tsCulvertName));
    mCulvertComment = new QPlainTextEdit(tsCulvertName);
    mCulvertComment->setObjectName(QStringLiteral("mCulvertComment"));
    layout->addWidget(mCulvertComment, 1);
    pcCulvertFrame->addTab(tsCulvertName, QStringLiteral("Название и комментарий"));
}

void TCulvertFrame::BuildPositionPage() {
    const TCulvertPrecisions& prec = CulvertPrecisions();
    tsCulvertPosition = new QWidget;
    tsCulvertPosition->setObjectName(QStringLiteral("tsCulvertPosition"));
    auto* grid = new QGridLayout(tsCulvertPosition);
    auto divider = [this](const QString& text) {
        auto* label = new TDividerLabel(tsCulvertPosition);
        label->SetCaption(text);
        return label;
    };
    // Entries are added in code order from 0, so an entry's index equals its code. SelectCode
    // relies on that when it selects by code.
    auto combo = [this](const char* name, QString (*text)(int32_t), int count) {
        auto* box = new QComboBox(tsCulvertPosition);
        box->setObjectName(QLatin1String(name));
        for (int i = 0; i < count; ++i)
            box->addItem(text(i));
        // QComboBox selects the first entry added to it when nothing was selected. Clearing the
        // selection keeps "not chosen" apart from code 0, so the getters return -1 and the tab
        // check can ask for a choice.
        box->setCurrentIndex(-1);
        return box;
    };
    auto number = [this](const char* name, int decimals) {
        auto* edit = new TQVclFloatEdit(tsCulvertPosition);
        edit->setObjectName(QLatin1String(name));
        // The clamp comes before the narrowing to a byte: a precision of -1 becomes 0 decimals,
        // while a bare conversion would turn it into 255.
        edit->SetMaxDecLength(uint8_t(std::clamp(decimals, 0, 16)));
        return edit;
    };
    cbGroundType = combo("cbGroundType", GroundTypeToStr, 3);
    cbCohesion = combo("cbCohesion", CohesionToStr, 2);
    cbPassing = combo("cbPassing", PassingToStr, 3);
    feExpense = number("feExpense", prec.DistPrec);
    feFrostZone = number("feFrostZone", prec.ElevPrec);
    meStation = new QLineEdit(QStringLiteral("0+0"), tsCulvertPosition);
    meStation->setObjectName(QStringLiteral("meStation"));
    feAngle = number("feAngle", prec.DistPrec);
    // These limits belong to the edit. An empty text is read by GetAngle as 0 without asking the
    // edit, so the tab check tests the range again.
    feAngle->SetMinValue(0.01);
    feAngle->SetMaxValue(179.99);
    feAngle->SetValue(90);

    // The row counter advances with the last widget placed in a row: a caption uses the current
    // row and its control then steps on. Three dividers and seven fields fill rows 0 to 9, leaving
    // row at 10 for the stretch that pushes them to the top.
    int row = 0;
    grid->addWidget(divider(QStringLiteral("Параметры грунта")), row++, 0, 1, 2);
    grid->addWidget(Caption(QStringLiteral("Тип грунта:"), tsCulvertPosition), row, 0);
    grid->addWidget(cbGroundType, row++, 1);
    grid->addWidget(Caption(QStringLiteral("Связность:"), tsCulvertPosition), row, 0);
    grid->addWidget(cbCohesion, row++, 1);
    grid->addWidget(Caption(QStringLiteral("Глубина промерзания, м:"), tsCulvertPosition), row, 0);
    grid->addWidget(feFrostZone, row++, 1);
    grid->addWidget(divider(QStringLiteral("Параметры водотока")), row++, 0, 1, 2);
    grid->addWidget(Caption(QStringLiteral("Режим протекания:"), tsCulvertPosition), row, 0);
    grid->addWidget(cbPassing, row++, 1);
    grid->addWidget(Caption(QStringLiteral("Расход, куб. м/с:"), tsCulvertPosition), row, 0);
    grid->addWidget(feExpense, row++, 1);
    grid->addWidget(divider(QStringLiteral("Расположение")), row++, 0, 1, 2);
    grid->addWidget(Caption(QStringLiteral("Пикет:"), tsCulvertPosition), row, 0);
    grid->addWidget(meStation, row++, 1);
    grid->addWidget(Caption(QStringLiteral("Угол, град:"), tsCulvertPosition), row, 0);
    grid->addWidget(feAngle, row++, 1);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    pcCulvertFrame->addTab(tsCulvertPosition, QStringLiteral("Основные параметры"));
}

void TCulvertFrame::BuildSectionsPage() {
    tsCrossSections = new QWidget;
    tsCrossSections->setObjectName(QStringLiteral("tsCrossSections"));
    auto* layout = new QGridLayout(tsCrossSections);
    auto makeGrid = [this](const char* name, int32_t tag) {
        auto* grid = new TCadGrid(tsCrossSections);
        grid->setObjectName(QLatin1String(name));
        grid->SetTag(tag);
        // Both grids report to the same handler, which tells them apart by comparing the sender
        // with the two grid pointers.
        grid->OnChange = [this](QObject* sender) { CadGridChange(sender); };
        // The grid captures its own pointer because the callback's sender is a plain QObject,
        // while DrawPlainCell needs the grid's palette. The callback is held by that same grid, so
        // the pointer is valid whenever the grid calls it.
        grid->OnDrawCell = [grid](QObject*, int32_t, int32_t, const QRect&, TGridDrawState state,
                                  QPainter& canvas) { DrawPlainCell(grid, state, canvas); };
        return grid;
    };
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, tsCrossSections);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    cgEgCrsSection = makeGrid("cgEgCrsSection", 0);
    cgFgCrsSection = makeGrid("cgFgCrsSection", 1);
    btnImportEg = button("btnImportEg", QStringLiteral("Импорт..."));
    btnExportEg = button("btnExportEg", QStringLiteral("Экспорт..."));
    btnImportProject = button("btnImportProject", QStringLiteral("Импорт..."));
    btnExportFg = button("btnExportFg", QStringLiteral("Экспорт..."));
    feMonoliticHeight = new TQVclFloatEdit(tsCrossSections);
    feMonoliticHeight->setObjectName(QStringLiteral("feMonoliticHeight"));
    feMonoliticHeight->SetMaxDecLength(uint8_t(std::clamp(CulvertPrecisions().DistPrec, 0, 16)));
    feMonoliticHeight->SetMaxValue(5.0);

    layout->addWidget(Caption(QStringLiteral("Земля"), tsCrossSections), 0, 0, 1, 2);
    layout->addWidget(Caption(QStringLiteral("Проектная линия"), tsCrossSections), 0, 2, 1, 2);
    layout->addWidget(cgEgCrsSection, 1, 0, 1, 2);
    layout->addWidget(cgFgCrsSection, 1, 2, 1, 2);
    layout->addWidget(btnImportEg, 2, 0);
    layout->addWidget(btnExportEg, 2, 1);
    layout->addWidget(btnImportProject, 2, 2);
    layout->addWidget(btnExportFg, 2, 3);
    auto* heightRow = new QHBoxLayout;
    heightRow->addWidget(Caption(QStringLiteral("Толщина монолитных слоев, м:"), tsCrossSections));
    heightRow->addWidget(feMonoliticHeight);
    heightRow->addStretch();
    layout->addLayout(heightRow, 3, 0, 1, 4);
    layout->setRowStretch(1, 1);
    pcCulvertFrame->addTab(tsCrossSections, QStringLiteral("Поперечник"));

    connect(btnImportEg, &QPushButton::clicked, this, [this] { btnImportEgClick(); });
    connect(btnImportProject, &QPushButton::clicked, this, [this] { btnImportProjectClick(); });
    connect(btnExportEg, &QPushButton::clicked, this, [this] { btnExportEgClick(); });
    connect(btnExportFg, &QPushButton::clicked, this, [this] { btnExportFgClick(); });

    // Has to follow the creation of both grids, since LoadGrids uses the two pointers at once.
    LoadGrids();
}

// A grid whose description could not be loaded may have no record array, which is why the code
// that reads or fills a grid tests RecordArray() first.
void TCulvertFrame::LoadGrids() {
    // Both grids are laid out by the cross-section table description; without it they stay empty
    // and the frame still opens.
    QString hats;
    try {
        hats = GetHatsDir();
    } catch (const Exception&) {
        return;
    }
    const QString file = QDir(hats).filePath(QStringLiteral("CrossSection.htf"));
    // Change notifications raised while the layout loads must not mark the sections as edited;
    // CadGridChange ignores them while this flag is set.
    FLoading = true;
    for (TCadGrid* grid : {cgEgCrsSection, cgFgCrsSection}) {
        // Each grid has its own try block, so a failure in the first does not keep the second from
        // loading, and the flag is still cleared after the loop.
        try {
            grid->LoadFromFile(file);
        } catch (const Exception&) {
        }
    }
    FLoading = false;
}

// --- values

QString TCulvertFrame::GetName() const {
    return eCulvertName->text();
}
void TCulvertFrame::SetName(const QString& value) {
    eCulvertName->setText(value);
}
QString TCulvertFrame::GetComments() const {
    return mCulvertComment->toPlainText();
}
void TCulvertFrame::SetComments(const QString& value) {
    mCulvertComment->setPlainText(value);
}

TPicket TCulvertFrame::GetStation() const {
    try {
        return ParsePicket(meStation->text());
    } catch (const Exception&) {
        return TPicket{};
    }
}

// The code is taken from the selected text through the inverse of the function that filled the
// list. The index test comes first so that an empty selection is never handed to the text
// conversion.
int32_t TCulvertFrame::GetGroundType() const {
    return cbGroundType->currentIndex() < 0 ? -1 : StrToGroundType(cbGroundType->currentText());
}
int32_t TCulvertFrame::GetCohesion() const {
    return cbCohesion->currentIndex() < 0 ? -1 : StrToCohesion(cbCohesion->currentText());
}
int32_t TCulvertFrame::GetPassing() const {
    return cbPassing->currentIndex() < 0 ? -1 : StrToPassing(cbPassing->currentText());
}

double TCulvertFrame::GetAngle() {
    return feAngle->text().isEmpty() ? 0 : feAngle->Value();
}
double TCulvertFrame::GetExpense() {
    return feExpense->text().isEmpty() ? 0 : feExpense->Value();
}
double TCulvertFrame::GetFrostZone() {
    return feFrostZone->text().isEmpty() ? 0 : feFrostZone->Value();
}
double TCulvertFrame::GetMonoliticHeight() {
    return feMonoliticHeight->text().isEmpty() ? 0 : feMonoliticHeight->Value();
}

// The code is used directly as an index. With three entries, code 2 selects the last one, while 3
// or -1 clears the selection, which the getters then report as -1.
void TCulvertFrame::SelectCode(QComboBox* box, int32_t code) {
    box->setCurrentIndex(code >= 0 && code < box->count() ? code : -1);
}

TCulvertConstructions* TCulvertFrame::Library() const {
    TCulvertProject* project = ActiveCulvertProject();
    return project ? &project->Library() : nullptr;
}

// --- load and save

void TCulvertFrame::LoadFromCulvert(TCulvert* culvert) {
    // Tested before any control is touched, so a null culvert leaves the displayed values as they
    // were.
    if (!culvert)
        throw Exception(QStringLiteral("Неверно задан объект"));
    SetName(culvert->Name());
    SetComments(culvert->Comments());
    meStation->setText(FormatPicket(culvert->Station()));
    SelectCode(cbGroundType, culvert->GroundType());
    SelectCode(cbCohesion, culvert->Cohesion());
    SelectCode(cbPassing, culvert->Passing());
    feFrostZone->SetValue(culvert->FrostZone());
    feExpense->SetValue(culvert->Expense());
    feAngle->SetValue(culvert->Angle());
    FLoading = true;
    // Clears the flag on every way out, including an exception from a section or a grid. If the
    // flag stayed set, later edits would be ignored and SaveToCulvert would skip them.
    struct TReset {
        bool& Flag;
        ~TReset() { Flag = false; }
    } reset{FLoading};
    // Copies the section row by row into the plain vector that SetGridPoints takes, in the
    // section's own order; a section without rows gives an empty vector.
    const auto points = [](const TSection& section) {
        std::vector<TSectionRec> result(size_t(section.RowCount()));
        for (int32_t i = 0; i < section.RowCount(); ++i)
            result[size_t(i)] = section.GetPoint(i);
        return result;
    };
    if (TArray* records = cgEgCrsSection->RecordArray())
        crosssection::SetGridPoints(*records, points(culvert->EgSection()));
    // Reset after the grid is filled, and even when the grid has no record array, so the flag
    // means "changed since this load".
    EgModified = false;
    if (TArray* records = cgFgCrsSection->RecordArray())
        crosssection::SetGridPoints(*records, points(culvert->FgSection()));
    FgModified = false;
    feMonoliticHeight->SetValue(culvert->MonoliticHeight());
}

// Works in two stages: everything is read and built first, then only the values that differ from
// the culvert's are assigned. An exception in the first stage, such as a section that cannot be
// built, therefore leaves the culvert untouched.
void TCulvertFrame::SaveToCulvert(TCulvert* culvert) {
    if (!culvert)
        throw Exception(QStringLiteral("Неверно задан объект"));
    // The values and sections are all read first, so a refused value or grid changes nothing.
    const TPicket station = GetStation();
    const double angle = GetAngle();
    const int32_t groundType = GetGroundType();
    const int32_t passing = GetPassing();
    const double expense = GetExpense();
    const double frostZone = GetFrostZone();
    const int32_t cohesion = GetCohesion();
    const double monoliticHeight = GetMonoliticHeight();
    std::unique_ptr<TSection> design, ground;
    // The design section is built first because the ground section is built against it. When only
    // the ground was edited, the culvert's present design section takes its place. An unedited
    // grid gives a null pointer here and its section is not assigned below.
    if (FgModified && cgFgCrsSection->RecordArray())
        design = crosssection::BuildDesignSection(crosssection::GridPoints(*cgFgCrsSection->RecordArray()));
    if (EgModified && cgEgCrsSection->RecordArray())
        ground = crosssection::BuildGroundSection(crosssection::GridPoints(*cgEgCrsSection->RecordArray()),
                                                  design ? *design : culvert->FgSection());

    if (GetName() != culvert->Name())
        culvert->PutName(GetName());
    if (GetComments() != culvert->Comments())
        culvert->PutComments(GetComments());
    const TPicket old = culvert->Station();
    if (station.Km != old.Km || station.M != old.M)
        culvert->SetStation(station);
    // PutAngle is given a float, so both sides are compared at that precision. An angle of 45.1
    // held as a double differs from the same number stored as a float, and a comparison in double
    // would report a change the user never made.
    if (float(angle) != float(culvert->Angle()))
        culvert->PutAngle(float(angle));
    // The design goes in before the ground, the same order in which they were built, since the new
    // ground section was made to go with the new design.
    if (design)
        culvert->SetFgSection(*design);
    if (ground)
        culvert->SetEgSection(*ground);
    if (groundType != culvert->GroundType())
        culvert->SetGroundType(groundType);
    if (passing != culvert->Passing())
        culvert->SetPassing(passing);
    if (expense != culvert->Expense())
        culvert->SetExpense(expense);
    if (frostZone != culvert->FrostZone())
        culvert->SetFrostZone(frostZone);
    if (cohesion != culvert->Cohesion())
        culvert->SetCohesion(cohesion);
    if (monoliticHeight != culvert->MonoliticHeight())
        culvert->SetMonoliticHeight(monoliticHeight);
}

// --- checks

void TCulvertFrame::ValidateGroundSection(QString& message) {
    message.clear();
    // The cell editor is closed before the records are looked at, as it is in the design check and
    // the export.
    cgEgCrsSection->HideEditor(true);
    const TArray* records = cgEgCrsSection->RecordArray();
    // Two rows are the minimum. The order is tested only when there are enough rows, so a short
    // table gets the message about points and not the one about sorting.
    if (!records || records->RowCount() < 2)
        message = framemsg::FewGroundPoints();
    else if (!records->IsStrictlyAscending())
        message = framemsg::UnsortedTable();
}

void TCulvertFrame::ValidateDesignSection(QString& message) {
    message.clear();
    cgFgCrsSection->HideEditor(true);
    const TArray* records = cgFgCrsSection->RecordArray();
    // At least four points are needed: three rows are still refused.
    if (!records || records->RowCount() <= 3) {
        message = framemsg::FewDesignPoints();
        return;
    }
    if (!records->IsStrictlyAscending()) {
        message = framemsg::UnsortedTable();
        return;
    }
    // A left road edge (258) followed, later in the list, by a right one (259).
    bool left = false, right = false;
    // The scan keeps the left edge once seen, so other codes may stand between the two. Codes 258,
    // 0, 259 pass; 259, 258 fail because the right edge comes before any left one.
    for (const TSectionRec& p : crosssection::GridPoints(*records)) {
        if (p.Code == 258)
            left = true;
        else if (p.Code == 259 && left)
            right = true;
    }
    if (!right)
        message = framemsg::RoadEdgeCodes();
}

// --- handlers

bool TCulvertFrame::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the edit for another control checks it; the window losing the focus (a message box
    // among others) does not, so the error box cannot call itself up again.
    if (watched == meStation && event->type() == QEvent::FocusOut) {
        // FocusOut events are delivered as QFocusEvent, which makes the static cast valid. The
        // FInStationExit test below covers focus moves caused by meStationExit itself, whose error
        // box and setFocus run while the flag is set.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (!FInStationExit && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            meStationExit();
    }
    // The event is passed on in either case, so the edit still does its own focus handling.
    return TSimpleFrame::eventFilter(watched, event);
}

void TCulvertFrame::meStationExit() {
    FInStationExit = true;
    struct TReset {
        bool& Flag;
        ~TReset() { Flag = false; }
    } reset{FInStationExit};
    try {
        // Parsing and formatting again rewrites a valid entry in the standard station form. If
        // parsing throws, setText is not reached, so the user's text stays for correction and the
        // focus returns to it.
        meStation->setText(FormatPicket(ParsePicket(meStation->text())));
    } catch (const Exception& e) {
        MessageDlg(e.Message(), TMsgDlgType::mtError, mbOK, this);
        meStation->setFocus();
    }
}

// The box comes first and the focus last, because the control must be on the visible tab to
// receive it. Changing the tab emits currentChanged, so pcCulvertFrameChange runs nested for the
// target tab and calls OnPageChange for it; the refusing call must then return without calling it
// again.
void TCulvertFrame::Refuse(const QString& message, int index, QWidget* control) {
    MessageDlg(message, TMsgDlgType::mtInformation, mbOK, this);
    // Going to the tab runs the tab handling again.
    pcCulvertFrame->setCurrentIndex(index);
    if (control)
        control->setFocus();
}

void TCulvertFrame::pcCulvertFrameChange() {
    const int index = pcCulvertFrame->currentIndex();
    // The name is required on both later tabs. The first tab is exempt, which also ends the nested
    // call that Refuse causes by going back to it.
    if (index > 0 && GetName().isEmpty()) {
        Refuse(framemsg::EnterCulvertName(), 0, eCulvertName);
        return;
    }
    if (index == 0)
        tsCulvertNameShow();
    // Only the section tab needs the main parameters. The checks run in a fixed order and stop at
    // the first failure, so the user gets one message at a time.
    if (index == 2) {
        double angle, expense;
        try {
            // A text the edit refuses arrives as EAbort. No box is added here; the user is just
            // taken back to the field.
            angle = GetAngle();
        } catch (const EAbort&) {
            pcCulvertFrame->setCurrentIndex(1);
            feAngle->setFocus();
            return;
        }
        // The bounds are exclusive, so the 0 that stands for an empty text is refused. Written as
        // a negated condition, the test also refuses a NaN.
        if (!(angle > 0 && angle < 180)) {
            Refuse(framemsg::BadAngle(), 1, feAngle);
            return;
        }
        // Must precede the discharge check, because the flow mode is passed to GetMaxDischarge for
        // each construction.
        if (GetPassing() < 0) {
            Refuse(framemsg::NoPassing(), 1, cbPassing);
            return;
        }
        try {
            expense = GetExpense();
        } catch (const EAbort&) {
            pcCulvertFrame->setCurrentIndex(1);
            feExpense->setFocus();
            return;
        }
        // The limit is the largest discharge among the library's constructions for the chosen flow
        // mode; children of other types are skipped. With limits of 2.5 and 6, a discharge of 6
        // passes and 6.1 is refused. With no project or no constructions the limit stays 0 and any
        // positive discharge is refused.
        double largest = 0;
        if (TCulvertConstructions* library = Library())
            for (int32_t i = 0; i < library->Count(); ++i)
                if (auto* construction = dynamic_cast<TCulvertConstruction*>(library->GetChild(i)))
                    largest = std::max(largest, construction->GetMaxDischarge(GetPassing()));
        if (expense <= 0 || expense > largest) {
            Refuse(Format(framemsg::BadDischarge(), {largest}), 1, feExpense);
            return;
        }
        if (GetGroundType() < 0) {
            Refuse(framemsg::NoGroundType(), 1, cbGroundType);
            return;
        }
        if (GetCohesion() < 0) {
            Refuse(framemsg::NoCohesion(), 1, cbCohesion);
            return;
        }
    }
    // Reached only when the current tab was accepted, so the listener is not told about a tab that
    // was refused.
    if (OnPageChange)
        OnPageChange(pcCulvertFrame);
}

void TCulvertFrame::tsCulvertNameShow() {
    eCulvertName->setFocus();
}

void TCulvertFrame::CadGridChange(QObject* sender) {
    if (FLoading)
        return;
    if (sender == cgEgCrsSection)
        EgModified = true;
    else if (sender == cgFgCrsSection)
        FgModified = true;
}

void TCulvertFrame::btnImportEgClick() {
    ImportInto(cgEgCrsSection);
}
void TCulvertFrame::btnImportProjectClick() {
    ImportInto(cgFgCrsSection);
}
void TCulvertFrame::btnExportEgClick() {
    ExportFrom(cgEgCrsSection);
}
void TCulvertFrame::btnExportFgClick() {
    ExportFrom(cgFgCrsSection);
}

namespace {

// The dialog now shows filter FilterIndex (1-based) and proposes its extension.
void SelectFilter(TCrossSectionFileDialog& dialog, int filterIndex) {
    dialog.FilterIndex = filterIndex;
    dialog.DefaultExt = ExtensionOfFilter(filterIndex);
}

} // namespace

void TCulvertFrame::dlgOpenDialogTypeChange(int filterIndex) {
    SelectFilter(dlgOpenDialog, filterIndex);
}

void TCulvertFrame::dlgSaveDialogTypeChange(int filterIndex) {
    SelectFilter(dlgSaveDialog, filterIndex);
}

QString TCulvertFrame::ChooseSectionFile(TFileChoice::TKind kind, TCrossSectionFileDialog& dialog) {
    TFileChoice choice;
    choice.Kind = kind;
    choice.Caption = dialog.Title;
    choice.Filter = dialog.Filter;
    // The chooser counts filters from 0 and the dialog record from 1: FilterIndex 2 goes out as 1,
    // and an index of 1 reported back is stored as 2.
    choice.FilterIndex = dialog.FilterIndex - 1;
    choice.DefaultSuffix = dialog.DefaultExt;
    // The record is captured by reference, so a filter picked while the chooser is open is kept
    // for the next time, even if the user then cancels. The returned extension lets the chooser
    // follow the new filter.
    choice.OnTypeChange = [&dialog](int index) {
        SelectFilter(dialog, index + 1);
        return dialog.DefaultExt;
    };
    QString fileName;
    if (!GetFileChooser().Choose(this, choice, fileName))
        return QString();
    return fileName;
}

void TCulvertFrame::ImportInto(TCadGrid* grid) {
    const QString fileName = ChooseSectionFile(TFileChoice::Open, dlgOpenDialog);
    if (fileName.isEmpty())
        return;
    try {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Не удается открыть файл \"%1\"").arg(fileName));
        // The whole file is read before the grid changes: a bad line leaves the grid as it was.
        const std::vector<TSectionRec> points = crosssection::ReadText(file.readAll(), fileName);
        if (TArray* records = grid->RecordArray())
            crosssection::SetGridPoints(*records, points);
        // Called directly so that an import counts as an edit whether or not filling the records
        // raises the grid's own notification. Without the mark, SaveToCulvert would leave the
        // imported section out.
        CadGridChange(grid);
    } catch (const Exception& e) {
        MessageDlg(e.Message(), TMsgDlgType::mtError, mbOK, this);
    }
}

void TCulvertFrame::ExportFrom(TCadGrid* grid) {
    const QString fileName = ChooseSectionFile(TFileChoice::Save, dlgSaveDialog);
    if (fileName.isEmpty())
        return;
    try {
        grid->HideEditor(true);
        // A grid without a record array is exported as an empty list of points. The text is
        // complete before the file is opened, so a failure while producing it does not touch the
        // disk.
        const QByteArray text =
            crosssection::WriteText(grid->RecordArray() ? crosssection::GridPoints(*grid->RecordArray())
                                                        : std::vector<TSectionRec>{});
        // QSaveFile writes to a temporary file and replaces the target only in commit(). A failed
        // open, a short write or a failed commit thus leaves an existing file with its old
        // content, and all three end in the same error box.
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
            throw Exception(QStringLiteral("Не удается записать файл \"%1\"").arg(fileName));
    } catch (const Exception& e) {
        MessageDlg(e.Message(), TMsgDlgType::mtError, mbOK, this);
    }
}
