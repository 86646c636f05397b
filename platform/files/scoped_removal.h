#pragma once
// A working file (a packed or a joined archive) that must not outlive the job
// that made it, however the job ends: an error raised beneath it or a question
// left unanswered skips the job's own clean-up, never this one.

#include <string>
#include <utility>

#include "platform/files/file_queries.h"

namespace vorpa {

class ScopedRemoval {
 public:
  explicit ScopedRemoval(std::string path) : path_(std::move(path)) {}
  ~ScopedRemoval() { DeleteIfExists(path_); }
  ScopedRemoval(const ScopedRemoval&) = delete;
  ScopedRemoval& operator=(const ScopedRemoval&) = delete;

 private:
  std::string path_;
};

}  // namespace vorpa
