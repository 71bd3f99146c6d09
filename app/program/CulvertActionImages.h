// The images of the culvert commands (the image list CulvertActionImages), indexes 0 to 24.
#pragma once

#include <QIcon>
#include <QList>

QList<QIcon> CulvertActionImages();
