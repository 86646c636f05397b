#include "platform/zipit/block_deflater.h"

#include <fcntl.h>
#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/zipit/member_spool.h"
#include "platform/zipit/positioned_io.h"
#include "platform/zipit/zip_crc32.h"

namespace vorpa::zipit {
namespace {

constexpr size_t kBlockSize = 1 << 20;
constexpr size_t kDictionarySize = 32 << 10;
constexpr unsigned kMostWorkers = 8;
// Data compressed to more than this share of its size is stored.
constexpr size_t kWorthwhilePercent = 98;
// A file whose first bytes do not shrink is stored without compressing the
// rest of its first block to learn more: such files (pictures, films,
// archives) rarely shrink further on, and a large one is then written sooner.
constexpr size_t kFirstLook = 128 << 10;

bool Shrinks(size_t length, size_t compressed) {
  return compressed * 100 <= length * kWorthwhilePercent;
}

// One raw deflate stream, reset for every block.
class Deflater {
 public:
  explicit Deflater(int level) {
    ok_ = deflateInit2(&z_, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~Deflater() {
    if (ok_) deflateEnd(&z_);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // Compresses data (after dictionary) into out; the last block finishes the
  // stream, every other one ends on a byte boundary with a sync flush.
  bool Block(const unsigned char* dictionary, size_t dictionaryLength, const unsigned char* data,
             size_t length, bool last, std::vector<unsigned char>& out) {
    if (!ok_ || deflateReset(&z_) != Z_OK) return false;
    if (dictionaryLength > 0 &&
        deflateSetDictionary(&z_, dictionary, static_cast<uInt>(dictionaryLength)) != Z_OK) {
      return false;
    }
    out.resize(deflateBound(&z_, length) + 16);
    z_.next_in = const_cast<unsigned char*>(data);
    z_.avail_in = static_cast<uInt>(length);
    z_.next_out = out.data();
    z_.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z_, last ? Z_FINISH : Z_SYNC_FLUSH);
    if (result != (last ? Z_STREAM_END : Z_OK) || z_.avail_in != 0) return false;
    out.resize(out.size() - z_.avail_out);
    return true;
  }

 private:
  z_stream z_{};
  bool ok_ = false;
};

struct Job {
  std::vector<unsigned char> input;  // dictionary, then the block
  size_t dictionaryLength = 0;
  bool last = false;
  std::vector<unsigned char> output;
  uint32_t crc = 0;
  bool done = false;
  bool ok = false;
};

// Workers take blocks in order and compress them; the calling thread reads
// ahead, and writes the results to the spool in order.
class BlockPipeline {
 public:
  BlockPipeline(int level, unsigned workers) {
    for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this, level] { Work(level); });
  }
  ~BlockPipeline() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_) thread.join();
  }
  BlockPipeline(const BlockPipeline&) = delete;
  BlockPipeline& operator=(const BlockPipeline&) = delete;

