// The comments box of the list forms: the selected item's comment, read-only, in a scrolling area.
#pragma once

class QLabel;
class QScrollArea;
class QWidget;

// A resizable scroll area "sbComments" in Parent holding the word-wrapped, top-left aligned label
// "stComments", which Text receives.
QScrollArea* NewCommentsArea(QWidget* parent, QLabel*& text);
