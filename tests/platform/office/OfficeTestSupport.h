// Helpers of the report document tests: fixtures, the independent readers (python3 with python-docx and
// openpyxl), LibreOffice when it happens to be installed, and the report documents the tests build the
// way the report writers do.
#pragma once

#include "platform/office/Excel.h"
#include "platform/office/Word.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace officetest {

inline QString FixturePath(const QString& name) {
    return QDir(qEnvironmentVariable("VELTA_SOURCE_DIR"))
        .filePath(QStringLiteral("tests/platform/office/fixtures/") + name);
}

inline QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The Debian python3 (where python3-docx and python3-openpyxl install) or the first on the path, when it
// can import Module; empty otherwise.
inline QString PythonWith(const QString& module) {
    QStringList candidates{QStringLiteral("/usr/bin/python3")};
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (!onPath.isEmpty())
        candidates << onPath;
    for (const QString& candidate : candidates) {
        if (!QFile::exists(candidate))
            continue;
        QProcess process;
        process.start(candidate, {QStringLiteral("-c"), QStringLiteral("import ") + module});
        if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
            process.exitCode() == 0)
            return candidate;
    }
    return QString();
}

inline const QString& DocxPython() {
    static const QString python = PythonWith(QStringLiteral("docx"));
    return python;
}

inline const QString& XlsxPython() {
    static const QString python = PythonWith(QStringLiteral("openpyxl"));
    return python;
}

// The reader's summary of a file as JSON (see fixtures/*_summary.py). A reader failure fails the test.
inline QJsonObject Summary(const QString& python, const QString& script, const QString& path) {
    QProcess process;
    process.start(python, {FixturePath(script), path});
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << script.toStdString() << " could not read " << path.toStdString() << ":\n"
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

inline QJsonObject DocxSummary(const QString& path) {
    return Summary(DocxPython(), QStringLiteral("docx_summary.py"), path);
}
inline QJsonObject XlsxSummary(const QString& path) {
    return Summary(XlsxPython(), QStringLiteral("xlsx_summary.py"), path);
}

// LibreOffice's program; empty when it is missing (scripts/install-deps installs it).
inline QString LibreOffice() {
    for (const char* name : {"libreoffice", "soffice"}) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(name));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

// The header, footer and page of a report document, as the report's document setup makes them.
void SetupReportDocument(office::WordDocument& document);

// A table written the way the Word table writer writes one: title paragraph, a four-column table with
// two header rows ("Размеры, м" over the last two columns, merged), the line under the first header
// cell removed, repeated header rows, unbreakable rows, and Records data rows.
void WriteReportTable(office::WordDocument& document, const QString& caption, int records);

// The whole-sheet setup of a report workbook.
void SetupReportSheet(office::ExcelSheet& sheet);

// The same table as an Excel block from Row on (title row first); returns the row after its last data
// row. The columns get widths 8, 30, 10, 10 unless they are already wider.
int WriteReportBlock(office::ExcelSheet& sheet, const QString& caption, int row, int records);

} // namespace officetest

#define REQUIRE_PYTHON(python, package)                                                                      \
    do {                                                                                                     \
        if ((python).isEmpty())                                                                              \
            GTEST_FAIL() << "python3 with " package " is missing (scripts/install-deps installs it)";        \
    } while (false)
