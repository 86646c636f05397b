#include "platform/zipit/piece_set_bytes.h"

#include <algorithm>

namespace vorpa::zipformat {
namespace {

class PieceChanged final : public std::error_category {
 public:
  const char* name() const noexcept override { return "piece"; }
  std::string message(int) const override { return "changed since it was checked"; }
};

[[noreturn]] void Refuse(const ArchivePiece& piece) {
  throw std::system_error(kPieceChanged, PieceChangedCategory(), piece.path);
}

}  // namespace

const std::error_category& PieceChangedCategory() {
  static const PieceChanged category;
  return category;
}

PieceSetBytes::PieceSetBytes(std::vector<ArchivePiece> pieces) : pieces_(std::move(pieces)) {
  for (const ArchivePiece& piece : pieces_) {
    starts_.push_back(size_);
    size_ += static_cast<uint64_t>(std::max<int64_t>(piece.state.size, 0));
  }
}

size_t PieceSetBytes::ReadAt(uint64_t offset, void* buffer, size_t n) const {
  const int64_t got =
      window_.ReadAt(offset, buffer, n, [this](uint64_t at, void* into, size_t count) {
        auto* out = static_cast<uint8_t*>(into);
        size_t done = 0;
        // The last piece starting at or before the position.
        auto k = static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), at) -
                                     starts_.begin());
        while (done < count && at + done < size_ && k > 0) {
          const size_t piece = k - 1;
          const uint64_t within = at + done - starts_[piece];
          const uint64_t left = static_cast<uint64_t>(pieces_[piece].state.size) - within;
          const auto want = static_cast<size_t>(std::min<uint64_t>(count - done, left));
          done += ReadPiece(piece, within, out + done, want);
          ++k;
        }
        return static_cast<int64_t>(done);
      });
  return static_cast<size_t>(got);
}

size_t PieceSetBytes::ReadPiece(size_t k, uint64_t offset, uint8_t* into, size_t n) const {
  const ArchivePiece& piece = pieces_[k];
  if (openIndex_ != k) {
    openIndex_ = SIZE_MAX;
    if (!open_.Open(piece.path)) {
      throw std::system_error(open_.Error(), vorpa::FileErrorCategory(), piece.path);
    }
    if (open_.State() != piece.state) Refuse(piece);
    openIndex_ = k;
  }
  const int64_t got = open_.ReadAt(offset, into, n);
  if (got < 0) throw std::system_error(open_.Error(), vorpa::FileErrorCategory(), piece.path);
  // A piece written while it is open keeps its identity but not its time or
  // size; one cut short reads short.
  if (static_cast<size_t>(got) != n || open_.State() != piece.state) {
    openIndex_ = SIZE_MAX;
    open_.Close();
    Refuse(piece);
  }
  return n;
}

}  // namespace vorpa::zipformat
