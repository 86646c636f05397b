#pragma once
// An archive cut into pieces, read in place: the archive's bytes are the
// pieces' bytes one after another, so nothing needs to join them on disk
// first. Each piece must still be the file it was when it was checked: a
// piece found otherwise (another file, another size, written since) is
// refused rather than read, as its bytes are no longer the ones checked.

#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "platform/files/posix_file.h"
#include "platform/zipit/archive_piece.h"
#include "platform/zipit/byte_source.h"

namespace vorpa::zipformat {

// The error of a piece refused for being changed; what() names the piece.
const std::error_category& PieceChangedCategory();
inline constexpr int kPieceChanged = 1;

class PieceSetBytes final : public ByteSource {
 public:
  // Opens nothing yet: each piece is opened at its first read.
  explicit PieceSetBytes(std::vector<ArchivePiece> pieces);
  uint64_t Size() const override { return size_; }
  // Throws std::system_error: the system's reason when a piece cannot be
  // read, PieceChangedCategory's when a piece is not as it was checked (its
  // state is compared when it is opened and again after every read).
  size_t ReadAt(uint64_t offset, void* buffer, size_t n) const override;

 private:
  // Reads within piece k; the count read.
  size_t ReadPiece(size_t k, uint64_t offset, uint8_t* into, size_t n) const;

  std::vector<ArchivePiece> pieces_;
  std::vector<uint64_t> starts_;  // archive offset of each piece's first byte
  uint64_t size_ = 0;
  // The one piece held open: reads run through the pieces in order.
  mutable InputFile open_;
  mutable size_t openIndex_ = SIZE_MAX;
  mutable ReadWindow window_{64 << 10};
};

}  // namespace vorpa::zipformat
