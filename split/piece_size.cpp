#include "split/piece_size.h"

#include <algorithm>
#include <cctype>

#include "core/catalogue.h"
#include "core/titles.h"
#include "core/utility.h"

namespace vorpa {
namespace {

constexpr int64_t kMiB = 1048576;
// A size of 2048 MB or more does not fit a piece size: such text counts as
// no number at all.
constexpr int64_t kLargestWholeMegabytes = 2047;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Bytes for a size in MB written with at most two decimals, rounded to the
// nearest byte with halves to even; false when the text is no such number.
bool MegabytesToBytes(const std::string& text, int32_t& bytes) {
  const std::string number = Trim(text);
  int64_t whole = 0;
  int64_t hundredths = 0;
  int fractionDigits = 0;
  bool seenPoint = false;
  bool seenDigit = false;
  for (char c : number) {
    if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else if (!IsDigit(c)) {
      return false;
    } else if (!seenPoint) {
      whole = whole * 10 + (c - '0');
      if (whole > kLargestWholeMegabytes) return false;
      seenDigit = true;
    } else {
      if (++fractionDigits > 2) return false;
      hundredths = hundredths * 10 + (c - '0');
      seenDigit = true;
    }
  }
  if (!seenDigit) return false;
  for (; fractionDigits < 2; ++fractionDigits) hundredths *= 10;
  const int64_t scaled = (whole * 100 + hundredths) * kMiB;
  int64_t result = scaled / 100;
  const int64_t rest = scaled % 100;
  if (rest > 50 || (rest == 50 && result % 2 == 1)) ++result;
  bytes = static_cast<int32_t>(result);
  return true;
}

// A number whose whole part is beyond the largest size: the user meant a
// size, and is told why another one is taken.
bool BeyondLargest(const std::string& text) {
  int64_t whole = 0;
  for (char c : Trim(text)) {
    if (c == '.') break;
    if (!IsDigit(c)) return false;
    whole = std::min(whole * 10 + (c - '0'), kLargestWholeMegabytes + 1);
  }
  return whole > kLargestWholeMegabytes;
}

void FallBack(Form1& form) {
  form.Txt999 = kFallbackSizeText;
  form.PieceSize = kFallbackPieceSize;
  form.lblsize = "Mb.";
}

}  // namespace

void op138_Click(Form1& form) {
  form.op138 = true;
  form.op999 = false;
  form.PieceSize = kFixedPieceSize;
  form.Txt999.clear();
  form.Txt999Enabled = false;
  form.host.StateChanged();
}

void op999_Click(Form1& form) {
  form.op999 = true;
  form.op138 = false;
  form.Txt999Enabled = true;
  form.host.StateChanged();
}

void Txt999_KeyPress(const Form1& form, int16_t& KeyAscii) {
  if (KeyAscii == 8 || (KeyAscii >= '0' && KeyAscii <= '9')) return;
  if (KeyAscii == '.' && form.Txt999.find('.') == std::string::npos) return;
  KeyAscii = 0;
}

std::string FilterSizeText(const std::string& boxText, const std::string& inserted) {
  bool hasPoint = boxText.find('.') != std::string::npos;
  std::string kept;
  for (char c : inserted) {
    if (IsDigit(c)) {
      kept += c;
    } else if (c == '.' && !hasPoint) {
      kept += c;
      hasPoint = true;
    }
  }
  return kept;
}

void cortar_Click(Form1& form) {
  if (form.op138) {
    form.PieceSize = kFixedPieceSize;
  } else if (form.op999) {
    const auto point = form.Txt999.find('.');
    if (point != std::string::npos) form.Txt999 = form.Txt999.substr(0, point + 3);
    int32_t bytes = 0;
    if (!MegabytesToBytes(form.Txt999, bytes)) {
      if (BeyondLargest(form.Txt999)) {
        form.host.MsgBox(form.WindowText(window_text::BeyondLargest), vbInformation, kFixedTitle);
      }
      FallBack(form);
    } else if (!form.lblsize.empty() &&
               std::toupper(static_cast<unsigned char>(form.lblsize[0])) == 'M') {
      form.PieceSize = bytes;
    }
  }
  if (form.PieceSize < kSmallestPieceSize) FallBack(form);
  form.OptionsShown = true;
  form.host.StateChanged();
}

}  // namespace vorpa
