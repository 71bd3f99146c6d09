/*
 * Runs one modal edit at a time on a project, a culvert or a variant. An operation such as
 * EditCulvert or CloneVariant sets FKind, Mode and the object pointers, creates and fills the
 * matching frame, and hands over to Run, which shows the dialog and then frees the frame and any
 * leftover copy. On OK, DoClose picks the check by Mode and then calls Apply, so the model is
 * written while the frame still exists. Clones are edited as free-standing copies that join their
 * list only in Apply. The update lock and the current objects belong to the shared data module
 * FDM, and each apply puts the lock back to the state it found.
 */
#include "CulvertOptionsDialog.h"

#include "CulvertFrame.h"
#include "CulvertFramesMessages.h"
#include "CulvertPointPick.h"
#include "CulvertVariantFrame.h"
#include "DMCulverts.h"
#include "ProjectFrame.h"
#include "cadview/CadView.h"
#include "controls/AlignLayout.h"
#include "controls/CadGrids.h"
#include "controls/MessageBoxes.h"
#include "controls/QVclFloatEdit.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "qfc/Exception.h"
#include "qfc/Stream.h"
#include "qfc/SysUtils.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Joined to a finding by AskOrGo. It begins with a full stop, so the findings themselves must not
// end with one.
const QString ReturnSuffix = framemsg::ReturnToEditing();

QString NoProjectName() {
    return framemsg::NoProjectName();
}
QString NoCulvertName() {
    return QStringLiteral("Не задано имя объекта");
}
QString BadAngle() {
    return framemsg::CheckBadAngle();
}
QString NoPassing() {
    return framemsg::CheckNoPassing();
}
// Holds a %1.2f placeholder, so it has to go through Format with the largest discharge before it
// is shown.
QString BadDischarge() {
    return framemsg::CheckBadDischarge();
}
QString NoGroundType() {
    return framemsg::CheckNoGroundType();
}
QString NoCohesion() {
    return framemsg::CheckNoCohesion();
}
// Serves both as a message box text, in CloneVariant and CheckVariant, and as the exception text
// of BuildVariant.
QString BadConstruction() {
    return framemsg::BadConstruction();
}

// Copy takes Source's data through their stored form.
template <typename T> void CopyThroughStream(T& source, T& copy) {
    TMemoryIStream stream;
    source.SaveToStream(stream);
    // The read starts where the stream stands, so it must go back to the start after the write.
    stream.Seek(0, 0);
    copy.LoadFromStream(stream);
}

// The culvert that owns a variant (null for a variant outside a list).
TCulvert* CulvertOf(TCulvertVariant* variant) {
    return variant && variant->Owner() ? &variant->Owner()->Culvert() : nullptr;
}

} // namespace

TCulvertOptionsDialog::TCulvertOptionsDialog(TDMCulverts& dm, QWidget* parent) : TSimpleDlg(parent), FDM(dm) {
    setObjectName(QStringLiteral("CulvertOptionsDialog"));
    // The frames are loaded and saved by the dialog's operations, not by the dialog's own load.
    SetNoAutoLoad(true);
    // The frames become children of pTop and fill it through this layout; one frame at a time
    // lives there, from its operation to the end of Run.
    pTop = new QWidget(this);
    pTop->setObjectName(QStringLiteral("pTop"));
    auto* layout = new QVBoxLayout(pTop);
    layout->setContentsMargins(0, 0, 0, 0);
    AlignLayout()->AddControl(pTop, alClient);
    // PlaceFrame measures against this same 620 by 344, so the two places must change together.
    resize(620, 344);
}

// The frames are freed here, while the copies they were loaded from are still alive. Left to the
// Qt parent they would go only after the members, FCulvertCopy and FVariantCopy included, were
// destroyed.
TCulvertOptionsDialog::~TCulvertOptionsDialog() {
    FreeFrames();
}

// Deletes whichever frame exists and clears the pointers. The null pointers matter: AskOrGo and
// DoClose tell by them which frame is shown, and the destructor may call this again after Run.
void TCulvertOptionsDialog::FreeFrames() {
    delete FProjectFrame;
    delete FCulvertFrame;
    delete FVariantFrame;
    FProjectFrame = nullptr;
    FCulvertFrame = nullptr;
    FVariantFrame = nullptr;
}

