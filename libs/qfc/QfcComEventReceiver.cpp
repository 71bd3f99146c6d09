/*
 * Connects a sink to one connection point of its source and filters the calls that come back down
 * to one event number. FCookie holds the state: zero means not connected, anything else is what
 * Unadvise needs. Source and event interface together locate the point, both for connecting and
 * for disconnecting, so they may change only while the receiver is not connected.
 */
#include "qfc/QfcComEventReceiver.h"

#include "qfc/QfcConsts.h"
#include "qfc/QfcErrorHandler.h"

#include <exception>

TComEventReceiver::TComEventReceiver() : TQfcObject(false) {}

TComEventReceiver::~TComEventReceiver() {
    try {
        Disconnect();
    } catch (const std::exception&) {
        // The source lost its point: there is nothing left to disconnect from.
    }
    OnEvent = nullptr;
}

void TComEventReceiver::SetSource(IConnectionPointContainer* container) {
    // The old source must still be in place here, because Disconnect finds the point through
    // FSource and FEventIid.
    Disconnect();
    FSource = container;
}

void TComEventReceiver::SetEventIid(const QUuid& iid) {
    Disconnect();
    FEventIid = iid;
}

IConnectionPoint* TComEventReceiver::FindPoint() const {
    // The point is looked up on each call and not stored, so no pointer to it can outlive it here.
    IConnectionPoint* point = FSource ? FSource->FindConnectionPoint(FEventIid) : nullptr;
    if (point == nullptr)
        throw Exception(qfcmsg::SNoConnectionPoint());
    return point;
}

void TComEventReceiver::Connect() {
    if (FCookie != 0)
        return;
    IConnectionPoint* point = FindPoint();
    uint32_t cookie = 0;
    try {
        cookie = point->Advise(static_cast<IDispatch*>(this));
    } catch (const std::exception&) {
        // The point's refusal tells no more than a zero cookie does.
        cookie = 0;
    }
    FCookie = cookie;
    if (FCookie == 0)
        throw Exception(qfcmsg::SCannotConnectToSource());
}

void TComEventReceiver::Disconnect() {
    if (FCookie == 0)
        return;
    IConnectionPoint* point = FindPoint();
    point->Unadvise(FCookie);
    // Cleared only after Unadvise has returned; an exception before this leaves the receiver
    // counted as connected.
    FCookie = 0;
}

int32_t TComEventReceiver::Invoke(int32_t dispId, const QUuid&, int32_t localeId, uint16_t flags,
                                  const QVariantList& params, QVariant* varResult) {
    if (dispId != FDispId || !OnEvent)
        return hresult::S_OK;
    // A copy, so that the handler may replace or clear itself.
    const TEventHandler handler = OnEvent;
    try {
        handler(this, localeId, flags, params, varResult);
    } catch (const Exception& e) {
        // Exception is caught ahead of std::exception so that its own message is passed on without
        // conversion from UTF-8.
        CallQfcErrorHandler(e.Message());
    } catch (const std::exception& e) {
        CallQfcErrorHandler(QString::fromUtf8(e.what()));
    }
    return hresult::S_OK;
}

IDispatch* TComEventReceiver::QueryEventInterface(const QUuid& iid) {
    // While no event interface is set, even a request for the null identifier gets null.
    return (!FEventIid.isNull() && iid == FEventIid) ? static_cast<IDispatch*>(this) : nullptr;
}
