/*
 * Runs a modal wizard over three frames (project, culvert, variant) that are entered through a
 * column of bookmark links. A link's click goes through SelectLink to GoToPage, which checks the
 * earlier pages, shows the frame and, for the pipe page, hands over the culvert's data. The frames
 * report tab and construction changes back, and the links follow them. FCurrentLink, FCurrentPage
 * and the range FFirstPage to FLastPage are the state these steps share. An Execute method sets
 * the range, loads the frames and calls ShowModal; OK runs the checks and Commit from DoClose, and
 * Cancel takes back what the run added to the model.
 */
#include "CulvertNewWizard.h"

#include "CrossSectionFiles.h"
#include "CulvertFrame.h"
#include "CulvertFramesMessages.h"
#include "CulvertNewWizardNames.h"
#include "CulvertPointPick.h"
#include "CulvertVariantFrame.h"
#include "DMCulverts.h"
#include "ProjectFrame.h"

#include "controls/AHeaderedPanel.h"
#include "controls/AlignLayout.h"
#include "controls/CadGrids.h"
#include "controls/MessageBoxes.h"
#include "controls/QVclFloatEdit.h"
#include "controls/SpinEdit.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/pages/FrameCulvertVariantParams.h"
#include "culverts/pages/PagesSupport.h"
#include "orvicad/core/Array.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/SysUtils.h"
#include "qvtap/QvtapUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The wizard's image list: 0 a bookmark, 1 the current bookmark.
QIcon WizardImage(int index) {
    // Painted at run time on a transparent 12 by 12 pixmap. Index 1 gives the filled arrow; any
    // other index falls to the hollow circle.
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (index == 1) {
        QPainterPath arrow;
        arrow.moveTo(2, 1);
        arrow.lineTo(11, 6);
        arrow.lineTo(2, 11);
        arrow.closeSubpath();
        painter.fillPath(arrow, QColor(0, 96, 192));
    } else {
        painter.setPen(QColor(128, 128, 128));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(3.5, 3.5, 5, 5));
    }
    return QIcon(pixmap);
}

// The points of a cross-section grid as a section.
void CopyGrid(TCadGrid* grid, TSection& section) {
    // Cleared before the grid is asked for its records, so a grid without a record array gives an
    // empty section and not the points of an earlier copy.
    section.Clear();
    if (TArray* records = grid->RecordArray())
        for (const TSectionRec& point : crosssection::GridPoints(*records))
            section.Add(&point);
}

// Clears a flag when the scope ends.
struct TFlagGuard {
    bool& Flag;
    ~TFlagGuard() { Flag = false; }
};

} // namespace

// ------------------------------------------------------------------------------------------- link

TWizardLink::TWizardLink(const QString& caption, int32_t tag, int32_t margin, QWidget* parent)
    : QToolButton(parent), Tag(tag), Margin(margin) {
    setText(caption);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setCursor(Qt::PointingHandCursor);
    // Without a focus policy, a click on a bookmark leaves the keyboard focus in the edit the user
    // was typing in.
    setFocusPolicy(Qt::NoFocus);
    setIcon(WizardImage(0));
    connect(this, &QToolButton::clicked, this, [this] { Click(); });
}

void TWizardLink::SetImageIndex(int32_t index) {
    if (index == FImageIndex)
        return;
    FImageIndex = index;
    setIcon(WizardImage(index));
}

// Runs the handler directly, so it also works on a disabled link, where QToolButton::click() would
// do nothing. The wizard uses it to move itself; whether the page may be entered is decided in
// GoToPage and not by the link's enabled state.
void TWizardLink::Click() {
    if (OnClick)
        OnClick();
}

// ------------------------------------------------------------------------------------ construction