void TCulvertOptionsDialog::PlaceFrame(QWidget* frame, const QString& caption) {
    setWindowTitle(caption);
    pTop->layout()->addWidget(frame);
    // The dialog grows by what the frame needs beyond the client panel.
    const int panelWidth = 620;
    // The height left for a frame is the base height less the button panel. With a panel 40 high
    // that is 304, so a frame that needs 700 by 304 widens the dialog by 80 and leaves its height
    // alone.
    const int panelHeight = 344 - BottomPanel()->height();
    // The larger of the layout's minimum and the size the frame gave itself in its constructor,
    // taken for width and height separately.
    const QSize need = frame->minimumSizeHint().expandedTo(frame->size());
    resize(width() + std::max(0, need.width() - panelWidth),
           height() + std::max(0, need.height() - panelHeight));
}

// Expects FCulvert to be set. Comments asked for by MakeComment are written after this call, since
// the load fills the comment field too.
void TCulvertOptionsDialog::ShowCulvertFrame() {
    FCulvertFrame = new TCulvertFrame(pTop);
    FCulvertFrame->pcCulvertFrame->setCurrentIndex(0);
    PlaceFrame(FCulvertFrame, QStringLiteral("Свойства объекта"));
    FCulvertFrame->LoadFromCulvert(FCulvert);
}

void TCulvertOptionsDialog::ShowVariantFrame() {
    FVariantFrame = new TCulvertVariantFrame(pTop);
    FVariantFrame->SetLibraryAction(FDM.actViewConstructionsLibrary);
    FVariantFrame->pcCulvertVariant->setCurrentIndex(0);
    PlaceFrame(FVariantFrame, QStringLiteral("Свойства трубы"));
    // Loading also chooses the construction and with it the page tabs, so the tab widths can be
    // measured only after this line.
    FVariantFrame->LoadFromVariant(FVariant);
    // The bar shares its width among the tabs of the construction's pages: the dialog widens so that
    // their captions read whole, as far as the screen allows.
    const QTabBar* bar = FVariantFrame->pcCulvertVariant->tabBar();
    // Sums what each visible tab would take unshortened: the text and the style's horizontal
    // space, passed through the style's own tab sizing. Hidden pages take no room and are skipped.
    int tabs = 0;
    const QFontMetrics metrics(bar->font());
    const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
    for (int i = 0; i < bar->count(); ++i)
        if (bar->isTabVisible(i)) {
            QStyleOptionTab option;
            option.initFrom(bar);
            option.shape = bar->shape();
            option.text = bar->tabText(i);
            const QSize text(metrics.horizontalAdvance(option.text) + space, metrics.height());
            tabs += bar->style()->sizeFromContents(QStyle::CT_TabBarTab, &option, text, bar).width();
        }
    // The tab widget's frame and the dialog's margins around it.
    constexpr int Margins = 40;
    // Tabs of 900 in all ask for 940. On a screen with 800 available the dialog gets 800, and the
    // bar shortens the captions. The dialog is only ever widened here, never narrowed.
    int wanted = tabs + Margins;
    if (const QScreen* screen = this->screen())
        wanted = std::min(wanted, screen->availableGeometry().width());
    if (wanted > width())
        resize(wanted, height());
}

int TCulvertOptionsDialog::ShowModal() {
    // A variant's page may hide the dialog while the user picks a point in the cross-section; the
    // dialog must outlive that hiding.
    return ExecUntilFinished(*this);
}

// By the time ShowModal returns, an OK has already been checked and applied in DoClose. What
// remains is clean-up: the frame goes first, then the copies. A copy is still held here after
// Cancel, or when a cloned variant was given another construction and so was built anew; one that
// joined its list has been moved out, and its reset does nothing. FCulvert and FVariant are not
// cleared, so every operation that uses them must set them before it shows a frame.
bool TCulvertOptionsDialog::Run() {
    const bool ok = ShowModal() == mrOk;
    FreeFrames();
    FCulvertCopy.reset();
    FVariantCopy.reset();
    return ok;
}

// --- operations

bool TCulvertOptionsDialog::EditProject(TCulvertProject* project, int32_t MakeComment) {
    if (project == nullptr)
        return false;
    FKind = TKind::Edit;
    Mode = 0;
    FProject = project;
    FProjectFrame = new TProjectFrame(pTop);
    FProjectFrame->pcCulvertProject->setCurrentIndex(0);
    PlaceFrame(FProjectFrame, QStringLiteral("Свойства проекта"));
    FProjectFrame->LoadFromProject(project);
    // The summary replaces the loaded comment in the field only; the project receives it if the
    // user presses OK.
    if (MakeComment == 1)
        FProjectFrame->SetComments(ProjectSummary(*project));
    return Run();
}

