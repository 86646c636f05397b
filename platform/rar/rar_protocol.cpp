#include "platform/rar/rar_protocol.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "platform/files/whole_transfer.h"

namespace vorpa::rar_protocol {
namespace {

bool SendAll(int fd, const void* data, uint64_t size, int flags) {
  const char* bytes = static_cast<const char*>(data);
  return TransferAll(size, [&](size_t done) {
           return ::send(fd, bytes + done, size - done, flags | MSG_NOSIGNAL);
         }) == static_cast<int64_t>(size);
}

}  // namespace

bool SendEvent(int fd, Event event, const void* record, uint32_t recordSize, const void* trailing,
               uint64_t trailingSize) {
  const EventHead head{event, recordSize, trailingSize};
  return SendAll(fd, &head, sizeof head, MSG_MORE) &&
         SendAll(fd, record, recordSize, trailingSize > 0 ? MSG_MORE : 0) &&
         SendAll(fd, trailing, trailingSize, 0);
}

bool ReceiveExactly(int fd, void* buffer, size_t size, int waitMs) {
  char* bytes = static_cast<char*>(buffer);
  return TransferAll(size, [&](size_t done) -> ssize_t {
           if (waitMs >= 0) {
             pollfd ready{fd, POLLIN, 0};
             const int polled = ::poll(&ready, 1, waitMs);
             if (polled <= 0) return polled;  // silence ends the transfer short
           }
           return ::recv(fd, bytes + done, size - done, 0);
         }) == static_cast<int64_t>(size);
}

}  // namespace vorpa::rar_protocol
