#pragma once
// Writes small RAR 5 archives of stored members with any names, modes and hard
// link targets, so tests can hand the library members no honest archiver would
// make.

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace vorpa::testing {

struct Rar5Member {
  std::string name;
  std::string data;
  uint32_t unixMode = 0100644;
  // Stored as a hard link to this name (data then stays empty).
  std::string hardLinkTo = {};
};

class Rar5Writer {
 public:
  static void Write(const std::string& path, const std::vector<Rar5Member>& members) {
    std::string out("Rar!\x1a\x07\x01\x00", 8);
    out += Block({1, 0, 0});  // main header: no flags
    for (const Rar5Member& member : members) {
      std::vector<uint8_t> extra;
      if (!member.hardLinkTo.empty()) {
        std::vector<uint8_t> record;
        Vint(record, 5);  // file system redirection
        Vint(record, 4);  // a hard link
        Vint(record, 0);  // no flags
        Vint(record, member.hardLinkTo.size());
        record.insert(record.end(), member.hardLinkTo.begin(), member.hardLinkTo.end());
        Vint(extra, record.size());
        extra.insert(extra.end(), record.begin(), record.end());
      }
      std::vector<uint8_t> header;
      Vint(header, 2);                      // file header
      Vint(header, extra.empty() ? 2 : 3);  // a data area follows, and the extra area
      if (!extra.empty()) Vint(header, extra.size());
      Vint(header, member.data.size());  // the data area's size
      Vint(header, 4);                   // file flags: CRC32 present
      Vint(header, member.data.size());  // unpacked size
      Vint(header, member.unixMode);
      const uint32_t crc = Crc(member.data);
      for (int i = 0; i < 4; ++i) header.push_back(static_cast<uint8_t>(crc >> (8 * i)));
      Vint(header, 0);  // stored
      Vint(header, 1);  // Unix host
      Vint(header, member.name.size());
      header.insert(header.end(), member.name.begin(), member.name.end());
      header.insert(header.end(), extra.begin(), extra.end());
      out += Block(header);
      out += member.data;
    }
    out += Block({5, 0, 0});  // end of archive
    std::ofstream(path, std::ios::binary) << out;
  }

 private:
  static void Vint(std::vector<uint8_t>& bytes, uint64_t value) {
    while (value >= 0x80) {
      bytes.push_back(static_cast<uint8_t>(value | 0x80));
      value >>= 7;
    }
    bytes.push_back(static_cast<uint8_t>(value));
  }
  static uint32_t Crc(const std::string& bytes) {
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
  }
  // CRC32, size and the header's bytes.
  static std::string Block(const std::vector<uint8_t>& header) {
    std::vector<uint8_t> sized;
    Vint(sized, header.size());
    sized.insert(sized.end(), header.begin(), header.end());
    const std::string body(sized.begin(), sized.end());
    const uint32_t crc = Crc(body);
    std::string block;
    for (int i = 0; i < 4; ++i) block += static_cast<char>(crc >> (8 * i));
    return block + body;
  }
};

}  // namespace vorpa::testing
