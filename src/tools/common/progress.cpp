#include "progress.h"

#include <cstdio>
#include <unistd.h>

Progress::Progress(std::string label, std::size_t total)
    : label_(std::move(label)), total_(total), enabled_(isatty(STDERR_FILENO) != 0)
{
    draw();
}

Progress::~Progress()
{
    if (enabled_ && shownPercent_ >= 0)
        std::fputs("\n", stderr);
}

void Progress::advance(std::size_t count)
{
    done_ += count;
    draw();
}

void Progress::draw()
{
    if (!enabled_ || total_ == 0)
        return;
    const int percent = int(done_ * 100 / total_);
    if (percent == shownPercent_)
        return;
    shownPercent_ = percent;
    constexpr int barWidth = 30;
    const int filled = percent * barWidth / 100;
    std::fprintf(stderr, "\r%-22s [%.*s%*s] %3d %%", label_.c_str(), filled, "##############################",
                 barWidth - filled, "", percent);
    std::fflush(stderr);
}
