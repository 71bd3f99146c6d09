// The one place where the program runs the wizard of new projects, culverts and variants: the main
// window's new-project, new-culvert and new-variant flows and the application object's edit of a
// variant all come here. Tests install a hook that answers instead of the wizard.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class QWidget;
class TCulvert;
class TCulvertProject;
class TCulvertVariant;

enum class TCulvertWizardMode { NewProject, NewCulvert, NewVariant, EditVariant };

// Runs the wizard in Mode over Owner (null: no owner) on the object the mode needs (Project for a new
// project or culvert, Culvert for a new variant, Variant for an edit) and answers its modal result:
// 1 when it was confirmed.
int32_t RunCulvertWizard(TCulvertWizardMode mode, QWidget* owner, TCulvertProject* project, TCulvert* culvert,
                         TCulvertVariant* variant);

using TCulvertWizardHook =
    std::function<int32_t(TCulvertWizardMode mode, QWidget* owner, TCulvertProject* project,
                          TCulvert* culvert, TCulvertVariant* variant)>;
// Installs Hook in place of the wizard (empty: the wizard again); answers the previous hook.
TCulvertWizardHook SetCulvertWizardHook(TCulvertWizardHook hook);
