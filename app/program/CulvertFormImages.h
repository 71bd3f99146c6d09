// The images of the working window: the status and command list (imglistInfo) and the project tree's
// list (StructImageList). Each index has a freedesktop icon name from the desktop's icon theme
// (Adwaita), or one of our own pictures where the theme has none that fits.
#pragma once

#include <QIcon>
#include <QString>

// imglistInfo: 0 correct, 1 warnings, 2 errors, 3 export, 4 existing-ground section, 5 design section,
// 6 copy, 7 print.
inline constexpr int InfoImageCount = 8;
QIcon InfoImage(int index);
// StructImageList: 0 project, 1 culvert, 2 variant.
inline constexpr int StructImageCount = 3;
QIcon StructImage(int index);
// The theme icon name of an index, empty where the picture is our own.
QString InfoImageName(int index);
QString StructImageName(int index);
