#include "rendering.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "skeleton.h"
#include "steadymath.h"

namespace {

constexpr int inkThreshold = 128;
// Thinning works on a picture about this size: large enough for smooth centre
// lines, small enough to stay fast.
constexpr double thinningSide = 84.0;

struct Box {
    int left = 0, top = 0, right = -1, bottom = -1; // inclusive
    bool empty() const { return right < left; }
    void add(int x, int y)
    {
        if (empty()) {
            left = right = x;
            top = bottom = y;
            return;
        }
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

Box inkBox(const DigitImage& image)
{
    Box box;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y) >= inkThreshold)
                box.add(x, y);
    return box;
}

// The ink level at a point between pixel centres, interpolated bilinearly;
// outside the image is background.
double inkAt(const DigitImage& image, double x, double y)
{
    const double fx = x - 0.5;
    const double fy = y - 0.5;
    const int x0 = int(std::floor(fx));
    const int y0 = int(std::floor(fy));
    const double ax = fx - x0;
    const double ay = fy - y0;
    auto level = [&](int px, int py) -> double {
        return px >= 0 && py >= 0 && px < image.width && py < image.height ? image.at(px, py) : 0.0;
    };
    return (1 - ay) * ((1 - ax) * level(x0, y0) + ax * level(x0 + 1, y0)) +
           ay * ((1 - ax) * level(x0, y0 + 1) + ax * level(x0 + 1, y0 + 1));
}

void stampDisc(TabletImage& tablet, double cx, double cy)
{
    const double radius = PenWidth / 2;
    const int y0 = std::max(0, int(std::floor(cy - radius)));
    const int y1 = std::min(TabletImage::height - 1, int(std::ceil(cy + radius)));
    for (int y = y0; y <= y1; ++y) {
        const double dy = y + 0.5 - cy;
        if (dy * dy > radius * radius)
            continue;
        // Pixels whose centres lie within the pen's radius form one span.
        const double half = std::sqrt(radius * radius - dy * dy);
        const int x0 = std::max(0, int(std::ceil(cx - 0.5 - half)));
        const int x1 = std::min(TabletImage::width - 1, int(std::floor(cx - 0.5 + half)));
        for (int x = x0; x <= x1; ++x)
            tablet.set(x, y);
    }
}

// The skeleton's pixels joined to their neighbours, each pixel (x, y) at
// ((x - originX) * unit, (y - originY) * unit).
PenPath linesOfSkeleton(const std::vector<std::uint8_t>& mask, int width, int height, double originX, double originY,
                        double unit)
{
    PenPath path;
    auto at = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height && mask[std::size_t(y) * width + x];
    };
    // Each pair of neighbours once: east, south-west, south, south-east; a
    // pixel without neighbours is a dot.
    const int dx[8] = {1, -1, 0, 1, -1, 1, 0, -1};
    const int dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!at(x, y))
                continue;
            const double ax = (x - originX) * unit;
            const double ay = (y - originY) * unit;
            bool linked = false;
            for (int k = 0; k < 8; ++k) {
                if (!at(x + dx[k], y + dy[k]))
                    continue;
                linked = true;
                if (k < 4)
                    path.push_back({ax, ay, (x + dx[k] - originX) * unit, (y + dy[k] - originY) * unit});
            }
            if (!linked)
                path.push_back({ax, ay, ax, ay});
        }
    }
    return path;
}

} // namespace

// Discs 1.5 pixels apart stray from a true round-capped line by less than
// 0.04 pixels, which no cell count notices.
void drawPenLine(TabletImage& tablet, double ax, double ay, double bx, double by)
{
    const double length = std::sqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
    const int steps = std::max(1, int(std::ceil(length / 1.5)));
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        stampDisc(tablet, ax + (bx - ax) * t, ay + (by - ay) * t);
    }
}

Placement centredPlacement()
{
    return Placement{};
}

