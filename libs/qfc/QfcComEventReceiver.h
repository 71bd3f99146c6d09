// A sink that connects itself to one event interface of a source object and passes one event (by its
// number) to one handler. The command registry keeps one per client command to hear its Changed event.
//
// A receiver is made unconnected, given its source, event interface, event number, handler and tag,
// then connected; it stays connected until it is destroyed or its source or event interface changes.
#pragma once

#include "qfc/QfcDispatchSilencer.h"
#include "qfc/QfcObject.h"

#include <QUuid>
#include <QVariant>
#include <cstdint>
#include <functional>

class TComEventReceiver : public TQfcObject, public virtual IDispatch {
public:
    using TEventHandler = std::function<void(TComEventReceiver* Sender, int32_t LocaleId, uint16_t Flags,
                                             const QVariantList& Params, QVariant* VarResult)>;

    // Not connected, event number 0, the null event interface, no handler, no tag, no source.
    TComEventReceiver();
    // Disconnects (a source without the point is no error here) and clears the handler.
    ~TComEventReceiver() override;

    // Disconnects, then keeps Container as the source.
    void SetSource(IConnectionPointContainer* container);
    // Disconnects, then keeps Iid as the event interface.
    void SetEventIid(const QUuid& iid);
    // The one event number that reaches the handler (changing it does not disconnect).
    void SetDispId(int32_t id) { FDispId = id; }

    IConnectionPointContainer* Source() const { return FSource.get(); }
    QUuid EventIid() const { return FEventIid; }
    int32_t DispId() const { return FDispId; }
    uint32_t Cookie() const { return FCookie; }
    bool Connected() const { return FCookie != 0; }

    // Nothing when connected. Otherwise finds the source's point for the event interface (none: the
    // error "Не удается найти точку подключения для указанного IID события") and connects to it
    // (refused or cookie 0: "Не удаётся подключиться к источнику событий").
    void Connect();
    // Nothing when not connected. Otherwise finds the point again (none: the same error as Connect) and
    // disconnects from it.
    void Disconnect();

    // The event DispId reaches OnEvent when it is this receiver's number and a handler is set; every
    // other call is ignored. Always S_OK. A handler that fails is contained: its message goes to the
    // foundation-level error hook and the source never sees it.
    int32_t Invoke(int32_t dispId, const QUuid& iid, int32_t localeId, uint16_t flags,
                   const QVariantList& params, QVariant* varResult) override;
    // The event interface gives the receiver itself; any other interface, null.
    IDispatch* QueryEventInterface(const QUuid& iid) override;

    TEventHandler OnEvent;
    // The owner's own value (the command registry keeps the command's action here).
    void* Tag = nullptr;

private:
    IConnectionPoint* FindPoint() const;

    uint32_t FCookie = 0;
    TIntfPtr<IConnectionPointContainer> FSource;
    int32_t FDispId = 0;
    QUuid FEventIid;
};
