// What the installation's and the user's folders of a family program share: the application that owns
// them, the automation's Application and Parent, and the folders they keep by name, each with a built-in
// folder and an override stored in their settings.
#pragma once

#include "qvtap/QvtapTypelibIntf.h"

class TVeltaApplication;

template <class TIntf> class TVeltaEnvironment : public TQfcObject, public virtual TIntf {
public:
    // Owned by Application (not reference-counted).
    explicit TVeltaEnvironment(TVeltaApplication* application);

    TVeltaApplication* ApplicationObject() const { return FApplication; }

    TIntfPtr<IQapApplication> Application() const override;
    TIntfPtr<IObject> Parent() const override;

    // The built-in folder of a name the environment keeps: its root + the name; another name fails
    // with "Неизвестная папка системного окружения".
    virtual QString GetDefaultDir(const QString& name) const;
    // Stores Dir as the override of a name the environment keeps in its settings; another name fails
    // with "Изменение указанной папки системного окружения не допускается" and stores nothing.
    virtual void SetEnvironmentDir(const QString& name, const QString& dir);

protected:
    // Whether Name is one of the folders the environment keeps.
    virtual bool Keeps(const QString& name) const = 0;
    // Where the built-in folders lie, with a trailing "/".
    virtual QString DefaultRoot() const = 0;
    // The settings holding the overrides.
    virtual TIntfPtr<IQapSettings> Settings() const = 0;

    TVeltaApplication* FApplication;
};
