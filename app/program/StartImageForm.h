// The splash window shown while the program starts: the program's picture with the version line.
#pragma once

#include <QWidget>

class IQapApplicationInfo;
class QLabel;

class TStartImageForm : public QWidget {
    Q_OBJECT
public:
    // 420 x 265 pixels, no border, on top, centred on the screen; the version line from Info (none:
    // the application object's information).
    explicit TStartImageForm(const IQapApplicationInfo* info = nullptr, QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* lbVersion;
};

// Creates the splash window (kept in a process-wide reference), shows it and paints it at once.
void ShowStartImage();
// The splash window while it exists, else null.
TStartImageForm* StartImageForm();
// Frees the splash window when it exists.
void FreeStartImage();
