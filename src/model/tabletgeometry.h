#pragma once
// The tablet the user draws on, as the weights expect it: its size in
// pixels, the width of its round pen, and the guide box for where and how
// large to draw (the weights are trained on digits drawn centred in it,
// 110 to 140 pixels high).

constexpr int TabletWidth = 120;
constexpr int TabletHeight = 160;
constexpr int TabletPenWidth = 16;

// The guide's outline runs from (GuideLeft, GuideTop) to (GuideRight, GuideBottom).
constexpr int GuideLeft = 10;
constexpr int GuideTop = 10;
constexpr int GuideRight = 110;
constexpr int GuideBottom = 150;
