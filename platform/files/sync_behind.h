#pragma once
// Flushes finished files to the disk on a thread of its own while the caller
// writes the next ones. On a disk with a write cache of its own, a flush
// costs about as long as the bytes it empties from that cache took to write:
// one sync at the end of a job waits for all of them, where flushes made as
// each file is finished leave it the last one only.
//
// Only a head start: the caller still syncs every file itself before it
// relies on it, and hears of a failed write there (a descriptor reports every
// error since it was opened, whoever else was told), so these flushes need no
// answer.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/files/file_descriptor.h"

namespace vorpa {

class SyncBehind {
 public:
  SyncBehind() = default;
  // Waits for the flush under way, if any, through the door for long waits;
  // the ones not begun are dropped.
  ~SyncBehind();
  SyncBehind(const SyncBehind&) = delete;
  SyncBehind& operator=(const SyncBehind&) = delete;

  // Queues a flush of the file at path (a path that reaches it now, such as
  // OutputFile::ReachPath()) as it will be when its turn comes; none when a
  // few are waiting already.
  void Add(const std::string& path);

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<FileDescriptor> queued_;
  bool stopping_ = false;
  std::thread thread_;  // started with the first flush
};

}  // namespace vorpa
