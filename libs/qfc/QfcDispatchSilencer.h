// Event sinks reached by event number. An event interface of a plug-in or client object may be a
// dispatch interface: its sinks implement IDispatch and the raiser calls Invoke with the event's number
// (DISPID) instead of a typed member. The connection point of such an event interface is a
// TConnectionPoint<IDispatch> with the event interface's identifier.
//
// The silencer's rule: whatever a sink's Invoke returns never becomes an error of the raiser. Raising
// goes through a TDispatchSilencer made for the one call, which forwards to the sink and answers S_OK;
// an exception thrown by the sink is passed to the raiser's error hook and the next sink still hears
// the event (RaiseDispatchEvent).
#pragma once

#include "qfc/QfcConnectionPoints.h"

#include <QUuid>
#include <QVariant>
#include <QVariantList>
#include <cstdint>

// The flag of a method call.
inline constexpr uint16_t DISPATCH_METHOD = 1;

// A sink called by event number. Invoke returns a status (S_OK or a failure code).
class IDispatch : public virtual IInterface {
public:
    // DispId: the event's number; Iid: reserved (the null GUID); Params: the event's arguments
    // (the system's own events carry none); VarResult: where a result goes, or null.
    virtual int32_t Invoke(int32_t dispId, const QUuid& iid, int32_t localeId, uint16_t flags,
                           const QVariantList& params, QVariant* varResult) = 0;
    // The sink's interface for the event interface Iid, or null when it does not answer it.
    virtual IDispatch* QueryEventInterface(const QUuid& iid) = 0;
};

// Stands for one sink during one raising: the sink's status is discarded.
class TDispatchSilencer final : public IDispatch {
public:
    // Keeps the sink's answer for EventIid; a sink that does not answer it raises EOleError
    // E_NOINTERFACE ("Interface not supported").
    TDispatchSilencer(IDispatch* target, const QUuid& eventIid);

    // Forwards the call; S_OK whatever the sink returned.
    int32_t Invoke(int32_t dispId, const QUuid& iid, int32_t localeId, uint16_t flags,
                   const QVariantList& params, QVariant* varResult) override;
    // EventIid gives the silencer itself (a caller asking for the event interface gets the wrapper);
    // anything else is the sink's answer.
    IDispatch* QueryEventInterface(const QUuid& iid) override;

    // Lives on the stack for one call: the counts are not used.
    int32_t _AddRef() override { return 1; }
    int32_t _Release() override { return 1; }

private:
    IDispatch* FSink;
    const QUuid FEventIid;
};

// Raises the event DispId (no arguments, no result) to every sink of Point in slot order: each sink is
// wrapped in a silencer and called; an exception of a sink goes to Report and the next sink is called.
// A sink that cannot be wrapped raises out of the loop (the wrapper is made outside the guard).
void RaiseDispatchEvent(const TConnectionPoint<IDispatch>& point, int32_t dispId,
                        const TErrorHandlerProc& report);
