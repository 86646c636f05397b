#include "platform/rar/rar_protocol.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace vorpa::rar_protocol {
namespace {

bool SendAll(int fd, const void* data, uint64_t size, int flags) {
  const char* next = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t sent = ::send(fd, next, size, flags | MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    next += sent;
    size -= static_cast<uint64_t>(sent);
  }
  return true;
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
  char* next = static_cast<char*>(buffer);
  while (size > 0) {
    if (waitMs >= 0) {
      pollfd ready{fd, POLLIN, 0};
      const int polled = ::poll(&ready, 1, waitMs);
      if (polled < 0 && errno == EINTR) continue;
      if (polled <= 0) return false;
    }
    const ssize_t got = ::recv(fd, next, size, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    next += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

}  // namespace vorpa::rar_protocol
