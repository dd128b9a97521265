#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace evo::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
struct TemporaryFolder {
    std::filesystem::path path = std::filesystem::temp_directory_path()
                                 / ("parquo-test-" + std::to_string(std::random_device{}()));

    TemporaryFolder() { std::filesystem::create_directories(path); }
    ~TemporaryFolder() { std::filesystem::remove_all(path); }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
};

// The whole content of a file, byte for byte; empty when it cannot be read.
inline std::string contentsOf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace evo::test
