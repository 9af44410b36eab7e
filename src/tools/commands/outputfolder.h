#pragma once
// The folder train writes its weight files into.

#include <string>

// Creates dir (and its parents) if missing and proves that a file can be
// created in it, by making and removing a temporary file. Throws DataError
// naming the folder and the system's reason otherwise.
void prepareOutputFolder(const std::string& dir);