TFormCulvertNewWizard::TFormCulvertNewWizard(TDMCulverts& dm, QWidget* parent) : TSimpleDlg(parent), FDM(dm) {
    setObjectName(QStringLiteral("FormCulvertNewWizard"));
    setWindowTitle(QStringLiteral("Мастер настройки параметров проекта, объекта, конструкции"));
    // The frames are loaded and saved by the modes, not by the dialog's own load.
    SetNoAutoLoad(true);
    resize(842, 351);

    // "<< Назад" and "Далее >>" left of OK and Cancel.
    QWidget* buttons = ButtonsPanel();
    btnPrevious = new QPushButton(QStringLiteral("<< Назад"), buttons);
    btnPrevious->setObjectName(QStringLiteral("btnPrevious"));
    // Push buttons in a Qt dialog are auto-default unless told otherwise, and Enter could then
    // turn a page. Both paging buttons switch it off.
    btnPrevious->setAutoDefault(false);
    btnNext = new QPushButton(QStringLiteral("Далее >>"), buttons);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnNext->setAutoDefault(false);
    // Wide enough for four buttons at a step of 81: they start at 3, 84, 165 and 246, and the last
    // one, 76 wide, ends at 322, which leaves 4 on the right.
    buttons->resize(326, buttons->height());
    btnPrevious->setGeometry(3, 3, 75, 25);
    btnNext->setGeometry(84, 3, 75, 25);
    btnOk()->setGeometry(165, 3, 75, 25);
    btnCancel()->setGeometry(246, 3, 76, 25);
    connect(btnPrevious, &QPushButton::clicked, this, [this] { btnPreviousClick(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });

    // The bookmark panel on the left.
    tbxdpMarks = new QWidget(this);
    tbxdpMarks->setObjectName(QStringLiteral("tbxdpMarks"));
    tbxdpMarks->resize(195, height());
    auto* marksLayout = new QVBoxLayout(tbxdpMarks);
    marksLayout->setContentsMargins(0, 0, 0, 0);
    marksLayout->setSpacing(0);
    auto* marksCaption = new QLabel(QStringLiteral("Закладки"), tbxdpMarks);
    marksCaption->setObjectName(QStringLiteral("tbxdpMarksCaption"));
    marksCaption->setAutoFillBackground(true);
    marksCaption->setBackgroundRole(QPalette::Mid);
    marksCaption->setContentsMargins(4, 2, 4, 2);
    marksLayout->addWidget(marksCaption);
    FLinksHost = new QWidget(tbxdpMarks);
    FLinksHost->setObjectName(QStringLiteral("tbxdpMarksLinks"));
    // The links are placed by hand in RelayoutLinks and not by a Qt layout, so the host's resize
    // events have to be watched to keep their widths right.
    FLinksHost->installEventFilter(this);
    marksLayout->addWidget(FLinksHost, 1);
    AlignLayout()->AddControl(tbxdpMarks, alLeft);

    // The headered panel holding the three frames.
    hpCulvertProjectParams = new TAHeaderedPanel(this);
    hpCulvertProjectParams->setObjectName(QStringLiteral("hpCulvertProjectParams"));
    hpCulvertProjectParams->SetCloseButton(false);
    AlignLayout()->AddControl(hpCulvertProjectParams, alClient);

    // The order of these calls fixes the links' indices 0 to 6, and FixedLinkCount must match
    // their number, since the links after them stand for the construction's pages. Next and
    // Previous walk this order and count on a heading standing directly before its first entry.
    // The second argument is the page a link belongs to, the third its left indent.
    tbxlProject = AddLink(QStringLiteral("Проект"), 1, 2, true);
    tbxlProjectName = AddLink(QStringLiteral("Название и комментарий"), 1, 8, false);
    tbxlCulvert = AddLink(QStringLiteral("Объект"), 2, 2, true);
    tbxlCulvertPosition = AddLink(QStringLiteral("Основные параметры"), 2, 8, false);
    tbxlCulvertCrossSection = AddLink(QStringLiteral("Поперечник"), 2, 8, false);
    tbxlCulvertVariant = AddLink(QStringLiteral("Труба"), 3, 2, true);
    tbxlCulvertVariantType = AddLink(QStringLiteral("Выбор трубы"), 3, 8, false);
    tbxlProject->setObjectName(QStringLiteral("tbxlProject"));
    tbxlProjectName->setObjectName(QStringLiteral("tbxlProjectName"));
    tbxlCulvert->setObjectName(QStringLiteral("tbxlCulvert"));
    tbxlCulvertPosition->setObjectName(QStringLiteral("tbxlCulvertPosition"));
    tbxlCulvertCrossSection->setObjectName(QStringLiteral("tbxlCulvertCrossSection"));
    tbxlCulvertVariant->setObjectName(QStringLiteral("tbxlCulvertVariant"));
    tbxlCulvertVariantType->setObjectName(QStringLiteral("tbxlCulvertVariantType"));
    tbxlProjectName->setToolTip(QStringLiteral("Название и комментарий проекта"));
    tbxlCulvertPosition->setToolTip(
        QStringLiteral("Пикет, угол пересечения водотока с продольной осью дороги, отметка русла, глубина "
                       "промерзания, режим протекания, расход воды, тип грунта, связность грунта"));
    tbxlCulvertCrossSection->setToolTip(QStringLiteral("Проектный поперечник и поперечник земли"));
    tbxlCulvertVariantType->setToolTip(QStringLiteral("Выбор конструкции проектируемой трубы"));
    tbxlProject->OnClick = [this] { tbxlProjectClick(); };
    tbxlProjectName->OnClick = [this] { tbxlProjectNameClick(); };
    // The headings of the culvert and the pipe have no handler of their own: a click on them does
    // what a click on their first entry does, so the entry and not the heading becomes the current
    // bookmark.
    tbxlCulvert->OnClick = [this] { tbxlCulvertPositionClick(); };
    tbxlCulvertPosition->OnClick = [this] { tbxlCulvertPositionClick(); };
    tbxlCulvertCrossSection->OnClick = [this] { tbxlCulvertCrossSectionClick(); };
    tbxlCulvertVariant->OnClick = [this] { tbxlCulvertVariantTypeClick(); };
    tbxlCulvertVariantType->OnClick = [this] { tbxlCulvertVariantTypeClick(); };

    // The three frames, invisible and aligned to the panel's client area.
    FProjectFrame = new TProjectFrame(hpCulvertProjectParams);
    FCulvertFrame = new TCulvertFrame(hpCulvertProjectParams);
    FVariantFrame = new TCulvertVariantFrame(hpCulvertProjectParams);
    for (QWidget* frame : std::initializer_list<QWidget*>{FProjectFrame, FCulvertFrame, FVariantFrame}) {
        frame->hide();
        SetAlign(frame, alClient);
    }
    // The project frame shows its first page without tabs; the culvert frame hides its name tab.
    FProjectFrame->pcCulvertProject->setCurrentIndex(0);
    FProjectFrame->pcCulvertProject->tabBar()->hide();
    // Tab 1 holds the main parameters and tab 2 the cross-section. The link handlers and
    // CulvertPageChange use these numbers, so a tab inserted in the frame has to be followed
    // there.
    FCulvertFrame->pcCulvertFrame->setCurrentIndex(1);
    FCulvertFrame->pcCulvertFrame->setTabVisible(0, false);
    FVariantFrame->SetLibraryAction(FDM.actViewConstructionsLibrary);
    FProjectFrame->OnPageChange = [this](QObject*) { ProjectPageChange(); };
    FCulvertFrame->OnPageChange = [this](QObject*) { CulvertPageChange(); };
    FVariantFrame->OnPageChange = [this](QObject*) { VariantPageChange(); };
    FVariantFrame->OnConstructionSelected = [this](QObject*) { ConstructionSelected(); };
    FVariantFrame->OnPagesChange = [this](QObject*) { PagesChange(); };
    // The lists of the three frames show their entries whole (the construction's pages do so in their
    // tabs).
    pages::FitDropDownsToItems(this);
    RelayoutLinks();
}

TFormCulvertNewWizard::~TFormCulvertNewWizard() {
    // The frames' notifications must not reach a wizard being destroyed.
    FProjectFrame->OnPageChange = nullptr;
    FCulvertFrame->OnPageChange = nullptr;
    FVariantFrame->OnPageChange = nullptr;
    FVariantFrame->OnConstructionSelected = nullptr;
    FVariantFrame->OnPagesChange = nullptr;
    // Deleted here while the wizard's own members still exist. Left to the parent widget, the
    // frames would go in the base class's destructor, after those members are gone.
    delete FVariantFrame;
    delete FCulvertFrame;
    delete FProjectFrame;
}

int TFormCulvertNewWizard::ShowModal() {
    // A parameter page may hide the wizard while the user picks a point in the cross-section.
    return ExecUntilFinished(*this);
}

// ------------------------------------------------------------------------------------------ links

TWizardLink* TFormCulvertNewWizard::AddLink(const QString& caption, int32_t tag, int32_t margin, bool bold) {
    // The link goes to the end of FLinks, so the order of creation is the order on the panel, the
    // order of Next and Previous, and the index that LinkIndex returns.
    auto* link = new TWizardLink(caption, tag, margin, FLinksHost);
    if (bold) {
        QFont font = link->font();
        font.setBold(true);
        link->setFont(font);
    }
    FLinks.push_back(link);
    return link;
}

bool TFormCulvertNewWizard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FLinksHost && event->type() == QEvent::Resize)
        RelayoutLinks();
    // The event is passed on after the relayout, so the base class still sees what it would have
    // seen without this filter.
    return TSimpleDlg::eventFilter(watched, event);
}

