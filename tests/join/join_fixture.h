#pragma once
// Files and sets for the join tests: deterministic bytes, Pro sets written
// piece by piece with their side file, classic sets with a header, and folder
// snapshots to show that a refused join wrote nothing.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "pieces/adler32.h"
#include "pieces/piece_set.h"
#include "pieces/side_file.h"
#include "tests/support/files.h"
#include "tests/support/scripted_host.h"

namespace vorpa::testing {

// Cuts data into name.000, name.001, … of pieceSize bytes (one piece when data
// fits) and, with a side file, writes name.crc from AdlerFromFile of each piece.
inline std::vector<int32_t> WriteProSet(const std::string& name, const Bytes& data,
                                        size_t pieceSize, bool sideFile = true) {
  std::vector<int32_t> sums;
  size_t at = 0;
  int number = 0;
  do {
    const size_t length = std::min(pieceSize, data.size() - at);
    const std::string piece = ProPieceName(name, number++);
    WriteBytes(piece, Bytes(data.begin() + static_cast<std::ptrdiff_t>(at),
                            data.begin() + static_cast<std::ptrdiff_t>(at + length)));
    sums.push_back(AdlerFromFile(piece).value);
    at += length;
  } while (at < data.size());
  if (sideFile) WriteBytes(name + ".crc", EncodeSideFile(sums));
  return sums;
}

// A classic first piece: nine bytes, the four fields and their markers, data.
inline Bytes ClassicFirstPiece(const std::string& nineBytes, const std::string& fileName,
                               const Bytes& data) {
  const std::string header = nineBytes + "?????" + fileName + "?????A?????B?????";
  Bytes piece(header.begin(), header.end());
  piece.insert(piece.end(), data.begin(), data.end());
  return piece;
}

// Every file under folder with its bytes: equal snapshots mean nothing was
// written, renamed or left behind.
inline std::map<std::string, Bytes> Snapshot(const std::string& folder) {
  std::map<std::string, Bytes> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string path = entry.path().string();
    if (entry.is_symlink()) {
      const std::string target = std::filesystem::read_symlink(entry.path()).string();
      files[path] = Bytes(target.begin(), target.end());
    } else if (entry.is_regular_file()) {
      files[path] = ReadBytes(path);
    }
  }
  return files;
}

// A host that meddles with the files once, at the second progress step: in
// the middle of a join, before its result takes its name.
class MeddlingHost : public ScriptedHost {
 public:
  std::function<void()> meddle;
  void ShowPercent(int16_t percent) override {
    ScriptedHost::ShowPercent(percent);
    if (percents.size() == 2 && meddle) meddle();
  }
};

struct MeddlingForm {
  MeddlingForm() : form(host, settings, zip, TestForm::SysDir()) {
    settings.Set("pro", "idioma", "ing");
    form.SelectStartupLanguage();
  }
  MeddlingHost host;
  MemorySettings settings;
  vorpazip::ZipUnzip zip;
  Form1 form;
};

}  // namespace vorpa::testing