namespace {

// A hand's shape: narrower or wider, slanted either way, slightly turned.
void varyShape(Placement& p, SeededRandom& random)
{
    p.widthFactor = random.uniform(0.8, 1.2);
    p.slant = random.uniform(-0.2, 0.35);
    p.rotation = random.uniform(-0.12, 0.12);
}

} // namespace

Placement randomPlacement(SeededRandom& random)
{
    Placement p;
    p.strokeHeight = random.uniform(70.0, 130.0);
    p.widthFactor = random.uniform(0.8, 1.25);
    p.slant = random.uniform(-0.15, 0.3);
    p.rotation = random.uniform(-0.1, 0.1);
    p.horizontalShift = random.uniform(0.2, 0.8);
    p.verticalShift = random.uniform(0.2, 0.8);
    return p;
}

Placement guidePlacement(SeededRandom& random)
{
    return inkHeightPlacement(random, 110.0, 140.0);
}

Placement guidePathPlacement(SeededRandom& random)
{
    Placement p;
    p.strokeHeight = random.uniform(110.0, 140.0);
    return p;
}

Placement inkHeightPlacement(SeededRandom& random, double lowest, double highest)
{
    Placement p;
    p.strokeHeight = random.uniform(lowest, highest) - PenWidth;
    return p;
}

Placement fillingPlacement()
{
    Placement p;
    p.strokeHeight = 10.0 * TabletImage::height; // shrunk to what fits
    return p;
}

Placement offCentrePlacement(SeededRandom& random)
{
    Placement p;
    p.strokeHeight = random.uniform(80.0, 140.0) - PenWidth;
    // One axis pushed to within 15 % of an end of the room, the other anywhere.
    const bool acrossFirst = random.uniform(0.0, 1.0) < 0.5;
    const double pushed = random.uniform(0.0, 0.3);
    const double other = random.uniform(0.0, 1.0);
    (acrossFirst ? p.horizontalShift : p.verticalShift) = pushed < 0.15 ? pushed : pushed + 0.7;
    (acrossFirst ? p.verticalShift : p.horizontalShift) = other;
    return p;
}

Placement anywherePlacement(SeededRandom& random)
{
    Placement p;
    p.strokeHeight = random.uniform(50.0, 160.0) - PenWidth;
    p.horizontalShift = random.uniform(0.0, 1.0);
    p.verticalShift = random.uniform(0.0, 1.0);
    return p;
}

Placement variedPlacement(SeededRandom& random)
{
    Placement p;
    p.strokeHeight = random.uniform(88.0, 140.0);
    varyShape(p, random);
    p.horizontalShift = random.uniform(0.35, 0.65);
    p.verticalShift = random.uniform(0.35, 0.65);
    return p;
}

Placement handPlacement(HandPlace place, SeededRandom& random)
{
    // The guide's hands come first and draw the same numbers as before, so
    // a seed gives the hands it always gave.
    Placement p = variedPlacement(random);
    switch (place) {
    case HandPlace::Guide:
        break;
    case HandPlace::Small:
        p.strokeHeight = random.uniform(35.0, 75.0);
        p.horizontalShift = random.uniform(0.3, 0.7);
        p.verticalShift = random.uniform(0.3, 0.7);
        break;
    case HandPlace::Large:
        // Wider than the tablet takes is shrunk to fit: such a hand fills it.
        p.strokeHeight = random.uniform(125.0, 150.0);
        p.widthFactor = random.uniform(1.0, 1.4);
        break;
    case HandPlace::OffCentre: {
        p.strokeHeight = random.uniform(60.0, 110.0);
        const auto againstASide = [&random] {
            const double inward = random.uniform(0.0, 0.15);
            return random.uniform(0.0, 1.0) < 0.5 ? inward : 1.0 - inward;
        };
        // 0: against the left or right side, 1: the top or bottom, 2: in a corner.
        const int sides = std::min(2, int(random.uniform(0.0, 3.0)));
        p.horizontalShift = sides == 1 ? random.uniform(0.0, 1.0) : againstASide();
        p.verticalShift = sides == 0 ? random.uniform(0.0, 1.0) : againstASide();
        break;
    }
    case HandPlace::Anywhere:
        p.strokeHeight = random.uniform(30.0, 143.0);
        p.horizontalShift = random.uniform(0.0, 1.0);
        p.verticalShift = random.uniform(0.0, 1.0);
        break;
    }
    return p;
}

