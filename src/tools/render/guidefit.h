#pragma once
// A drawing moved into the guide as the window's Fit (F) moves it, by the
// model's rules: its ink measured, its path moved by fitDrawing and drawn
// again with the tablet's pen, what lay off the tablet left off.

#include "inkfit.h"
#include "rendering.h"
#include "tabletimage.h"

// The ink of tablet by the window's rule: its inked pixels' bounding box.
InkBox inkBoxOf(const TabletImage& tablet);

// drawn, whose pen path in tablet pixels is onTablet, fitted: onTablet
// moved and drawn again, cut by the tablet's edges as they were. drawn
// itself when its ink already sits in the band's middle, or it has none.
TabletImage fittedIntoGuide(const TabletImage& drawn, const PenPath& onTablet);

// A drawing whose path is not known (a picture of the tablet) fitted by its
// centre lines: its ink thinned to one pixel is the path.
TabletImage fittedIntoGuide(const TabletImage& drawn);
