// A folder of a fuzz run's own for the files its inputs become: made on first use, emptied
// before every input, removed when the process ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace fuzz_check {

inline const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        std::random_device random;
        std::filesystem::path path =
            std::filesystem::temp_directory_path() /
            ("stationlink-fuzz-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path);
        return path;
    }();
    static const bool removed_at_exit = [] {
        std::atexit([] {
            std::error_code code;
            std::filesystem::remove_all(ScratchFolder(), code);
        });
        return true;
    }();
    (void)removed_at_exit;
    return folder;
}

// A fresh, empty subfolder `name` of the scratch folder.
inline std::filesystem::path EmptyScratchFolder(const std::string& name) {
    const std::filesystem::path folder = ScratchFolder() / name;
    std::error_code code;
    std::filesystem::remove_all(folder, code);
    std::filesystem::create_directories(folder);
    return folder;
}

inline void WriteScratchFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadScratchFile(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

} // namespace fuzz_check