namespace {

constexpr std::pair<const char*, HandPlace> handPlaceNames[] = {
    {"guide", HandPlace::Guide},         {"small", HandPlace::Small},       {"large", HandPlace::Large},
    {"offcentre", HandPlace::OffCentre}, {"anywhere", HandPlace::Anywhere},
};

} // namespace

bool parseHandPlace(const std::string& text, HandPlace& place)
{
    for (const auto& [name, value] : handPlaceNames)
        if (text == name) {
            place = value;
            return true;
        }
    return false;
}

const char* handPlaceName(HandPlace place)
{
    for (const auto& [name, value] : handPlaceNames)
        if (value == place)
            return name;
    return "?";
}

Placement widePlacement(SeededRandom& random)
{
    Placement p;
    p.strokeHeight = random.uniform(80.0, 160.0) - PenWidth;
    varyShape(p, random);
    // Centred up and down: small digits moved there too cost the neurons
    // the small sizes (20 points at ink 80 to 110 pixels high). Across, only
    // a narrow digit has room, and a flagged 1 drawn off centre needs it.
    p.horizontalShift = random.uniform(0.35, 0.65);
    return p;
}

Placement fillingVariedPlacement(SeededRandom& random)
{
    Placement p = fillingPlacement();
    varyShape(p, random);
    p.horizontalShift = random.uniform(0.25, 0.75);
    p.verticalShift = random.uniform(0.25, 0.75);
    return p;
}

Placement drawingOfHand(const Placement& hand, SeededRandom& random)
{
    Placement p = hand;
    p.strokeHeight *= random.uniform(0.92, 1.08);
    p.widthFactor *= random.uniform(0.95, 1.05);
    p.slant += random.uniform(-0.06, 0.06);
    p.rotation += random.uniform(-0.03, 0.03);
    p.horizontalShift = std::clamp(p.horizontalShift + random.uniform(-0.08, 0.08), 0.0, 1.0);
    p.verticalShift = std::clamp(p.verticalShift + random.uniform(-0.08, 0.08), 0.0, 1.0);
    return p;
}

TabletImage renderFitted(const DigitImage& image)
{
    TabletImage tablet;
    if (image.width == TabletImage::width && image.height == TabletImage::height) {
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.at(x, y) >= inkThreshold)
                    tablet.set(x, y);
        return tablet;
    }
    const Box box = inkBox(image);
    if (box.empty())
        return tablet;
    const double boxWidth = box.right - box.left + 1;
    const double boxHeight = box.bottom - box.top + 1;
    const double scale = std::min(100.0 / boxWidth, 120.0 / boxHeight);
    const double originX = (TabletImage::width - boxWidth * scale) / 2;
    const double originY = (TabletImage::height - boxHeight * scale) / 2;
    for (int y = 0; y < TabletImage::height; ++y) {
        for (int x = 0; x < TabletImage::width; ++x) {
            const double sx = box.left + (x + 0.5 - originX) / scale;
            const double sy = box.top + (y + 0.5 - originY) / scale;
            if (inkAt(image, sx, sy) >= inkThreshold)
                tablet.set(x, y);
        }
    }
    return tablet;
}

