// cclc: the constructions-library compiler and dumper.
//   cclc compile <source dir> <out .ccl> <hats dir> [<report templates dir>]
//   cclc dump <.ccl> <hats dir> <out dir>
#include "cclc/LibrarySource.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <cstdio>

// Exits with 0 on success, 1 when an exception is reported, and 2 for a wrong command line.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const auto usage = [] {
        std::fputs("usage: cclc compile <source dir> <out .ccl> <hats dir> [<report templates dir>]\n"
                   "       cclc dump <.ccl> <hats dir> <out dir>\n",
                   stderr);
        return 2;
    };
    // The program name is already dropped, so four means the command and three paths; past this
    // check args[0] to args[3] exist.
    if (args.size() != 4 && !(args.size() == 5 && args[0] == QLatin1String("compile")))
        return usage();
    try {
        if (args[0] == QLatin1String("compile")) {
            // value(4) yields an empty string when the templates folder is omitted, where args[4]
            // would be out of range. Compilation finishes before WriteCompiled starts, so a source
            // fault leaves the outputs untouched.
            cclc::WriteCompiled(cclc::CompileLibrary(args[1], args.value(4)), args[2], args[3]);
        } else if (args[0] == QLatin1String("dump")) {
            QFile file(args[1]);
            if (!file.open(QIODevice::ReadOnly))
                throw Exception(args[1] + QStringLiteral(": cannot be read"));
            cclc::WriteSourceFiles(cclc::DumpLibrary(file.readAll(), args[2]), args[3]);
        } else {
            // Reached with a valid argument count but an unknown command, such as "cclc pack a b
            // c".
            return usage();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cclc: %s\n", e.what());
        return 1;
    }
    return 0;
}