void TFormCulvertNewWizard::RelayoutLinks() {
    // The panel widens (and the wizard with it) to the longest caption, so that every bookmark shows
    // its whole caption.
    int needed = 0;
    // isHidden() tells a link that was hidden on purpose from one that is merely not on the screen
    // because the wizard is not open yet; isVisible() would skip all links when the constructor
    // calls this.
    for (TWizardLink* link : FLinks)
        if (!link->isHidden())
            needed = std::max(needed, link->Margin + link->sizeHint().width() + 4);
    // With a caption 200 wide and a margin of 8, needed is 8 + 200 + 4 = 212. Against the initial
    // panel width of 195 that makes grow 17, and the wizard goes from 842 to 859, so the frames
    // beside the panel lose no room. A shorter caption later does not narrow the panel again.
    if (needed > tbxdpMarks->width()) {
        const int grow = needed - tbxdpMarks->width();
        tbxdpMarks->resize(needed, tbxdpMarks->height());
        resize(width() + grow, height());
        AlignLayout()->AlignControls();
    }
    // One below the other, each with its left margin and a top margin of 4, across the panel's width.
    int y = 0;
    // The host may still be narrower than the panel until the panel's layout has run, so the
    // larger of the two widths counts.
    const int width = std::max(FLinksHost->width(), tbxdpMarks->width());
    for (TWizardLink* link : FLinks) {
        if (link->isHidden())
            continue;
        const int h = link->sizeHint().height();
        y += 4;
        link->setGeometry(link->Margin, y, std::max(0, width - link->Margin - 4), h);
        y += h;
    }
}

// Gives -1 for null and for a link that is no longer in the list. The callers rely on that:
// btnNextClick then starts at link 0, btnPreviousClick does nothing, and PageLinkClick returns.
int32_t TFormCulvertNewWizard::LinkIndex(const TWizardLink* link) const {
    for (size_t i = 0; i < FLinks.size(); ++i)
        if (FLinks[i] == link)
            return int32_t(i);
    return -1;
}

void TFormCulvertNewWizard::EnableLinksInRange() {
    for (TWizardLink* link : FLinks)
        link->setEnabled(link->Tag >= FFirstPage && link->Tag <= FLastPage);
}

// A page beyond the last one is ignored, as SetLastPage ignores one before the first, so the two
// setters cannot turn the range round. From a range of 1 to 3, SetFirstPage(3) followed by
// SetLastPage(3) gives 3 to 3. Links outside the range are disabled.
void TFormCulvertNewWizard::SetFirstPage(int32_t page) {
    if (page > FLastPage)
        return;
    FFirstPage = page;
    EnableLinksInRange();
}

void TFormCulvertNewWizard::SetLastPage(int32_t page) {
    if (page < FFirstPage)
        return;
    FLastPage = page;
    EnableLinksInRange();
}

// Moves the arrow to the link and enters its page. The link becomes current before GoToPage runs,
// because GoToPage looks at it to decide whether it must click a heading, and because a nested
// click on the same link then ends at the first test. The page can still be refused, so handlers
// compare FCurrentPage after this call. Null just takes the mark off the old link.
void TFormCulvertNewWizard::SelectLink(TWizardLink* link) {
    if (link == FCurrentLink)
        return;
    if (FCurrentLink)
        FCurrentLink->SetImageIndex(0);
    FCurrentLink = link;
    if (link) {
        link->SetImageIndex(1);
        GoToPage(link->Tag);
    }
}

// ------------------------------------------------------------------------------------------ pages

int32_t TFormCulvertNewWizard::DistPrec() const {
    // A run that starts on the project page has not saved its decimals yet, so they come from that
    // page's spin edit; a run that starts later uses the precisions in force. ElevPrec follows the
    // same rule.
    return FFirstPage == 1 ? FProjectFrame->seDistPrec->Value() : CulvertPrecisions().DistPrec;
}

int32_t TFormCulvertNewWizard::ElevPrec() const {
    return FFirstPage == 1 ? FProjectFrame->seElevPrec->Value() : CulvertPrecisions().ElevPrec;
}

void TFormCulvertNewWizard::ShowOnly(QWidget* frame) {
    for (QWidget* f : std::initializer_list<QWidget*>{FProjectFrame, FCulvertFrame, FVariantFrame})
        if (f != frame)
            f->hide();
    frame->show();
    // Realigned after the change of visibility, so that the frame now shown takes the panel's
    // client area.
    if (hpCulvertProjectParams->AlignLayout())
        hpCulvertProjectParams->AlignLayout()->AlignControls();
}

// Enters a page if it lies in the range, is not the current one and the pages before it pass. The
// checks run before anything is changed here, so a refusal leaves FCurrentPage and the visible
// frame to the check, which may itself click the link of the faulty entry. The project and culvert
// checks also run when those pages lie outside the range, so the modes must load or fill their
// frames first.
void TFormCulvertNewWizard::GoToPage(int32_t tag) {
    if (tag < FFirstPage || tag > FLastPage || tag == FCurrentPage)
        return;
    if (tag >= 2 && !CheckProjectPage())
        return;
    if (tag == 3 && !CheckCulvertPage(false))
        return;
    if (tag == 3 && !PreparePipePage())
        return;
    // Set before the headings are clicked below. Their handlers do nothing for a page that is not
    // current, and the GoToPage nested in their SelectLink has to see the tag as current to end at
    // once.
    FCurrentPage = tag;
    if (tag == 1) {
        hpCulvertProjectParams->SetCaption(QStringLiteral("Свойства проекта"));
        ShowOnly(FProjectFrame);
        // When the user clicked a bookmark of this page, that link is current already and its own
        // handler goes on. A heading is clicked just when the page was entered from code, with no
        // link current or one of another page.
        if (!FCurrentLink || FCurrentLink->Tag != 1)
            tbxlProject->Click();
        return;
    }
    if (tag == 2) {
        hpCulvertProjectParams->SetCaption(QStringLiteral("Свойства объекта"));
        ShowOnly(FCulvertFrame);
        // The project page may have changed the decimals.
        const auto decimals = [](int32_t value) { return uint8_t(std::clamp(value, 0, 16)); };
        FCulvertFrame->feAngle->SetMaxDecLength(decimals(DistPrec()));
        FCulvertFrame->feExpense->SetMaxDecLength(decimals(DistPrec()));
        FCulvertFrame->feFrostZone->SetMaxDecLength(decimals(ElevPrec()));
        if (!FCurrentLink || FCurrentLink->Tag != 2)
            tbxlCulvert->Click();
        return;
    }
    hpCulvertProjectParams->SetCaption(QStringLiteral("Свойства трубы"));
    ShowOnly(FVariantFrame);
    if (!FCurrentLink || FCurrentLink->Tag != 3)
        tbxlCulvertVariant->Click();
    // The culvert's data for the pipe page (the checks above passed, so the values read cleanly).
    TCulvertFrame& f = *FCulvertFrame;
    // The design section is copied first because the road height is computed from that copy.
    // FillConstructions comes after all of the culvert's values, since the list it fills is judged
    // below as the choice for this culvert.
    CopyGrid(f.cgFgCrsSection, *FVariantFrame->DesignSection);
    CopyGrid(f.cgEgCrsSection, *FVariantFrame->GroundSection);
    FVariantFrame->SetRoadHeight(crosssection::RoadHeight(*FVariantFrame->DesignSection, ElevPrec()));
    FVariantFrame->SetDischarge(f.GetExpense());
    FVariantFrame->SetFlowRegime(f.GetPassing());
    FVariantFrame->SetSoilType(f.GetGroundType());
    FVariantFrame->SetDefaultCamberCoef(GroundTypeToCamberCoef(f.GetGroundType()));
    FVariantFrame->FillConstructions();
    if (FVariantFrame->cbCulvertConstruction->count() == 0) {
        MessageDlg(framemsg::NoConstructionForCulvert(), TMsgDlgType::mtInformation, mbOK, this);
        // This click can enter page 2 from inside the call for page 3, so a caller must not take
        // page 3 as current after GoToPage(3); ExecuteNewVariant tests FCurrentPage for that
        // reason.
        tbxlCulvertPosition->Click();
    }
}

