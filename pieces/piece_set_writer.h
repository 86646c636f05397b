#pragma once
// A file written straight into the pieces of a set (NAME.000, NAME.001, …)
// by a writer that seeks: the byte at offset X goes to piece X / pieceSize,
// and a byte written again (a zip member's header rewritten once its sizes
// are known) replaces the one in its piece. Each piece's checksum is kept up
// to date as the bytes come, so the set is never read back, and each piece
// starts for the disk once its last byte is written. The pieces are
// OutputFiles, unnamed until the caller commits them; a failure or a killed
// run leaves nothing.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pieces/adler32.h"
#include "platform/files/posix_file.h"
#include "platform/files/sync_behind.h"

namespace vorpa {

class PieceSetWriter {
 public:
  using Outputs = std::function<std::unique_ptr<OutputFile>()>;

  // name: the set's name, its pieces' names without the number; pieceSize
  // > 0. outputs makes each piece's file.
  PieceSetWriter(std::string name, int64_t pieceSize, Outputs outputs);

  // 0, or the system's errno value; FailedPath() then names the piece.
  int WriteAt(uint64_t offset, const void* data, size_t length);
  // The file's length: the end of its furthest write.
  uint64_t length() const { return length_; }

  // Ends the writing of every piece (without waiting for the disk). false
  // when one cannot be ended: Error() and FailedPath() say which and why.
  bool Finish();
  std::vector<std::unique_ptr<OutputFile>>& pieces() { return pieces_; }
  // One per piece, piece 000 first, as the side file holds them.
  std::vector<int32_t> Checksums() const;

  int Error() const { return error_; }
  const std::string& FailedPath() const { return failedPath_; }

 private:
  struct Piece {
    uint64_t end = 0;       // the furthest byte written, plus one
    uint64_t position = 0;  // the file's own position
    uint64_t unsent = 0;    // bytes written since the disk was last started on them
    PositionedChecksum checksum;
  };
  int WriteInPiece(size_t number, uint64_t at, const uint8_t* data, size_t length);
  int ForgetOldBytes(size_t number, uint64_t at, size_t length);
  int Fail(size_t number, int error);

  std::string name_;
  uint64_t pieceSize_;
  Outputs outputs_;
  std::vector<std::unique_ptr<OutputFile>> pieces_;
  std::vector<Piece> state_;
  uint64_t length_ = 0;
  int error_ = 0;
  std::string failedPath_;
  // Last: it lets go of the pieces before they close.
  SyncBehind flushes_;
};

}  // namespace vorpa
