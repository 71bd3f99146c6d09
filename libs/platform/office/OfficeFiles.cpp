#include "platform/office/OfficeFiles.h"

#include "platform/office/OfficeErrors.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace office {

namespace {

ReportOpener& Opener() {
    static ReportOpener opener;
    return opener;
}

// A base name that stays a plain file name inside the folder.
QString SafeBaseName(const QString& baseName) {
    QString name = baseName.trimmed();
    for (QChar& c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("Report");
    return name;
}

// Gives From the name To unless To exists. Returns 0 or the errno of the failure (EEXIST when taken).
int RenameNoReplace(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP)
        return error;
    // A file system without the no-replace rename: a hard link is refused just as atomically.
    if (::link(source.constData(), target.constData()) != 0)
        return errno;
    ::unlink(source.constData());
    return 0;
}

// The process's file-creation mask, read without changing it (another thread may be creating files).
mode_t CurrentUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (!line.startsWith("Umask:"))
                continue;
            bool ok = false;
            const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok)
                return static_cast<mode_t>(mask & 0777);
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// A temporary file is made readable by its owner only; a finished report gets the mode any new file of
// the user gets, so that colleagues can open it as they open the user's projects and drawings.
int GiveNewFileMode(const QString& path) {
    const mode_t mode = static_cast<mode_t>(0666) & ~CurrentUmask();
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0 ? 0 : errno;
}

QString CandidateName(const QString& folder, const QString& base, const QString& extension, int number) {
    const QString name =
        number == 1 ? base + extension : QStringLiteral("%1 (%2)%3").arg(base).arg(number).arg(extension);
    return QDir(folder).filePath(name);
}

} // namespace

QString PrepareReportFolder(const QString& folder) {
    const QString absolute = QDir(folder).absolutePath();
    if (folder.isEmpty() || !QDir().mkpath(absolute) || !QFileInfo(absolute).isDir())
        throw EOfficeError(messages::CannotCreateFolder(folder), hresult::STG_E_WRITEFAULT);
    return absolute;
}

QString MoveToUniqueName(const QString& tempPath, const QString& folder, const QString& baseName,
                         const QString& extension) {
    const QString base = SafeBaseName(baseName);
    if (const int error = GiveNewFileMode(tempPath); error != 0) {
        QFile::remove(tempPath);
        throw EOfficeError(messages::CannotWrite(CandidateName(folder, base, extension, 1),
                                                 QString::fromLocal8Bit(std::strerror(error))),
                           hresult::STG_E_WRITEFAULT);
    }
    constexpr int maxNumber = 100000;
    for (int number = 1; number <= maxNumber; ++number) {
        const QString candidate = CandidateName(folder, base, extension, number);
        const int error = RenameNoReplace(tempPath, candidate);
        if (error == 0)
            return candidate;
        if (error != EEXIST) {
            QFile::remove(tempPath);
            throw EOfficeError(messages::CannotWrite(candidate, QString::fromLocal8Bit(std::strerror(error))),
                               hresult::STG_E_WRITEFAULT);
        }
    }
    QFile::remove(tempPath);
    throw EOfficeError(messages::CannotWrite(CandidateName(folder, base, extension, 1),
                                             QStringLiteral("every numbered name is taken")),
                       hresult::STG_E_WRITEFAULT);
}

QString SaveUnique(const QByteArray& bytes, const QString& folder, const QString& baseName,
                   const QString& extension) {
    const QString absolute = PrepareReportFolder(folder);
    QTemporaryFile file(QDir(absolute).filePath(QStringLiteral(".report-XXXXXX.tmp")));
    if (!file.open())
        throw EOfficeError(messages::CannotWrite(QDir(absolute).filePath(SafeBaseName(baseName) + extension),
                                                 file.errorString()),
                           hresult::STG_E_WRITEFAULT);
    if (file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0) {
        const QString reason = file.errorString();
        throw EOfficeError(messages::CannotWrite(file.fileName(), reason), hresult::STG_E_WRITEFAULT);
    }
    file.close();
    // From here the file is complete; the unique rename owns it (and removes it on failure).
    file.setAutoRemove(false);
    return MoveToUniqueName(file.fileName(), absolute, baseName, extension);
}

bool OpenReport(const QString& path) {
    if (qEnvironmentVariable("VELTA_NO_OPEN") == QLatin1String("1"))
        return false;
    const bool opened = Opener() ? Opener()(path) : QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    if (!opened)
        throw EOfficeError(messages::CannotOpen(path), hresult::E_FAIL);
    return true;
}

void SetReportOpener(ReportOpener opener) {
    Opener() = std::move(opener);
}

} // namespace office