PenPath penPathOf(const DigitImage& image)
{
    PenPath path;
    const Box box = inkBox(image);
    if (box.empty())
        return path;

    // Resample the ink box with a two-pixel margin to the thinning size.
    const double boxSide = std::max(box.right - box.left + 1, box.bottom - box.top + 1);
    const double step = boxSide / (thinningSide - 4);
    const int width = int(std::ceil((box.right - box.left + 1) / step)) + 4;
    const int height = int(std::ceil((box.bottom - box.top + 1) / step)) + 4;
    std::vector<std::uint8_t> mask(std::size_t(width) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            mask[std::size_t(y) * width + x] =
                inkAt(image, box.left + (x - 2 + 0.5) * step, box.top + (y - 2 + 0.5) * step) >= inkThreshold;
    thin(mask, width, height);

    Box skeletonBox;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (mask[std::size_t(y) * width + x])
                skeletonBox.add(x, y);
    if (skeletonBox.empty())
        return path;

    // Shape coordinates: centred on the skeleton's box, its height one unit.
    const double centreX = (skeletonBox.left + skeletonBox.right) / 2.0;
    const double centreY = (skeletonBox.top + skeletonBox.bottom) / 2.0;
    const double unit = 1.0 / std::max(1, skeletonBox.bottom - skeletonBox.top);
    return linesOfSkeleton(mask, width, height, centreX, centreY, unit);
}

PenPath centreLinesOf(const TabletImage& tablet)
{
    std::vector<std::uint8_t> mask = tablet.inked;
    thin(mask, TabletImage::width, TabletImage::height);
    // A pixel's centre is half a pixel in from its corner.
    return linesOfSkeleton(mask, TabletImage::width, TabletImage::height, -0.5, -0.5, 1.0);
}

PenPath penPathOf(const PenDigit& digit)
{
    PenPath path;
    int left = digit.strokes.front().front().x, right = left;
    int bottom = digit.strokes.front().front().y, top = bottom;
    for (const PenStroke& stroke : digit.strokes)
        for (const PenPoint& p : stroke) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            bottom = std::min(bottom, p.y);
            top = std::max(top, p.y);
        }
    const double centreX = (left + right) / 2.0;
    const double centreY = (bottom + top) / 2.0;
    const double unit = 1.0 / std::max(1, top - bottom);
    // The tablet's y grows upwards, the picture's downwards.
    auto x = [&](const PenPoint& p) { return (p.x - centreX) * unit; };
    auto y = [&](const PenPoint& p) { return (centreY - p.y) * unit; };
    for (const PenStroke& stroke : digit.strokes) {
        const std::size_t before = path.size();
        for (std::size_t i = 1; i < stroke.size(); ++i)
            if (stroke[i].x != stroke[i - 1].x || stroke[i].y != stroke[i - 1].y)
                path.push_back({x(stroke[i - 1]), y(stroke[i - 1]), x(stroke[i]), y(stroke[i])});
        // A stroke that never moves is a dot.
        if (path.size() == before)
            path.push_back({x(stroke[0]), y(stroke[0]), x(stroke[0]), y(stroke[0])});
    }
    return path;
}

namespace {

struct PathBox {
    double left = 1e300, right = -1e300, top = 1e300, bottom = -1e300;
};

PathBox boxOf(const PenPath& path)
{
    PathBox box;
    for (const PenSegment& s : path) {
        box.left = std::min({box.left, s.ax, s.bx});
        box.right = std::max({box.right, s.ax, s.bx});
        box.top = std::min({box.top, s.ay, s.by});
        box.bottom = std::max({box.bottom, s.ay, s.by});
    }
    return box;
}

// The end of a segment nearest the top (smallest y) or the bottom.
void topAndBottomEnds(const PenPath& path, double& topX, double& topY, double& bottomX, double& bottomY)
{
    topY = 1e300;
    bottomY = -1e300;
    for (const PenSegment& s : path)
        for (auto [x, y] : {std::pair{s.ax, s.ay}, std::pair{s.bx, s.by}}) {
            if (y < topY) {
                topX = x;
                topY = y;
            }
            if (y > bottomY) {
                bottomX = x;
                bottomY = y;
            }
        }
}

} // namespace

