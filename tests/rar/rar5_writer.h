#pragma once
// Writes small RAR 5 archives of stored members with any names and modes, so
// tests can hand the library members no honest archiver would make.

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
};

class Rar5Writer {
 public:
  static void Write(const std::string& path, const std::vector<Rar5Member>& members) {
    std::string out("Rar!\x1a\x07\x01\x00", 8);
    out += Block({1, 0, 0});  // main header: no flags
    for (const Rar5Member& member : members) {
      std::vector<uint8_t> header;
      Vint(header, 2);                   // file header
      Vint(header, 2);                   // a data area follows
      Vint(header, member.data.size());  // its size
      Vint(header, 4);                   // file flags: CRC32 present
      Vint(header, member.data.size());  // unpacked size
      Vint(header, member.unixMode);
      const uint32_t crc = Crc(member.data);
      for (int i = 0; i < 4; ++i) header.push_back(static_cast<uint8_t>(crc >> (8 * i)));
      Vint(header, 0);  // stored
      Vint(header, 1);  // Unix host
      Vint(header, member.name.size());
      header.insert(header.end(), member.name.begin(), member.name.end());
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
