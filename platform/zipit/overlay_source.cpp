#include "platform/zipit/overlay_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/zipit/piece_set_bytes.h"

namespace vorpa::zipit {
namespace {

constexpr uint64_t kMaxSize = std::numeric_limits<zip_int64_t>::max();

// One stretch of the view: stored bytes from file position `stored`, or an
// inserted run.
struct Stretch {
  uint64_t viewAt = 0;
  uint64_t length = 0;
  uint64_t stored = 0;
  const std::vector<uint8_t>* run = nullptr;
};

class OverlayView {
 public:
  OverlayView() { zip_error_init(&error); }
  ~OverlayView() { zip_error_fini(&error); }
  OverlayView(const OverlayView&) = delete;
  OverlayView& operator=(const OverlayView&) = delete;

  // false with a code (and errno value) in `error`.
  bool Open(std::shared_ptr<const zipformat::ByteSource> bytes, Overlay overlay);
  uint64_t Size() const { return size_; }
  // Fills into from view position at, where at + count <= Size(); false with
  // `error` set.
  bool ReadAt(uint64_t at, uint8_t* into, uint64_t count);

  zip_error_t error;
  uint64_t position = 0;

 private:
  bool Fail(int code, int system) {
    zip_error_set(&error, code, system);
    return false;
  }
  // false when the view would grow past what libzip can address.
  bool Append(uint64_t stored, uint64_t length, const std::vector<uint8_t>* run);
  void LayPatches(uint64_t stored, uint8_t* into, uint64_t count) const;

