// The CAD library's two exception classes and their raise helpers.
#pragma once

#include "qfc/Exception.h"

#include <QString>

// The CAD library's ordinary refusals: CadCheck, the matrix inverse, the stream readers of surfaces and
// symbology.
class ECadError : public Exception {
public:
    using Exception::Exception;
};

// Raised only through RaiseOrvicadError and RaiseOrvicadInternalError.
class EOrvicadError : public Exception {
public:
    using Exception::Exception;
};

[[noreturn]] void RaiseOrvicadError(const QString& message);
// Raises EOrvicadError with the message wrapped in the system's internal-error text.
[[noreturn]] void RaiseOrvicadInternalError(const QString& message);

// Returns when Condition holds; otherwise raises ECadError with the message.
inline void CadCheck(bool condition, const QString& message) {
    if (!condition)
        throw ECadError(message);
}
