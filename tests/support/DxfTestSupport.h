// Helpers of every test that writes DXF: the orvicad DXF fixture paths, file bytes, a comma-decimal locale,
// and the independent reader (python3 with ezdxf) that audits and summarises a written file.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <clocale>
#include <gtest/gtest.h>
#include <string>

namespace dxftest {

inline QString FixturePath(const QString& name) {
    return QDir(qEnvironmentVariable("VELTA_SOURCE_DIR"))
        .filePath(QStringLiteral("tests/orvicad/fixtures/dxf/") + name);
}

inline QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Switches the C library and Qt to a comma-decimal locale for its lifetime (when Name is not "C").
class TLocaleGuard {
public:
    explicit TLocaleGuard(const char* name) : FSaved(std::setlocale(LC_ALL, nullptr)), FQtSaved(QLocale()) {
        FActive = std::setlocale(LC_ALL, name) != nullptr;
        if (FActive && std::string(name) != "C")
            QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }
    ~TLocaleGuard() {
        std::setlocale(LC_ALL, FSaved.c_str());
        QLocale::setDefault(FQtSaved);
    }
    bool Active() const { return FActive; }

private:
    std::string FSaved;
    QLocale FQtSaved;
    bool FActive = false;
};

// The Debian python3 (where python3-ezdxf installs) or the first python3 on the path, when it can
// import ezdxf; empty otherwise.
inline QString EzdxfPython() {
    static const QString python = [] {
        QStringList candidates{QStringLiteral("/usr/bin/python3")};
        const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (!onPath.isEmpty())
            candidates << onPath;
        for (const QString& candidate : candidates) {
            if (!QFile::exists(candidate))
                continue;
            QProcess process;
            process.start(candidate, {QStringLiteral("-c"), QStringLiteral("import ezdxf")});
            if (process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
                process.exitCode() == 0)
                return candidate;
        }
        return QString();
    }();
    return python;
}

// ezdxf's audit and contents of the file as JSON (see dxf_summary.py beside this header). A reader
// failure fails the test and gives an empty object.
inline QJsonObject EzdxfSummary(const QString& path) {
    QProcess process;
    process.start(EzdxfPython(), {QDir(qEnvironmentVariable("VELTA_SOURCE_DIR"))
                                      .filePath(QStringLiteral("tests/support/dxf_summary.py")),
                                  path});
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << "ezdxf could not read " << path.toStdString() << ":\n"
                      << process.readAllStandardError().toStdString();
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(process.readAllStandardOutput(), &error);
    if (error.error != QJsonParseError::NoError) {
        ADD_FAILURE() << "the summary is not JSON: " << error.errorString().toStdString();
        return {};
    }
    return document.object();
}

} // namespace dxftest

#define REQUIRE_EZDXF()                                                                                      \
    do {                                                                                                     \
        if (dxftest::EzdxfPython().isEmpty())                                                                \
            GTEST_FAIL() << "python3 with ezdxf is missing (scripts/install-deps installs python3-ezdxf)";   \
    } while (false)
