// The images of the platform's own commands, drawn as small SVG pictures (the image list AppImages of
// the main form and CadViewImages of the CAD-view form).
#pragma once

#include <QIcon>
#include <QList>

// New project, open project, save project (indexes 0, 1, 2).
QList<QIcon> AppImages();
// Zoom frame, zoom all, previous view, pan, zoom in, zoom out, update limits, redraw (indexes 0-7).
QList<QIcon> CadViewImages();
