#pragma once
// Reading and patching the raw bytes of a small version 3 compound file, to
// damage a file on purpose.
#include <cstdint>
#include <cstring>
#include <string>

inline std::uint32_t GetU32(const std::string& b, std::size_t off) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[off + i]);
    return v;
}
inline std::uint16_t GetU16(const std::string& b, std::size_t off) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[off]) |
                                      (static_cast<unsigned char>(b[off + 1]) << 8));
}
inline void PutU32(std::string& b, std::size_t off, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[off + i] = static_cast<char>(v >> (8 * i));
}
inline void PutU16(std::string& b, std::size_t off, std::uint16_t v) {
    b[off] = static_cast<char>(v);
    b[off + 1] = static_cast<char>(v >> 8);
}

inline std::size_t SectorOffset(std::uint32_t s) {
    return (std::size_t(s) + 1) * 512;
}

// File offset of the FAT entry of sector s (first 109 FAT sectors only).
inline std::size_t FatEntryOffset(const std::string& b, std::uint32_t s) {
    return SectorOffset(GetU32(b, 76 + 4 * (s / 128))) + (s % 128) * 4;
}

// File offset of directory entry i (following the directory's chain).
inline std::size_t DirEntryOffset(const std::string& b, std::uint32_t i) {
    std::uint32_t s = GetU32(b, 48);
    for (std::uint32_t k = 0; k < i / 4; ++k) s = GetU32(b, FatEntryOffset(b, s));
    return SectorOffset(s) + (i % 4) * 128;
}

// Directory entry index of the element with this ASCII name, or -1.
inline int FindEntry(const std::string& b, const std::string& name) {
    for (std::uint32_t i = 0; i < 4096; ++i) {
        std::size_t off = DirEntryOffset(b, i);
        if (off + 128 > b.size()) return -1;
        if (GetU16(b, off + 64) != 2 * (name.size() + 1)) continue;
        bool same = true;
        for (std::size_t k = 0; k < name.size() && same; ++k) {
            same = GetU16(b, off + 2 * k) == static_cast<unsigned char>(name[k]);
        }
        if (same) return static_cast<int>(i);
    }
    return -1;
}
