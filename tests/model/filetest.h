#pragma once
// Tests of weight files: a fresh temporary folder per test, made the current
// directory for the test's duration because weight files are named relative
// to it, and ways to look at what lies in it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "fileio.h"
#include "tempdir.h"
#include "uNeuro.h"

// A neuron of InputCount weights all equal to value, with the given Header:
// its saved file tells at a glance which save it came from.
inline TNeyron neuronFilledWith(double value, std::int32_t header)
{
    TNeyron n(InputCount);
    std::fill(n.Weights.begin(), n.Weights.end(), value);
    n.Header = header;
    return n;
}

class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp_.valid()) << "no temporary folder"; }

    static void writeBytes(const std::string& name, const Bytes& bytes)
    {
        std::ofstream out(name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    static Bytes readBytes(const std::string& name)
    {
        std::ifstream in(name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    // What stands at name, without following a symbolic link: "missing",
    // "file", "directory", "fifo", "socket" or "link to <its target>".
    static std::string kindOf(const std::string& name)
    {
        struct stat st;
        if (::lstat(name.c_str(), &st) != 0)
            return "missing";
        if (S_ISLNK(st.st_mode))
            return "link to " + std::filesystem::read_symlink(name).string();
        if (S_ISDIR(st.st_mode))
            return "directory";
        if (S_ISFIFO(st.st_mode))
            return "fifo";
        if (S_ISSOCK(st.st_mode))
            return "socket";
        return S_ISREG(st.st_mode) ? "file" : "other";
    }

    // Entries of the directory other than the given names: leftovers.
    std::size_t entryCount() const
    {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_))
            ++count;
        return count;
    }

private:
    TempDir temp_{TempDir::Current::Entered};

protected:
    // The folder's absolute path, the current directory.
    const std::string dir_ = temp_.path();
};
