// LibreOffice, a reader we did not write, converts the reports to PDF (scripts/install-deps installs its
// Writer and Calc without their desktop parts).
#include "OfficeTestSupport.h"

#include <QTemporaryDir>

using namespace office;
using namespace officetest;

TEST(LibreOffice, ConvertsBothReportsToPdf) {
    const QString program = LibreOffice();
    // A missing program fails the test instead of skipping it, so a machine without it cannot pass
    // unnoticed.
    ASSERT_FALSE(program.isEmpty()) << "LibreOffice is missing (scripts/install-deps installs it)";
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
    // One start converts both.
    QProcess process;
    process.setWorkingDirectory(folder.path());
    // The profile lies in the temporary folder, which keeps this run apart from the user's own
    // LibreOffice settings and from an instance already using them.
    process.start(program, {QStringLiteral("-env:UserInstallation=file://") + folder.filePath("profile"),
                            QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                            QStringLiteral("--outdir"), folder.path(), docx, xlsx});
    // The limit is in milliseconds, so 180000 allows three minutes; running out of time returns
    // false.
    ASSERT_TRUE(process.waitForFinished(180000));
    for (const QString& file : {docx, xlsx}) {
        // The PDF takes the base name of its source, so report.docx gives report.pdf. The two
        // reports need different names, as both PDFs go into one folder.
        const QString pdf =
            QFileInfo(file).path() + QLatin1Char('/') + QFileInfo(file).completeBaseName() + ".pdf";
        // QFileInfo gives size 0 for a file that does not exist, so this catches a missing PDF as
        // well as an empty one.
        EXPECT_GT(QFileInfo(pdf).size(), 0) << file.toStdString() << process.readAllStandardError().toStdString();
    }
}
