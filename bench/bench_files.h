// Which of a machine's files the decoder benchmarks compress: its headers and
// documents as text, its ELF files as programs. The host benchmark and the
// win32 one (through Wine's Z: drive) take the same.
#pragma once

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

inline bool IsBenchText(const std::filesystem::path& path) {
    const std::string extension = path.extension().string();
    return extension == ".h" || extension == ".hpp" || extension == ".txt" ||
           path.filename() == "copyright" || path.filename() == "README";
}

inline bool IsBenchProgram(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    return in && std::memcmp(magic,
                             "\x7F"
                             "ELF",
                             4) == 0;
}

inline std::string ReadBenchFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The wanted regular files under each root in turn, in name order, until
// `bytes` are gathered. Given roots that sort apart, in sorted order, this is
// also the order of all their files sorted together.
inline std::string GatherBenchFiles(const std::vector<std::filesystem::path>& roots,
                                    bool (*wanted)(const std::filesystem::path&), size_t bytes) {
    namespace fs = std::filesystem;
    std::string out;
    for (const fs::path& root : roots) {
        std::vector<fs::path> paths;
        std::error_code error;
        for (fs::recursive_directory_iterator it(root, error), end; it != end;
             it.increment(error)) {
            if (error) break;
            if (it->is_regular_file(error) && !it->is_symlink(error) && wanted(it->path()))
                paths.push_back(it->path());
        }
        std::sort(paths.begin(), paths.end());
        for (const fs::path& path : paths) {
            out += ReadBenchFile(path);
            if (out.size() >= bytes) {
                out.resize(bytes);
                return out;
            }
        }
    }
    return out;
}