// Makes sure that the steps of GoToPage after it cannot fail halfway. The road height is tried on
// a scratch section, so an exception becomes a message and a jump to the cross-section. Then the
// culvert frame is saved to a culvert of the model where the run needs one. False means that the
// page is not entered.
bool TFormCulvertNewWizard::PreparePipePage() {
    TCulvertFrame& f = *FCulvertFrame;
    // The road level at the axis needs design points on both sides of it.
    {
        TSection design;
        CopyGrid(f.cgFgCrsSection, design);
        try {
            crosssection::RoadHeight(design, ElevPrec());
        } catch (const Exception& e) {
            return Finding(e.Message(), false, tbxlCulvertCrossSection, f.cgFgCrsSection);
        }
    }
    // A run that does not start on the pipe page works on a culvert of the model: the current one or a
    // new one of the project. The edit mode saves its culvert only on OK.
    if (FFirstPage == 3 || FEditMode || FProject == nullptr)
        return true;
    // The new-project and new-culvert modes clear the current culvert before ShowModal, so the
    // first entry to the pipe page adds one. When the user goes back and enters the page again,
    // that culvert is found here and saved once more, not added twice. FCreatedCulvert remembers
    // it so that Cancel can remove it.
    TCulvert* culvert = FDM.CurrentCulvert();
    if (culvert == nullptr) {
        culvert = FProject->GetCulverts().AddCulvert();
        FCreatedCulvert = culvert;
        FDM.SetCurrentCulvert(culvert);
    }
    try {
        f.SaveToCulvert(culvert);
    } catch (const EAbort&) {
        // The edit has said what is wrong with its text.
        tbxlCulvertPosition->Click();
        return false;
    } catch (const Exception& e) {
        return Finding(e.Message(), false, tbxlCulvertCrossSection, nullptr);
    }
    return true;
}

// --------------------------------------------------------------------------------------- handlers

void TFormCulvertNewWizard::tbxlProjectClick() {
    // Once page 1 is current the name entry takes the mark from the heading. If the page could not
    // be entered, the entry is not selected.
    SelectLink(tbxlProject);
    if (FCurrentPage == 1)
        tbxlProjectNameClick();
}

void TFormCulvertNewWizard::tbxlProjectNameClick() {
    SelectLink(tbxlProjectName);
    // The same test stands in the other link handlers: when GoToPage refused the page, the buttons
    // and the tab belong to the page still shown and are left alone.
    if (FCurrentPage != 1)
        return;
    btnPrevious->setEnabled(false);
    btnNext->setEnabled(true);
    // The frame reports a tab change through OnPageChange, which leads back to this handler. That
    // second pass finds the link current and the tab already right, so the circle closes after one
    // round.
    if (FProjectFrame->pcCulvertProject->currentIndex() != 0)
        FProjectFrame->pcCulvertProject->setCurrentIndex(0);
}

void TFormCulvertNewWizard::tbxlCulvertPositionClick() {
    SelectLink(tbxlCulvertPosition);
    if (FCurrentPage != 2)
        return;
    // Back is possible here just when the project page belongs to the run: a new project starts at
    // 1 and enables it, a new culvert starts at 2 and does not.
    btnPrevious->setEnabled(FFirstPage < 2);
    btnNext->setEnabled(true);
    if (FCulvertFrame->pcCulvertFrame->currentIndex() != 1)
        FCulvertFrame->pcCulvertFrame->setCurrentIndex(1);
}

void TFormCulvertNewWizard::tbxlCulvertCrossSectionClick() {
    SelectLink(tbxlCulvertCrossSection);
    if (FCurrentPage != 2)
        return;
    btnPrevious->setEnabled(true);
    btnNext->setEnabled(FLastPage > 2);
    if (FCulvertFrame->pcCulvertFrame->currentIndex() != 2)
        FCulvertFrame->pcCulvertFrame->setCurrentIndex(2);
}

void TFormCulvertNewWizard::tbxlCulvertVariantTypeClick() {
    SelectLink(tbxlCulvertVariantType);
    if (FCurrentPage != 3)
        return;
    btnPrevious->setEnabled(FFirstPage < 3);
    // Something follows the choice of the construction once it has brought page links.
    // ConstructionSelected clicks a link after it has rebuilt them, which brings this state up to
    // date.
    btnNext->setEnabled(int32_t(FLinks.size()) > FixedLinkCount);
    if (FVariantFrame->pcCulvertVariant->currentIndex() != 0)
        FVariantFrame->pcCulvertVariant->setCurrentIndex(0);
}

void TFormCulvertNewWizard::PageLinkClick(TWizardLink* link) {
    SelectLink(link);
    if (FCurrentPage != 3)
        return;
    // A link freed while the pipe page was entered has no page any more.
    const int32_t position = LinkIndex(link);
    if (position < FixedLinkCount)
        return;
    // Tab 0 is the choice of the construction, which the last fixed link stands for, so the first
    // page link belongs to tab 1. With seven fixed links, position 7 gives 7 - 6 = 1 and position
    // 9 gives 3.
    const int tab = position - (FixedLinkCount - 1);
    // The pages' host checks the pages left of the tab and may stay on one of them.
    if (FVariantFrame->pcCulvertVariant->currentIndex() != tab)
        FVariantFrame->pcCulvertVariant->setCurrentIndex(tab);
    btnPrevious->setEnabled(true);
    // Next is counted from the page that is shown: when a page's check kept the pages' host on an
    // earlier tab, that tab's link is current again and the pages after it are still to come.
    const int32_t current = FVariantFrame->pcCulvertVariant->currentIndex() + (FixedLinkCount - 1);
    bool following = false;
    // With four page links at 7 to 10 and tab 2 shown, current is 2 + 6 = 8 and the links 9 and 10
    // are looked at. The max covers a tab index of -1, where the search starts at the first page
    // link. Next stays off when the links that remain are all hidden.
    for (size_t i = size_t(std::max(current, FixedLinkCount - 1)) + 1; i < FLinks.size(); ++i)
        if (!FLinks[i]->isHidden())
            following = true;
    btnNext->setEnabled(following);
}

