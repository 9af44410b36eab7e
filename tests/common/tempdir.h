#pragma once
// A fresh folder of the test's own under the system's temporary directory,
// removed with everything in it when the TempDir goes. Entered makes it the
// current directory meanwhile: weight files are named relative to it.
// Standard library only, so every test folder can use it.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class TempDir {
public:
    enum class Current { Kept, Entered };

    explicit TempDir(Current current = Current::Kept)
    {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "ormiquent-test-XXXXXX").string();
        if (error || ::mkdtemp(pattern.data()) == nullptr)
            return;
        path_ = pattern;
        if (current == Current::Entered) {
            previous_ = std::filesystem::current_path();
            std::filesystem::current_path(path_);
        }
    }

    ~TempDir()
    {
        std::error_code ignored;
        if (!previous_.empty())
            std::filesystem::current_path(previous_, ignored);
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }

    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // False if the folder could not be made; path() is empty then.
    bool valid() const { return !path_.empty(); }

    // The folder's absolute path, and the path of name inside it.
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::filesystem::path previous_;
};