  void Submit(const std::shared_ptr<Job>& job) {
    {
      const std::lock_guard lock(mutex_);
      queue_.push_back(job);
    }
    wake_.notify_one();
  }
  void Wait(const Job& job) {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return job.done; });
  }

 private:
  void Work(int level) {
    Deflater deflater(level);
    while (true) {
      std::shared_ptr<Job> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;
        job = queue_.front();
        queue_.pop_front();
      }
      const unsigned char* block = job->input.data() + job->dictionaryLength;
      const size_t length = job->input.size() - job->dictionaryLength;
      job->crc = ZipCrc32(0, block, length);
      const bool ok = deflater.Block(job->input.data(), job->dictionaryLength, block, length,
                                     job->last, job->output);
      {
        const std::lock_guard lock(mutex_);
        job->ok = ok;
        job->done = true;
      }
      finished_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  std::deque<std::shared_ptr<Job>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// Small files come one after another: their compressor is made once, not per
// file (its setup costs more than compressing a few kilobytes).
Deflater& SampleDeflater(int level) {
  static std::unique_ptr<Deflater> deflater;
  static int madeFor = -1;
  if (madeFor != level) {
    deflater = std::make_unique<Deflater>(level);
    madeFor = level;
  }
  return *deflater;
}

// The blocks after the first, compressed on every core.
bool PackRest(int fd, uint64_t size, int level, std::vector<unsigned char> previous,
              PackedMember& member, MemberSpool& spool, const ProgressFn& progress) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const unsigned workers = std::min(cores, kMostWorkers);
  const size_t mostInFlight = 2 * workers + 2;
  BlockPipeline pipeline(level, workers);
  std::deque<std::shared_ptr<Job>> inFlight;
  uint64_t readTo = previous.size();
  uint64_t doneTo = readTo;
  bool ok = true;
  while (ok && (readTo < size || !inFlight.empty())) {
    while (readTo < size && inFlight.size() < mostInFlight) {
      auto job = std::make_shared<Job>();
      const size_t length = static_cast<size_t>(std::min<uint64_t>(kBlockSize, size - readTo));
      job->dictionaryLength = std::min(kDictionarySize, previous.size());
      job->input.resize(job->dictionaryLength + length);
      std::copy(previous.end() - static_cast<std::ptrdiff_t>(job->dictionaryLength), previous.end(),
                job->input.begin());
      if (!ReadAllAt(fd, job->input.data() + job->dictionaryLength, length, readTo)) {
        ok = false;
        break;
      }
      readTo += length;
      job->last = readTo == size;
      previous.assign(
          job->input.end() - static_cast<std::ptrdiff_t>(std::min(kDictionarySize, length)),
          job->input.end());
      pipeline.Submit(job);
      inFlight.push_back(std::move(job));
    }
    if (inFlight.empty()) break;
    const auto job = inFlight.front();
    inFlight.pop_front();
    pipeline.Wait(*job);
    const size_t length = job->input.size() - job->dictionaryLength;
    ok = ok && job->ok && spool.Append(job->output.data(), job->output.size());
    member.crc =
        static_cast<uint32_t>(crc32_combine(member.crc, job->crc, static_cast<z_off_t>(length)));
    member.compressedSize += job->output.size();
    doneTo += length;
    if (progress && !progress(doneTo, size)) ok = false;
  }
  // Jobs still queued after a failure finish before the pipeline ends.
  return ok;
}

}  // namespace

std::optional<PackedMember> PackFile(int fd, uint64_t size, int level, MemberSpool& spool,
                                     const ProgressFn& progress) {
  PackedMember member;
  member.size = size;
  const size_t firstLength = static_cast<size_t>(std::min<uint64_t>(kBlockSize, size));
  std::vector<unsigned char> first(firstLength);
  if (!ReadAllAt(fd, first.data(), first.size(), 0)) return std::nullopt;
  const bool last = firstLength == size;
  member.offset = spool.end();
  member.crc = ZipCrc32(0, first.data(), first.size());
  // The first block is the sample: compressed here, it also decides.
  std::vector<unsigned char> out;
  bool store = level == 0;
  if (!store && firstLength > kFirstLook) {
    if (!SampleDeflater(level).Block(nullptr, 0, first.data(), kFirstLook, false, out)) {
      return std::nullopt;
    }
    store = !Shrinks(kFirstLook, out.size());
  }
  if (!store) {
    if (!SampleDeflater(level).Block(nullptr, 0, first.data(), first.size(), last, out)) {
      return std::nullopt;
    }
    store = firstLength > 0 && !Shrinks(firstLength, out.size());
  }
  if (store) {
    member.stored = true;
    // A file read whole already is kept; a larger one is copied when the
    // archive is written.
    member.inSpool = last && spool.Append(first.data(), first.size());
    member.compressedSize = size;
    return member;
  }
  member.inSpool = true;
  member.compressedSize = out.size();
  if (!spool.Append(out.data(), out.size())) return std::nullopt;
  if (!last) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  if (!last && !PackRest(fd, size, level, std::move(first), member, spool, progress)) {
    return std::nullopt;
  }
  return member;
}

}  // namespace vorpa::zipit
