/*
 * Adapts the family's application to the culvert program by overriding its steps, some of which
 * fall back on the inherited step, run it under a condition or add a callback after it.
 */
#include "VeltaCulvertApplication.h"

#include "CulvertProgram.h"
#include "CulvertWizardRunner.h"
#include "CulvertsFormCulvertView.h"
#include "VtCulvertsFormMain.h"
#include "automation/CulvertAutomation.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "qfc/SysUtils.h"

#include <QApplication>

namespace {
const QString RegistryKeyFormat = QStringLiteral("Software\\Kestronix\\Velta-Culvert\\%d.%d");
} // namespace

TVeltaCulvertApplication::TVeltaCulvertApplication() = default;

TVeltaCulvertApplication::~TVeltaCulvertApplication() = default;

QString TVeltaCulvertApplication::GetRegistryKey() {
    // Without application information there is no version to put into the key, so the family's key
    // is used; version 2.5 gives a key ending in "\2.5".
    const TIntfPtr<IQapApplicationInfo> info = ApplicationInfo();
    if (!info)
        return TVeltaApplication::GetRegistryKey();
    return Format(RegistryKeyFormat, {info->MajorVersion(), info->MinorVersion()});
}

void TVeltaCulvertApplication::PostStartMessage() {
    if (!FStartedByAutomation)
        TVeltaApplication::PostStartMessage();
}

std::unique_ptr<TVeltaProjects> TVeltaCulvertApplication::CreateProjects() {
    return std::make_unique<TCulvertProjects>();
}

void TVeltaCulvertApplication::FireActiveProjectChanged() {
    // The family's listeners run first. The callback is tested afterwards because calling an empty
    // std::function throws.
    TVeltaApplication::FireActiveProjectChanged();
    if (OnActiveProjectChanged)
        OnActiveProjectChanged(this);
}

bool TVeltaCulvertApplication::RunVariantWizard(TCulvertVariant* variant) {
    return RunCulvertWizard(TCulvertWizardMode::EditVariant, CulvertAppMainForm(), nullptr, nullptr,
                            variant) == 1;
}

TVeltaCulvertApplication* GetCulvertApplication() {
    return dynamic_cast<TVeltaCulvertApplication*>(GetApplicationObject());
}
