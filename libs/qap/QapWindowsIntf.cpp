/*
 * Answers for window and action lists that hold nothing and accept nothing. The methods here all
 * fail, and the kind of error tells why: E_NOTIMPL for an operation that is not offered, a list
 * index error for a position, an invalid argument for a name.
 */
#include "qap/QapWindowsIntf.h"

#include "qap/QapActionsIntf.h"
#include "qap/QapConsts.h"
#include "qfc/QfcConsts.h"
#include "qfc/SysUtils.h"

TQapCustomWindows::TQapCustomWindows(IQapApplication* application)
    : TQfcObject(false), FApplication(application) {
    if (FApplication == nullptr)
        RaiseNullObject();
}

TIntfPtr<IQapWindow> TQapCustomWindows::AddWindow(const QString&, const QVariant&) {
    throw EOleError(qapmsg::SNotImplemented(), hresult::E_NOTIMPL);
}

// No name can match in an empty list; IndexOfName answers the same question with -1 instead of an
// exception.
TIntfPtr<IQapWindow> TQapCustomWindows::GetItemByName(const QString&) const {
    throw Exception(qapmsg::SInvalidArgument());
}

void TQapCustomWindows::Arrange(int32_t) {
    throw EOleError(QString(), hresult::E_NOTIMPL);
}

// --- TQapCustomActions

TQapCustomActions::TQapCustomActions(IQapApplication* application)
    : TQfcObject(false), FApplication(application) {}

// Even index 0 fails here, whereas the window list's Item returns null.
TIntfPtr<IQapAction> TQapCustomActions::Item(int32_t index) const {
    throw EListError(Format(qfcmsg::SListIndexError(), {index}));
}

int32_t TQapCustomActions::Add(IQapAction*) {
    throw EOleError(qapmsg::SNotImplemented(), hresult::E_NOTIMPL);
}

void TQapCustomActions::RemoveAt(int32_t index) {
    throw EListError(Format(qfcmsg::SListIndexError(), {index}));
}

TIntfPtr<IQapAction> TQapCustomActions::GetItemByName(const QString&) const {
    throw Exception(qapmsg::SInvalidArgument());
}
