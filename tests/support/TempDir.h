/*
 * Names a folder under the system's temporary one from the prefix, the process id and the running
 * test's name, so test programs running side by side keep apart.
 */
#pragma once
// A folder of the running test's own, removed when the test ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace yr::test {

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "yarnrace-test") {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                (prefix + "-" + std::to_string(::getpid()) + "-" + (info ? info->name() : "none"));
        // Clears what an earlier process with the same id left, so the test starts empty.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace yr::test