void TFormCulvertNewWizard::btnNextClick() {
    // Takes the next link that is not hidden. Headings are not skipped, because they forward to
    // their first entry: from the project's name at 1, the heading at 2 is clicked and the entry
    // at 3 becomes current. The checks between pages run inside that click.
    const int32_t current = LinkIndex(FCurrentLink);
    for (size_t i = size_t(current + 1); i < FLinks.size(); ++i)
        if (!FLinks[i]->isHidden()) {
            FLinks[i]->Click();
            return;
        }
}

void TFormCulvertNewWizard::btnPreviousClick() {
    const int32_t current = LinkIndex(FCurrentLink);
    int32_t candidate = current - 1;
    // A heading must be stepped over, since its click would forward to the entry the user is
    // leaving. From 3 the candidate 2 is a heading, so 1 is clicked; from 6 it goes to 4 in the
    // same way. From 1 the candidate is 0, the project heading, and nothing happens.
    if (current >= 2) {
        TWizardLink* link = FLinks[size_t(candidate)];
        if (link == tbxlCulvert || link == tbxlCulvertVariant || link->isHidden())
            candidate = current - 2;
    }
    if (candidate <= 0)
        return;
    FLinks[size_t(candidate)]->Click();
}

// ------------------------------------------------------------------------------ frame notifications

void TFormCulvertNewWizard::ProjectPageChange() {
    if (FCurrentPage == 1 && FProjectFrame->pcCulvertProject->currentIndex() == 0)
        tbxlProjectNameClick();
}

void TFormCulvertNewWizard::CulvertPageChange() {
    if (FCurrentPage != 2)
        return;
    // Brings the bookmark and the buttons into step when the tab was changed in the frame itself.
    // Tab 0 is hidden and has no link.
    const int index = FCulvertFrame->pcCulvertFrame->currentIndex();
    if (index == 1)
        tbxlCulvertPositionClick();
    else if (index == 2)
        tbxlCulvertCrossSectionClick();
}

void TFormCulvertNewWizard::VariantPageChange() {
    if (FCurrentPage != 3)
        return;
    // The reverse of the sum in PageLinkClick: with seven fixed links tab 0 gives 6, the choice of
    // the pipe, and tab 1 gives 7. The bound matters while the tabs are ahead of the links, before
    // ConstructionSelected has made the new ones.
    const size_t position = size_t(FVariantFrame->pcCulvertVariant->currentIndex() + FixedLinkCount - 1);
    if (position < FLinks.size())
        FLinks[position]->Click();
}

void TFormCulvertNewWizard::PagesChange() {
    // Page i of the variant frame belongs to the link at FixedLinkCount + i. Links are hidden
    // rather than removed, so this pairing holds when a page comes back; the relayout closes the
    // gaps.
    for (size_t i = FixedLinkCount; i < FLinks.size(); ++i)
        if (TFrameCulvertVariantParams* page = FVariantFrame->GetPage(int32_t(i) - FixedLinkCount))
            FLinks[i]->setVisible(page->PageVisible());
    RelayoutLinks();
    GrowToPages();
}

void TFormCulvertNewWizard::GrowToPages() {
    // The pages scroll in their tabs; where the screen has room the wizard grows instead, so that the
    // construction's pages show whole. It never shrinks (the user may have enlarged it).
    if (!isVisible())
        return;
    QTabWidget* tabs = FVariantFrame->pcCulvertVariant;
    // The widget of tab 0 stands for the room a tab offers. If it is 640 by 300 and a page needs
    // 700 by 420, 60 by 120 is missing, and a wizard of 842 by 351 grows to 902 by 471 where the
    // screen allows it. The largest lack over the pages is taken separately for width and height.
    QWidget* shown = tabs->widget(0);
    if (shown == nullptr)
        return;
    QSize missing(0, 0);
    for (int i = 1; i < tabs->count(); ++i)
        if (auto* tab = qobject_cast<QScrollArea*>(tabs->widget(i)); tab != nullptr && tab->widget() != nullptr)
            missing = missing.expandedTo(tab->widget()->minimumSizeHint() - shown->size());
    if (missing.width() <= 0 && missing.height() <= 0)
        return;
    const QScreen* display = screen();
    if (display == nullptr)
        return;
    const QRect room = display->availableGeometry();
    // resize() sets the size without the window's border and title, so their share is taken off
    // the screen's room. With 16 by 39 of them and a room of 1920 by 1040, the limit is 1904 by
    // 1001.
    const QSize frame = frameGeometry().size() - size();
    const int width = std::min(this->width() + std::max(0, missing.width()), room.width() - frame.width());
    const int height = std::min(this->height() + std::max(0, missing.height()), room.height() - frame.height());
    if (width <= this->width() && height <= this->height())
        return;
    resize(std::max(width, this->width()), std::max(height, this->height()));
    // Kept on the screen.
    QRect placed = frameGeometry();
    // Right and bottom are corrected first, left and top last. If the window is larger than the
    // room, the later steps win and its top left corner stays on the screen.
    placed.moveRight(std::min(placed.right(), room.right()));
    placed.moveBottom(std::min(placed.bottom(), room.bottom()));
    placed.moveLeft(std::max(placed.left(), room.left()));
    placed.moveTop(std::max(placed.top(), room.top()));
    move(placed.topLeft());
    if (AlignLayout())
        AlignLayout()->AlignControls();
    if (hpCulvertProjectParams->AlignLayout())
        hpCulvertProjectParams->AlignLayout()->AlignControls();
}

void TFormCulvertNewWizard::ConstructionSelected() {
    // The page links of the previous construction go; a current one among them is remembered by its
    // index among the page links.
    int32_t removed = -1;
    for (size_t i = FixedLinkCount; i < FLinks.size(); ++i) {
        TWizardLink* link = FLinks[i];
        if (link == FCurrentLink) {
            removed = int32_t(i) - FixedLinkCount;
            FCurrentLink = nullptr;
        }
        // The link may be the one whose click is running: it goes once that has returned.
        link->OnClick = nullptr;
        link->hide();
        link->deleteLater();
    }
    FLinks.resize(FixedLinkCount);
    // One link per page of the new construction.
    const int activeTab = FVariantFrame->pcCulvertVariant->currentIndex();
    const int32_t count = FVariantFrame->GetPageCount();
    for (int32_t i = 0; i < count; ++i) {
        TFrameCulvertVariantParams* page = FVariantFrame->GetPage(i);
        // Stopping at a missing page, not skipping it, keeps the link's index and the page's index
        // in step.
        if (!page)
            break;
        TWizardLink* link = AddLink(page->Caption(), 3, 8, false);
        link->setObjectName(QStringLiteral("tbxlPage%1").arg(i));
        link->OnClick = [this, link] { PageLinkClick(link); };
        // Needed for pages that are shown as well: a Qt child added to a parent that is already
        // visible stays hidden until it is told to show.
        link->setVisible(page->PageVisible());
        // The mark is set directly and not through SelectLink, because the tab is on the screen
        // already and no page should be entered while the links are still being made.
        if (activeTab == i + 1) {
            if (FCurrentLink)
                FCurrentLink->SetImageIndex(0);
            FCurrentLink = link;
            link->SetImageIndex(1);
        }
    }
    RelayoutLinks();
    GrowToPages();
    // The current link was not among the removed ones. It is clicked again even though it is
    // current, so that its handler sets Next for the new number of pages.
    if (removed < 0) {
        if (FCurrentLink)
            FCurrentLink->Click();
        return;
    }
    // The user stays at the same place in the order: if the third page link was current (removed
    // is 2), the third link of the new construction is clicked. If there is none or it is hidden,
    // the choice of the construction is.
    const size_t position = size_t(FixedLinkCount + removed);
    if (position < FLinks.size() && !FLinks[position]->isHidden())
        FLinks[position]->Click();
    else
        tbxlCulvertVariantType->Click();
}

