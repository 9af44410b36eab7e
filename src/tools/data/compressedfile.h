#pragma once
// Data files that may come xz-compressed.

#include <QByteArray>

#include <cstdint>
#include <string>

// The most a data file may hold, packed or unpacked: pen-digit files are a
// few MB.
constexpr std::uint64_t MaxDataFileBytes = 64u << 20;

// The bytes of the file at path, decompressed when they start with xz's magic
// bytes (one or more concatenated xz streams). Throws FileError when it
// cannot be read or is not a regular file of at most MaxDataFileBytes, and
// DataError naming the file when its xz data is damaged or cut short or
// unpacks to more than MaxDataFileBytes.
QByteArray readMaybeCompressed(const std::string& path);
