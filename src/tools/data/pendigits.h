#pragma once
// Digits written with a pen on a tablet, as trajectories in the UNIPEN-style
// text of the pen-based digits set: ".SEGMENT DIGIT <n> ? "<label>"" starts a
// digit, its ".COMMENT <label> <writer> ..." line names the writer, and each
// stroke is a ".PEN_DOWN" line, one "x y" line per point and ".PEN_UP".
// Coordinates are tablet units (0..500 in that set) with y growing upwards.

#include <QByteArray>

#include <string>
#include <vector>

#include "digitimage.h"

struct PenPoint {
    int x = 0;
    int y = 0;
};

using PenStroke = std::vector<PenPoint>;

struct PenDigit {
    int label = -1;
    int writer = 0; // 1 or more
    std::vector<PenStroke> strokes; // in writing order, none empty
};

using PenDigitSet = std::vector<PenDigit>;

// Coordinates beyond this are taken for damage: the set's tablet spans 0..500.
constexpr int PenCoordinateLimit = 1000;

// The digits of source: one file or every file of a folder (by name, hidden
// files skipped), each plain text or xz-compressed, in reading order. Throws
// DataError naming the file and line for anything malformed: a bad number or
// point line, a coordinate outside 0..PenCoordinateLimit, a label that is not
// a single digit, a missing writer, a .PEN_DOWN without its .PEN_UP, points
// outside a stroke, a stroke without points, a digit without strokes, or a
// file without digits.
PenDigitSet readPenDigits(const std::string& source);

// Parses text as if read from the file named path (which only labels errors).
PenDigitSet parsePenDigits(const QByteArray& text, const std::string& path);

// True if this writer's digits belong to the held-out part: every fifth
// writer (5, 10, 15 ...), so no writer is in both parts.
bool isHeldOutWriter(int writer);

// The digits of set in part, in their original order.
PenDigitSet selectWriters(const PenDigitSet& set, SetPart part);
