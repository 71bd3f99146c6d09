/*
 * Turns a list index into an icon through two constant tables whose rows name either a theme icon
 * or a resource of the program. The lookups check the index, then Image picks the source and runs
 * the one-time set-up that source needs, so nothing is prepared before the first request.
 */
#include "CulvertFormImages.h"

#include <QStringList>

// The resources of a static library are registered by hand (outside any namespace).
static void InitResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    (void)done;
}

namespace {

// One of the two texts is filled in each row. The unused one is an empty string, not null, because
// Image reads the first character of ThemeName.
struct TImage {
    const char* ThemeName; // empty: our own picture
    const char* Resource;
};

// The row position is the public index. Raising InfoImageCount without adding a row would leave
// null pointers in the last one.
const TImage InfoImages[InfoImageCount] = {
    {"emblem-ok-symbolic", ""},
    {"dialog-warning-symbolic", ""},
    {"dialog-error-symbolic", ""},
    {"document-save-as-symbolic", ""},
    {"", ":/velta/icons/crs-existing.svg"},
    {"", ":/velta/icons/crs-design.svg"},
    {"edit-copy-symbolic", ""},
    {"document-print-symbolic", ""},
};

const TImage StructImages[StructImageCount] = {
    {"folder-symbolic", ""},
    {"", ":/velta/icons/culvert.svg"},
    {"", ":/velta/icons/culvert-variant.svg"},
};

// The desktop's icon theme; without a desktop (offscreen, a bare window manager) the Adwaita theme the
// program depends on, looked for in the system's data folders as well.
void UseDesktopTheme() {
    static const bool done = [] {
        QStringList paths = QIcon::themeSearchPaths();
        QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
        if (dirs.isEmpty())
            dirs = QStringLiteral("/usr/local/share:/usr/share");
        // An entry "/opt/share" adds "/opt/share/icons" at the end, after the paths already known;
        // duplicates are skipped.
        for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
            if (const QString icons = dir + QStringLiteral("/icons"); !paths.contains(icons))
                paths << icons;
        QIcon::setThemeSearchPaths(paths);
        // "hicolor" is only the common fallback theme, so it counts as no theme chosen.
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    (void)done;
}

QIcon Image(const TImage& image) {
    InitResources();
    if (*image.ThemeName == 0)
        return QIcon(QString::fromLatin1(image.Resource));
    UseDesktopTheme();
    return QIcon::fromTheme(QString::fromLatin1(image.ThemeName));
}

} // namespace

// An index outside the table, such as -1 or 8, gives a null icon.
QIcon InfoImage(int index) {
    return index >= 0 && index < InfoImageCount ? Image(InfoImages[index]) : QIcon();
}

QIcon StructImage(int index) {
    return index >= 0 && index < StructImageCount ? Image(StructImages[index]) : QIcon();
}

// An empty answer is ambiguous: index 4 has its own picture, while 8 is out of range.
QString InfoImageName(int index) {
    return index >= 0 && index < InfoImageCount ? QString::fromLatin1(InfoImages[index].ThemeName)
                                                : QString();
}

QString StructImageName(int index) {
    return index >= 0 && index < StructImageCount ? QString::fromLatin1(StructImages[index].ThemeName)
                                                  : QString();
}