bool TCulvertOptionsDialog::EditCulvert(TCulvert* culvert, int32_t MakeComment) {
    if (culvert == nullptr)
        return false;
    FKind = TKind::Edit;
    Mode = 1;
    FCulvert = culvert;
    ShowCulvertFrame();
    if (MakeComment == 1)
        FCulvertFrame->SetComments(CulvertSummary(*culvert));
    return Run();
}

// Refuses a variant that is in no list: ApplyVariant puts the edited variant back through the list
// of its culvert. After OK the list holds a new object in place of the one passed in, so a caller
// must not go on using its old pointer.
bool TCulvertOptionsDialog::EditVariant(TCulvertVariant* variant, int32_t MakeComment) {
    if (variant == nullptr || CulvertOf(variant) == nullptr)
        return false;
    FKind = TKind::Edit;
    Mode = 2;
    FVariant = variant;
    FCulvert = CulvertOf(variant);
    ShowVariantFrame();
    if (MakeComment == 1)
        FVariantFrame->SetComments(VariantSummary(*variant));
    return Run();
}

bool TCulvertOptionsDialog::CloneCulvert(TCulvertProject* project, TCulvert* culvert) {
    if (project == nullptr || culvert == nullptr)
        return false;
    // The copy belongs to the project's list (its variants find their constructions in the project's
    // library) but is put into the list only on OK.
    auto copy = std::make_unique<TCulvert>(&project->GetCulverts());
    CopyThroughStream(*culvert, *copy);
    FKind = TKind::CloneCulvert;
    Mode = 1;
    FProject = project;
    FCulvertCopy = std::move(copy);
    // FCulvert points into the copy, so the frame loads from it and ApplyCulvert saves into it,
    // while the source culvert stays as it was.
    FCulvert = FCulvertCopy.get();
    ShowCulvertFrame();
    return Run();
}

bool TCulvertOptionsDialog::CloneVariant(TCulvert* culvert, TCulvertVariant* variant) {
    if (culvert == nullptr || variant == nullptr)
        return false;
    // The copy is made by the source's construction, so a variant without one cannot be cloned.
    TCulvertConstruction* construction = variant->Construction();
    if (construction == nullptr) {
        MessageDlg(BadConstruction(), TMsgDlgType::mtError, mbOK, this);
        return false;
    }
    // Made for the list of the culvert that will receive it, which need not be the one that owns
    // the source, but not yet put into that list.
    std::unique_ptr<TCulvertVariant> copy = construction->NewVariant(&culvert->GetVariants());
    copy->SetConstruction(construction);
    CopyThroughStream(*variant, *copy);
    FKind = TKind::CloneVariant;
    Mode = 2;
    FCulvert = culvert;
    FVariantCopy = std::move(copy);
    FVariant = FVariantCopy.get();
    ShowVariantFrame();
    return Run();
}

// --- summaries

QString TCulvertOptionsDialog::ProjectSummary(TCulvertProject& project) {
    TCulverts& culverts = project.GetCulverts();
    QString text = Format(QStringLiteral("Число объектов: %d"), {int64_t(culverts.GetCount())});
    for (int32_t i = 0; i < culverts.GetCount(); ++i) {
        TCulvert* culvert = culverts.GetCulvert(i);
        text += Format(QStringLiteral("\r\n\r\nНазвание: %s\r\nПикет: %d+%f"),
                       {culvert->Name(), int64_t(culvert->Station().Km), culvert->Station().M});
    }
    return text;
}

// The values must stand in the order of the placeholders. Each %.*f takes two of them, first the
// number of decimals and then the value, as with ElevPrec before the frost depth.
QString TCulvertOptionsDialog::CulvertSummary(TCulvert& culvert) {
    const TCulvertPrecisions& prec = CulvertPrecisions();
    return Format(QStringLiteral("Число конструкций: %d\r\n\r\nПикет: %d+%f\r\n\r\n"
                                 "Угол пересечения водотока продольную ось дороги: %f °\r\n\r\n"
                                 "Тип грунта: %s\r\n\r\nРежим протекания: %s\r\n\r\n"
                                 "Глубина промерзания: %.*f м\r\n\r\nРасход воды: %f м^2/c\r\n\r\n"
                                 "Ширина земполотна: %.*f м"),
                  {int64_t(culvert.GetVariants().GetCount()), int64_t(culvert.Station().Km),
                   culvert.Station().M, culvert.Angle(), GroundTypeToStr(culvert.GroundType()),
                   PassingToStr(culvert.Passing()), int64_t(prec.ElevPrec), culvert.FrostZone(),
                   culvert.Expense(), int64_t(prec.DistPrec), culvert.GetCrownWidth()});
}

