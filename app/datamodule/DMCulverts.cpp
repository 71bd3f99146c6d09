/*
 * Keeps the project tree, the two CAD layers, the actions and the working view in step with the
 * active culvert project. Model events arrive through handlers set by BindProject, BindCulvert and
 * BindVariant, refresh the view parts that depend on the changed value and report the object
 * through Changed. FCurrentCulvert and FCurrentVariant decide what the views show. While
 * FUpdateLock is set, refreshes and reports are held back, but pointers and tree nodes of objects
 * that go away are still dropped. Releasing the lock binds the project again and rebuilds the
 * tree, which picks up whatever changed meanwhile.
 */
#include "DMCulverts.h"

#include "CulvertReconstruction.h"
#include "CulvertsCulvertPosLayer.h"
#include "cadview/CadView.h"
#include "cadview/CrsSectionLayer.h"
#include "controls/MessageBoxes.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "orvicad/core/SmtCodes.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/QfcUtils.h"
#include "qfc/SysUtils.h"
#include "qvtap/QvtapActiveProjectListener.h"
#include "qvtap/QvtapUtils.h"
#include "qvtap/QvtapVeltaApplication.h"

#include <QAction>
#include <QBrush>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <algorithm>

namespace {

// These texts go to RaiseInternalError when a handler finds no tree node for a model object that
// must have one.
const QString CulvertsRemoveError = QStringLiteral("Фатальная ошибка в процедуре TDMCulverts.CulvertsRemove");
const QString VariantsRemoveError =
    QStringLiteral("Фатальная ошибка в процедуре TDMCulverts.CulvertVariantsRemove");
const QString VariantsAddError =
    QStringLiteral("Фатальная ошибка в процедуре TDMCulverts.CulvertVariantsAdd");

// Line codes of the cross-section layer: the existing ground, the design section, and the line between
// the design points coded 268 and 269.
constexpr int32_t GroundLineCode = 510;
constexpr int32_t DesignLineCode = 514;
constexpr int32_t DitchLineCode = 402;
constexpr int32_t DitchStartPointCode = 268;
constexpr int32_t DitchEndPointCode = 269;

// Null when there is no application object or it is of another class, so each caller tests the
// result.
TVeltaApplication* VeltaApplication() {
    return dynamic_cast<TVeltaApplication*>(GetApplicationObject());
}

// The lines of a text group as the errors-and-warnings text holds them: each ends with a line break.
QString Lines(const QStringList& lines) {
    // An empty list gives an empty text, by which FillInfoList knows the groups to drop. Two lines
    // "a" and "b" give "a\r\nb\r\n", so whatever follows starts on a line of its own.
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

} // namespace

// Listens to the application's active-project changes for the data module.
class TDMCulverts::TApplicationSinkHolder : public TActiveProjectListener {
public:
    // The callback holds the owner as a plain pointer, so the holder must not outlive the data
    // module; the destructor resets FSink before it takes the rest apart.
    explicit TApplicationSinkHolder(TDMCulverts* owner)
        : TActiveProjectListener([owner] { owner->ActiveProjectChanged(); }) {}
};

// --- creation

TDMCulverts::TDMCulverts(QObject* owner)
    : QObject(owner), FCodes(std::make_unique<TSmtCodes>()),
      FCrossSectionLayer(std::make_unique<TCrsSectionLayer>()),
      FPositionLayer(std::make_unique<TCulvertPosLayer>()), FTree(new QStandardItemModel(this)),
      FTreeSelection(new QItemSelectionModel(FTree, this)) {
    setObjectName(QStringLiteral("DMCulverts"));
    // The actions come first because RefreshCrossSection and RefreshVariantViews use them without
    // a null test.
    CreateActions();
    QString supportDir;
    try {
        supportDir = GetSupportDir();
    } catch (const std::exception&) {
        // No support folder: the code table stays empty.
    }
    const QString codesFile =
        supportDir.isEmpty() ? QString() : QDir(supportDir).filePath(QStringLiteral("Codes.ini"));
    // The code table is optional: with an empty path or no file there, loading is skipped and the
    // module starts all the same.
    if (!codesFile.isEmpty() && QFileInfo::exists(codesFile))
        FCodes->LoadFromIniFile(codesFile);
    // The layer gets a plain pointer while FCodes keeps the ownership, so the table has to live as
    // long as the layer uses it.
    FCrossSectionLayer->Codes = FCodes.get();
    FCrossSectionLayer->Show();
    FPositionLayer->Show();
    // Listening starts once the actions, the layers and the tree exist, because
    // ActiveProjectChanged works on all three.
    FSink = std::make_unique<TApplicationSinkHolder>(this);
    SetCulvertPagesCurrentCulvert(this);
}

// Cuts the links through which other objects reach this one. The sink goes before the project is
// unbound, so no project change comes in half-way. The project can outlive the module, so it loses
// the handlers that captured this, and the CAD view gives back the layers before they are
// destroyed with their owner.
TDMCulverts::~TDMCulverts() {
    // If another object has taken this place since, it stays installed.
    if (CulvertPagesCurrentCulvert() == this)
        SetCulvertPagesCurrentCulvert(nullptr);
    FSink.reset();
    if (TCulvertProject* project = GetProject())
        UnbindProject(project);
    SetWorkingView(nullptr);
    FPositionLayer->SetVariant(nullptr);
}

// The layers stay owned here and are only lent to the CAD view, so they leave the old one before
// FView changes. Attaching a view fills none of its tables; that comes with the next refresh.
void TDMCulverts::SetWorkingView(ICulvertWorkingView* view) {
    if (view == FView)
        return;
    if (FView != nullptr) {
        if (TCustomCadView* cad = FView->CadView()) {
            cad->RemoveLayer(FPositionLayer.get());
            cad->RemoveLayer(FCrossSectionLayer.get());
        }
    }
    FView = view;
    if (FView != nullptr) {
        if (TCustomCadView* cad = FView->CadView()) {
            cad->SetFontName(QStringLiteral("ROMAND"));
            cad->AddLayer(FCrossSectionLayer.get());
            cad->AddLayer(FPositionLayer.get());
        }
    }
}

// --- the project

TCulvertProject* TDMCulverts::GetProject() const {
    TVeltaApplication* app = VeltaApplication();
    // An active project of another class counts as no project.
    return app ? dynamic_cast<TCulvertProject*>(app->ActiveProjectObject()) : nullptr;
}

void TDMCulverts::SetProject(std::unique_ptr<TCulvertProject> project) {
    TVeltaApplication* app = VeltaApplication();
    // When the pointer is the active project already, the application owns that object too;
    // without release the unique_ptr would destroy it at the end of this call. A new project is
    // moved on to the application, which owns it from then on.
    if (app == nullptr || project.get() == GetProject()) {
        project.release();
        return;
    }
    app->SetActiveProject(std::move(project));
}

// An Exception ends in a message box and false, while any other exception passes on to the caller.
// On both paths a lock left by the load goes back to its value on entry; where that is false,
// SetUpdateLock also rebuilds the tree from whatever project is active by then.
bool TDMCulverts::OpenProject(const QString& fileName) {
    const bool lockBefore = FUpdateLock;
    try {
        SetCurrentCulvert(nullptr);
        TVeltaApplication* app = VeltaApplication();
        // Caught below, so a missing application is shown to the user in the same way as a failed
        // load.
        if (app == nullptr || app->ProjectsObject() == nullptr)
            throw Exception(QStringLiteral("Нет объекта приложения"));
        app->ProjectsObject()->Open(fileName);
        // With the lock held by the caller the opening is silent: the result is true, but
        // OnProjectOpened is not called.
        if (!FUpdateLock)
            if (OnProjectOpened)
                OnProjectOpened(GetProject());
        return true;
    } catch (const Exception& e) {
        // A load that failed half-way never reached its after-load step: the lock it set goes too.
        if (FUpdateLock != lockBefore)
            SetUpdateLock(lockBefore);
        MessageDlg(e.Message(), TMsgDlgType::mtError, mbOK);
        return false;
    } catch (...) {
        if (FUpdateLock != lockBefore)
            SetUpdateLock(lockBefore);
        throw;
    }
}

// Unlike OpenProject this shows no message: the missing project and whatever SaveAs throws go to
// the caller. OnProjectSaved follows only a save that returned normally.
void TDMCulverts::SaveProject(const QString& fileName) {
    TCulvertProject* project = GetProject();
    if (project == nullptr)
        throw Exception(QStringLiteral("Нет активного проекта"));
    project->SaveAs(fileName);
    if (!FUpdateLock && OnProjectSaved)
        OnProjectSaved(project);
}

// --- current objects

void TDMCulverts::SetCurrentCulvert(TCulvert* culvert) {
    // Under the lock only the pointer is kept; SetUpdateLock(false) later draws the cross section
    // from it.
    if (FUpdateLock) {
        FCurrentCulvert = culvert;
        return;
    }
    if (culvert == FCurrentCulvert)
        return;
    // The pointer is set before the node is selected, so a call that comes back from the selection
    // with the same culvert ends at the equality test above.
    FCurrentCulvert = culvert;
    RefreshCrossSection(culvert);
    QStandardItem* node = culvert ? CulvertNode(culvert) : nullptr;
    // Without a culvert, or with one that has no node yet, the selection falls back to the
    // project's root.
    SelectNode(node ? node : Root());
    if (OnCulvertSelected)
        OnCulvertSelected(GetProject());
}

// FCurrentCulvert is left as it is: the two setters are independent, and callers have to keep the
// pair in step.
void TDMCulverts::SetCurrentVariant(TCulvertVariant* variant) {
    if (FUpdateLock) {
        if (variant != FCurrentVariant) {
            FCurrentVariant = variant;
            // The layer never keeps a variant that may be freed while the views are held back.
            FPositionLayer->SetVariant(variant);
        }
        return;
    }
    if (variant == FCurrentVariant)
        return;
    // The focused edit is applied while FCurrentVariant still points to the old variant, so its
    // value is not taken for one of the new variant.
    if (FView != nullptr && FCurrentVariant != nullptr)
        FView->ApplyFocusedEdit();
    FCurrentVariant = variant;
    // The layer gets the variant before the refresh, because RefreshVariantViews ends in FitView,
    // which should work with the new variant.
    FPositionLayer->SetVariant(variant);
    RefreshVariantViews(variant);
    if (OnVariantSelected)
        OnVariantSelected(GetProject(), FCurrentCulvert);
}

// Drops the pointers with no refresh or event, for moments when the objects may be gone already.
// SetCurrentVariant would not do there, as it applies the focused edit and refreshes the views
// first.
void TDMCulverts::ForgetCurrent() {
    FCurrentVariant = nullptr;
    FCurrentCulvert = nullptr;
    FPositionLayer->SetVariant(nullptr);
}

// The lock is a flag and not a counter, so code that sets it has to save the old value and put it
// back, as ProjectBeforeLoad and ProjectAfterLoad do.
void TDMCulverts::SetUpdateLock(bool value) {
    FUpdateLock = value;
    if (value)
        return;
    // A full resynchronisation: objects added under the lock have neither handlers nor nodes, and
    // BindProject supplies both. The tree comes first because RefreshVariantViews looks for the
    // variant's node in it.
    BindProject(GetProject());
    RefreshCrossSection(FCurrentCulvert);
    RefreshVariantViews(FCurrentVariant);
}

// --- binding

void TDMCulverts::ActiveProjectChanged() {
    // Null in place of a single object, since the whole project is replaced; it is sent before the
    // current pointers are dropped.
    emit ModelObjectGone(nullptr);
    // The objects of the previous project are gone with it.
    ForgetCurrent();
    // The pointers had to go at once, but the tree and the views can wait for
    // SetUpdateLock(false).
    if (FUpdateLock)
        return;
    actProjectOptions->setEnabled(GetProject() != nullptr);
    BindProject(GetProject());
    RefreshCrossSection(nullptr);
    RefreshVariantViews(nullptr);
}

void TDMCulverts::BindProject(TCulvertProject* project) {
    // Cleared ahead of the null test, so without a project the tree stays empty and Root() gives
    // null, which code that works on the tree must expect.
    FTree->clear();
    if (project == nullptr)
        return;
    // Handlers are assigned, not added to a list, so binding the same project again replaces them
    // and no event is handled twice.
    project->OnNameChange = [this](TCulvertProject* p) { ProjectNameChanged(p); };
    project->OnCommentsChange = [this](TCulvertProject* p) {
        if (!FUpdateLock)
            Changed(p);
    };
    project->OnBeforeLoad = [this](TCulvertProject*) { ProjectBeforeLoad(); };
    project->OnAfterLoad = [this](TCulvertProject* p) { ProjectAfterLoad(p); };
    project->OnBeforeSave = nullptr;
    project->OnAfterSave = [this](TCulvertProject* p) {
        if (!FUpdateLock)
            Changed(p);
    };
    TCulverts& culverts = project->GetCulverts();
    culverts.OnAdd = [this](TCulverts* list, TCulvert* c) { CulvertAdded(list, c); };
    culverts.OnRemove = [this](TCulverts* list, TCulvert* c) { CulvertRemoved(list, c); };
    culverts.OnClear = [this](TCulverts* list) { CulvertsCleared(list); };

    // The image number follows the depth in the tree: 0 for the project, 1 for a culvert, 2 for a
    // variant.
    QStandardItem* root = NewNode(project->Name(), project, 0);
    FTree->appendRow(root);
    QStandardItem* selected = nullptr;
    for (int32_t i = 0; i < culverts.GetCount(); ++i) {
        TCulvert* culvert = culverts.GetCulvert(i);
        BindCulvert(culvert);
        QStandardItem* node = NewNode(culvert->Name(), culvert, 1);
        root->appendRow(node);
        // The current variant takes the selection if there is one, and the culvert's own node only
        // if there is none. With neither, nothing is selected here.
        if (culvert == FCurrentCulvert && FCurrentVariant == nullptr)
            selected = node;
        TCulvertVariants& variants = culvert->GetVariants();
        for (int32_t j = 0; j < variants.GetCount(); ++j) {
            TCulvertVariant* variant = variants.GetVariant(j);
            BindVariant(variant);
            QStandardItem* child = NewNode(variant->Name(), variant, 2);
            node->appendRow(child);
            if (variant == FCurrentVariant)
                selected = child;
        }
        // The marks are worked out from the variant nodes, so this waits until all of them are
        // under the culvert.
        RefreshTreeMarks(culvert);
    }
    if (selected != nullptr)
        SelectNode(selected);
    if (FView != nullptr) {
        const TCulvertPrecisions& precisions = CulvertPrecisions();
        FView->SetMainParamsDecimals(precisions.ElevPrec, precisions.GradePrec);
    }
}

// The counterpart of BindProject, BindCulvert and BindVariant. An event that is bound there has to
// be cleared here as well, or a project that outlives the module would call a handler whose
// captured this no longer exists.
void TDMCulverts::UnbindProject(TCulvertProject* project) {
    project->OnNameChange = nullptr;
    project->OnCommentsChange = nullptr;
    project->OnBeforeLoad = nullptr;
    project->OnAfterLoad = nullptr;
    project->OnBeforeSave = nullptr;
    project->OnAfterSave = nullptr;
    TCulverts& culverts = project->GetCulverts();
    culverts.OnAdd = nullptr;
    culverts.OnRemove = nullptr;
    culverts.OnClear = nullptr;
    for (int32_t i = 0; i < culverts.GetCount(); ++i) {
        TCulvert* c = culverts.GetCulvert(i);
        // A list like this needs events of one type; the two section events take a TSection and
        // are therefore cleared on their own below.
        for (auto* event :
             {&c->OnNameChange, &c->OnCommentsChange, &c->OnFrostZoneChange, &c->OnPassingChange,
              &c->OnStationChange, &c->OnExpenseChange, &c->OnGroundTypeChange, &c->OnAngleChange,
              &c->OnCohesionChange, &c->OnSelectedVariantChange})
            *event = nullptr;
        c->OnEgChange = nullptr;
        c->OnFgChange = nullptr;
        TCulvertVariants& variants = c->GetVariants();
        variants.OnAdd = nullptr;
        variants.OnRemove = nullptr;
        variants.OnClear = nullptr;
        for (int32_t j = 0; j < variants.GetCount(); ++j) {
            TCulvertVariant* v = variants.GetVariant(j);
            for (auto* event :
                 {&v->OnCommentsChange, &v->OnNameChange, &v->OnConstructionChange, &v->OnBasisTypeChange,
                  &v->OnFillHeightChange, &v->OnCalcStateChange, &v->OnPitWidthChange, &v->OnInletHeadChange,
                  &v->OnHoleCountChange, &v->OnOutletHeadChange, &v->OnGradientChange, &v->OnHoleHeightChange,
                  &v->OnSectionsChange, &v->OnCamberCoefChange, &v->OnInChannelPitchingChange,
                  &v->OnOutChannelPitchingChange, &v->OnInSlopePitchingChange, &v->OnOutSlopePitchingChange,
                  &v->OnChannelChange})
                *event = nullptr;
            BindReconstructionEvents(v, nullptr);
        }
    }
}

void TDMCulverts::BindCulvert(TCulvert* culvert) {
    TCulvert* c = culvert;
    // Compared when an event fires and not when it is bound, so a change of the current culvert
    // needs no new binding.
    const auto current = [this, c] { return c == FCurrentCulvert; };
    c->OnNameChange = [this](TCulvert* s) { CulvertNameChanged(s); };
    c->OnCommentsChange = [this](TCulvert* s) {
        if (!FUpdateLock)
            Changed(s);
    };
    c->OnStationChange = [this, current](TCulvert* s) {
        if (FUpdateLock)
            return;
        if (current())
            UpdateStatus();
        Changed(s);
    };
    // Goes further than the other culvert values: besides heights and hydraulics it renews the
    // main parameters, provided a variant is current.
    c->OnAngleChange = [this, current](TCulvert* s) {
        if (FUpdateLock)
            return;
        if (current()) {
            UpdateStatus();
            if (FView != nullptr) {
                if (FCurrentVariant != nullptr)
                    FView->RefreshMainParams();
                FView->RefreshHeights();
                FView->RefreshHydraulics();
            }
        }
        Changed(s);
    };
    // Shared by ground type, passing and expense, which affect the same parts of the view. A
    // change in any culvert is reported, but only the current one causes a refresh.
    const auto hydraulicsChanged = [this, current](TCulvert* s) {
        if (FUpdateLock)
            return;
        if (current()) {
            UpdateStatus();
            if (FView != nullptr) {
                FView->RefreshHeights();
                FView->RefreshHydraulics();
            }
        }
        Changed(s);
    };
    c->OnGroundTypeChange = hydraulicsChanged;
    c->OnPassingChange = hydraulicsChanged;
    c->OnExpenseChange = hydraulicsChanged;
    c->OnFrostZoneChange = [this, current](TCulvert* s) {
        if (FUpdateLock)
            return;
        if (current()) {
            UpdateStatus();
            // The effort table is renewed only when the calculation state is above 0; at 0, which
            // StageText names the beginning, it is left alone.
            if (FView != nullptr && FCurrentVariant != nullptr && FCurrentVariant->CalcState() > 0)
                FView->RefreshEffortTable();
        }
        Changed(s);
    };
    c->OnCohesionChange = [this](TCulvert* s) {
        if (FUpdateLock)
            return;
        Changed(s);
        if (FView != nullptr) {
            FView->RefreshHeights();
            FView->RefreshHydraulics();
        }
    };
    c->OnSelectedVariantChange = [this](TCulvert* s) {
        if (FUpdateLock)
            return;
        // The bold font follows SelectedIndex. The old and the new variant both need their font
        // set again, and RefreshTreeMarks goes over all variants of the culvert.
        RefreshTreeMarks(s);
        Changed(s);
    };
    // The sections' own change notifications belong to the culvert, which passes them on here; so the
    // change of the points and the change of the section are one event.
    c->OnEgChange = [this, c](TSection* section) { CulvertSectionChanged(c, section, true); };
    c->OnFgChange = [this, c](TSection* section) { CulvertSectionChanged(c, section, false); };
    TCulvertVariants& variants = c->GetVariants();
    variants.OnAdd = [this](TCulvertVariants* list, TCulvertVariant* v) { VariantAdded(list, v); };
    variants.OnRemove = [this](TCulvertVariants* list, TCulvertVariant* v) { VariantRemoved(list, v); };
    variants.OnClear = [this](TCulvertVariants* list) { VariantsCleared(list); };
}

void TDMCulverts::BindVariant(TCulvertVariant* variant) {
    BindVariantHandlers(variant);
    // Reconstruction events refresh no part of the view; they only report the variant as changed.
    BindReconstructionEvents(variant, [this](TCulvertVariant* v) {
        if (!FUpdateLock)
            Changed(v);
    });
}

void TDMCulverts::BindVariantHandlers(TCulvertVariant* v) {
    const auto current = [this, v] { return v == FCurrentVariant; };
    // FView is read at each event because SetWorkingView can replace it after the binding; a
    // pointer captured by value would go stale.
    const auto view = [this]() -> ICulvertWorkingView* { return FView; };
    // For the comment and the pitching values, whose change is reported without a refresh.
    const auto changedOnly = [this](TCulvertVariant* s) {
        if (!FUpdateLock)
            Changed(s);
    };
    v->OnNameChange = [this](TCulvertVariant* s) {
        if (FUpdateLock)
            return;
        QStandardItem* node = VariantNode(s);
        if (node == nullptr)
            RaiseInternalError(VariantsRemoveError);
        node->setText(s->Name());
        if (OnVariantRenamed)
            OnVariantRenamed(s);
        Changed(s);
    };
    v->OnCommentsChange = changedOnly;
    v->OnInChannelPitchingChange = changedOnly;
    v->OnOutChannelPitchingChange = changedOnly;
    v->OnInSlopePitchingChange = changedOnly;
    v->OnOutSlopePitchingChange = changedOnly;
    v->OnBasisTypeChange = [this, current, view](TCulvertVariant* s) {
        if (FUpdateLock)
            return;
        if (current() && view()) {
            view()->RefreshHeights();
            view()->RefreshEffortTable();
            view()->RefreshMainParams();
            UpdateStatus();
        }
        Changed(s);
    };
    v->OnConstructionChange = [this, current, view](TCulvertVariant* s) {
        if (FUpdateLock)
            return;
        if (current() && view()) {
            UpdateStatus();
            view()->RefreshHeights();
            view()->RefreshHydraulics();
            view()->RefreshMainParams();
        }
        Changed(s);
    };
    v->OnFillHeightChange = [this, current, view](TCulvertVariant* s) {
        if (FUpdateLock)
            return;
        if (current() && view()) {
            view()->RefreshMainParams();
            view()->RefreshHeights();
            view()->RefreshHydraulics();
        }
        // Outside the test for the current variant: UpdateStatus works from the current objects
        // whichever variant has changed, and returns at once when there is no view.
        UpdateStatus();
        Changed(s);
    };
    v->OnGradientChange = [this, current, view](TCulvertVariant* s) {
        if (FUpdateLock)
            return;
        if (current()) {
            // The CAD view is repainted from here only while the position layer is in ModeNone;
            // the tables below are renewed in every mode.
            if (FPositionLayer->Mode() == TCulvertPosLayer::ModeNone)
                InvalidateView();
            if (view()) {
                view()->RefreshMainParams();
                view()->RefreshHeights();
                view()->RefreshHydraulics();
            }
        }
        Changed(s);
        UpdateStatus();
    };
    // Hole count, inlet head and outlet head act on the same four parts of the view, so they share
    // one handler.
    const auto holesChanged = [this, current, view](TCulvertVariant* s) {
        if (FUpdateLock)
            return;
        if (current() && view()) {
            view()->RefreshHydraulics();
            view()->RefreshMainParams();
            view()->RefreshHeights();
            view()->RefreshEffortTable();
            UpdateStatus();
        }
        Changed(s);
    };
    v->OnHoleCountChange = holesChanged;
    v->OnInletHeadChange = holesChanged;
    v->OnOutletHeadChange = holesChanged;
    v->OnHoleHeightChange = [this, current, view](TCulvertVariant* s) {
        if (FUpdateLock)
            return;
        if (current()) {
            // Repaints in every mode of the layer, without the test that the gradient and channel
            // handlers make, and also when no working view is attached, since InvalidateView goes
            // through the layer.
            InvalidateView();
            if (view()) {
                view()->RefreshHydraulics();
                view()->RefreshMainParams();
                view()->RefreshEffortTable();
                view()->RefreshHeights();
            }
            UpdateStatus();
        }
        Changed(s);
    };
    v->OnChannelChange = [this, current, view](TCulvertVariant* s) {
        if (FUpdateLock)
            return;
        if (current()) {
            // The same mode test as for the gradient, with the visibility added: a hidden layer
            // has nothing to repaint.
            if (FPositionLayer->Visible() && FPositionLayer->Mode() == TCulvertPosLayer::ModeNone)
                InvalidateView();
            UpdateStatus();
            if (view()) {
                view()->RefreshMainParams();
                view()->RefreshHeights();
                view()->RefreshHydraulics();
            }
        }
        Changed(s);
    };
    v->OnCalcStateChange = [this, current, view](TCulvertVariant* s) {
        if (FUpdateLock)
            return;
        if (current() && view()) {
            UpdateStatus();
            view()->RefreshMainParams();
            view()->RefreshEffortTable();
            view()->RefreshHeights();
            view()->RefreshHydraulics();
            // The stage text depends on the calculation state alone, so of all the variant events
            // only this one renews it; for a newly chosen variant RefreshVariantViews sets it.
            view()->SetStageText(StageText(s));
        }
        Changed(s);
    };
    v->OnSectionsChange = [this, current, view](TCulvertVariant* s) {
        if (FUpdateLock)
            return;
        if (current() && view()) {
            view()->RefreshMainParams();
            view()->RefreshEffortTable();
            view()->RefreshHeights();
            view()->RefreshHydraulics();
        }
        UpdateStatus();
        Changed(s);
    };
    v->OnCamberCoefChange = [this, current, view](TCulvertVariant* s) {
        if (FUpdateLock)
            return;
        if (current() && view())
            view()->RefreshHeights();
        Changed(s);
    };
    v->OnPitWidthChange = [this, view](TCulvertVariant* s) {
        if (FUpdateLock)
            return;
        if (view()) {
            view()->RefreshHydraulics();
            view()->RefreshEffortTable();
        }
        Changed(s);
    };
}

// --- project and list events

void TDMCulverts::ProjectNameChanged(TCulvertProject* project) {
    if (FUpdateLock)
        return;
    if (QStandardItem* root = Root())
        root->setText(project->Name());
    Changed(project);
}

// Prepares for the objects to be replaced: listeners are told, the current pointers go and the
// lock is set. The lock's former value waits in FSavedUpdateLock, so a load inside a locked
// stretch leaves it locked. There is only one such slot, so loads must not nest.
void TDMCulverts::ProjectBeforeLoad() {
    emit ModelObjectGone(nullptr);
    ForgetCurrent();
    FSavedUpdateLock = FUpdateLock;
    SetUpdateLock(true);
}

void TDMCulverts::ProjectAfterLoad(TCulvertProject* project) {
    // If this releases the lock, SetUpdateLock builds the tree and the views from the loaded
    // project before the change is reported. If the lock stays on, the report is held back too.
    SetUpdateLock(FSavedUpdateLock);
    if (!FUpdateLock)
        Changed(project);
}

void TDMCulverts::CulvertAdded(TCulverts* list, TCulvert* culvert) {
    // A culvert added under the lock stays without handlers and node until BindProject runs at the
    // release.
    if (FUpdateLock)
        return;
    // Bound before the listeners run, so what they change in the culvert is followed. They must
    // not rename it there: its node is added only afterwards, and CulvertNameChanged requires one.
    BindCulvert(culvert);
    if (OnCulvertAdded)
        OnCulvertAdded(list, culvert);
    AddCulvertNode(culvert);
    Changed(list);
}

// The steps that keep a removed object out of reach run with or without the lock: listeners are
// told, current pointers are cleared and the node goes. The variant is dropped ahead of its
// culvert, so the refresh that SetCurrentCulvert starts no longer finds it.
void TDMCulverts::CulvertRemoved(TCulverts* list, TCulvert* culvert) {
    emit ModelObjectGone(culvert);
    // The culvert's variants go with it without events of their own.
    if (FCurrentVariant != nullptr && FCurrentVariant->GetCulvertObject() == culvert)
        SetCurrentVariant(nullptr);
    if (culvert == FCurrentCulvert)
        SetCurrentCulvert(nullptr);
    QStandardItem* node = CulvertNode(culvert);
    if (FUpdateLock) {
        // Held-back views keep no node of a freed object.
        if (node != nullptr)
            Root()->removeRow(node->row());
        return;
    }
    // Without the lock a culvert has had its node since CulvertAdded or BindProject, so a missing
    // one is an internal error. Under the lock it is normal, as for a culvert added while the
    // views were held back.
    if (node == nullptr)
        RaiseInternalError(CulvertsRemoveError);
    Root()->removeRow(node->row());
    if (OnCulvertRemoved)
        OnCulvertRemoved(list, culvert);
    Changed(list);
}

void TDMCulverts::CulvertsCleared(TCulverts* list) {
    emit ModelObjectGone(list);
    // The rows go first: SetCurrentVariant can lead to RefreshTreeMarks for the culvert that is
    // still current, and with its node gone that call returns before it looks at the variants.
    if (QStandardItem* root = Root())
        root->removeRows(0, root->rowCount());
    if (FCurrentVariant != nullptr)
        SetCurrentVariant(nullptr);
    SetCurrentCulvert(nullptr);
    if (FUpdateLock)
        return;
    if (OnCulvertsCleared)
        OnCulvertsCleared(list);
    Changed(list);
}

void TDMCulverts::CulvertNameChanged(TCulvert* culvert) {
    if (FUpdateLock)
        return;
    QStandardItem* node = CulvertNode(culvert);
    if (node == nullptr)
        RaiseInternalError(VariantsRemoveError);
    node->setText(culvert->Name());
    if (OnCulvertRenamed)
        OnCulvertRenamed(culvert);
    Changed(culvert);
}

void TDMCulverts::CulvertSectionChanged(TCulvert* culvert, TSection* section, bool ground) {
    if (FUpdateLock)
        return;
    // The flag chooses which of the culvert's two sections is meant. A section that is not the
    // culvert's own leaves the drawing alone and is only reported.
    TSection* own = ground ? &culvert->EgSection() : &culvert->FgSection();
    if (culvert == FCurrentCulvert && section == own) {
        FCrossSectionLayer->Section().Clear();
        // The edit rebuilds the ground and design lines only; the line between the two ditch
        // points is drawn by RefreshCrossSection.
        FillCrossSectionLines(culvert, false);
        FitView();
        UpdateStatus();
    }
    // A section change is reported for the project as a whole, not for the culvert it happened in.
    Changed(GetProject());
}

void TDMCulverts::VariantAdded(TCulvertVariants* list, TCulvertVariant* variant) {
    if (FUpdateLock)
        return;
    BindVariant(variant);
    if (OnVariantAdded)
        OnVariantAdded(list, variant);
    QStandardItem* culvertNode = CulvertNode(&list->Culvert());
    // A variant can only hang under its culvert's node, so the culvert has to be in the tree
    // before variants are added to it without the lock.
    if (culvertNode == nullptr)
        RaiseInternalError(VariantsAddError);
    AddVariantNode(culvertNode, variant);
    Changed(list);
}

void TDMCulverts::VariantRemoved(TCulvertVariants* list, TCulvertVariant* variant) {
    emit ModelObjectGone(variant);
    if (variant == FCurrentVariant)
        SetCurrentVariant(nullptr);
    QStandardItem* culvertNode = CulvertNode(&list->Culvert());
    QStandardItem* node = culvertNode ? FindChildNode(culvertNode, variant) : nullptr;
    // As with culverts, the node is removed even under the lock, and a missing one is accepted
    // there.
    if (FUpdateLock) {
        if (node != nullptr)
            culvertNode->removeRow(node->row());
        return;
    }
    if (node == nullptr)
        RaiseInternalError(VariantsRemoveError);
    culvertNode->removeRow(node->row());
    if (OnVariantRemoved)
        OnVariantRemoved(list, variant);
    // Bold and red are worked out from the variants that are left, so they are redone once the row
    // is gone.
    RefreshTreeMarks(&list->Culvert());
    Changed(list);
}

void TDMCulverts::VariantsCleared(TCulvertVariants* list) {
    emit ModelObjectGone(list);
    SetCurrentVariant(nullptr);
    // Only the nodes of this list's culvert go: the other culverts keep their variants.
    if (QStandardItem* culvertNode = CulvertNode(&list->Culvert()))
        culvertNode->removeRows(0, culvertNode->rowCount());
    if (FUpdateLock)
        return;
    if (OnCulvertsCleared)
        OnCulvertsCleared(list);
    Changed(list);
}

// The single way out for change reports; the object may be the project, a list, a culvert or a
// variant. The lock is not tested here, so each caller has to do it first.
void TDMCulverts::Changed(TQfcObject* object) {
    if (OnChanged)
        OnChanged(object);
}

// --- refreshing

void TDMCulverts::FillCrossSectionLines(TCulvert* culvert, bool withDitchLine) {
    TCrsLineCollection& lines = FCrossSectionLayer->Section().Lines();
    lines.AddFromSection(GroundLineCode, culvert->EgSection());
    const TSection& design = culvert->FgSection();
    lines.AddFromSection(DesignLineCode, design);
    if (!withDitchLine)
        return;
    // Looks back from the end for the last point coded 269, then further back for the nearest 268.
    // With codes 268, 269, 268, 0, 269 at rows 0 to 4, end is 4 and start is 2, and the line joins
    // those two. An empty section starts at -1 and leaves at the first test; without a complete
    // pair no line is added.
    int32_t end = design.RowCount() - 1;
    while (end >= 0 && design.GetPoint(end).Code != DitchEndPointCode)
        --end;
    if (end < 0)
        return;
    int32_t start = end - 1;
    while (start >= 0 && design.GetPoint(start).Code != DitchStartPointCode)
        --start;
    if (start < 0)
        return;
    TCrsLine* line = lines.Add();
    line->SetCode(DitchLineCode);
    line->Points().AddPoint(design.GetPoint(start));
    line->Points().AddPoint(design.GetPoint(end));
}

// For changes of the drawn content: the limits are solved again before the repaint, so the order
// of the two calls matters.
void TDMCulverts::FitView() {
    if (FView == nullptr)
        return;
    if (TCustomCadView* cad = FView->CadView()) {
        cad->SolveLimits();
        cad->Refresh();
    }
}

void TDMCulverts::InvalidateView() {
    // Reaches the CAD view through the position layer and not through FView, and unlike FitView
    // leaves the limits as they are.
    if (TIntfPtr<ICadView> view = FPositionLayer->CadView())
        view->Invalidate();
}

void TDMCulverts::RefreshCrossSection(TCulvert* culvert) {
    actCulvertOptions->setEnabled(culvert != nullptr);
    actMakeCommentCulvert->setEnabled(culvert != nullptr);
    actCloneCulvert->setEnabled(culvert != nullptr);
    // A culvert with errors takes no new variant. FillInfoList sets the same action, but it is
    // reached from here only with a view, so the state is also set at this point.
    actNewCulvertVariant->setEnabled(culvert != nullptr && !culvert->HasErrors());
    // Cleared for a null culvert too, which leaves the layer empty when nothing is current.
    FCrossSectionLayer->Section().Clear();
    if (culvert != nullptr)
        FillCrossSectionLines(culvert, true);
    if (FView != nullptr) {
        UpdateStatus();
        FView->RefreshMainParams();
        FView->RefreshHeights();
        FView->RefreshHydraulics();
        FitView();
    }
}

QList<QAction*> TDMCulverts::ReportActions() const {
    return {actWordReport,
            actWordDefaultTable,
            actWordEffortTable,
            actWordEffortPitchingTable,
            actWordBlockSpecificationTable,
            actHydraulicsToWord,
            actExcelReport,
            actExcelDefaultTable,
            actExcelEffortTable,
            actExcelEffortPitchingTable,
            actExcelBlockSpecificationTable,
            actHydraulicsToExcel};
}

// The draft action follows two rules, which withDraft keeps apart. RefreshVariantViews enables it
// for any variant and passes false to keep that; FillInfoList passes true and ties it to a variant
// without errors. With a view attached, FillInfoList runs later and so decides.
void TDMCulverts::EnableVariantActions(bool enabled, bool withDraft) {
    actApportionLength->setEnabled(enabled);
    for (QAction* action : ReportActions())
        action->setEnabled(enabled);
    // The dismantled blocks exist only where a variant reconstructs an existing pipe.
    const bool dismantling = enabled && IsReconstructionOn(FCurrentVariant);
    actWordBlockSpecificationBreackingTable->setEnabled(dismantling);
    actExcelBlockSpecificationBreackingTable->setEnabled(dismantling);
    if (withDraft)
        actDraft->setEnabled(enabled);
}

QString TDMCulverts::StageText(const TCulvertVariant* variant) {
    if (variant == nullptr)
        return QString();
    switch (variant->CalcState()) {
    case 0:
        return QStringLiteral("Начало");
    case 1:
        return QStringLiteral("Проведен практический расчет трубы");
    default:
        return QStringLiteral("Фатальная ошибка");
    }
}

void TDMCulverts::RefreshVariantViews(TCulvertVariant* variant) {
    const bool set = variant != nullptr;
    actMakeCommentCulvertVariant->setEnabled(set);
    actCulvertVariantOptions->setEnabled(set);
    actDraft->setEnabled(set);
    actCloneCulvertVariant->setEnabled(set);
    // Only a variant that is not the selected one can be made so: with SelectedIndex 2 the action
    // is off for the variant at index 2 and on for the one at index 1.
    actSetSelectedVariant->setEnabled(set && FCurrentCulvert != nullptr &&
                                      FCurrentCulvert->GetVariants().IndexOf(variant) !=
                                          FCurrentCulvert->SelectedIndex());
    const bool correct = set && !variant->HasErrors();
    EnableVariantActions(correct, false);
    // The value of correct is false for null, so CanMake3DModel is asked only of a variant that
    // exists and has no errors.
    actMake3DModel->setEnabled(correct && variant->CanMake3DModel());

    // The selection goes to the variant's node, failing that to its culvert's, failing that to the
    // root. For a null variant it stays where it is, and the caller may move it.
    if (set) {
        QStandardItem* culvertNode = CulvertNode(variant->GetCulvertObject());
        QStandardItem* node = culvertNode ? FindChildNode(culvertNode, variant) : nullptr;
        SelectNode(node ? node : culvertNode ? culvertNode : Root());
    }
    // Sent ahead of the view test, so listeners hear of the refresh even when no working view is
    // attached.
    emit VariantViewsRefreshed(variant);
    if (FView == nullptr)
        return;
    FView->RefreshEffortTable();
    FView->RefreshMainParams();
    FView->RefreshHeights();
    FView->RefreshHydraulics();
    FView->SetStageText(StageText(variant));
    UpdateStatus();
    FitView();
}

void TDMCulverts::UpdateStatus() {
    if (FView == nullptr)
        return;
    // Errors outrank warnings. A current variant alone decides the icon; the culvert's errors
    // count only when no variant is current, and a culvert on its own never gives the warnings
    // icon.
    int32_t icon = StatusIconCorrect;
    if (FCurrentVariant != nullptr)
        icon = FCurrentVariant->HasErrors()   ? StatusIconErrors
               : FCurrentVariant->IsCorrect() ? StatusIconCorrect
                                              : StatusIconWarnings;
    else if (FCurrentCulvert != nullptr && FCurrentCulvert->HasErrors())
        icon = StatusIconErrors;
    FView->SetStatusIcon(icon);
    int32_t errors = 0, warnings = 0;
    // This call also sets action states and tree marks, so every status refresh renews them, and
    // without a view they are not renewed by this path.
    FillInfoList(errors, warnings);
    FView->SetInfoStatusText(Format(QStringLiteral("Ошибок: %d; Предупреждений: %d"), {errors, warnings}));
    // The panel is opened as soon as there is something to read, but nothing here closes it when
    // the counts fall back to zero. Its visibility is read again below, so the action and the hint
    // match its state after this step.
    if (!FView->InfoVisible() && (errors > 0 || warnings > 0))
        FView->SetInfoVisible(true);
    const bool visible = FView->InfoVisible();
    actInfoView->setChecked(visible);
    FView->SetStatusPanelHint(visible ? QStringLiteral("Нажмите чтобы закрыть информационное окно")
                                      : QString());
    FView->SetStatusBarHint(icon == StatusIconWarnings
                                ? QStringLiteral("Нажмите чобы прочитать предупреждения")
                            : icon == StatusIconErrors ? QStringLiteral("Нажмите чобы прочитать ошибки")
                                                       : QString());
}

// A section length the layout did not use (count 0) is not listed.
QStringList TDMCulverts::LayoutSummary(TCulvertVariant& v, bool reconstruction, int32_t distPrec) {
    QStringList lines;
    lines << QStringLiteral("Раскладка успешно проведена");
    const TCulvertSegments& segments = v.Segments();
    const int32_t d = distPrec;
    // In a reconstruction the segments of negative length stand first and form the left part; the
    // second loop goes on from the index where the first stopped. Lengths -2, -1, 2 with counts 3,
    // 1, 5 list 2 three times and 1 once on the left, with 4 pieces and 3 joints, then 2 five
    // times on the right, with 4 joints.
    if (reconstruction) {
        lines << QStringLiteral("\r\nРаскладка слева: ");
        size_t i = 0;
        int64_t leftCount = 0;
        for (; i < segments.size() && segments[i].Length < 0; ++i) {
            if (segments[i].Count != 0)
                lines << Format(QStringLiteral("Секция: %f, количество: %d"),
                                {-segments[i].Length, segments[i].Count});
            leftCount += segments[i].Count;
        }
        // A side without sections would give -1 joints, so the number is held at 0.
        lines << Format(QStringLiteral("Количество швов: %d;\r\nДлина левой части трубы: %.*f\r\n"),
                        {std::max<int64_t>(leftCount - 1, 0), d, v.GetInletLength()});
        lines << QStringLiteral("Раскладка справа: ");
        int64_t rightCount = 0;
        for (; i < segments.size(); ++i) {
            if (segments[i].Count != 0)
                lines << Format(QStringLiteral("Секция: %f, количество: %d"),
                                {segments[i].Length, segments[i].Count});
            rightCount += segments[i].Count;
        }
        lines << Format(QStringLiteral("Количество швов: %d;\r\nДлина правой части трубы: %.*f\r\n"),
                        {std::max<int64_t>(rightCount - 1, 0), d, v.GetOutletLength()});
    } else {
        // Without reconstruction all segments form one row, and the joints are counted across it:
        // counts 3 and 2 make 5 sections and 4 joints.
        int64_t count = 0;
        for (const TCulvertSegment& s : segments) {
            if (s.Count != 0)
                lines << Format(QStringLiteral("Секция: %f, количество: %d"), {s.Length, s.Count});
            count += s.Count;
        }
        lines << Format(QStringLiteral("Количество швов: %d\r\nДлина левой части трубы: %.*f\r\n"
                                       "Длина правой части трубы: %.*f"),
                        {count - 1, d, v.GetInletLength(), d, v.GetOutletLength()});
    }
    // Each %.*f takes two arguments, the number of decimals and then the value, so d stands before
    // every length; leaving one out would shift all that follow.
    lines << Format(QStringLiteral("Длина трубы: %.*f\r\nОтклонение от теоретической длины: %.*f\r\n"
                                   "Длина трубы без оголовков: %.*f"),
                    {d, v.GetTotalLength(), d, v.GetExtraLength(), d, v.GetSectionsLength()});
    return lines;
}

// Builds the text in the order errors, warnings, layout, and sets the actions and marks that
// depend on the same checks. Both counts are reset first, so the caller gets zeros when nothing is
// current; for a culvert without a current variant the warnings stay 0.
void TDMCulverts::FillInfoList(int32_t& errors, int32_t& warnings) {
    FInfoText.clear();
    errors = 0;
    warnings = 0;
    if (FCurrentVariant != nullptr) {
        QStringList lines;
        errors = FCurrentVariant->CheckErrors(lines);
        FInfoText.push_back({Lines(lines), InfoErrorColor});
        lines.clear();
        warnings = FCurrentVariant->CheckWarnings(lines);
        FInfoText.push_back({Lines(lines), InfoWarningColor});
        // The summary depends on the calculation state alone, so it is listed even next to errors.
        if (FCurrentVariant->CalcState() > 0)
            FInfoText.push_back({Lines(LayoutSummary(*FCurrentVariant, IsReconstructionOn(FCurrentVariant),
                                                     CulvertPrecisions().DistPrec)),
                                 InfoTextColor});
        // Adding a variant depends on the culvert's errors and not on those of the current
        // variant.
        actNewCulvertVariant->setEnabled(FCurrentCulvert != nullptr && !FCurrentCulvert->HasErrors());
    } else if (FCurrentCulvert != nullptr) {
        QStringList lines;
        errors = FCurrentCulvert->CheckErrors(lines);
        FInfoText.push_back({Lines(lines), InfoErrorColor});
        actNewCulvertVariant->setEnabled(errors == 0);
    }
    // Empty groups add nothing to the text.
    std::erase_if(FInfoText, [](const TInfoRun& run) { return run.Text.isEmpty(); });
    // With a current variant, errors holds that variant's count; with only a culvert the first
    // test is false already, and the variant actions go off.
    EnableVariantActions(FCurrentVariant != nullptr && errors == 0, true);
    if (FCurrentCulvert != nullptr)
        RefreshTreeMarks(FCurrentCulvert);
    if (FView != nullptr) {
        FView->SetInfoText(FInfoText);
        FView->RepaintTree();
    }
}

// --- the tree

QStandardItem* TDMCulverts::Root() const {
    // The project is the one top-level item; without a project there is none and the result is
    // null.
    return FTree->rowCount() > 0 ? FTree->item(0) : nullptr;
}

TQfcObject* TDMCulverts::NodeObject(const QStandardItem* node) {
    // The address was stored as that of a TQfcObject, so it has to be turned back into exactly
    // that type; a dynamic_cast from there finds the culvert or variant. The object must still
    // exist when the result is used.
    return node ? reinterpret_cast<TQfcObject*>(node->data(NodeObjectRole).value<quintptr>()) : nullptr;
}

int32_t TDMCulverts::NodeLevel(const QStandardItem* node) {
    if (node == nullptr)
        return -1;
    // Counts the parents: 0 for the project, 1 for a culvert, 2 for a variant, with -1 above for
    // no node.
    int32_t level = 0;
    for (const QStandardItem* p = node->parent(); p != nullptr; p = p->parent())
        ++level;
    return level;
}

QStandardItem* TDMCulverts::SelectedNode() const {
    const QModelIndex index = FTreeSelection->currentIndex();
    return index.isValid() ? FTree->itemFromIndex(index) : nullptr;
}

QStandardItem* TDMCulverts::FindChildNode(QStandardItem* parent, const void* object) {
    if (parent == nullptr || object == nullptr)
        return nullptr;
    // Only the number is compared and the object is not touched. It must be the address of the
    // TQfcObject part, as NewNode stored it; callers cast to that base first because it can differ
    // from the address of the derived object. Only direct children are searched.
    const quintptr key = reinterpret_cast<quintptr>(object);
    for (int i = parent->rowCount() - 1; i >= 0; --i) {
        QStandardItem* child = parent->child(i);
        if (child->data(NodeObjectRole).value<quintptr>() == key)
            return child;
    }
    return nullptr;
}

QStandardItem* TDMCulverts::CulvertNode(const TCulvert* culvert) const {
    return FindChildNode(Root(), static_cast<const TQfcObject*>(culvert));
}

QStandardItem* TDMCulverts::VariantNode(const TCulvertVariant* variant) const {
    // Searched under the culvert's node only; if that is missing, FindChildNode gets a null parent
    // and returns null. The variant is read to find its culvert, so it must not be null or freed.
    return FindChildNode(CulvertNode(variant->GetCulvertObject()), static_cast<const TQfcObject*>(variant));
}

QStandardItem* TDMCulverts::NewNode(const QString& text, TQfcObject* object, int32_t image) {
    // The node belongs to the caller until it is appended, after which the tree model deletes it.
    auto* node = new QStandardItem(text);
    // The text mirrors the object's name, so it is changed through the name events and not by
    // typing in the tree.
    node->setEditable(false);
    node->setData(QVariant::fromValue(reinterpret_cast<quintptr>(object)), NodeObjectRole);
    node->setData(image, NodeImageRole);
    return node;
}

void TDMCulverts::SelectNode(QStandardItem* node) {
    if (node == nullptr)
        return;
    // Moves the current index and the selection together, so SelectedNode, which reads the current
    // index, agrees with the highlighted row.
    FTreeSelection->setCurrentIndex(node->index(), QItemSelectionModel::ClearAndSelect);
}

void TDMCulverts::AddCulvertNode(TCulvert* culvert) {
    QStandardItem* root = Root();
    // Without a root the project is not in the tree, and there is nothing to hang the culvert
    // under.
    if (root == nullptr)
        return;
    QStandardItem* node = NewNode(culvert->Name(), culvert, 1);
    root->appendRow(node);
    SelectNode(node);
    RefreshTreeMarks(culvert);
}

void TDMCulverts::AddVariantNode(QStandardItem* culvertNode, TCulvertVariant* variant) {
    QStandardItem* node = NewNode(variant->Name(), variant, 2);
    // The parent node is used without a test, so the caller has to make sure it exists, as
    // VariantAdded does.
    culvertNode->appendRow(node);
    SelectNode(node);
    // A new variant with errors or warnings also turns its collapsed culvert and the project red,
    // so the marks go after the append.
    RefreshTreeMarks(variant->GetCulvertObject());
}

// Works from the bottom up: variants first, then the culvert from its variants, then the project
// from all culverts. Each node keeps two marks, for its expanded and its collapsed state.
void TDMCulverts::RefreshTreeMarks(TCulvert* culvert) {
    QStandardItem* root = Root();
    QStandardItem* node = culvert ? CulvertNode(culvert) : nullptr;
    if (node == nullptr)
        return;
    const QBrush red(QColor(255, 0, 0));
    const auto mark = [&red](QStandardItem* item, bool expandedRed, bool collapsedRed) {
        item->setData(expandedRed, NodeRedExpandedRole);
        item->setData(collapsedRed, NodeRedCollapsedRole);
        // Nodes start collapsed; the tree view swaps in the expanded mark when it opens a node.
        if (collapsedRed)
            item->setData(red, Qt::ForegroundRole);
        else
            item->setData(QVariant(), Qt::ForegroundRole);
    };
    bool anyVariantFlagged = false;
    TCulvertVariants& variants = culvert->GetVariants();
    for (int i = 0; i < node->rowCount(); ++i) {
        QStandardItem* child = node->child(i);
        auto* variant = dynamic_cast<TCulvertVariant*>(NodeObject(child));
        if (variant == nullptr)
            continue;
        // Warnings count as well: UpdateStatus shows the warnings icon for a variant that has no
        // errors and yet is not correct.
        const bool flagged = !variant->IsCorrect();
        anyVariantFlagged = anyVariantFlagged || flagged;
        mark(child, flagged, flagged);
        QFont font = child->font();
        // At most one variant is bold, the one at SelectedIndex; setting the font on every child
        // also takes the bold off the former one.
        font.setBold(variants.IndexOf(variant) == culvert->SelectedIndex());
        child->setFont(font);
    }
    // Collapsed, the culvert's node speaks for the variants it hides; expanded, they show their
    // own marks and the node shows only the culvert's own errors.
    mark(node, culvert->HasErrors(), anyVariantFlagged);
    bool projectFlagged = false;
    // The marks of the other culverts are read as stored, so one clean culvert does not clear the
    // project while another is still flagged: marks false and true make the root red. The loop
    // stops at the first flagged one.
    for (int i = 0; i < root->rowCount() && !projectFlagged; ++i)
        projectFlagged = root->child(i)->data(NodeRedCollapsedRole).toBool();
    // An expanded root is never red, since the culverts below it then show their own state.
    mark(root, false, projectFlagged);
}
