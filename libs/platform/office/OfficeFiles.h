// Saving a finished report under a unique name and opening it with the desktop's default program.
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <functional>

namespace office {

// Writes Bytes to a new file "<BaseName><Extension>" in Folder, or "<BaseName> (2)<Extension>" and so on
// when that name is taken; an existing file is never replaced. The folder is made when missing. The
// bytes go to a temporary file in the folder first and take their name only when complete, so a failed
// write leaves nothing behind. Returns the path; raises EOfficeError on failure.
QString SaveUnique(const QByteArray& bytes, const QString& folder, const QString& baseName,
                   const QString& extension);

// Makes Folder when missing and returns its absolute path; raises EOfficeError when it cannot.
QString PrepareReportFolder(const QString& folder);

// Gives the complete temporary file at TempPath a new unique name in Folder (as SaveUnique) without
// copying it. Removes TempPath on failure and raises EOfficeError.
QString MoveToUniqueName(const QString& tempPath, const QString& folder, const QString& baseName,
                         const QString& extension);

// Opens a saved report with the desktop's default program, unless VELTA_NO_OPEN is "1" (then returns
// false). Raises EOfficeError, naming the saved file, when the desktop cannot open it.
bool OpenReport(const QString& path);

// The callable that opens a file (QDesktopServices::openUrl by default); tests install a recorder.
// An empty function restores the default.
using ReportOpener = std::function<bool(const QString& path)>;
void SetReportOpener(ReportOpener opener);

// Saves each report of Reports (workbooks or documents, held by pointer) not saved yet under a unique
// name in Folder and opens it. A report that fails keeps none of the others from their turn; the first
// failure is raised at the end.
template <class TReports>
void SaveAndOpenUnsaved(const TReports& reports, const QString& folder, const QString& baseName) {
    std::exception_ptr failure;
    for (const auto& report : reports) {
        if (!report->SavedPath().isEmpty())
            continue;
        try {
            OpenReport(report->SaveUnique(folder, baseName));
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace office