// Puts the variant's information, warnings and errors before its parameters. Each group that has
// lines is closed by an empty one, and a group without lines leaves no trace: one information line
// and two errors make five lines, two of them empty.
QString TCulvertOptionsDialog::VariantSummary(TCulvertVariant& variant) {
    const TCulvertPrecisions& prec = CulvertPrecisions();
    QStringList lines;
    QStringList group;
    if (variant.GetInfoMessages(group) > 0 || !group.isEmpty())
        lines << group << QString();
    group.clear();
    if (variant.CheckWarnings(group) > 0 || !group.isEmpty())
        lines << group << QString();
    group.clear();
    if (variant.CheckErrors(group) > 0 || !group.isEmpty())
        lines << group << QString();
    // The lines as one text, each ended by a line break.
    QString messages;
    for (const QString& line : lines)
        messages += line + QStringLiteral("\r\n");
    TCulvert* culvert = CulvertOf(&variant);
    // A variant outside a list has no culvert to measure the fill from and shows 0.
    const double fillHeight = culvert ? culvert->GetFillHeight(variant.Channel()) : 0;
    // The pipe type is the construction's name in the library ("Круглая"); the deepening of the channel
    // is the ground level at the axis above the channel level, as GetGroundLevelAtAxis gives it.
    const QString construction = variant.Construction() ? variant.Construction()->GetName() : QString();
    return Format(QStringLiteral("%s\r\nТип проектируемой трубы: %s\r\n\r\nОтметка русла: %.*f м\r\n\r\n"
                                 "Высота насыпи: %.*f\r\n\r\nУглубление русла: %.*f м\r\n\r\n"
                                 "Уклон трубы: %.*f\r\n\r\nТип фундамента: %s\r\n\r\n"
                                 "Размер отверстия: %.*f\r\n\r\nЧисло отверстий: %d\r\n\r\n"
                                 "Тип входного оголовка: %s\r\n\r\nТип выходного оголовка: %s\r\n\r\n"),
                  {messages, construction, int64_t(prec.ElevPrec), variant.Channel(), int64_t(prec.ElevPrec),
                   fillHeight, int64_t(prec.ElevPrec), variant.GetGroundLevelAtAxis(),
                   int64_t(prec.GradePrec), variant.GetGradient(), BasisTypeToStr(variant.BasisType()),
                   int64_t(prec.DistPrec), variant.HoleHeight(), int64_t(variant.HoleCount()),
                   HeadTypeToStr(variant.InletHeadType(), false),
                   HeadTypeToStr(variant.OutletHeadType(), false)});
}

// --- checks

bool TCulvertOptionsDialog::AskOrGo(const QString& text, int tab, QWidget* control) {
    if (MessageDlg(text + ReturnSuffix, TMsgDlgType::mtInformation, mbYes | mbNo, this) != mrYes)
        return true;
    // The page is brought up before the control gets the focus, since a control on a hidden page
    // cannot take it at once.
    if (FProjectFrame && tab >= 0)
        FProjectFrame->pcCulvertProject->setCurrentIndex(tab);
    if (FCulvertFrame && tab >= 0)
        FCulvertFrame->pcCulvertFrame->setCurrentIndex(tab);
    if (control)
        control->setFocus();
    return false;
}

bool TCulvertOptionsDialog::CheckProject() {
    if (FProjectFrame->GetName().isEmpty())
        return AskOrGo(NoProjectName(), 0, FProjectFrame->eProjectName);
    return true;
}

