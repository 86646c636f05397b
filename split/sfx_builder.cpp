#include "split/sfx_builder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/job_cancel.h"
#include "core/titles.h"
#include "core/utility.h"
#include "platform/files/file_queries.h"
#include "platform/files/path_names.h"
#include "platform/files/posix_file.h"
#include "split/split_files.h"

namespace vorpa {
namespace {

// No stub is anywhere near this; a larger sfx.dll is not ours.
constexpr int64_t kLargestStub = 64 << 20;
constexpr size_t kCopyChunk = 1 << 20;

// The stub's bytes in their right order, or nothing when sfx.dll cannot be read.
std::vector<char> ReadStub(const std::string& path) {
  InputFile in;
  if (!in.Open(path)) return {};
  const int64_t size = in.Size();
  if (size <= 0 || size > kLargestStub) return {};
  std::vector<char> stub(static_cast<size_t>(size));
  if (in.Read(stub.data(), stub.size()) != size) return {};
  std::reverse(stub.begin(), stub.end());
  return stub;
}

// Writes stub + archive to exe whole, or reports the system error and writes
// nothing.
bool WriteSelfExtractor(const JobContext& jobs, const std::vector<char>& stub,
                        const std::string& archive, const std::string& exe, Replace replace) {
  InputFile in;
  if (!in.Open(archive)) {
    jobs.host.ReportSystemError(archive, in.ErrorText());
    return false;
  }
  in.AdviseSequential();
  OutputFile out;
  bool ok = out.Create(exe, 0755) && out.Write(stub.data(), stub.size());
  std::vector<char> buffer(kCopyChunk);
  for (int64_t n = 0; ok && (n = in.Read(buffer.data(), buffer.size())) != 0;) {
    if (n < 0) {
      jobs.host.ReportSystemError(archive, in.ErrorText());
      return false;
    }
    ok = out.Write(buffer.data(), static_cast<size_t>(n));
    // The window answers while an archive of any size is copied.
    jobs.host.DoEvents();
    StopIfCancelled(jobs.host);
  }
  if (!ok || !out.Finish() || !out.Commit(replace)) {
    jobs.host.ReportSystemError(exe, out.ErrorText());
    return false;
  }
  // Executable for everyone who can read it, whatever the umask. A file system
  // without modes (a FAT stick) refuses, and its mount options decide instead.
  ::chmod(exe.c_str(), 0755);
  SyncFolder(FolderOf(exe).empty() ? "." : FolderOf(exe));
  return true;
}

}  // namespace

std::string SfxStubPath(const JobContext& jobs) {
  return JoinPath(jobs.systemFolder, "sfx.dll");
}

bool HasSfxStub(const JobContext& jobs) {
  return FileExists(SfxStubPath(jobs));
}

void DeleteStaleSelfExtractor(const JobContext& jobs, const std::string& exe) {
  if (!FileExists(exe)) return;
  const std::vector<char> stub = ReadStub(SfxStubPath(jobs));
  if (stub.empty()) return;
  InputFile in;
  std::vector<char> start(stub.size());
  if (!in.Open(exe) || in.Read(start.data(), start.size()) != static_cast<int64_t>(start.size())) {
    return;
  }
  in.Close();
  if (start == stub) DeleteIfExists(exe);
}

std::string SelfExtractorName(const std::string& archive) {
  if (archive.size() >= 4 && ToLower(archive.substr(archive.size() - 4)) == ".exe") return archive;
  if (archive.size() >= 4 && archive[archive.size() - 4] == '.') {
    return archive.substr(0, archive.size() - 4) + ".exe";
  }
  return archive + ".exe";
}

bool BuildSelfExtractor(const JobContext& jobs, const std::string& source,
                        const std::string& archive, int32_t count, int64_t bytes) {
  const std::vector<char> stub = ReadStub(SfxStubPath(jobs));
  if (stub.empty()) {
    jobs.host.MsgBox(jobs.LoadMessage(10), vbCritical, kPlainTitle);
    return false;
  }
  const std::string wanted = SelfExtractorName(archive);
  std::string exe = wanted;
  Replace replace = Replace::kNo;
  if (FileAttributes(wanted) >= 0) {
    if (FileExists(wanted) && jobs.ConfirmOverwrite(wanted)) {
      replace = Replace::kYes;
    } else {
      for (int number = 2; FileAttributes(exe) >= 0; ++number) exe = NumberedName(wanted, number);
    }
  }
  {
    BusyGuard busy(jobs.host);
    if (!WriteSelfExtractor(jobs, stub, source, exe, replace)) {
      jobs.host.MsgBox(jobs.LoadMessage(14), vbInformation, jobs.LoadMessage(15));
      return false;
    }
  }
  jobs.host.MsgBox(jobs.LoadMessage(29) + exe + " !\r\n\r\n" + jobs.LoadMessage(30) +
                       Trim(ThousandsText(count)) + jobs.LoadMessage(31) + SizeText(bytes),
                   vbInformation, kFixedTitle);
  return true;
}

}  // namespace vorpa
