#include "zipcomponent/name_pattern.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "zipcomponent/zip_text.h"

namespace vorpazip {
namespace {

std::vector<char32_t> Decode(std::string_view text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<uint8_t>(text[i]);
    const size_t length = lead < 0x80       ? 1
                          : lead >> 5 == 6  ? 2
                          : lead >> 4 == 14 ? 3
                          : lead >> 3 == 30 ? 4
                                            : 0;
    bool valid = length > 0 && i + length <= text.size();
    char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<uint8_t>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      code = code << 6 | (next & 0x3F);
    }
    if (!valid) {
      out.push_back(0xDC00 + lead);  // a stray byte stands for itself
      ++i;
      continue;
    }
    out.push_back(code);
    i += length;
  }
  return out;
}

struct Token {
  enum Kind { kLiteral, kAny, kStar, kDigit, kSet } kind = kLiteral;
  char32_t literal = 0;
  bool negated = false;
  std::vector<std::pair<char32_t, char32_t>> ranges;

  bool Matches(char32_t c) const {
    switch (kind) {
      case kLiteral:
        return c == literal;
      case kAny:
        return true;
      case kDigit:
        return c >= U'0' && c <= U'9';
      case kSet: {
        bool inside = false;
        for (const auto& [low, high] : ranges) inside = inside || (c >= low && c <= high);
        return inside != negated;
      }
      case kStar:
        break;
    }
    return false;
  }
};

// The set's tokens from just after '[' up to the closing ']'; false when the
// set has no closing bracket.
bool ParseSet(const std::vector<char32_t>& p, size_t& i, Token& token) {
  size_t at = i + 1;
  token.kind = Token::kSet;
  if (at < p.size() && p[at] == U'!') {
    token.negated = true;
    ++at;
  }
  for (; at < p.size() && p[at] != U']'; ++at) {
    if (at + 2 < p.size() && p[at + 1] == U'-' && p[at + 2] != U']') {
      token.ranges.emplace_back(p[at], p[at + 2]);
      at += 2;
    } else {
      token.ranges.emplace_back(p[at], p[at]);
    }
  }
  if (at >= p.size()) return false;
  i = at;
  return true;
}

std::vector<Token> Compile(const std::vector<char32_t>& p, bool fullSyntax) {
  std::vector<Token> tokens;
  for (size_t i = 0; i < p.size(); ++i) {
    Token token;
    if (p[i] == U'*') {
      token.kind = Token::kStar;
    } else if (p[i] == U'?') {
      token.kind = Token::kAny;
    } else if (fullSyntax && p[i] == U'#') {
      token.kind = Token::kDigit;
    } else if (!(fullSyntax && p[i] == U'[' && ParseSet(p, i, token))) {
      token = Token{};
      token.literal = p[i];
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

// Every token but * takes exactly one character, so retrying from the last *
// is enough: O(text x pattern) at worst, no recursion.
bool Match(const std::vector<char32_t>& text, const std::vector<Token>& tokens) {
  size_t t = 0;
  size_t k = 0;
  size_t starToken = SIZE_MAX;
  size_t starText = 0;
  while (t < text.size()) {
    if (k < tokens.size() && tokens[k].kind == Token::kStar) {
      starToken = k++;
      starText = t;
    } else if (k < tokens.size() && tokens[k].Matches(text[t])) {
      ++k;
      ++t;
    } else if (starToken != SIZE_MAX) {
      k = starToken + 1;
      t = ++starText;
    } else {
      return false;
    }
  }
  while (k < tokens.size() && tokens[k].kind == Token::kStar) ++k;
  return k == tokens.size();
}

}  // namespace

bool MatchesPattern(std::string_view text, std::string_view pattern) {
  return Match(Decode(text), Compile(Decode(pattern), true));
}

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  return Match(Decode(LowerAscii(std::string(name))),
               Compile(Decode(LowerAscii(std::string(pattern))), false));
}

}  // namespace vorpazip
