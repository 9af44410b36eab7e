#pragma once
// Labelled digit images as the trainer reads them, whatever their source.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// An input that cannot be used: a missing folder, an unreadable image, a bad
// label or a malformed file. The message is the text the user reads.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A grey image in row order where 0 is background and 255 full ink, so the
// source's polarity (dark ink on light paper or the reverse) is already gone.
struct DigitImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> ink;
    int label = -1;

    std::uint8_t at(int x, int y) const { return ink[std::size_t(y) * width + x]; }
};

using DigitSet = std::vector<DigitImage>;

// True if some pixel is at least half ink, the level drawing onto the tablet
// takes as ink: an image without one draws a blank tablet.
bool hasInk(const DigitImage& image);

// Which share of a set a command works on.
enum class SetPart { Training, HeldOut, All };

// True if the image at this position of its set belongs to the held-out part:
// every fifth one, so a set of n images holds out n / 5 of them, rounded down,
// whatever the mix of digits.
bool isHeldOut(std::size_t index);

// The images of set in part, in their original order.
DigitSet selectPart(const DigitSet& set, SetPart part);
