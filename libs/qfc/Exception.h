// The run-time's exception classes. Every error of the system is an exception carrying a QString
// message; what() gives it as UTF-8.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(const QString& message) : FMessage(message), FUtf8(message.toUtf8()) {}

    const QString& Message() const noexcept { return FMessage; }
    void SetMessage(const QString& message) {
        FMessage = message;
        FUtf8 = message.toUtf8();
    }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// The silent abort: unwinds an operation that has already told the user why it stopped.
class EAbort : public Exception {
public:
    explicit EAbort(const QString& message = QStringLiteral("Operation aborted")) : Exception(message) {}
};

// Text that is not a number, a date or whatever the conversion expected.
class EConvertError : public Exception {
    using Exception::Exception;
};

class EStreamError : public Exception {
    using Exception::Exception;
};

// A read that got fewer bytes than it asked for: "Stream read error".
class EReadError : public EStreamError {
public:
    EReadError() : EStreamError(QStringLiteral("Stream read error")) {}
    using EStreamError::EStreamError;
};

// A write that put fewer bytes than it was given: "Stream write error".
class EWriteError : public EStreamError {
public:
    EWriteError() : EStreamError(QStringLiteral("Stream write error")) {}
    using EStreamError::EStreamError;
};

// A file that cannot be opened or created.
class EFOpenError : public EStreamError {
    using EStreamError::EStreamError;
};

// An error that carries a COM-style status code (HRESULT) across an automation boundary.
class EOleError : public Exception {
public:
    EOleError(const QString& message, int32_t errorCode) : Exception(message), FErrorCode(errorCode) {}
    int32_t ErrorCode() const noexcept { return FErrorCode; }

private:
    int32_t FErrorCode;
};

// A broken invariant that the program checks at run time (the run-time's assertion failure).
class EAssertionFailed : public Exception {
    using Exception::Exception;
};

// An index outside a list.
class EListError : public Exception {
    using Exception::Exception;
};

// Status codes that travel in EOleError.
namespace hresult {
constexpr int32_t S_OK = 0;
constexpr int32_t S_FALSE = 1;
constexpr int32_t E_UNEXPECTED = static_cast<int32_t>(0x8000FFFFu);
constexpr int32_t E_NOTIMPL = static_cast<int32_t>(0x80004001u);
constexpr int32_t E_NOINTERFACE = static_cast<int32_t>(0x80004002u);
constexpr int32_t E_POINTER = static_cast<int32_t>(0x80004003u);
constexpr int32_t E_FAIL = static_cast<int32_t>(0x80004005u);
constexpr int32_t E_INVALIDARG = static_cast<int32_t>(0x80070057u);
constexpr int32_t DISP_E_BADINDEX = static_cast<int32_t>(0x8002000Bu);
constexpr int32_t STG_E_INVALIDFUNCTION = static_cast<int32_t>(0x80030001u);
constexpr int32_t STG_E_READFAULT = static_cast<int32_t>(0x8003001Eu);
constexpr int32_t STG_E_WRITEFAULT = static_cast<int32_t>(0x8003001Du);
} // namespace hresult
