#include "frontend/console/console_host.h"

#include <iostream>

#include "core/utility.h"

namespace vorpa {
namespace {

bool IsYesNo(int style) {
  return (style & 7) == 4;
}
bool NoIsDefault(int style) {
  return (style & 256) != 0;
}

}  // namespace

ConsoleHost::ConsoleHost(std::istream& in, std::ostream& out, std::ostream& err,
                         bool progressToTerminal)
    : in_(in), out_(out), err_(err), progress_(progressToTerminal) {}

void ConsoleHost::PrintBox(const std::string& title, const std::string& text) {
  if (lastPercent_ >= 0) {
    err_ << '\n';
    lastPercent_ = -1;
  }
  out_ << "== " << title << " ==\n";
  if (!text.empty()) out_ << ReplaceAll(text, "\r\n", "\n") << '\n';
  out_.flush();
}

std::optional<std::string> ConsoleHost::ReadLine() {
  std::string line;
  if (!std::getline(in_, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

int ConsoleHost::MsgBox(const std::string& text, int style, const std::string& title) {
  PrintBox(title, text);
  if (!IsYesNo(style)) return vbOK;
  for (;;) {
    out_ << "[y/n] " << std::flush;
    const auto line = ReadLine();
    if (!line) {
      out_ << '\n';
      throw AnswersExhausted{};
    }
    const std::string answer = ToLower(Trim(*line));
    if (answer.empty()) return NoIsDefault(style) ? vbNo : vbYes;
    if (answer == "y" || answer == "yes" || answer == "s" || answer == "si" || answer == "sí" ||
        answer == "s\xc3\x8d") {
      return vbYes;
    }
    if (answer == "n" || answer == "no") return vbNo;
  }
}

std::optional<std::string> ConsoleHost::InputBox(const std::string& prompt,
                                                 const std::string& title,
                                                 const std::string& defaultText) {
  PrintBox(title, prompt);
  out_ << "[" << defaultText << "] " << std::flush;
  const auto line = ReadLine();
  if (!line) {
    out_ << '\n';
    return std::nullopt;
  }
  return line->empty() ? defaultText : *line;
}

std::string ConsoleHost::OpenFileDialog(const std::string&, const std::string& title) {
  PrintBox(title, "");
  out_ << "file: " << std::flush;
  return ReadLine().value_or(std::string());
}

std::string ConsoleHost::BrowseForFolder(const std::string& title) {
  PrintBox(title, "");
  out_ << "folder: " << std::flush;
  return ReadLine().value_or(std::string());
}

void ConsoleHost::ShowPercent(int16_t percent) {
  if (!progress_ || percent == lastPercent_) return;
  lastPercent_ = percent;
  err_ << "\r" << percent << " %   " << std::flush;
}

void ConsoleHost::ReportSystemError(const std::string& file, const std::string& reason) {
  if (lastPercent_ >= 0) {
    err_ << '\n';
    lastPercent_ = -1;
  }
  err_ << "vorpapro: " << file << ": " << reason << std::endl;
}

void ConsoleHost::PrintUsage() {
  out_ << "vorpapro - cuts big files into numbered pieces and joins them back\n"
          "\n"
          "usage: vorpapro PATH...\n"
          "\n"
          "  vorpapro FILE           pack FILE and cut it into FILE_kel.000, .001, ... with a\n"
          "                          checksum file FILE_kel.crc (asks for the piece size in MB)\n"
          "  vorpapro NAME.000       check every piece against NAME.crc and join the set\n"
          "  vorpapro NAME.0         join a classic set\n"
          "  vorpapro ARCHIVE.zip    cut the archive, or extract it\n"
          "  vorpapro ARCHIVE.rar    extract a RAR archive or volume set\n"
          "  vorpapro FILE... DIR... pack everything into one archive and cut it\n"
          "\n"
          "Questions are answered on standard input: y or n for a question, a line of\n"
          "text for a prompt (an empty line takes the default), a path for a file or\n"
          "folder. Exit status: 0 done, 1 refused, failed or cancelled, 2 could not start.\n";
  out_.flush();
}

}  // namespace vorpa
