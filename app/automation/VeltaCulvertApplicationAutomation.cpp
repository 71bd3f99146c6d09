// The culvert application's members for automation clients (IVeltaCulvertApplication) and its
// publication on the session bus in place of the running-object table.
#include "VeltaCulvertApplication.h"

#include "CulvertProgram.h"
#include "CulvertsFormCulvertView.h"
#include "VtCulvertsFormMain.h"
#include "automation/CulvertAutomation.h"
#include "automation/CulvertAutomationMessages.h"
#include "controls/MessageBoxes.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "qfc/Exception.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QMetaObject>

using culvertautomation::FindCulvertVariant;

namespace {

TCulvertProject* ActiveCulvertProjectOf(const TVeltaCulvertApplication& application) {
    return dynamic_cast<TCulvertProject*>(application.ActiveProjectObject());
}

// Runs Call on the event loop once the present call has returned; nothing when the application object
// has gone by then.
template <typename F> void Queue(F call) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [call] {
            if (TVeltaCulvertApplication* application = GetCulvertApplication())
                call(*application);
        },
        Qt::QueuedConnection);
}

} // namespace

bool TVeltaCulvertApplication::GetVisible() const {
    return FShowMainForm;
}

void TVeltaCulvertApplication::SetVisible(bool value) {
    if (value == FShowMainForm)
        return;
    FShowMainForm = value;
    if (TCulvertAppMainForm* form = CulvertAppMainForm())
        form->setVisible(value);
}

void TVeltaCulvertApplication::ExecuteCulvertVariantPropsWizardAsync(ICulvertVariant* culvertVariant,
                                                                     const QString& projectFileName) {
    const TIntfPtr<ICulvert> culvert = culvertVariant ? culvertVariant->GetCulvert() : TIntfPtr<ICulvert>();
    ExecuteCulvertVariantPropsWizardAsync(culvert ? culvert->ObjectId() : QUuid(),
                                          culvertVariant ? culvertVariant->ObjectId() : QUuid(),
                                          projectFileName);
}

void TVeltaCulvertApplication::ExecuteCulvertVariantPropsWizardAsync(const QUuid& culvertId,
                                                                     const QUuid& variantId,
                                                                     const QString& projectFileName) {
    if (TCulvertAppMainForm* form = CulvertAppMainForm())
        form->SetFileName(projectFileName);
    SetVisible(true);
    FindCulvertVariant(ActiveCulvertProjectOf(*this), culvertId, variantId);
    // The request carries the identities, not the variant: it is looked up again when it runs.
    FWizardRequests.push_back({culvertId, variantId});
    Queue([](TVeltaCulvertApplication& application) { application.RunWizardRequests(); });
}

void TVeltaCulvertApplication::RunWizardRequests() {
    // A request that comes while a wizard is open waits for it: the loop below takes it next.
    if (FWizardRunning)
        return;
    while (!FWizardRequests.empty()) {
        const TWizardRequest request = FWizardRequests.front();
        FWizardRequests.pop_front();
        TCulvertVariant* variant = nullptr;
        try {
            variant = &FindCulvertVariant(ActiveCulvertProjectOf(*this), request.Culvert, request.Variant);
        } catch (const Exception& e) {
            MessageDlg(e.Message(), TMsgDlgType::mtError, mbOK, CulvertAppMainForm());
            continue;
        }
        FWizardRunning = true;
        bool confirmed = false;
        try {
            confirmed = RunVariantWizard(variant);
        } catch (...) {
            FWizardRunning = false;
            throw;
        }
        FWizardRunning = false;
        if (!confirmed) {
            FWizardRequests.clear();
            if (TCulvertAppMainForm* form = CulvertAppMainForm())
                form->close();
            return;
        }
    }
}

void TVeltaCulvertApplication::Quit() {
    // The client has its answer before the window closes (a hidden window asks no save question).
    Queue([](TVeltaCulvertApplication& application) { application.QuitStep(); });
}

void TVeltaCulvertApplication::QuitStep() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        // The dialog's own loop ends first; the window closes on the next step, after it has returned.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        Queue([](TVeltaCulvertApplication& application) { application.QuitStep(); });
        return;
    }
    // A cancelled wizard of a client's request may have closed the window already.
    TCulvertAppMainForm* form = CulvertAppMainForm();
    if (form && !form->Closed())
        form->close();
}

bool TVeltaCulvertApplication::SaveAs(const QString& fileName) {
    TCulvertProject* project = ActiveCulvertProjectOf(*this);
    if (!project)
        throw Exception(automationmsg::NoActiveProject());
    project->SaveAs(fileName);
    return true;
}

TIntfPtr<IInterface> TVeltaCulvertApplication::QueryInterface(const QUuid& iid) {
    if (iid == IID_IVeltaCulvertApplication)
        return TIntfPtr<IInterface>(static_cast<IVeltaCulvertApplication*>(this));
    return TVeltaApplication::QueryInterface(iid);
}

void TVeltaCulvertApplication::Started() {
    TVeltaApplication::Started();
    if (!QCoreApplication::instance() || FAutomationServer)
        return;
    auto server = std::make_unique<culvertautomation::TCulvertAutomationServer>(*this);
    if (server->Start(&FAutomationServerError))
        FAutomationServer = std::move(server);
}

void TVeltaCulvertApplication::Destroy() {
    FAutomationServer.reset();
    TVeltaApplication::Destroy();
}

void TVeltaCulvertApplication::RevokeActiveObjects() {
    FAutomationServer.reset();
    TVeltaApplication::RevokeActiveObjects();
}
