#include "core/progress_meter.h"

#include <cmath>
#include <cstdio>

namespace vorpa {
namespace {

// A sample shorter than this says more about the disk's cache than about the
// job's pace.
constexpr double kShortestSample = 0.5;
// The weight of the newest sample: the speed follows a change within a few
// seconds without jumping at every hiccup.
constexpr double kNewWeight = 0.3;
constexpr const char* kSeparator = " \xE2\x80\x94 ";  // an em dash between spaces

}  // namespace

void ProgressMeter::Update(int64_t done, int64_t total, double nowSeconds) {
  if (total != total_ || done < done_) {
    total_ = total;
    done_ = sampleDone_ = done;
    sampleStart_ = nowSeconds;
    speed_.reset();
    return;
  }
  done_ = done;
  const double elapsed = nowSeconds - sampleStart_;
  if (elapsed < kShortestSample) return;
  const double rate = static_cast<double>(done - sampleDone_) / elapsed;
  speed_ = speed_ ? (1 - kNewWeight) * *speed_ + kNewWeight * rate : rate;
  sampleDone_ = done;
  sampleStart_ = nowSeconds;
}

std::optional<double> ProgressMeter::Speed() const {
  if (total_ <= 0) return std::nullopt;  // the job counts no bytes
  return speed_;
}

std::optional<int64_t> ProgressMeter::SecondsLeft() const {
  if (!speed_ || *speed_ <= 0 || total_ <= 0) return std::nullopt;
  const double left = static_cast<double>(total_ > done_ ? total_ - done_ : 0);
  return static_cast<int64_t>(std::ceil(left / *speed_));
}

std::string SpeedText(double bytesPerSecond) {
  static constexpr const char* kUnits[] = {"B/s", "KB/s", "MB/s", "GB/s"};
  double value = bytesPerSecond > 0 ? bytesPerSecond : 0;
  size_t unit = 0;
  while (value >= 1024 && unit + 1 < std::size(kUnits)) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  // One decimal only where the number is small enough to need it.
  std::snprintf(text, sizeof text, value < 10 && unit > 0 ? "%.1f %s" : "%.0f %s", value,
                kUnits[unit]);
  return text;
}

std::string DurationText(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  char text[32];
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
  }
  return text;
}

std::string ProgressLine(const std::string& item, const ProgressMeter& meter,
                         const std::string& timeLeft) {
  std::string line = item;
  if (const auto speed = meter.Speed()) line += kSeparator + SpeedText(*speed);
  if (const auto left = meter.SecondsLeft()) {
    std::string told = timeLeft;
    const auto at = told.find("%1");
    if (at != std::string::npos) told.replace(at, 2, DurationText(*left));
    line += kSeparator + told;
  }
  return line;
}

}  // namespace vorpa
