#pragma once
// What the recogniser and the teach window show the desktop: the name of
// their menu entry and its icon.

// Call once the QApplication exists.
void setDesktopIdentity();
