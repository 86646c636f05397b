#include "platform/files/output_batch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/files/blocking_call.h"
#include "platform/files/open_file_limit.h"
#include "platform/files/path_names.h"

namespace vorpa {
namespace {

// Beyond this the disk is busy writing anyway: a commit then costs no more
// than the writes themselves, and a long job names its files as it goes.
constexpr uint64_t kBytesWorthWaitingFor = uint64_t{256} << 20;
// Descriptors left for the rest of the process (the archive, the libraries).
constexpr size_t kDescriptorsKept = 256;

// Each held file may keep a descriptor (an unnamed file lives by it), and so
// does each folder.
size_t Capacity() {
  const size_t limit = OpenFileLimit();
  return std::max<size_t>(1, limit > 2 * kDescriptorsKept ? limit - kDescriptorsKept : limit / 2);
}

}  // namespace

OutputBatch::OutputBatch() : capacity_(Capacity()) {}

OutputBatch::~OutputBatch() = default;

std::shared_ptr<const FileDescriptor> OutputBatch::Folder(const std::string& key) const {
  const auto found = kept_.find(key);
  return found == kept_.end() ? nullptr : found->second;
}

void OutputBatch::KeepFolder(const std::string& key, std::shared_ptr<const FileDescriptor> folder) {
  folders_.insert(folder.get());
  kept_[key] = std::move(folder);
}

OutputBatch::WaitingName OutputBatch::NameIn(const FileDescriptor& folder,
                                             const std::string& name) {
  struct stat st {};
  if (::fstat(folder.get(), &st) != 0) return {0, 0, name};
  return {st.st_dev, st.st_ino, name};
}

void OutputBatch::Before(const FileDescriptor& folder, const std::string& name) {
  if (!waiting_.empty() && waiting_.count(NameIn(folder, name)) != 0) CommitHeld();
}

void OutputBatch::Add(std::unique_ptr<OutputFile> file,
                      std::shared_ptr<const FileDescriptor> folder, Replace replace, uint64_t bytes,
                      size_t tag) {
  waiting_.insert(NameIn(*folder, FileNameOf(file->FinalPath())));
  folders_.insert(folder.get());
  files_.push_back({std::move(file), std::move(folder), replace, tag});
  bytes_ += bytes;
  if (files_.size() + folders_.size() >= capacity_ || bytes_ >= kBytesWorthWaitingFor) {
    CommitHeld();
  }
}

void OutputBatch::Barrier() {
  // One syncfs for each file system; its folders tell which one a file is on.
  std::map<dev_t, int> systems;
  std::map<const FileDescriptor*, dev_t> devices;
  for (const Held& held : files_) {
    if (devices.count(held.folder.get()) != 0) continue;
    struct stat st {};
    if (::fstat(held.folder->get(), &st) != 0) st.st_dev = 0;
    devices[held.folder.get()] = st.st_dev;
    systems.emplace(st.st_dev, held.folder->get());
  }
  std::set<dev_t> failed;
  for (const auto& [device, folder] : systems) {
    if (BlockingCall([folder] { return ::syncfs(folder); }) != 0) failed.insert(device);
  }
  // The file system reported a lost write without saying whose: each file's
  // own fsync tells.
  for (Held& held : files_) {
    if (failed.count(devices[held.folder.get()]) != 0 && !held.file->SyncToDisk()) {
      held.error = held.file->Error();
    }
  }
}

void OutputBatch::CommitHeld() {
  if (files_.empty()) return;
  Barrier();
  std::set<const FileDescriptor*> named;
  for (Held& held : files_) {
    if (held.error == 0 && !held.file->Commit(held.replace)) held.error = held.file->Error();
    if (held.error != 0) {
      held.file->Discard();
      failures_.push_back({held.tag, held.error});
    } else {
      named.insert(held.folder.get());
    }
  }
  for (const FileDescriptor* folder : named) SyncDescriptor(folder->get());
  files_.clear();
  waiting_.clear();
  // The folders go with the files that needed them, so that a job of many
  // folders never holds more descriptors than a batch allows.
  kept_.clear();
  folders_.clear();
  bytes_ = 0;
}

std::vector<OutputBatch::Failure> OutputBatch::Commit() {
  CommitHeld();
  return std::exchange(failures_, {});
}

}  // namespace vorpa
