#pragma once
// Thin POSIX file access: every file is opened for one operation and closed at
// its end. Sources and pieces are opened read-only, so that read-only files and
// sets on read-only media still split and join.

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorpa {

// The operating system's text for an errno value.
std::string SystemErrorText(int error);

class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool Open(const std::string& path);
  // Bytes read (0 at the end), or -1 on error. Retries short reads until
  // count bytes or the end.
  int64_t Read(void* buffer, size_t count);
  // -1 when the size cannot be read.
  int64_t Size() const;
  void AdviseSequential();
  void Close();
  std::string ErrorText() const { return SystemErrorText(error_); }

 private:
  int fd_ = -1;
  int error_ = 0;
};

// A file written under a temporary name in its final folder and renamed into
// place only by Commit(), after its bytes reached the disk. Destroyed without
// Commit(), it removes the temporary file: a failure never leaves a
// half-written file under the final name. Tests derive fakes that fail.
class OutputFile {
 public:
  OutputFile() = default;
  virtual ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool Create(const std::string& finalPath);
  virtual bool Write(const void* data, size_t count);
  // Starts writing back what has been written so far without waiting, so a
  // later Sync() finds most of it on disk already.
  void StartWriteBack();
  // Flushes, closes, and keeps the temporary file for a later Commit.
  bool Finish();
  // Closes without waiting for the disk; SyncToDisk() must follow before
  // Commit(). Lets many files stream to the disk together.
  bool Close();
  bool SyncToDisk();
  // Renames the finished file onto its final name (replacing what was there).
  bool Commit();
  void Discard();

  const std::string& TempPath() const { return tempPath_; }
  const std::string& FinalPath() const { return finalPath_; }
  std::string ErrorText() const { return SystemErrorText(error_); }

 protected:
  void SetError(int error) { error_ = error; }

 private:
  int fd_ = -1;
  int error_ = 0;
  int64_t written_ = 0;
  int64_t writeBackFrom_ = 0;
  std::string finalPath_;
  std::string tempPath_;
};

// Removes the temporary files that OutputFile left in folder for final names
// starting with namePrefix, when the process that wrote them is gone (killed
// part-way); a running writer's files are kept.
void RemoveStaleTemporaries(const std::string& folder, const std::string& namePrefix);

// Makes renames and removals in folder durable.
void SyncFolder(const std::string& folder);
// true when path names an existing regular file that can be opened for reading.
bool IsReadableFile(const std::string& path);
// Length of a file, -1 when it cannot be read.
int64_t FileLength(const std::string& path);
// The platform's attribute bits: 16 folder, 32 file, +1 not writable,
// +2 name starting with "."; -1 when nothing exists there.
int FileAttributes(const std::string& path);
// Absolute path of the running executable.
std::string ExecutablePath();

}  // namespace vorpa
