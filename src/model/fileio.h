#pragma once
// Whole-file reading and crash-safe writing with the user-facing messages
// "Cannot open file "<full path>". <system text>" and
// "Cannot create file "<full path>". <system text>".

#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

// True if name is an existing file; a directory of that name counts as missing.
bool fileExists(const std::string& name);

// The absolute, normalised form of name, relative to the current directory.
std::string expandFileName(const std::string& name);

// The system's text for errno value err, without trailing blanks, line
// breaks or full stops.
std::string systemErrorText(int err);

// The whole file. Throws FileError "Cannot open file ..." on any failure.
Bytes readWholeFile(const std::string& name);

// Replaces the named file with bytes, whole or not at all: the bytes go to a
// new file in the same directory, are flushed to disk, and only then renamed
// over the old name. On any failure the new file is removed, the old one is
// untouched, and FileError "Cannot create file ..." is thrown.
void writeFileAtomically(const std::string& name, const Bytes& bytes);
