#pragma once
// Questions about files and folders, asked of the file system. None of them
// throws; failures become false or empty text.

#include <string>

namespace vorpa {

// true when path names a file (not a folder) whose length can be read.
bool FileExists(const std::string& path);
// true when path names a pipe, socket or device: something an input must
// never be (InputFile refuses it with kNotRegularFile).
bool IsSpecialFile(const std::string& path);
// false only when an existing file could not be deleted.
bool DeleteIfExists(const std::string& path);
// Probes with a file of our own, created exclusively and removed again: a
// user's file is never touched.
bool IsWritableFolder(const std::string& folder);

// The absolute form of an existing path, its folders resolved by the file
// system (links and ".." as opening the path resolves them) and each component
// as stored; the last component keeps its own name even when it is a link.
// Empty text when nothing exists there.
std::string LongName(const std::string& path);

}  // namespace vorpa
