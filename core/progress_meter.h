#pragma once
// The speed and the time left of a running job, from its byte counts taken
// at known moments, and the one line that tells them:
// "film.mkv — 85 MB/s — 0:42 left" (the last part in the UI language).

#include <cstdint>
#include <optional>
#include <string>

namespace vorpa {

class ProgressMeter {
 public:
  // done of total bytes at nowSeconds (any steady clock). A count that goes
  // back or a new total is a new run: the speed is learnt again.
  void Update(int64_t done, int64_t total, double nowSeconds);
  // Bytes per second, smoothed over the last seconds; nullopt until a second
  // count a while after the first gives one, and for a job without bytes.
  std::optional<double> Speed() const;
  // Whole seconds to the end at that speed; nullopt while the speed is not known.
  std::optional<int64_t> SecondsLeft() const;

 private:
  int64_t total_ = -1;
  int64_t done_ = 0;        // the latest count
  int64_t sampleDone_ = 0;  // the count at the start of the current sample
  double sampleStart_ = 0;
  std::optional<double> speed_;
};

// 1,048,576 bytes make one MB: "85 MB/s", "512 KB/s", "1.2 GB/s".
std::string SpeedText(double bytesPerSecond);
// "0:42", "12:05", "1:02:03".
std::string DurationText(int64_t seconds);
// item, then what the meter knows; timeLeft has "%1" where the time goes.
std::string ProgressLine(const std::string& item, const ProgressMeter& meter,
                         const std::string& timeLeft);

}  // namespace vorpa
