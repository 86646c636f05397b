#include "pieces/piece_set_writer.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "pieces/piece_set.h"

namespace vorpa {
namespace {

// The disk is started on a piece's bytes a few megabytes at a time, so the
// flush at the end finds most of them written.
constexpr uint64_t kWriteBackStep = 8 << 20;

}  // namespace

PieceSetWriter::PieceSetWriter(std::string name, int64_t pieceSize, Outputs outputs)
    : name_(std::move(name)),
      pieceSize_(static_cast<uint64_t>(pieceSize)),
      outputs_(std::move(outputs)) {}

int PieceSetWriter::Fail(size_t number, int error) {
  error_ = error != 0 ? error : EIO;
  failedPath_ = ProPieceName(name_, static_cast<int64_t>(number));
  return error_;
}

int PieceSetWriter::WriteAt(uint64_t offset, const void* data, size_t length) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (length > 0) {
    const auto number = static_cast<size_t>(offset / pieceSize_);
    const uint64_t at = offset % pieceSize_;
    const auto n = static_cast<size_t>(std::min<uint64_t>(length, pieceSize_ - at));
    if (const int error = WriteInPiece(number, at, bytes, n); error != 0) return error;
    bytes += n;
    offset += n;
    length -= n;
    length_ = std::max(length_, offset);
  }
  return 0;
}

int PieceSetWriter::WriteInPiece(size_t number, uint64_t at, const uint8_t* data, size_t length) {
  while (pieces_.size() <= number) {
    auto piece = outputs_();
    const size_t next = pieces_.size();
    if (!piece->Create(ProPieceName(name_, static_cast<int64_t>(next)))) {
      return Fail(next, piece->Error());
    }
    pieces_.push_back(std::move(piece));
    state_.emplace_back();
  }
  OutputFile& piece = *pieces_[number];
  Piece& state = state_[number];
  if (at < state.end) {
    const auto again = static_cast<size_t>(std::min<uint64_t>(length, state.end - at));
    if (const int error = ForgetOldBytes(number, at, again); error != 0) return error;
  }
  if (state.position != at && piece.Seek(static_cast<int64_t>(at), SEEK_SET) < 0) {
    return Fail(number, piece.Error());
  }
  if (!piece.Write(data, length)) return Fail(number, piece.Error());
  state.position = at + length;
  state.end = std::max(state.end, state.position);
  state.checksum.Add(at, data, length);
  state.unsent += length;
  if (state.position == pieceSize_) {
    flushes_.Add(piece.ReachPath());
    state.unsent = 0;
  } else if (state.unsent >= kWriteBackStep) {
    piece.StartWriteBack();
    state.unsent = 0;
  }
  return 0;
}

// The bytes about to be written over leave the checksum. They were written
// moments ago, so the read is served from memory.
int PieceSetWriter::ForgetOldBytes(size_t number, uint64_t at, size_t length) {
  InputFile in;
  if (!in.Open(pieces_[number]->ReachPath())) return Fail(number, in.Error());
  std::vector<uint8_t> old(length);
  if (in.ReadAt(at, old.data(), length) != static_cast<int64_t>(length)) {
    return Fail(number, in.Error());
  }
  state_[number].checksum.Remove(at, old.data(), length);
  return 0;
}

bool PieceSetWriter::Finish() {
  for (size_t number = 0; number < pieces_.size(); ++number) {
    if (!pieces_[number]->Close()) return Fail(number, pieces_[number]->Error()) == 0;
  }
  return true;
}

std::vector<int32_t> PieceSetWriter::Checksums() const {
  std::vector<int32_t> checksums;
  for (const Piece& piece : state_) checksums.push_back(piece.checksum.Value(piece.end));
  return checksums;
}

}  // namespace vorpa
