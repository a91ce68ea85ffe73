#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "../support/file_bytes.h"

namespace zandrel::test_support {

// A fresh, empty folder under the system's temporary folder, removed with everything in it
// when the test ends. Works natively and under Wine alike.
class TempFolder {
  public:
    // A folder that cannot be made ends the test program with the reason: a test must never
    // go on in a folder that is not its own, nor wait for ever for one.
    TempFolder() {
        std::random_device random;
        std::error_code error;
        const std::filesystem::path base = std::filesystem::temp_directory_path(error);
        for (int attempt = 0; !error && attempt < 100; ++attempt) {
            path = base / ("zandrel-test-" + std::to_string(random()) + std::to_string(random()));
            if (std::filesystem::create_directory(path, error)) {
                return;
            }
        }
        std::fprintf(stderr, "cannot make a temporary folder under \"%s\": %s\n",
                     base.string().c_str(),
                     error ? error.message().c_str() : "every name tried is taken");
        std::abort();
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }

    // The full path of `name` (ASCII) inside the folder, in the program's path form.
    [[nodiscard]] files::Path File(const std::string& name) const { return (path / name).native(); }

    // The names of the folder's entries, sorted.
    [[nodiscard]] std::vector<std::string> Names() const { return NamesIn(path); }
    // The same for any folder.
    [[nodiscard]] static std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    [[nodiscard]] const std::filesystem::path& Path() const { return path; }

  private:
    std::filesystem::path path;
};

// Makes `folder` the working folder while it lives, and then the one before it again, also
// when a failed assertion leaves the test early.
class WorkingFolder {
  public:
    explicit WorkingFolder(const std::filesystem::path& folder)
        : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;
    ~WorkingFolder() {
        std::error_code error;
        std::filesystem::current_path(previous, error);
    }

  private:
    std::filesystem::path previous;
};

}  // namespace zandrel::test_support
