// Which of a machine's files the decoder benchmarks compress: its headers and
// documents as text, its ELF files as programs. The host benchmark and the
// win32 one (through Wine's Z: drive) take the same.
#pragma once

#include <cstring>
#include <filesystem>
#include <fstream>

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
