#pragma once
// Data files that may come xz-compressed.

#include <QByteArray>

#include <string>

// The bytes of the file at path, decompressed when they start with xz's magic
// bytes (one or more concatenated xz streams). Throws DataError naming the
// file when it cannot be read or its xz data is damaged or cut short.
QByteArray readMaybeCompressed(const std::string& path);
