// Stream helpers of the symbology tests: the bytes an object writes, loading from bytes, and the check
// that every cut-short copy of a stream is refused without touching the object.
#pragma once

#include "qfc/Stream.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <exception>

namespace symtest {

template <typename T> QByteArray Saved(const T& object) {
    TMemoryStream stream;
    object.SaveToStream(stream);
    return stream.Data();
}

template <typename T> void Load(T& object, const QByteArray& bytes) {
    TMemoryStream stream(bytes);
    object.LoadFromStream(stream);
}

// Every proper prefix of Bytes fails to load into Target, and Target keeps its stream form.
template <typename T> void ExpectPrefixesRefused(T& target, const QByteArray& bytes) {
    const QByteArray before = Saved(target);
    for (int n = 0; n < bytes.size(); ++n) {
        bool failed = false;
        try {
            Load(target, bytes.left(n));
        } catch (const std::exception&) {
            failed = true;
        }
        ASSERT_TRUE(failed) << "prefix of " << n << " bytes loaded";
        ASSERT_EQ(Saved(target), before) << "prefix of " << n << " bytes changed the object";
    }
}

} // namespace symtest
