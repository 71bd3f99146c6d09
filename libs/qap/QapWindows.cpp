/*
 * Ties the window collection to its application and refuses null.
 */
#include "qap/QapWindows.h"

#include "qfc/QfcConsts.h"

TQapWindows::TQapWindows(IQapApplication* application) : TQfcObject(false), FApplication(application) {
    if (FApplication == nullptr)
        RaiseNullObject();
}
