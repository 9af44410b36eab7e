#include "repeatedadd.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr std::int64_t BinadeStart = std::int64_t(1) << 52; // 2^52
constexpr std::int64_t BinadeEnd = std::int64_t(1) << 53;   // 2^53, exclusive
constexpr int LowestNormalExponent = std::numeric_limits<double>::min_exponent - 1;

// A finite normal x as a sign, a binade and an integer magnitude in units of
// that binade's last place, in [2^52, 2^53).
struct Units {
    bool negative = false;
    int exponent = 0;
    std::int64_t count = 0;
    double unit = 0.0;

    bool sameBinade(const Units& other) const { return negative == other.negative && exponent == other.exponent; }
};

// False for zero, subnormals and the lowest value of a binade: a sum that
// rounds to that value may have been rounded on the finer grid below it.
bool strictlyInsideBinade(double x, Units& out)
{
    const int exponent = std::ilogb(x);
    if (exponent < LowestNormalExponent || exponent > std::numeric_limits<double>::max_exponent)
        return false;
    out.negative = std::signbit(x);
    out.exponent = exponent;
    out.unit = std::ldexp(1.0, exponent - 52);
    out.count = static_cast<std::int64_t>(std::fabs(x) / out.unit);
    return out.count > BinadeStart;
}

} // namespace

double repeatedAdd(double w, double step, std::int64_t times)
{
    // Inside one binade every double is a multiple of the same unit, and a
    // sum that stays inside it is rounded to a multiple of that unit. Adding
    // step to a value on that grid moves it by round(step / unit) units
    // whatever the value is, except on a tie, where the result's last bit is
    // made even; once a value is even, every later tie moves it by the same
    // even number of units. So once three values in a row lie inside one
    // binade (the second was rounded on its grid, so it is even if ties
    // occur), the move from the second to the third repeats exactly until
    // the value would leave the binade.
    Units previous;
    Units current;
    int run = 0; // consecutive values, ending with w, strictly inside one binade
    while (times > 0) {
        const double next = w + step;
        --times;
        // The same addition gives the same result: w is stuck for good (from
        // next, not w: -0 + 0 is +0).
        if (next == w)
            return next;
        // Infinity stays infinite and NaN stays NaN under further additions.
        if (!std::isfinite(next))
            return next;
        w = next;
        Units units;
        if (!strictlyInsideBinade(w, units)) {
            run = 0;
            continue;
        }
        run = run > 0 && units.sameBinade(current) ? run + 1 : 1;
        previous = current;
        current = units;
        if (run < 3 || times == 0)
            continue;

        const std::int64_t move = current.count - previous.count;
        const std::int64_t room = move > 0 ? (BinadeEnd - 1 - current.count) / move
                                           : (current.count - BinadeStart - 1) / -move;
        const std::int64_t steps = std::min(room, times);
        if (steps <= 0)
            continue;
        // Exact: the count stays below 2^53 and the unit is a power of two.
        const double magnitude = static_cast<double>(current.count + steps * move) * current.unit;
        w = current.negative ? -magnitude : magnitude;
        times -= steps;
        run = 0;
    }
    return w;
}
