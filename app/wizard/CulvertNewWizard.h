// The wizard that makes a new project, a new culvert or a new variant, or edits a variant together
// with its culvert. It shows up to three pages, the project frame (page 1), the culvert frame (page 2)
// and the variant frame (page 3), one at a time in a headered panel; a bookmark panel on the left lists
// every page and every tab ("Проект", "Название и комментарий", "Объект", "Основные параметры",
// "Поперечник", "Труба", "Выбор трубы", then one link per parameter page of the chosen construction),
// and "<< Назад" / "Далее >>" walk through the bookmarks.
//
// Use: create one wizard per run with the data module, call one Execute* mode and free it.
//
//   TFormCulvertNewWizard wizard(dm, parent);
//   if (wizard.ExecuteNewProject(project) == mrOk) ...
//
// Every Execute* answers the modal result: mrOk (1) when the user confirmed, mrCancel (2) otherwise.
// The model changes only on OK, but for the culvert of the new-project and new-culvert modes, which is
// created when the pipe page is first entered (so that the pipe page works on a real culvert); Cancel
// removes it again and makes the culvert that was current before current again.
//
// OK checks the pages shown (a finding asks whether to return to it; No goes on) and then builds what
// the mode makes completely before the model changes: a failure shows its message, keeps the wizard open
// and leaves the model as it was.
#pragma once

#include "controls/ControlTypes.h"
#include "qap/ui/QfcDlgSimple.h"

#include <QString>
#include <QToolButton>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QPushButton;
class TAHeaderedPanel;
class TCulvert;
class TCulvertFrame;
class TCulvertProject;
class TCulvertVariant;
class TCulvertVariantFrame;
class TDMCulverts;
class TProjectFrame;

// A bookmark of the wizard: a flat link with an image (0 normal, 1 current) that belongs to a page
// (Tag 1 project, 2 culvert, 3 pipe). Click runs its handler whether or not the link is enabled, as
// the wizard's own walk needs.
class TWizardLink : public QToolButton {
    Q_OBJECT
public:
    TWizardLink(const QString& caption, int32_t tag, int32_t margin, QWidget* parent);

    int32_t Tag;
    // Left margin in the panel.
    int32_t Margin;
    int32_t ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int32_t index);
    void Click();
    std::function<void()> OnClick;

private:
    int32_t FImageIndex = 0;
};

class TFormCulvertNewWizard : public TSimpleDlg {
    Q_OBJECT
public:
    // Dm is the data module whose update lock, current objects and events the wizard uses.
    explicit TFormCulvertNewWizard(TDMCulverts& dm, QWidget* parent = nullptr);
    ~TFormCulvertNewWizard() override;

    // --- the four modes (each answers mrOk or mrCancel)
    // A new project in Project (the active project, whose culverts OK replaces): name, comment and
    // precisions (the defaults of new projects), then optionally its first culvert and variant.
    int ExecuteNewProject(TCulvertProject* project);
    // A new culvert of Project, named after its station, with optionally its first variant.
    int ExecuteNewCulvert(TCulvertProject* project);
    // A new variant of Culvert, named "Конструкция" or the first free "Конструкция N". When no
    // construction of the library accepts the culvert, says so and answers mrCancel without showing.
    int ExecuteNewVariant(TCulvert* culvert);
    // Edits Variant and its culvert; OK saves the culvert and puts a new variant, built and filled
    // from the pipe page, in the old one's place (the culvert's final mark stays on it).
    int ExecuteEditVariant(TCulvertVariant* variant);

    // --- navigation
    // The range of pages the run allows; a first page above the last (or a last below the first) is
    // ignored. The bookmarks of the pages in the range are enabled, the others disabled.
    void SetFirstPage(int32_t page);
    void SetLastPage(int32_t page);
    // Shows page Tag (1 project, 2 culvert, 3 pipe) when it lies in the range and the pages before it
    // pass their checks.
    void GoToPage(int32_t tag);
    // Makes Link the current bookmark and goes to its page.
    void SelectLink(TWizardLink* link);

    // --- checks (see the top of the file); Ask turns each finding into a question
    bool CheckProjectPage();
    bool CheckCulvertPage(bool Ask);
    bool CheckVariantPage(bool Ask);

