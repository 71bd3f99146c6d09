// When LibreOffice happens to be installed, it converts the reports to PDF (it is not installed for the
// tests: this is a check a developer's machine may run).
#include "OfficeTestSupport.h"

#include <QTemporaryDir>

using namespace office;
using namespace officetest;

TEST(LibreOffice, ConvertsBothReportsToPdf) {
    const QString program = LibreOffice();
    if (program.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QTemporaryDir folder;
    WordDocument document;
    SetupReportDocument(document);
    WriteReportTable(document, QStringLiteral("Основные показатели"), 20);
    const QString docx = document.SaveUnique(folder.path(), QStringLiteral("report"));
    ExcelApplication application(folder.path());
    ExcelWorkbook& workbook = application.Workbooks().Add();
    SetupReportSheet(workbook.Sheets(1));
    WriteReportBlock(workbook.Sheets(1), QStringLiteral("Основные показатели"), 1, 20);
    const QString xlsx = workbook.SaveUnique(folder.path(), QStringLiteral("book"));
    for (const QString& file : {docx, xlsx}) {
        QProcess process;
        process.setWorkingDirectory(folder.path());
        process.start(program, {QStringLiteral("-env:UserInstallation=file://") + folder.filePath("profile"),
                                QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                QStringLiteral("pdf"), QStringLiteral("--outdir"), folder.path(), file});
        ASSERT_TRUE(process.waitForFinished(180000)) << file.toStdString();
        const QString pdf =
            QFileInfo(file).path() + QLatin1Char('/') + QFileInfo(file).completeBaseName() + ".pdf";
        EXPECT_GT(QFileInfo(pdf).size(), 0) << process.readAllStandardError().toStdString();
    }
}