PenPath styled(const PenPath& path, int label, SeededRandom& random)
{
    PenPath result = path;
    if (path.empty())
        return result;
    const PathBox box = boxOf(path);
    const double height = box.bottom - box.top;
    if (label == 1 && box.right - box.left <= 0.4 * height) {
        // Many hands start a 1 with a stroke up to its top; some end it on a base.
        double topX = 0.0, topY = 0.0, bottomX = 0.0, bottomY = 0.0;
        topAndBottomEnds(path, topX, topY, bottomX, bottomY);
        if (random.uniform(0.0, 1.0) < 0.7) {
            const double length = random.uniform(0.15, 0.35) * height;
            const double angle = random.uniform(0.35, 0.9); // below the horizontal, leftwards
            result.push_back({topX - length * steady::cos(angle), topY + length * steady::sin(angle), topX, topY});
        }
        if (random.uniform(0.0, 1.0) < 0.25) {
            const double half = random.uniform(0.15, 0.25) * height;
            result.push_back({bottomX - half, bottomY, bottomX + half, bottomY});
        }
    } else if (label == 7 && random.uniform(0.0, 1.0) < 0.5) {
        // The bar crosses the stem a little below the middle.
        const double y = box.top + random.uniform(0.45, 0.6) * height;
        double crossing = 1e300;
        for (const PenSegment& s : path)
            if ((s.ay - y) * (s.by - y) < 0.0) {
                const double x = s.ax + (s.bx - s.ax) * (y - s.ay) / (s.by - s.ay);
                crossing = std::min(crossing, x); // the stem is the leftmost crossing
            }
        if (crossing < 1e299) {
            const double half = random.uniform(0.12, 0.2) * height;
            result.push_back({crossing - half, y, crossing + half, y});
        }
    }
    return result;
}

PenPath wavered(const PenPath& path, SeededRandom& random, double amount)
{
    if (path.empty())
        return path;
    double left = 1e300, right = -1e300, top = 1e300, bottom = -1e300;
    for (const PenSegment& s : path) {
        left = std::min({left, s.ax, s.bx});
        right = std::max({right, s.ax, s.bx});
        top = std::min({top, s.ay, s.by});
        bottom = std::max({bottom, s.ay, s.by});
    }
    // Offsets at the corners and middles of the path's box, blended bilinearly
    // in between: smooth, so a stroke bends but never breaks.
    constexpr int grid = 3;
    double offsetX[grid][grid], offsetY[grid][grid];
    for (int i = 0; i < grid; ++i)
        for (int j = 0; j < grid; ++j) {
            offsetX[i][j] = random.uniform(-amount, amount);
            offsetY[i][j] = random.uniform(-amount, amount);
        }
    const double width = std::max(1e-9, right - left);
    const double height = std::max(1e-9, bottom - top);
    auto move = [&](double& x, double& y) {
        const double gx = (x - left) / width * (grid - 1);
        const double gy = (y - top) / height * (grid - 1);
        const int i = std::min(grid - 2, std::max(0, int(gx)));
        const int j = std::min(grid - 2, std::max(0, int(gy)));
        const double fx = gx - i;
        const double fy = gy - j;
        auto blend = [&](const double (&o)[grid][grid]) {
            return (1 - fy) * ((1 - fx) * o[i][j] + fx * o[i + 1][j]) + fy * ((1 - fx) * o[i][j + 1] + fx * o[i + 1][j + 1]);
        };
        const double dx = blend(offsetX);
        const double dy = blend(offsetY);
        x += dx;
        y += dy;
    };
    PenPath result = path;
    for (PenSegment& s : result) {
        move(s.ax, s.ay);
        move(s.bx, s.by);
    }
    return result;
}

