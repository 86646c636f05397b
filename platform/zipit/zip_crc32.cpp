#include "platform/zipit/zip_crc32.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vorpa::zipit {
namespace {

uint32_t ZlibCrc32(uint32_t crc, const uint8_t* data, size_t length) {
  while (length > 0) {
    const auto n = static_cast<uInt>(std::min<size_t>(length, std::numeric_limits<uInt>::max()));
    crc = static_cast<uint32_t>(crc32(crc, data, n));
    data += n;
    length -= n;
  }
  return crc;
}

#if defined(__x86_64__)
// Folding of the reflected polynomial P = 0xEDB88320 (Intel's method for
// generic polynomials): 128-bit lanes are folded a fixed distance ahead, then
// into one lane, then reduced to 32 bits by a Barrett step. Folding a lane by
// D bits multiplies its low half by x^(D+32) and its high half by x^(D-32),
// modulo P, bit-reflected.
constexpr long long kFold2048Low = 0x11542778a;
constexpr long long kFold2048High = 0x1322d1430;
constexpr long long kFold512Low = 0x154442bd4;
constexpr long long kFold512High = 0x1c6e41596;
constexpr long long kFold128Low = 0x1751997d0;
constexpr long long kFold128High = 0x0ccaa009e;
constexpr long long kFold64 = 0x163cd6124;
constexpr long long kPoly = 0x1db710641;  // P with its x^32 term
constexpr long long kMu = 0x1f7011641;    // x^64 / P, the Barrett factor

__attribute__((target("pclmul,sse4.1"))) __m128i Fold(__m128i lane, __m128i constants,
                                                      __m128i next) {
  const __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
  const __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

__attribute__((target("pclmul,sse4.1"))) __m128i Load(const uint8_t* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The lane x1 folded over the rest of the data (a multiple of 16 bytes), then
// reduced to the CRC register.
__attribute__((target("pclmul,sse4.1"))) uint32_t Reduce(__m128i x1, const uint8_t* data,
                                                         size_t length) {
  const __m128i fold128 = _mm_set_epi64x(kFold128High, kFold128Low);
  for (; length >= 16; data += 16, length -= 16) x1 = Fold(x1, fold128, Load(data));

  // 128 bits to 64, then to 32 with x^32 appended, then the Barrett step.
  const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(fold128, x1, 0x01));
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 4), _mm_clmulepi64_si128(_mm_and_si128(x1, mask32),
                                                                 _mm_set_epi64x(0, kFold64), 0x00));
  const __m128i barrett = _mm_set_epi64x(kMu, kPoly);
  __m128i t = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask32), barrett, 0x10), mask32);
  t = _mm_clmulepi64_si128(t, barrett, 0x00);
  return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(x1, t), 1));
}

// crc is the register itself (not inverted); length >= 64, a multiple of 16.
__attribute__((target("pclmul,sse4.1"))) uint32_t FoldedCrc(uint32_t crc, const uint8_t* data,
                                                            size_t length) {
  const __m128i fold512 = _mm_set_epi64x(kFold512High, kFold512Low);
  const __m128i fold128 = _mm_set_epi64x(kFold128High, kFold128Low);
  __m128i x1 = _mm_xor_si128(Load(data), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x2 = Load(data + 16);
  __m128i x3 = Load(data + 32);
  __m128i x4 = Load(data + 48);
  data += 64;
  length -= 64;
  for (; length >= 64; data += 64, length -= 64) {
    x1 = Fold(x1, fold512, Load(data));
    x2 = Fold(x2, fold512, Load(data + 16));
    x3 = Fold(x3, fold512, Load(data + 32));
    x4 = Fold(x4, fold512, Load(data + 48));
  }
  x1 = Fold(x1, fold128, x2);
  x1 = Fold(x1, fold128, x3);
  x1 = Fold(x1, fold128, x4);
  return Reduce(x1, data, length);
}

#define VORPA_WIDE_TARGET __attribute__((target("avx512f,vpclmulqdq,pclmul,sse4.1")))

VORPA_WIDE_TARGET __m512i WideFold(__m512i lanes, __m512i constants, __m512i next) {
  const __m512i low = _mm512_clmulepi64_epi128(lanes, constants, 0x00);
  const __m512i high = _mm512_clmulepi64_epi128(lanes, constants, 0x11);
  return _mm512_ternarylogic_epi32(low, high, next, 0x96);  // low ^ high ^ next
}

VORPA_WIDE_TARGET __m512i EveryLane(long long high, long long low) {
  return _mm512_set_epi64(high, low, high, low, high, low, high, low);
}

VORPA_WIDE_TARGET __m512i WideLoad(const uint8_t* at) {
  return _mm512_loadu_si512(at);
}

// The same with four 512-bit registers of four lanes each, 256 bytes a step;
// length >= 256, a multiple of 16.
VORPA_WIDE_TARGET uint32_t WideFoldedCrc(uint32_t crc, const uint8_t* data, size_t length) {
  const __m512i fold2048 = EveryLane(kFold2048High, kFold2048Low);
  const __m512i fold512 = EveryLane(kFold512High, kFold512Low);
  const __m128i fold128 = _mm_set_epi64x(kFold128High, kFold128Low);
  __m512i z1 = _mm512_xor_si512(WideLoad(data),
                                _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(crc))));
  __m512i z2 = WideLoad(data + 64);
  __m512i z3 = WideLoad(data + 128);
  __m512i z4 = WideLoad(data + 192);
  data += 256;
  length -= 256;
  for (; length >= 256; data += 256, length -= 256) {
    z1 = WideFold(z1, fold2048, WideLoad(data));
    z2 = WideFold(z2, fold2048, WideLoad(data + 64));
    z3 = WideFold(z3, fold2048, WideLoad(data + 128));
    z4 = WideFold(z4, fold2048, WideLoad(data + 192));
  }
  z1 = WideFold(z1, fold512, z2);
  z1 = WideFold(z1, fold512, z3);
  z1 = WideFold(z1, fold512, z4);
  // The zeroing form of the lane extraction: the plain one trips GCC 12's
  // uninitialized-value warning inside its own header.
  __m128i x1 = _mm512_maskz_extracti32x4_epi32(0xF, z1, 0);
  x1 = Fold(x1, fold128, _mm512_maskz_extracti32x4_epi32(0xF, z1, 1));
  x1 = Fold(x1, fold128, _mm512_maskz_extracti32x4_epi32(0xF, z1, 2));
  x1 = Fold(x1, fold128, _mm512_maskz_extracti32x4_epi32(0xF, z1, 3));
  return Reduce(x1, data, length);
}
#undef VORPA_WIDE_TARGET

bool HasCarrylessMultiply() {
  static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return has;
}

bool HasWideCarrylessMultiply() {
  static const bool has = HasCarrylessMultiply() && __builtin_cpu_supports("avx512f") &&
                          __builtin_cpu_supports("vpclmulqdq");
  return has;
}
#endif

}  // namespace

uint32_t ZipCrc32(uint32_t crc, const uint8_t* data, size_t length) {
#if defined(__x86_64__)
  if (length >= 64 && HasCarrylessMultiply()) {
    const size_t folded = length & ~size_t{15};
    crc = folded >= 256 && HasWideCarrylessMultiply() ? ~WideFoldedCrc(~crc, data, folded)
                                                      : ~FoldedCrc(~crc, data, folded);
    data += folded;
    length -= folded;
  }
#endif
  return ZlibCrc32(crc, data, length);
}

}  // namespace vorpa::zipit