  std::shared_ptr<const zipformat::ByteSource> bytes_;
  Overlay overlay_;
  std::vector<Stretch> stretches_;
  // The furthest end among patches [0, i]: finds the first patch that can
  // reach a read without a walk through all of them.
  std::vector<uint64_t> patchReach_;
  uint64_t size_ = 0;
};

bool OverlayView::Open(std::shared_ptr<const zipformat::ByteSource> bytes, Overlay overlay) {
  overlay_ = std::move(overlay);
  bytes_ = std::move(bytes);
  const uint64_t end = overlay_.end ? *overlay_.end : bytes_->Size();
  if (overlay_.start > end) return Fail(ZIP_ER_OPEN, EINVAL);

  auto byPosition = [](const BytePatch& a, const BytePatch& b) { return a.at < b.at; };
  std::stable_sort(overlay_.patches.begin(), overlay_.patches.end(), byPosition);
  uint64_t reach = 0;
  for (const BytePatch& patch : overlay_.patches) {
    if (patch.bytes.size() > std::numeric_limits<uint64_t>::max() - patch.at) {
      return Fail(ZIP_ER_INVAL, 0);
    }
    reach = std::max(reach, patch.at + patch.bytes.size());
    patchReach_.push_back(reach);
  }

  std::stable_sort(overlay_.inserts.begin(), overlay_.inserts.end(), byPosition);
  uint64_t stored = overlay_.start;
  for (const BytePatch& insert : overlay_.inserts) {
    const uint64_t at = std::clamp(insert.at, overlay_.start, end);
    if (!Append(stored, at - stored, nullptr) || !Append(0, insert.bytes.size(), &insert.bytes)) {
      return Fail(ZIP_ER_INVAL, 0);
    }
    stored = at;
  }
  return Append(stored, end - stored, nullptr) || Fail(ZIP_ER_INVAL, 0);
}

bool OverlayView::Append(uint64_t stored, uint64_t length, const std::vector<uint8_t>* run) {
  if (length > kMaxSize - size_) return false;
  if (length > 0) stretches_.push_back({size_, length, stored, run});
  size_ += length;
  return true;
}

bool OverlayView::ReadAt(uint64_t at, uint8_t* into, uint64_t count) {
  auto stretch = std::upper_bound(stretches_.begin(), stretches_.end(), at,
                                  [](uint64_t to, const Stretch& s) { return to < s.viewAt; });
  while (count > 0) {
    const Stretch& s = *std::prev(stretch);
    const uint64_t offset = at - s.viewAt;
    const uint64_t piece = std::min(count, s.length - offset);
    if (s.run != nullptr) {
      std::memcpy(into, s.run->data() + offset, piece);
    } else {
      uint64_t got = 0;
      try {
        while (got < piece) {
          const size_t read = bytes_->ReadAt(s.stored + offset + got, into + got, piece - got);
          if (read == 0) break;
          got += read;
        }
      } catch (const std::system_error& failure) {
        // A piece of a set that changed since it was checked: its bytes are
        // not the archive's any more.
        if (failure.code().category() == zipformat::PieceChangedCategory()) {
          return Fail(ZIP_ER_CHANGED, 0);
        }
        return Fail(ZIP_ER_READ, failure.code().value());
      }
      // A file that ended early was cut since the archive was read.
      if (got != piece) return Fail(ZIP_ER_READ, EIO);
      LayPatches(s.stored + offset, into, piece);
    }
    into += piece;
    at += piece;
    count -= piece;
    ++stretch;
  }
  return true;
}

void OverlayView::LayPatches(uint64_t stored, uint8_t* into, uint64_t count) const {
  const auto first = std::partition_point(patchReach_.begin(), patchReach_.end(),
                                          [stored](uint64_t reach) { return reach <= stored; });
  for (auto i = static_cast<size_t>(first - patchReach_.begin()); i < overlay_.patches.size();
       ++i) {
    const BytePatch& patch = overlay_.patches[i];
    if (patch.at >= stored + count) break;
    const uint64_t from = std::max(patch.at, stored);
    const uint64_t to = std::min(patch.at + patch.bytes.size(), stored + count);
    if (from < to)
      std::memcpy(into + (from - stored), patch.bytes.data() + (from - patch.at), to - from);
  }
}

zip_int64_t Serve(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* view = static_cast<OverlayView*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      view->position = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      const uint64_t count =
          std::min<uint64_t>(length, view->Size() - std::min(view->position, view->Size()));
      if (!view->ReadAt(view->position, static_cast<uint8_t*>(data), count)) return -1;
      view->position += count;
      return static_cast<zip_int64_t>(count);
    }
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &view->error);
      if (st == nullptr) return -1;
      zip_stat_init(st);
      st->size = view->Size();
      st->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&view->error, data, length);
    case ZIP_SOURCE_FREE:
      delete view;
      return 0;
    case ZIP_SOURCE_SEEK: {
      const zip_int64_t to =
          zip_source_seek_compute_offset(view->position, view->Size(), data, length, &view->error);
      if (to < 0) return -1;
      view->position = static_cast<uint64_t>(to);
      return 0;
    }
    case ZIP_SOURCE_TELL:
      return static_cast<zip_int64_t>(view->position);
    case ZIP_SOURCE_SUPPORTS:
      return ZIP_SOURCE_SUPPORTS_SEEKABLE;
    default:
      zip_error_set(&view->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

}  // namespace

zip_source_t* OverlaySource(const std::string& path, Overlay overlay, zip_error_t* error) {
  std::shared_ptr<const zipformat::ByteSource> bytes;
  try {
    bytes = std::make_shared<zipformat::FileBytes>(path);
  } catch (const std::system_error& failure) {
    zip_error_set(error, ZIP_ER_OPEN, failure.code().value());
    return nullptr;
  }
  return OverlaySource(std::move(bytes), std::move(overlay), error);
}

zip_source_t* OverlaySource(std::shared_ptr<const zipformat::ByteSource> bytes, Overlay overlay,
                            zip_error_t* error) {
  auto view = std::make_unique<OverlayView>();
  if (!view->Open(std::move(bytes), std::move(overlay))) {
    zip_error_set(error, zip_error_code_zip(&view->error), zip_error_code_system(&view->error));
    return nullptr;
  }
  zip_source_t* source = zip_source_function_create(Serve, view.get(), error);
  if (source != nullptr) view.release();
  return source;
}

}  // namespace vorpa::zipit
