#pragma once
// A progress bar on standard error for long runs, drawn only when standard
// error is a terminal, so logs and pipes stay clean.

#include <cstddef>
#include <string>

class Progress {
public:
    Progress(std::string label, std::size_t total);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Marks count more steps done.
    void advance(std::size_t count = 1);

private:
    void draw();

    std::string label_;
    std::size_t total_;
    std::size_t done_ = 0;
    int shownPercent_ = -1;
    bool enabled_;
};
