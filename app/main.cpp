// Program entry point: "--version" prints the product and version; otherwise the culvert program starts
// (CulvertProgram.h).
#include "CulvertProgram.h"
#include "VeltaVersion.h"
#include "culverts/families/CulvertFamilies.h"
#include "culverts/families/ui/CulvertFamilyDialogs.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", VELTA_PRODUCT_NAME, VELTA_VERSION_TEXT);
            return 0;
        }
    QApplication app(argc, argv);
    // The construction families the program is linked with, as the installation's library names them,
    // and their dialogs.
    RegisterCulvertFamilies();
    InstallCulvertFamilyDialogs();
    return RunCulvertProgram(QApplication::arguments());
}
