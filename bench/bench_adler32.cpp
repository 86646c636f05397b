// The piece checksum over a cached 1 GiB file against zlib's adler32 over the
// same file read in 1 MiB blocks. Set VORPA_BENCH_DIR to place the file
// (default /tmp); it is made once and kept for later runs.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <vector>

#include "pieces/adler32.h"

namespace {

std::string BenchFile(int64_t size) {
  const char* dir = std::getenv("VORPA_BENCH_DIR");
  const std::string path =
      std::string(dir ? dir : "/tmp") + "/vorpa-bench-" + std::to_string(size >> 20) + "M.bin";
  std::error_code error;
  if (std::filesystem::file_size(path, error) == static_cast<uintmax_t>(size)) return path;
  std::ofstream out(path, std::ios::binary);
  std::mt19937_64 random(42);
  std::vector<uint64_t> block(1 << 17);
  for (int64_t done = 0; done < size; done += 1 << 20) {
    for (auto& word : block) word = random();
    out.write(reinterpret_cast<const char*>(block.data()), 1 << 20);
  }
  return path;
}

void ReadAll(const std::string& path, size_t block,
             const std::function<void(uint8_t*, size_t)>& f) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  std::vector<uint8_t> buffer(block);
  for (ssize_t n; (n = ::read(fd, buffer.data(), block)) > 0;) f(buffer.data(), size_t(n));
  ::close(fd);
}

void BM_AdlerFromFile(benchmark::State& state) {
  const std::string path = BenchFile(state.range(0) << 20);
  for (auto _ : state) benchmark::DoNotOptimize(vorpa::AdlerFromFile(path).value);
  state.SetBytesProcessed(int64_t(state.iterations()) * (state.range(0) << 20));
}

void BM_ZlibAdler32_1MiB(benchmark::State& state) {
  const std::string path = BenchFile(state.range(0) << 20);
  for (auto _ : state) {
    uLong sum = 0;
    ReadAll(path, 1 << 20, [&](uint8_t* data, size_t n) { sum = adler32(sum, data, uInt(n)); });
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * (state.range(0) << 20));
}

void BM_ReadOnly_1MiB(benchmark::State& state) {
  const std::string path = BenchFile(state.range(0) << 20);
  for (auto _ : state) ReadAll(path, 1 << 20, [](uint8_t*, size_t) {});
  state.SetBytesProcessed(int64_t(state.iterations()) * (state.range(0) << 20));
}

}  // namespace

BENCHMARK(BM_ReadOnly_1MiB)->Arg(1024)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ZlibAdler32_1MiB)->Arg(1024)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_AdlerFromFile)->Arg(1024)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_MAIN();