// ------------------------------------------------------------------------------------------ checks

bool TFormCulvertNewWizard::Finding(const QString& text, bool Ask, TWizardLink* link, QWidget* control) {
    // Reports a problem; the result says whether the caller may go on. Without Ask it is false.
    // With Ask the user may decline to return to editing, which gives true and moves nothing.
    if (Ask) {
        if (MessageDlg(text + framemsg::ReturnToEditing(), TMsgDlgType::mtInformation, mbYes | mbNo, this) !=
            mrYes)
            return true;
    } else {
        MessageDlg(text, TMsgDlgType::mtInformation, mbOK, this);
    }
    // The link goes first, because its page and tab have to be shown before the control on them
    // can take the focus.
    if (link)
        link->Click();
    if (control)
        control->setFocus();
    return false;
}

// Just the empty string is refused, and without a choice to go on. GoToPage asks this for pages 2
// and 3 in every mode, so the modes without a project page must put some name into the frame.
bool TFormCulvertNewWizard::CheckProjectPage() {
    if (FProjectFrame->GetName().isEmpty())
        return Finding(framemsg::NoProjectName(), false, tbxlProjectName, FProjectFrame->eProjectName);
    return true;
}

// Checks in a fixed order and ends at the first finding. With Ask, an answer to go on ends the
// check as passed, and the entries after that finding are not looked at. The flow regime has to
// come before the discharge, whose limit depends on it.
bool TFormCulvertNewWizard::CheckCulvertPage(bool Ask) {
    TCulvertFrame& f = *FCulvertFrame;
    double angle = 0, expense = 0;
    try {
        angle = f.GetAngle();
    } catch (const EAbort&) {
        // The edit has said what is wrong with its text.
        tbxlCulvertPosition->Click();
        f.feAngle->setFocus();
        return false;
    }
    // Both ends are excluded, so 0 and 180 are refused. Written as a negation, the test refuses a
    // NaN as well.
    if (!(angle > 0 && angle < 180))
        return Finding(framemsg::CheckBadAngle(), Ask, tbxlCulvertPosition, f.feAngle);
    if (f.GetPassing() < 0)
        return Finding(framemsg::CheckNoPassing(), Ask, tbxlCulvertPosition, f.cbPassing);
    try {
        expense = f.GetExpense();
    } catch (const EAbort&) {
        tbxlCulvertPosition->Click();
        f.feExpense->setFocus();
        return false;
    }
    // The largest discharge of any construction of the library on either kind of road.
    double largest = 0;
    // Children of the library that are not constructions are passed over. If the largest is 12.5,
    // a discharge of 12.5 is accepted and 12.6 is not. Without a library the limit stays 0 and no
    // discharge passes.
    if (TCulvertConstructions* library = f.Library())
        for (int32_t i = 0; i < library->Count(); ++i)
            if (auto* construction = dynamic_cast<TCulvertConstruction*>(library->GetChild(i)))
                largest = std::max(largest, construction->GetMaxDischarge(f.GetPassing()));
    if (expense <= 0 || expense > largest)
        return Finding(Format(framemsg::CheckBadDischarge(), {largest}), Ask, tbxlCulvertPosition,
                       f.feExpense);
    if (f.GetGroundType() < 0)
        return Finding(framemsg::CheckNoGroundType(), Ask, tbxlCulvertPosition, f.cbGroundType);
    if (f.GetCohesion() < 0)
        return Finding(framemsg::CheckNoCohesion(), Ask, tbxlCulvertPosition, f.cbCohesion);
    // The validators answer through the text: empty means nothing was found. The ground section is
    // asked before the design section, so its problem is reported first when both have one.
    QString message;
    f.ValidateGroundSection(message);
    if (!message.isEmpty())
        return Finding(message, Ask, tbxlCulvertCrossSection, f.cgEgCrsSection);
    f.ValidateDesignSection(message);
    if (!message.isEmpty())
        return Finding(message, Ask, tbxlCulvertCrossSection, f.cgFgCrsSection);
    return true;
}

bool TFormCulvertNewWizard::CheckVariantPage(bool Ask) {
    QString message;
    FVariantFrame->Validate(message);
    if (message.isEmpty())
        return true;
    // With Ask, Yes means back to editing and gives false, while No gives true and lets the wizard
    // close. Unlike Finding, this moves neither the bookmark nor the focus.
    if (!Ask) {
        MessageDlg(message, TMsgDlgType::mtInformation, mbOK, this);
        return false;
    }
    return MessageDlg(message + framemsg::ReturnToEditing(), TMsgDlgType::mtInformation, mbYes | mbNo,
                      this) != mrYes;
}

void TFormCulvertNewWizard::DoClose(TCloseAction& Action) {
    TSimpleDlg::DoClose(Action);
    // Checks and Commit run just for a close by OK that the base class has let through. Setting
    // Action to caNone afterwards keeps the wizard open with its entries.
    if (Action == caNone || ModalResult() != mrOk)
        return;
    bool passed = true;
    if (FFirstPage == 1)
        passed = CheckProjectPage();
    // A page counts if it was reached, or if an existing variant is edited, where all of its data
    // is written back. OK on the first page of a new project therefore checks the name alone, and
    // the project is made without a culvert.
    if (passed && FFirstPage <= 2 && (FEditMode || FCurrentPage >= 2))
        passed = CheckCulvertPage(true);
    if (passed && (FEditMode || FCurrentPage == 3))
        passed = CheckVariantPage(true);
    // A new or edited variant needs its construction: without one there is nothing to make it of.
    if (passed && (FMode == TMode::NewVariant || FMode == TMode::EditVariant) &&
        FVariantFrame->GetConstruction() == nullptr) {
        MessageDlg(framemsg::BadConstruction(), TMsgDlgType::mtInformation, mbOK, this);
        tbxlCulvertVariant->Click();
        FVariantFrame->cbCulvertConstruction->setFocus();
        passed = false;
    }
    if (!passed) {
        Action = caNone;
        return;
    }
    try {
        Commit();
    } catch (const EAbort&) {
        Action = caNone;
    } catch (const Exception& e) {
        MessageDlg(e.Message(), TMsgDlgType::mtError, mbOK, this);
        Action = caNone;
    }
}

