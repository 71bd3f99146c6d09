// The culvert program's own automation interface of its application object: what another program of
// the family asks the running program for, on top of the family application's members.
#pragma once

#include "culverts/model/CulvertsIntf.h"
#include "qvtap/QvtapTypelibIntf.h"

#include <QString>
#include <QUuid>

class IVeltaCulvertApplication : public virtual IVeltaApplication {
public:
    // Whether the main window is shown. Setting the present value changes nothing; true shows the main
    // window (and gives the program its task-bar entry), false hides it.
    virtual bool GetVisible() const = 0;
    virtual void SetVisible(bool value) = 0;
    // Sets the main window's file name (and caption) from ProjectFileName, shows the main window, finds
    // the variant in the active project (its culvert first: "Объект для проектирования не найден", then
    // the variant: "Конструкция не найдена") and queues the request to edit it in the wizard; returns
    // before the wizard opens.
    virtual void ExecuteCulvertVariantPropsWizardAsync(ICulvertVariant* culvertVariant,
                                                       const QString& projectFileName) = 0;
    // The same for the variant known by its culvert's and its own identity (what Equals compares): the
    // form a client outside the process has.
    virtual void ExecuteCulvertVariantPropsWizardAsync(const QUuid& culvertId, const QUuid& variantId,
                                                       const QString& projectFileName) = 0;
    // Closes the main window as the user would; the program ends when its event loop does.
    virtual void Quit() = 0;
    // Saves the active project under FileName (the project's own SaveAs); the main window's file name and
    // caption stay. True.
    virtual bool SaveAs(const QString& fileName) = 0;
};
inline constexpr QUuid IID_IVeltaCulvertApplication{0xF9E38642, 0x04CF, 0x413A, 0x80, 0x8E, 0x4D,
                                                    0x58,       0x5C,   0x61,   0xEC, 0x59};
