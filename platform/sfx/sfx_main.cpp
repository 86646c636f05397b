// The self-extractor: the program at the front of a made NAME.exe. It finds
// the zip archive appended to itself (its offsets still count from the
// archive's own start) and extracts it: into the folder given as its argument,
// into the folder typed at its prompt when a terminal is there, or else into a
// new folder next to itself. It is linked statically, so it runs on a machine
// without the program's libraries.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/files/posix_file.h"
#include "platform/sfx/sfx_archive.h"
#include "platform/sfx/sfx_extract.h"

namespace {

namespace fs = std::filesystem;
using vorpa::sfx::SfxArchive;

// NAME.exe extracts into the folder NAME; any other name into NAME.files.
std::string ProposedFolder(const std::string& self) {
  const fs::path path(self);
  std::string name = path.filename();
  const bool exe = name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0;
  name = exe ? name.substr(0, name.size() - 4) : name + ".files";
  return (path.parent_path() / name).string();
}

// Makes the proposed folder, or "proposal (2)", … when that is taken.
std::string MakeNewFolder(const std::string& proposal) {
  for (int n = 1; n < 1000; ++n) {
    const std::string folder = n == 1 ? proposal : proposal + " (" + std::to_string(n) + ")";
    if (::mkdir(folder.c_str(), 0777) == 0) return folder;
    if (errno != EEXIST) {
      std::fprintf(stderr, "%s: %s\n", folder.c_str(), vorpa::SystemErrorText(errno).c_str());
      return {};
    }
  }
  return {};
}

uint64_t TotalSize(const SfxArchive& archive) {
  uint64_t total = 0;
  for (const auto& member : archive.directory.entries) total += member.size;
  return total;
}

// The folder typed at the prompt; empty for the proposal; nullopt when the
// input ended.
std::optional<std::string> AskFolder(const SfxArchive& archive, const std::string& proposal) {
  std::printf("This file holds %zu files (%llu bytes).\nExtract them into [%s]: ",
              archive.directory.entries.size(), static_cast<unsigned long long>(TotalSize(archive)),
              proposal.c_str());
  std::fflush(stdout);
  std::string line;
  for (int c; (c = std::getchar()) != '\n';) {
    if (c == EOF) return std::nullopt;
    line += static_cast<char>(c);
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string self = vorpa::ExecutablePath();
  std::optional<SfxArchive> archive;
  try {
    const vorpa::zipformat::FileBytes bytes(self);
    archive = vorpa::sfx::ReadSfxArchive(bytes);
    if (!archive) {
      std::fprintf(stderr, "%s: no archive found behind the extractor\n", self.c_str());
      return 1;
    }
    std::string destination = argc > 1 ? argv[1] : "";
    if (destination.empty() && ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
      const auto answer = AskFolder(*archive, ProposedFolder(self));
      if (!answer) {
        std::printf("\nNothing extracted.\n");
        return 1;
      }
      destination = *answer;
    }
    if (destination.empty()) {
      destination = MakeNewFolder(ProposedFolder(self));
      if (destination.empty()) return 1;
    } else {
      std::error_code error;
      fs::create_directories(destination, error);
      if (error || !fs::is_directory(destination)) {
        std::fprintf(stderr, "%s: %s\n", destination.c_str(),
                     (error ? error.message() : std::string("not a folder")).c_str());
        return 1;
      }
    }
    const auto summary = vorpa::sfx::ExtractArchive(
        bytes, *archive, destination, [](const std::string& line) { std::puts(line.c_str()); });
    const auto& directory = archive->directory;
    std::printf("%d of %zu files extracted into %s\n", summary.extracted, directory.entries.size(),
                destination.c_str());
    if (!directory.Complete()) {
      std::printf(
          "The archive is damaged: its directory holds %zu of the %llu members it counts.\n",
          directory.entries.size(), static_cast<unsigned long long>(directory.declaredCount));
    }
    return summary.refused == 0 && directory.Complete() ? 0 : 1;
  } catch (const std::system_error& error) {
    std::fprintf(stderr, "%s: %s\n", self.c_str(), error.what());
    return 1;
  }
}