// ------------------------------------------------------------------------------------------- modes

int TFormCulvertNewWizard::ExecuteNewProject(TCulvertProject* project) {
    if (project == nullptr)
        return mrCancel;
    FMode = TMode::NewProject;
    FProject = project;
    setWindowTitle(QStringLiteral("Мастер создания нового проекта"));
    FEditMode = false;
    // The range must be set before GoToPage, which ignores a page outside it.
    SetFirstPage(1);
    SetLastPage(3);
    GoToPage(1);
    // The defaults of new projects.
    FProjectFrame->seCoordPrec->SetValue(GetDefCoordPrec());
    FProjectFrame->seDistPrec->SetValue(GetDefDistPrec());
    FProjectFrame->seElevPrec->SetValue(GetDefElevPrec());
    FProjectFrame->seGradePrec->SetValue(GetDefGradePrec());
    FProjectFrame->cbRoundGrades->setChecked(GetDefRoundGrades());
    FProjectFrame->SetName(QString());
    TCulvert* remembered = FDM.CurrentCulvert();
    FDM.SetCurrentCulvert(nullptr);
    // The old state of the lock is kept in FLock because two places give it back: the commit on
    // OK, before ShowModal returns, and the branch below on Cancel.
    FLock = FDM.UpdateLock();
    FDM.SetUpdateLock(true);
    const int result = ShowModal();
    if (result != mrOk) {
        // Removing the culvert also clears the current one, so the remembered culvert is put back
        // after it.
        RemoveCreatedCulvert();
        FDM.SetUpdateLock(FLock);
        FDM.SetCurrentCulvert(remembered);
    }
    // No page has the number 0. Without this reset a later run starting on the same page would be
    // ignored by GoToPage as being there already.
    FCurrentPage = 0;
    return result;
}

int TFormCulvertNewWizard::ExecuteNewCulvert(TCulvertProject* project) {
    if (project == nullptr)
        return mrCancel;
    FMode = TMode::NewCulvert;
    FProject = project;
    setWindowTitle(QStringLiteral("Мастер создания нового объекта"));
    FEditMode = false;
    // The project page gives the name check its name.
    FProjectFrame->LoadFromProject(project);
    SetFirstPage(2);
    SetLastPage(3);
    GoToPage(2);
    FLock = FDM.UpdateLock();
    FDM.SetUpdateLock(true);
    TCulvert* remembered = FDM.CurrentCulvert();
    FDM.SetCurrentCulvert(nullptr);
    const int result = ShowModal();
    if (result != mrOk) {
        RemoveCreatedCulvert();
        FDM.SetCurrentCulvert(remembered);
        FDM.SetUpdateLock(FLock);
    }
    FCurrentPage = 0;
    return result;
}

int TFormCulvertNewWizard::ExecuteNewVariant(TCulvert* culvert) {
    if (culvert == nullptr)
        return mrCancel;
    FMode = TMode::NewVariant;
    FCulvert = culvert;
    setWindowTitle(QStringLiteral("Мастер создания новой конструкции"));
    FEditMode = false;
    // Some construction of the library, asked from the last to the first, must accept the culvert;
    // asked first, so that a culvert none accepts hears it once and sees no wizard.
    bool accepted = false;
    if (TCulvertConstructions* library = FCulvertFrame->Library())
        for (int32_t i = library->Count() - 1; i >= 0 && !accepted; --i)
            if (auto* construction = dynamic_cast<TCulvertConstruction*>(library->GetChild(i))) {
                QString messages;
                accepted = construction->CheckVariant(culvert, nullptr, messages);
            }
    if (!accepted) {
        MessageDlg(framemsg::NoConstructionForCulvert(), TMsgDlgType::mtInformation, mbOK, this);
        return mrCancel;
    }
    // A single blank satisfies the project page's check.
    FProjectFrame->SetName(QStringLiteral(" "));
    // The culvert frame is loaded although its page lies outside the range: GoToPage checks it
    // before the pipe page and copies the sections, discharge and soil from it.
    FCulvertFrame->LoadFromCulvert(culvert);
    SetFirstPage(3);
    SetLastPage(3);
    GoToPage(3);
    // The culvert's own data did not pass the checks: there is no page to show.
    if (FCurrentPage != 3)
        return mrCancel;
    FLock = FDM.UpdateLock();
    FDM.SetUpdateLock(true);
    FVariantFrame->SetName(NewVariantName(*culvert));
    const int result = ShowModal();
    // The lock is all there is to undo. A run whose first page is 3 adds no culvert in
    // PreparePipePage.
    if (result != mrOk)
        FDM.SetUpdateLock(FLock);
    FCurrentPage = 0;
    return result;
}

int TFormCulvertNewWizard::ExecuteEditVariant(TCulvertVariant* variant) {
    TCulvert* culvert = variant ? variant->GetCulvertObject() : nullptr;
    if (culvert == nullptr)
        return mrCancel;
    FMode = TMode::EditVariant;
    FVariant = variant;
    FCulvert = culvert;
    setWindowTitle(QStringLiteral("Мастер создания нового объекта"));
    // In this mode PreparePipePage leaves the culvert untouched, and DoClose checks both pages
    // whichever one is shown when OK comes.
    FEditMode = true;
    FProjectFrame->SetName(QStringLiteral(" "));
    FCulvertFrame->LoadFromCulvert(culvert);
    // Loaded before the first page is shown, since OK may come without a visit to the pipe page
    // and the new variant is still built from this frame. The update lock is not taken here;
    // CommitEditVariant takes and returns it itself.
    FVariantFrame->LoadFromVariant(variant);
    SetFirstPage(2);
    SetLastPage(3);
    GoToPage(2);
    const int result = ShowModal();
    FCurrentPage = 0;
    return result;
}

// ------------------------------------------------------------------------------------ committing

void TFormCulvertNewWizard::Commit() {
    switch (FMode) {
    case TMode::NewProject:
        CommitNewProject();
        break;
    case TMode::NewCulvert:
        CommitNewCulvert();
        break;
    case TMode::NewVariant:
        CommitNewVariant();
        break;
    case TMode::EditVariant:
        CommitEditVariant();
        break;
    case TMode::None:
        break;
    }
}

// Makes a variant for the culvert that is not in its list yet; the caller owns it and appends it
// or puts it in place of another. It throws when the construction or a soil type from 0 to 2 is
// missing, and the half-made variant then goes with its pointer. The frame's data is saved last so
// that it replaces the defaults set before.
std::unique_ptr<TCulvertVariant> TFormCulvertNewWizard::BuildVariant(TCulvert& culvert) {
    TCulvertConstruction* construction = FVariantFrame->GetConstruction();
    if (construction == nullptr)
        throw Exception(framemsg::BadConstruction());
    // The list refuses a culvert without a valid soil.
    if (culvert.GroundType() < 0 || culvert.GroundType() > 2)
        throw Exception(framemsg::CheckNoGroundType());
    std::unique_ptr<TCulvertVariant> variant = construction->NewVariant(&culvert.GetVariants());
    variant->SetConstruction(construction);
    // The defaults a variant gets when it joins the list, then the pipe page's data.
    variant->SetFillHeight(culvert.GetFillHeight(variant->Channel()));
    variant->SetCamberCoef(GroundTypeToCamberCoef(culvert.GroundType()));
    FVariantFrame->SaveToVariant(variant.get());
    return variant;
}

