#include "skeleton.h"

void thin(std::vector<std::uint8_t>& mask, int width, int height)
{
    auto at = [&](int x, int y) -> int {
        return x >= 0 && y >= 0 && x < width && y < height && mask[std::size_t(y) * width + x] ? 1 : 0;
    };
    std::vector<std::size_t> removals;
    bool changed = true;
    while (changed) {
        changed = false;
        for (int pass = 0; pass < 2; ++pass) {
            removals.clear();
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    if (!at(x, y))
                        continue;
                    // Neighbours clockwise from north: p2 .. p9.
                    const int p[8] = {at(x, y - 1), at(x + 1, y - 1), at(x + 1, y), at(x + 1, y + 1),
                                      at(x, y + 1), at(x - 1, y + 1), at(x - 1, y), at(x - 1, y - 1)};
                    int count = 0;
                    int transitions = 0;
                    for (int i = 0; i < 8; ++i) {
                        count += p[i];
                        transitions += (p[i] == 0 && p[(i + 1) % 8] == 1);
                    }
                    if (count < 2 || count > 6 || transitions != 1)
                        continue;
                    const bool remove = pass == 0 ? (p[0] * p[2] * p[4] == 0 && p[2] * p[4] * p[6] == 0)
                                                  : (p[0] * p[2] * p[6] == 0 && p[0] * p[4] * p[6] == 0);
                    if (remove)
                        removals.push_back(std::size_t(y) * width + x);
                }
            }
            for (std::size_t index : removals)
                mask[index] = 0;
            changed = changed || !removals.empty();
        }
    }
}
