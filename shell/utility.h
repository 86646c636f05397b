#pragma once
// Free helpers shared by the whole program: path pieces, file existence and
// deletion, the folder write test, and size and count texts for the window.
// None of them throws; failures become false or empty text.

#include <cstdint>
#include <string>

namespace vorpa {

// The text after the last "\" or "/"; all of path when it holds none.
std::string FileNameOf(const std::string& path);
// The text up to and including the last "\" or "/"; empty without one.
std::string FolderOf(const std::string& path);
std::string TrimAtNull(const std::string& text);
// folder + name with one "/" between them unless folder already ends with a separator.
std::string JoinPath(const std::string& folder, const std::string& name);
std::string Trim(const std::string& text);
std::string ToLower(std::string text);

// true when path names a file (not a folder) whose length can be read.
bool FileExists(const std::string& path);
// false only when an existing file could not be deleted.
bool DeleteIfExists(const std::string& path);
// Probes with a file of our own, created exclusively and removed again: a
// user's file is never touched.
bool IsWritableFolder(const std::string& folder);

// Three significant digits and a unit: "512 bytes", "0.98 KB", "1.00 MB".
std::string SizeText(int64_t bytes);
std::string ShortNumberText(double value);
// "1,234 " — groups of three with "," and one trailing space; "0 " for text
// that is not a number.
std::string ThousandsText(const std::string& value);
std::string ThousandsText(int64_t value);
std::string ReplaceAll(std::string text, const std::string& search, const std::string& replacement);

// The absolute form of an existing path, each component as given; empty text
// when nothing exists there.
std::string LongName(const std::string& path);

// A whole-number answer read like the platform's numeric conversion: spaces
// allowed around it, decimals rounded half to even. false when the text is
// not a number.
bool ParseNumberAnswer(const std::string& text, double& value);

}  // namespace vorpa