void TFormCulvertNewWizard::CommitNewProject() {
    TCulvertProject* project = FProject;
    // Everything that may fail first, outside the project.
    std::unique_ptr<TCulvert> culvert;
    std::unique_ptr<TCulvertVariant> variant;
    if (FCurrentPage >= 2) {
        // The list is given as the owner, but the culvert is not in it yet, so an exception below
        // just drops it. The name is made after the save because it is derived from the station.
        culvert = std::make_unique<TCulvert>(&project->GetCulverts());
        FCulvertFrame->SaveToCulvert(culvert.get());
        culvert->PutName(NewCulvertName(culvert->Station()));
        if (FCurrentPage == 3 && FVariantFrame->GetConstruction())
            variant = BuildVariant(*culvert);
    }
    // This also drops the culvert PreparePipePage may have added, so FCreatedCulvert has to be
    // cleared as well, or it would point to an object that is gone.
    project->GetCulverts().Clear();
    FCreatedCulvert = nullptr;
    FProjectFrame->SaveToProject(project);
    TCulvert* added = nullptr;
    TCulvertVariant* addedVariant = nullptr;
    if (culvert) {
        // Moving the pointer does not move the culvert, so the variant built on its list still
        // fits after the culvert has joined the project.
        added = project->GetCulverts().AddCulvert([&culvert](TCulverts*) { return std::move(culvert); });
        if (variant)
            addedVariant = added->GetVariants().Append(std::move(variant));
    }
    // The selection is empty and the lock restored before the listeners hear of the project. The
    // new culvert and variant are selected after that, and OnChanged comes last, when the
    // selection stands.
    FDM.SetCurrentCulvert(nullptr);
    FDM.SetCurrentVariant(nullptr);
    FDM.SetUpdateLock(FLock);
    if (FDM.OnProjectOpened)
        FDM.OnProjectOpened(project);
    FDM.SetCurrentCulvert(added);
    FDM.SetCurrentVariant(addedVariant);
    if (FDM.OnChanged)
        FDM.OnChanged(project);
}

void TFormCulvertNewWizard::CommitNewCulvert() {
    TCulverts& culverts = FProject->GetCulverts();
    // The culvert the pipe page made; when OK comes before the pipe page was entered, one made now.
    TCulvert* culvert = culverts.IndexOf(FCreatedCulvert) >= 0 ? FCreatedCulvert : nullptr;
    std::unique_ptr<TCulvert> fresh;
    if (culvert == nullptr) {
        fresh = std::make_unique<TCulvert>(&culverts);
        culvert = fresh.get();
    }
    // What the object page holds now, including changes made after the pipe page was left.
    FCulvertFrame->SaveToCulvert(culvert);
    std::unique_ptr<TCulvertVariant> variant;
    if (FCurrentPage == 3 && FVariantFrame->GetConstruction())
        variant = BuildVariant(*culvert);
    culvert->PutName(NewCulvertName(culvert->Station()));
    if (fresh) {
        culvert = culverts.AddCulvert([&fresh](TCulverts*) { return std::move(fresh); });
    }
    TCulvertVariant* added = variant ? culvert->GetVariants().Append(std::move(variant)) : nullptr;
    // The culvert now belongs to the project for good. Forgetting it here keeps
    // RemoveCreatedCulvert from taking it out later.
    FCreatedCulvert = nullptr;
    FDM.SetUpdateLock(FLock);
    if (FDM.OnCulvertAdded)
        FDM.OnCulvertAdded(&culverts, culvert);
    FDM.SetCurrentCulvert(culvert);
    FDM.SetCurrentVariant(added);
}

void TFormCulvertNewWizard::CommitNewVariant() {
    // Built first because it may throw; at that point neither the selection nor the list has been
    // touched, and the wizard stays open.
    std::unique_ptr<TCulvertVariant> variant = BuildVariant(*FCulvert);
    FDM.SetCurrentVariant(nullptr);
    TCulvertVariants& list = FCulvert->GetVariants();
    TCulvertVariant* added = list.Append(std::move(variant));
    FDM.SetUpdateLock(FLock);
    if (FDM.OnVariantAdded)
        FDM.OnVariantAdded(&list, added);
    FDM.SetCurrentVariant(added);
}

void TFormCulvertNewWizard::CommitEditVariant() {
    TCulvert* culvert = FCulvert;
    TCulvertVariant* old = FVariant;
    // The selection is remembered for the failure path, which puts back the lock, the culvert and
    // the variant before the exception goes on to DoClose. On success the edited culvert and its
    // new variant are selected instead.
    TCulvert* currentCulvert = FDM.CurrentCulvert();
    TCulvertVariant* currentVariant = FDM.CurrentVariant();
    FDM.SetCurrentCulvert(nullptr);
    const bool lock = FDM.UpdateLock();
    FDM.SetUpdateLock(true);
    std::unique_ptr<TCulvertVariant> fresh;
    try {
        FCulvertFrame->SaveToCulvert(culvert);
        // Built and filled completely before the old variant goes, so a failure keeps it.
        fresh = BuildVariant(*culvert);
    } catch (...) {
        FDM.SetUpdateLock(lock);
        FDM.SetCurrentCulvert(currentCulvert);
        FDM.SetCurrentVariant(currentVariant);
        throw;
    }
    FDM.SetCurrentCulvert(culvert);
    FDM.SetCurrentVariant(nullptr);
    // The new variant takes the old one's place, so the culvert's final mark stays on it.
    TCulvertVariant* variant = culvert->GetVariants().Replace(old, std::move(fresh));
    // The old variant has been replaced, so the pointer to it is dropped.
    FVariant = nullptr;
    // Cleared and set again around the release of the lock, so that the final selection is made
    // with the earlier lock state in force.
    FDM.SetCurrentCulvert(nullptr);
    FDM.SetCurrentVariant(nullptr);
    FDM.SetUpdateLock(lock);
    FDM.SetCurrentCulvert(culvert);
    FDM.SetCurrentVariant(variant);
}

void TFormCulvertNewWizard::RemoveCreatedCulvert() {
    // The list is asked first, so a culvert that has already left the project is not removed
    // again. Nothing happens to the list when the run never reached the pipe page, but the current
    // culvert is cleared in either case, and the callers restore their own.
    if (FCreatedCulvert && FProject && FProject->GetCulverts().IndexOf(FCreatedCulvert) >= 0)
        FProject->GetCulverts().Remove(FCreatedCulvert);
    FCreatedCulvert = nullptr;
    FDM.SetCurrentCulvert(nullptr);
}
