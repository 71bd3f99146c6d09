/*
 * Delivers a numbered event to the sinks of a connection point, with one wrapper per sink.
 * RaiseDispatchEvent asks the wrapper for the event interface, gets the wrapper itself back, and
 * calls its Invoke, which forwards to the pointer resolved in the constructor. The wrapper drops
 * status codes only; exceptions pass through it and are caught in the loop.
 */
#include "qfc/QfcDispatchSilencer.h"

#include "qfc/QfcConsts.h"

TDispatchSilencer::TDispatchSilencer(IDispatch* target, const QUuid& eventIid)
    : FSink(nullptr), FEventIid(eventIid) {
    if (target == nullptr)
        RaiseNullObject();
    FSink = target->QueryEventInterface(eventIid);
    if (FSink == nullptr)
        throw EOleError(qfcmsg::SIntfNotSupported(), hresult::E_NOINTERFACE);
}

int32_t TDispatchSilencer::Invoke(int32_t dispId, const QUuid& iid, int32_t localeId, uint16_t flags,
                                  const QVariantList& params, QVariant* varResult) {
    FSink->Invoke(dispId, iid, localeId, flags, params, varResult);
    return hresult::S_OK;
}

IDispatch* TDispatchSilencer::QueryEventInterface(const QUuid& iid) {
    if (iid == FEventIid)
        return this;
    return FSink->QueryEventInterface(iid);
}

void RaiseDispatchEvent(const TConnectionPoint<IDispatch>& point, int32_t dispId,
                        const TErrorHandlerProc& report) {
    // Read once, so slots that a sink adds during the raising are not visited.
    const int32_t count = point.SlotCount();
    const QUuid eventIid = point.GetConnectionInterface();
    for (int32_t i = 0; i < count; ++i) {
        // This counted reference holds the sink until its turn ends, even if it disconnects itself
        // meanwhile.
        const TIntfPtr<IDispatch> sink = point.Sink(i);
        if (!sink)
            continue;
        TDispatchSilencer silencer(sink.get(), eventIid);
        try {
            if (IDispatch* events = silencer.QueryEventInterface(eventIid))
                events->Invoke(dispId, QUuid(), 0, DISPATCH_METHOD, {}, nullptr);
        } catch (const Exception& e) {
            qfc::CallErrorHandler(report, e.Message());
        } catch (const std::exception& e) {
            qfc::CallErrorHandler(report, QString::fromUtf8(e.what()));
        }
    }
}
