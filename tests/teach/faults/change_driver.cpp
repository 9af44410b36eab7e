// What the windows and the trainer do to a working folder, without Qt, for
// the kill and error loops of changes_under_faults.sh:
//   change_driver teach DIR     Done: ten drawings taught (few steps)
//   change_driver restore DIR   put back backup/last
//   change_driver recover DIR   a program's start: finish or undo a cut-off change
//   change_driver state DIR     what DIR holds, for comparing: a line for each
//                               name and kind (f, d, l), a file's with a hash of
//                               its bytes, a link's with where it leads, by name;
//                               temporary files of saves and empty folders left
//                               out (a later start removes the first by age, the
//                               second are no set), nothing for no DIR
// Prints what it did; a failure's message goes to standard error, status 1.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "folderchange.h"
#include "teaching.h"

namespace {

// Ten drawings, one of each digit, each a bar in a column of its own:
// the same every time, so a taught folder is the same bytes every time.
std::vector<Drawing> drawings()
{
    std::vector<Drawing> all;
    for (int round = 0; round < 1; ++round)
        for (int digit = 0; digit < NeuronCount; ++digit) {
            Drawing drawing;
            drawing.cells.fill(10);
            for (int k = round; k < GridSize; ++k)
                drawing.cells[std::size_t((10 + digit) * GridSize + k)] = 0;
            drawing.digit = digit;
            all.push_back(drawing);
        }
    return all;
}

// FNV-1a of the file's bytes: enough to tell two weight files apart.
std::uint64_t hashOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::uint64_t hash = 14695981039346656037ull;
    for (std::istreambuf_iterator<char> c(in), end; c != end; ++c)
        hash = (hash ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
    return hash;
}

void printState(const std::string& dir)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_directory(dir, error))
        return;
    std::set<std::string> lines;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& path = it->path();
        const std::string name = fs::relative(path, dir).string();
        if (path.filename().string().find(".ormiquent-save-") != std::string::npos)
            continue;
        const fs::file_status status = it->symlink_status();
        if (fs::is_symlink(status))
            lines.insert(name + " l " + fs::read_symlink(path).string());
        else if (fs::is_directory(status)) {
            if (!fs::is_empty(path))
                lines.insert(name + " d");
        } else if (fs::is_regular_file(status))
            lines.insert(name + " f " + std::to_string(hashOf(path)));
        else
            lines.insert(name + " ?");
    }
    for (const std::string& line : lines)
        std::printf("%s\n", line.c_str());
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: change_driver teach|restore|recover|state DIR\n");
        return 2;
    }
    const std::string what = argv[1];
    const std::string dir = argv[2];
    try {
        if (what == "teach") {
            AdaptOptions options;
            options.steps = 5;
            teachFolder(dir, drawings(), options);
            std::printf("taught\n");
        } else if (what == "restore") {
            restoreBackup(dir);
            std::printf("restored\n");
        } else if (what == "state") {
            printState(dir);
        } else if (what == "recover") {
            std::printf("%s\n", recoverWorkingFolder(dir).c_str());
        } else {
            std::fprintf(stderr, "change_driver: no command %s\n", what.c_str());
            return 2;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "change_driver: %s\n", error.what());
        return 1;
    }
    return 0;
}
