/*
 * Keeps the state that a fuzzing process needs only once: the message handler, the temporary
 * folder and the fonts are each set up by a function-local static on first use and then serve
 * every later input. Input bytes reach file readers through a file in that folder. An outcome a
 * reader may have goes through Refused, which returns, and a broken invariant goes through Fail,
 * which aborts so that the run stops at that input.
 */
#include "FuzzSupport.h"

#include "orvicad/symbology/FontManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzzsupport {

namespace {

void DropMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Fatal messages are not dropped: the text is printed and the process aborts, so a qFatal
    // counts as a crash of the input.
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "qFatal: %s\n", qPrintable(message));
        std::abort();
    }
}

} // namespace

void Init() {
    static const bool done = [] {
        qInstallMessageHandler(DropMessage);
        return true;
    }();
    (void)done;
}

QString TempFolder() {
    static std::unique_ptr<QTemporaryDir> dir = [] {
        // In memory where the system has such a folder: the writers sync their files to disk, which would
        // cost more than the input's own work.
        const QString memory = QStringLiteral("/dev/shm");
        const QFileInfo shm(memory);
        auto d = shm.isDir() && shm.isWritable()
                     ? std::make_unique<QTemporaryDir>(memory + QStringLiteral("/velta-fuzz-XXXXXX"))
                     : std::make_unique<QTemporaryDir>();
        if (!d->isValid())
            Fail("no temporary folder");
        return d;
    }();
    // The static owner removes the folder at a normal exit; an abort runs no destructors and
    // leaves it behind.
    return dir->path();
}

void ClearTempFolder() {
    QDir dir(TempFolder());
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
}

QString WriteTempFile(const QString& name, const QByteArray& bytes) {
    const QString path = TempFolder() + QLatin1Char('/') + name;
    QFile file(path);
    // A short write counts as a failure too, since a reader would otherwise be tested on a
    // truncated input.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        Fail("cannot write the temporary input file");
    return path;
}

void LoadFonts() {
    static const bool done = [] {
        ResetFontManager(QStringLiteral(VELTA_FONTS_DIR));
        return true;
    }();
    (void)done;
}

void Refused(const std::exception& error) {
    static const bool verbose = qEnvironmentVariableIsSet("VELTA_FUZZ_VERBOSE");
    if (verbose)
        std::fprintf(stderr, "refused: %s\n", error.what());
}

void Fail(const char* what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

} // namespace fuzzsupport
