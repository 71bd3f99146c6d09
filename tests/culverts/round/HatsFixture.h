// The round pipes' tests of what the installation's "Hats" folder holds: the source tree's files and a
// family application whose "Hats" folder is the source tree's data/Hats.
#pragma once

#include "qvtap/VeltaTestSupport.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace roundtest {

// The source tree's file at Path.
inline QString SourceFile(const QString& path) {
    return QDir(qEnvironmentVariable("VELTA_SOURCE_DIR")).filePath(path);
}

// The bytes of the file at Path; the test fails when it cannot be read.
inline QByteArray Bytes(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// A family application whose "Hats" folder is the source tree's data/Hats.
class THatsEnvironment : public VeltaEnvironment {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        Create(SourceFile(QStringLiteral("data/bin/velta-culvert")));
    }
};

} // namespace roundtest
