#include "platform/zipit/gathered_writes.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/files/posix_file.h"
#include "platform/zipit/positioned_io.h"

namespace vorpa::zipit {
namespace {

constexpr uint64_t kBufferSize = 1 << 20;
constexpr uint64_t kWriteBackStep = 8 << 20;

}  // namespace

bool GatheredWrites::Write(const void* data, uint64_t length) {
  const bool inBuffer = cursor_ >= bufferStart_ && cursor_ <= bufferStart_ + gathered_ &&
                        cursor_ + length <= bufferStart_ + kBufferSize;
  if (!inBuffer) {
    if (!Flush()) return false;
    if (length >= kBufferSize) {
      if (!PassAt(cursor_, data, length)) return false;
      cursor_ += length;
      bufferStart_ = cursor_;
      end_ = std::max(end_, cursor_);
      return true;
    }
  }
  // Sized once and never cleared: every byte below gathered_ was written.
  if (buffer_.empty()) buffer_.resize(kBufferSize);
  const uint64_t at = cursor_ - bufferStart_;
  gathered_ = std::max(gathered_, at + length);
  std::memcpy(buffer_.data() + at, data, length);
  cursor_ += length;
  end_ = std::max(end_, cursor_);
  return true;
}

bool GatheredWrites::Seek(int64_t offset, int whence) {
  const uint64_t from = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? cursor_ : end_;
  if (offset < 0 && static_cast<uint64_t>(-offset) > from) return false;
  cursor_ = from + static_cast<uint64_t>(offset);
  return true;
}

bool GatheredWrites::Flush() {
  const bool ok = PassAt(bufferStart_, buffer_.data(), gathered_);
  gathered_ = 0;
  bufferStart_ = cursor_;
  return ok;
}

void GatheredWrites::Reset() {
  std::vector<unsigned char>().swap(buffer_);
  bufferStart_ = gathered_ = cursor_ = end_ = fileAt_ = sinceWriteBack_ = 0;
}

bool GatheredWrites::PassAt(uint64_t at, const void* data, uint64_t length) {
  if (length == 0) return true;
  if (sink_) return sink_(at, data, length);
  if (out_ == nullptr) return WriteAllAt(fd_, data, length, at);
  if (fileAt_ != at && out_->Seek(static_cast<int64_t>(at), SEEK_SET) < 0) return false;
  if (!out_->Write(data, length)) return false;
  fileAt_ = at + length;
  sinceWriteBack_ += length;
  if (writeBack_ && sinceWriteBack_ >= kWriteBackStep) {
    out_->StartWriteBack();
    sinceWriteBack_ = 0;
  }
  return true;
}

}  // namespace vorpa::zipit
