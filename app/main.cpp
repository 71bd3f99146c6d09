// Program entry point. Until the main window exists the program only reports its product and version.
#include "VeltaVersion.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    std::printf("%s %s\n", VELTA_PRODUCT_NAME, VELTA_VERSION_TEXT);
    if (!args.contains(QStringLiteral("--version")))
        std::printf("The main window is not built yet; only --version is available.\n");
    return 0;
}
