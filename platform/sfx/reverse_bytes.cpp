// Build tool: writes a file's bytes in reverse order (the form in which the
// self-extractor stub is kept in the component folder).
//   reverse_bytes INPUT OUTPUT

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: reverse_bytes INPUT OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::reverse(bytes.begin(), bytes.end());
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return in.bad() || !out ? 1 : 0;
}