PenPath placedOnTablet(const PenPath& path, const Placement& placement)
{
    PenPath onTablet;
    if (path.empty())
        return onTablet;
    const double cosA = steady::cos(placement.rotation);
    const double sinA = steady::sin(placement.rotation);
    auto transform = [&](double x, double y, double& tx, double& ty) {
        const double u = x * placement.strokeHeight * placement.widthFactor;
        const double v = y * placement.strokeHeight;
        const double slanted = u - placement.slant * v;
        tx = slanted * cosA - v * sinA;
        ty = slanted * sinA + v * cosA;
    };
    PenPath placed;
    placed.reserve(path.size());
    double left = 1e300, right = -1e300, top = 1e300, bottom = -1e300;
    for (const PenSegment& s : path) {
        PenSegment t{};
        transform(s.ax, s.ay, t.ax, t.ay);
        transform(s.bx, s.by, t.bx, t.by);
        left = std::min({left, t.ax, t.bx});
        right = std::max({right, t.ax, t.bx});
        top = std::min({top, t.ay, t.by});
        bottom = std::max({bottom, t.ay, t.by});
        placed.push_back(t);
    }

    // Shrink what would not fit with the pen's width inside the tablet, then
    // place it within the room that is left.
    const double radius = PenWidth / 2;
    const double roomWidth = TabletImage::width - 2 * radius - 1;
    const double roomHeight = TabletImage::height - 2 * radius - 1;
    const double shrink = std::min({1.0, roomWidth / std::max(1e-9, right - left), roomHeight / std::max(1e-9, bottom - top)});
    const double spareX = roomWidth - (right - left) * shrink;
    const double spareY = roomHeight - (bottom - top) * shrink;
    const double offsetX = radius + 0.5 + spareX * placement.horizontalShift - left * shrink;
    const double offsetY = radius + 0.5 + spareY * placement.verticalShift - top * shrink;
    onTablet.reserve(placed.size());
    for (const PenSegment& s : placed)
        onTablet.push_back({offsetX + s.ax * shrink, offsetY + s.ay * shrink, offsetX + s.bx * shrink,
                            offsetY + s.by * shrink});
    return onTablet;
}

TabletImage drawOnTablet(const PenPath& onTablet)
{
    TabletImage tablet;
    for (const PenSegment& s : onTablet)
        drawPenLine(tablet, s.ax, s.ay, s.bx, s.by);
    return tablet;
}

TabletImage drawPenPath(const PenPath& path, const Placement& placement)
{
    return drawOnTablet(placedOnTablet(path, placement));
}

TabletImage renderWithPen(const DigitImage& image, const Placement& placement)
{
    return drawPenPath(penPathOf(image), placement);
}

namespace {

// The path drawn at placement, then moved by (dx, dy), or as far that way as
// the tablet has room for; placed, when given, gets the path as it lies on
// the tablet.
TabletImage drawnAndMoved(const PenPath& path, const Placement& placement, int dx, int dy, PenPath* placed)
{
    PenPath onTablet = placedOnTablet(path, placement);
    const TabletImage drawn = drawOnTablet(onTablet);
    const InkBounds ink = inkBoundsOf(drawn);
    if (!ink.empty()) {
        dx = std::clamp(dx, -ink.left, TabletImage::width - 1 - ink.right);
        dy = std::clamp(dy, -ink.top, TabletImage::height - 1 - ink.bottom);
    }
    if (placed) {
        for (PenSegment& s : onTablet)
            s = {s.ax + dx, s.ay + dy, s.bx + dx, s.by + dy};
        *placed = std::move(onTablet);
    }
    return ink.empty() ? drawn : moved(drawn, dx, dy);
}

} // namespace

TabletImage drawInBand(const PenPath& path, SeededRandom& random, PenPath* placed)
{
    const Placement placement = inkHeightPlacement(random, ReadWellBand.leastHeight, ReadWellBand.greatestHeight);
    const int dx = int(random.below(2 * ReadWellBand.greatestOffsetX + 1)) - ReadWellBand.greatestOffsetX;
    const int dy = int(random.below(2 * ReadWellBand.greatestOffsetY + 1)) - ReadWellBand.greatestOffsetY;
    return drawnAndMoved(path, placement, dx, dy, placed);
}

TabletImage drawAtBandCorner(const PenPath& path, SeededRandom& random, PenPath* placed)
{
    const Placement placement = inkHeightPlacement(random, ReadWellBand.leastHeight, ReadWellBand.leastHeight + 5.0);
    const int dx = random.below(2) ? ReadWellBand.greatestOffsetX : -ReadWellBand.greatestOffsetX;
    const int dy = random.below(2) ? ReadWellBand.greatestOffsetY : -ReadWellBand.greatestOffsetY;
    return drawnAndMoved(path, placement, dx, dy, placed);
}
