// The application's windows as automation clients see them. The collection is created and owned by
// the application object; its members (the main window and its child windows) come with the windows
// themselves: for now the collection only knows its application.
#pragma once

#include "qfc/QfcObject.h"

class IQapApplication;

// One application window.
class IQapWindow : public virtual IObject {};

class IQapWindows : public virtual IObject {};

class TQapWindows : public TQfcObject, public virtual IQapWindows {
public:
    // Owned by the application (not reference-counted); the application is required.
    explicit TQapWindows(IQapApplication* application);

    IQapApplication* Application() const { return FApplication; }

private:
    IQapApplication* FApplication;
};