// Goes through the pages from left to right and stops at the first finding. Answering No to it
// ends the whole check, so the findings after it are not asked about. Text that cannot be read as
// a number gets no question at all: the dialog stays open on that field.
bool TCulvertOptionsDialog::CheckCulvert() {
    TCulvertFrame& f = *FCulvertFrame;
    if (f.GetName().isEmpty())
        return AskOrGo(NoCulvertName(), 0, f.eCulvertName);
    double angle = 0, expense = 0;
    try {
        angle = f.GetAngle();
    } catch (const EAbort&) {
        // The edit has said what is wrong with its text.
        f.pcCulvertFrame->setCurrentIndex(1);
        f.feAngle->setFocus();
        return false;
    }
    if (!(angle > 0 && angle < 180))
        return AskOrGo(BadAngle(), 1, f.feAngle);
    // Has to precede the discharge check, which asks each construction for its limit under this
    // passing. An unset passing has left the method here whatever the user answers.
    if (f.GetPassing() < 0)
        return AskOrGo(NoPassing(), 1, f.cbPassing);
    try {
        expense = f.GetExpense();
    } catch (const EAbort&) {
        f.pcCulvertFrame->setCurrentIndex(1);
        f.feExpense->setFocus();
        return false;
    }
    // The upper limit is the greatest discharge that a construction of the library gives for the
    // chosen passing. Without a library it stays 0, and every discharge is then a finding.
    double largest = 0;
    if (TCulvertConstructions* library = f.Library())
        for (int32_t i = 0; i < library->Count(); ++i)
            if (auto* construction = dynamic_cast<TCulvertConstruction*>(library->GetChild(i)))
                largest = std::max(largest, construction->GetMaxDischarge(f.GetPassing()));
    if (expense <= 0 || expense > largest)
        return AskOrGo(Format(BadDischarge(), {largest}), 1, f.feExpense);
    if (f.GetGroundType() < 0)
        return AskOrGo(NoGroundType(), 1, f.cbGroundType);
    if (f.GetCohesion() < 0)
        return AskOrGo(NoCohesion(), 1, f.cbCohesion);
    // An empty message after a call means that the section passed. Both sections are on the third
    // page, and the ground is looked at first.
    QString message;
    f.ValidateGroundSection(message);
    if (!message.isEmpty())
        return AskOrGo(message, 2, f.cgEgCrsSection);
    f.ValidateDesignSection(message);
    if (!message.isEmpty())
        return AskOrGo(message, 2, f.cgFgCrsSection);
    return true;
}

// Answering No to the frame's finding is not enough when no construction is chosen: a second
// message follows and the dialog stays open, because BuildVariant would raise without one.
bool TCulvertOptionsDialog::CheckVariant() {
    QString message;
    FVariantFrame->Validate(message);
    if (!message.isEmpty() && !AskOrGo(message, -1, nullptr))
        return false;
    // Without a construction there is nothing to make the variant of: the dialog stays open.
    if (FVariantFrame->GetConstruction() == nullptr) {
        MessageDlg(BadConstruction(), TMsgDlgType::mtInformation, mbOK, this);
        FVariantFrame->pcCulvertVariant->setCurrentIndex(0);
        FVariantFrame->cbCulvertConstruction->setFocus();
        return false;
    }
    return true;
}

void TCulvertOptionsDialog::DoClose(TCloseAction& Action) {
    // The base class decides first. If it keeps the dialog open, or the result is not OK, nothing
    // is checked or applied.
    TSimpleDlg::DoClose(Action);
    if (Action == caNone || ModalResult() != mrOk)
        return;
    bool passed = true;
    if (Mode == 0 && FProjectFrame)
        passed = CheckProject();
    else if (Mode == 1 && FCulvertFrame)
        passed = CheckCulvert();
    else if (Mode == 2 && FVariantFrame)
        passed = CheckVariant();
    if (!passed) {
        // Cancels the closing that the base class has allowed.
        Action = caNone;
        return;
    }
    // A failing apply raises: the dialog stays open with what was entered, the model as it was.
    Apply();
}

// --- applying

void TCulvertOptionsDialog::RepaintView() {
    if (ICulvertWorkingView* view = FDM.WorkingView())
        if (TCustomCadView* cad = view->CadView())
            cad->update();
}

void TCulvertOptionsDialog::Apply() {
    if (Mode == 0)
        ApplyProject();
    else if (Mode == 1)
        ApplyCulvert();
    else
        ApplyVariant();
}

