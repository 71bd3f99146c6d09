// The commands that automation clients and plug-ins add to the application: each is an IQapAction,
// registered in the application's command registry (IQapActions), which makes an action of the user
// interface for it so that it can sit on toolbars and menus. A command tells of its changes through
// its connection point for IQapActionEvents, a dispatch interface whose Changed event is number 201.
//
// The registry that makes actions is the user interface's (qap/ui/QapActions.h). An application without
// a user interface keeps the empty registry below, which cannot register commands.
#pragma once

#include "qfc/QfcObject.h"

#include <QString>
#include <QUuid>
#include <QVariant>
#include <cstdint>

class IQapApplication;

// The events of a command (a dispatch interface: sinks are IDispatch, see qfc/QfcDispatchSilencer.h).
inline constexpr QUuid IID_IQapActionEvents{0x49A050C8, 0x8E86, 0x42A1, 0xA3, 0x51, 0x07,
                                            0xF8,       0x05,   0xAF,   0xA0, 0x2B};
// Changed: the command's caption, state or hint changed.
inline constexpr int32_t DISPID_QAP_ACTION_CHANGED = 201;

// A command implemented by a client. A registered command must also be an IObject (its identity) and
// may be an IConnectionPointContainer (its events).
class IQapAction : public virtual IInterface {
public:
    virtual QString Name() const = 0;
    virtual QString Caption() const = 0;
    virtual bool Enabled() const = 0;
    virtual bool Checked() const = 0;
    virtual QString Hint() const = 0;
    // The command's image: a byte array holding a PNG (or SVG) image; anything else for none.
    virtual QVariant Image() const = 0;
    // Not used by the registry.
    virtual int32_t Shortcut() const = 0;
    virtual bool Visible() const = 0;
    virtual bool AutoCheck() const = 0;
    virtual void Execute() = 0;
};

// The application's command registry as clients see it.
class IQapActions : public virtual IObject {
public:
    virtual IQapApplication* Application() const = 0;
    // The application object.
    virtual IQapApplication* Parent() const = 0;
    virtual int32_t Count() const = 0;
    // The command at Index; an index outside 0..Count-1 is the list's index error.
    virtual TIntfPtr<IQapAction> Item(int32_t index) const = 0;
    // Registers Action (once: a registered command gives its index again) and returns its index.
    virtual int32_t Add(IQapAction* action) = 0;
    virtual int32_t IndexOf(IQapAction* action) const = 0;
    // Case-sensitive; -1 when none.
    virtual int32_t IndexOfName(const QString& name) const = 0;
    virtual void RemoveAt(int32_t index) = 0;
    // An unknown name is the error "Аргумент указан некорректно".
    virtual TIntfPtr<IQapAction> GetItemByName(const QString& name) const = 0;
};

// The registry of an application without a user interface: always empty; Add is not implemented.
// The user interface's registry derives from it. The application owns it (not reference-counted).
class TQapCustomActions : public TQfcObject, public virtual IQapActions {
public:
    explicit TQapCustomActions(IQapApplication* application);

    IQapApplication* Application() const override { return FApplication; }
    IQapApplication* Parent() const override { return FApplication; }
    int32_t Count() const override { return 0; }
    TIntfPtr<IQapAction> Item(int32_t index) const override;
    int32_t Add(IQapAction* action) override;
    int32_t IndexOf(IQapAction*) const override { return -1; }
    int32_t IndexOfName(const QString&) const override { return -1; }
    void RemoveAt(int32_t index) override;
    TIntfPtr<IQapAction> GetItemByName(const QString& name) const override;

    // Releases every registered command (the application's stop step).
    virtual void Clear() {}

private:
    IQapApplication* FApplication;
};