    // --- bookmark and button handlers
    void tbxlProjectClick();
    void tbxlProjectNameClick();
    void tbxlCulvertPositionClick();
    void tbxlCulvertCrossSectionClick();
    void tbxlCulvertVariantTypeClick();
    void PageLinkClick(TWizardLink* link);
    void btnPreviousClick();
    void btnNextClick();

    // --- state
    int32_t CurrentPage() const { return FCurrentPage; }
    int32_t FirstPage() const { return FFirstPage; }
    int32_t LastPage() const { return FLastPage; }
    bool EditMode() const { return FEditMode; }
    TWizardLink* CurrentLink() const { return FCurrentLink; }
    // The bookmarks in panel order (the seven fixed ones, then the page links).
    const std::vector<TWizardLink*>& Links() const { return FLinks; }

    TProjectFrame* ProjectFrame() const { return FProjectFrame; }
    TCulvertFrame* CulvertFrame() const { return FCulvertFrame; }
    TCulvertVariantFrame* VariantFrame() const { return FVariantFrame; }

    // --- controls
    QPushButton* btnPrevious;
    QPushButton* btnNext;
    QWidget* tbxdpMarks;
    TAHeaderedPanel* hpCulvertProjectParams;
    TWizardLink* tbxlProject;
    TWizardLink* tbxlProjectName;
    TWizardLink* tbxlCulvert;
    TWizardLink* tbxlCulvertPosition;
    TWizardLink* tbxlCulvertCrossSection;
    TWizardLink* tbxlCulvertVariant;
    TWizardLink* tbxlCulvertVariantType;

    // The fixed bookmarks are positions 0 .. 6; page links follow.
    static constexpr int32_t FixedLinkCount = 7;

protected:
    // OK: the checks of the pages shown, then the mode's work; a check answered Yes or a failing save
    // keeps the wizard open.
    void DoClose(TCloseAction& Action) override;
    // Shows the wizard modally and answers its modal result.
    virtual int ShowModal();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class TMode { None, NewProject, NewCulvert, NewVariant, EditVariant };

    TWizardLink* AddLink(const QString& caption, int32_t tag, int32_t margin, bool bold);
    void RelayoutLinks();
    // Grows the wizard, as far as the screen allows, until the construction's pages fit their tabs.
    void GrowToPages();
    void EnableLinksInRange();
    int32_t LinkIndex(const TWizardLink* link) const;
    void ShowOnly(QWidget* frame);
    // Enters page 3: the culvert (created when needed) gets the culvert page, the pipe page the
    // culvert's data; false (the message shown) when the culvert page cannot be used.
    bool PreparePipePage();
    // The decimals of distances and elevations: the project page's in a run that shows it, else the
    // program's.
    int32_t DistPrec() const;
    int32_t ElevPrec() const;

    // Frame notifications.
    void ProjectPageChange();
    void CulvertPageChange();
    void VariantPageChange();
    void ConstructionSelected();
    void PagesChange();

    // Shows a finding of a check: with Ask a question (true when the user answered No), else an
    // information box (false). Unless the result is true, Link is clicked and Control focused.
    bool Finding(const QString& text, bool Ask, TWizardLink* link, QWidget* control);

    // OK's work per mode; raises (with the model as it was) when something cannot be saved.
    void Commit();
    void CommitNewProject();
    void CommitNewCulvert();
    void CommitNewVariant();
    void CommitEditVariant();
    // A variant of the pipe page's construction for Culvert's list, outside the list, with the list's
    // defaults and the pipe page's data.
    std::unique_ptr<TCulvertVariant> BuildVariant(TCulvert& culvert);
    // Cancel's clean-up: the culvert made on the pipe page goes.
    void RemoveCreatedCulvert();

    TDMCulverts& FDM;
    TProjectFrame* FProjectFrame;
    TCulvertFrame* FCulvertFrame;
    TCulvertVariantFrame* FVariantFrame;
    QWidget* FLinksHost;
    std::vector<TWizardLink*> FLinks;
    TWizardLink* FCurrentLink = nullptr;
    int32_t FCurrentPage = 0;
    int32_t FFirstPage = 1;
    int32_t FLastPage = 3;
    bool FEditMode = false;
    TMode FMode = TMode::None;
    TCulvertProject* FProject = nullptr;
    TCulvert* FCulvert = nullptr;
    TCulvertVariant* FVariant = nullptr;
    // The culvert the pipe page created in this run (null: none).
    TCulvert* FCreatedCulvert = nullptr;
    // The update lock before the run.
    bool FLock = false;
};