void TCulvertOptionsDialog::ApplyProject() {
    // The earlier state is kept and put back instead of plain false, so a lock set by a caller
    // further out survives this method.
    const bool lock = FDM.UpdateLock();
    FDM.SetUpdateLock(true);
    try {
        FProjectFrame->SaveToProject(FProject);
    } catch (...) {
        FDM.SetUpdateLock(lock);
        throw;
    }
    // Raised, like the repaint after it, while the lock is still on; the culvert and variant
    // applies release it first.
    if (FDM.OnChanged)
        FDM.OnChanged(FProject);
    RepaintView();
    FDM.SetUpdateLock(lock);
}

void TCulvertOptionsDialog::ApplyCulvert() {
    if (FKind == TKind::CloneCulvert) {
        // The copy is filled before it joins the project; a refused save leaves the project as it was.
        FCulvertFrame->SaveToCulvert(FCulvert);
        const bool lock = FDM.UpdateLock();
        FDM.SetUpdateLock(true);
        // The list takes ownership through the callback, which leaves FCulvertCopy empty. From
        // here on the culvert is reached through the returned pointer.
        TCulvert* added =
            FProject->GetCulverts().AddCulvert([this](TCulverts*) { return std::move(FCulvertCopy); });
        FDM.SetUpdateLock(lock);
        if (FDM.OnCulvertAdded)
            FDM.OnCulvertAdded(&FProject->GetCulverts(), added);
        // Made current last, after the lock is back and the handlers of OnCulvertAdded have heard
        // of the new culvert.
        FDM.SetCurrentCulvert(added);
        return;
    }
    const bool lock = FDM.UpdateLock();
    FDM.SetUpdateLock(true);
    try {
        FCulvertFrame->SaveToCulvert(FCulvert);
    } catch (...) {
        FDM.SetUpdateLock(lock);
        throw;
    }
    FDM.SetUpdateLock(lock);
    if (FDM.OnChanged)
        FDM.OnChanged(FDM.GetProject());
    RepaintView();
}

std::unique_ptr<TCulvertVariant> TCulvertOptionsDialog::BuildVariant(TCulvert& culvert) {
    TCulvertConstruction* construction = FVariantFrame->GetConstruction();
    if (construction == nullptr)
        throw Exception(BadConstruction());
    std::unique_ptr<TCulvertVariant> variant = construction->NewVariant(&culvert.GetVariants());
    // Must come before the frame saves: SaveToVariant raises when the variant's construction is
    // not the one chosen in the frame.
    variant->SetConstruction(construction);
    // The defaults a variant gets when it joins the list, then what the frame holds.
    variant->SetFillHeight(culvert.GetFillHeight(variant->Channel()));
    variant->SetCamberCoef(GroundTypeToCamberCoef(culvert.GroundType()));
    // Comes after the defaults, so a value the frame writes wins over them.
    FVariantFrame->SaveToVariant(variant.get());
    return variant;
}

// An edit always replaces the variant by a newly built one, even when its construction has not
// changed. A clone is saved into its copy if the construction is still the same, and is built anew
// otherwise.
void TCulvertOptionsDialog::ApplyVariant() {
    TCulvertVariants& list = FCulvert->GetVariants();
    std::unique_ptr<TCulvertVariant> fresh;
    if (FKind == TKind::CloneVariant && FVariantFrame->GetConstruction() == FVariantCopy->Construction()) {
        // The copy keeps everything the frame does not show.
        FVariantFrame->SaveToVariant(FVariantCopy.get());
        fresh = std::move(FVariantCopy);
    } else {
        // Built and filled completely before the model changes, so a failure keeps the old variant.
        fresh = BuildVariant(*FCulvert);
    }
    const bool lock = FDM.UpdateLock();
    TCulvertVariant* result = nullptr;
    if (FKind == TKind::CloneVariant) {
        FDM.SetUpdateLock(true);
        result = list.Append(std::move(fresh));
    } else {
        // The data module lets go of the old variant before Replace takes it out of the list.
        FDM.SetCurrentVariant(nullptr);
        FDM.SetUpdateLock(true);
        // The new variant takes the old one's place, so the final mark stays where it was.
        result = list.Replace(FVariant, std::move(fresh));
        FVariant = nullptr;
    }
    FDM.SetUpdateLock(lock);
    if (FDM.OnChanged)
        FDM.OnChanged(FDM.GetProject());
    // Raised for a replaced variant as well as for an added one, and before that variant becomes
    // current.
    if (FDM.OnVariantAdded)
        FDM.OnVariantAdded(&list, result);
    FDM.SetCurrentVariant(result);
}
