// A deliberately naive model of the cipher, written step by step with
// 1-based positions, to check the engine against. It favours being obviously
// right over being fast: no caching, no bit tricks, one step per line.
//
// Strings are sequences of code units (bytes or UTF-16 units); a unit's code
// is its unsigned value.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace refmodel {

template <typename CharT>
unsigned Code(CharT ch) {
  if constexpr (sizeof(CharT) == 1) {
    return static_cast<unsigned char>(ch);
  } else {
    return static_cast<unsigned>(ch);
  }
}

template <typename CharT>
std::basic_string<CharT> CleanKey(const std::basic_string<CharT>& text) {
  std::basic_string<CharT> out;
  for (CharT ch : text) {
    unsigned c = Code(ch);
    if (c >= 'A' && c <= 'Z') c = c + 32;  // to lower case, ASCII only
    if (c >= 'a' && c <= 'z') out.push_back(static_cast<CharT>(c));
  }
  return out;
}

// Everything a derivation produced: G in the order chosen, and the result R.
struct Mix {
  std::string g;
  std::string r;
};

template <typename CharT>
Mix MixAlphabet(const std::basic_string<CharT>& key_text, const std::string& b) {
  std::basic_string<CharT> k = CleanKey(key_text);
  std::size_t l = k.size();
  if (l == 0) throw std::invalid_argument("model: empty key");
  // W, 1-based: w[0] is a filler never read.
  std::string w = " ";
  for (CharT ch : k) w.push_back(static_cast<char>(Code(ch) - 32));
  std::size_t n = b.size();
  std::size_t offset = n / 2 + 1;
  bool mark[257] = {};
  for (std::size_t i = 1; i <= n; ++i) {
    std::size_t v = static_cast<unsigned char>(w[i]) - 64;
    std::size_t pos = v + offset;
    if (pos > n) pos = pos - n;
    while (mark[pos]) pos = (pos % n) + 1;
    mark[pos] = true;
    w.push_back(b[pos - 1]);  // B[pos], 1-based
  }
  Mix m;
  m.g = w.substr(l + 1, n);  // W[L+1 .. L+n]
  std::vector<std::string> pieces;
  for (std::size_t start = 0; start < n; start += l) pieces.push_back(m.g.substr(start, l));
  for (std::size_t i = pieces.size(); i > 0; --i) m.r += pieces[i - 1];
  return m;
}

enum class Direction { Encipher, Decipher };

// The alphabet is re-mixed after every this many letters.
constexpr std::size_t Period = 25;

// One whole pass. `log` receives every alphabet derived, in order.
template <typename CharT>
std::basic_string<CharT> Pass(Direction dir, const std::basic_string<CharT>& text,
                              const std::basic_string<CharT>& key, const std::string& prekey,
                              std::vector<std::string>& log) {
  std::string a = MixAlphabet(key, prekey).r;  // A[1..26] is a[0..25]
  log.push_back(a);
  std::size_t j = 0;
  std::basic_string<CharT> out;
  for (CharT ch : text) {
    unsigned c = Code(ch);
    unsigned b = c / 32;
    unsigned p = c & 31;
    bool letter = (b == 2 || b == 3) && p >= 1 && p <= 26;
    if (!letter) {
      out.push_back(ch);
      continue;
    }
    j = j + 1;
    unsigned s = static_cast<unsigned char>(a[j - 1]) - 65;
    unsigned result;
    if (dir == Direction::Encipher) {
      unsigned t = ((26 + p - s - 1) % 26) + 1;
      unsigned q = static_cast<unsigned char>(a[t - 1]) - 64;
      result = 32 * b + q;
    } else {
      std::size_t pos = a.find(static_cast<char>(64 + p)) + 1;
      unsigned t = static_cast<unsigned>((pos + s - 1) % 26) + 1;
      result = 32 * b + t;
    }
    out.push_back(static_cast<CharT>(result));
    if (j % Period == 0) {
      a = MixAlphabet(key, a).r;
      log.push_back(a);
      j = 0;
    }
  }
  return out;
}

template <typename CharT>
std::basic_string<CharT> FormatCipherText(const std::basic_string<CharT>& text,
                                          const std::basic_string<CharT>& line_break) {
  std::basic_string<CharT> out;
  int n = 0;
  for (CharT ch : text) {
    unsigned c = Code(ch);
    if (c >= 'a' && c <= 'z') c = c - 32;  // to upper case, ASCII only
    if (c < 'A' || c > 'Z') continue;
    out.push_back(static_cast<CharT>(c));
    n = n + 1;
    if (n % 5 == 0) out.push_back(static_cast<CharT>(' '));
    if (n == 25) {
      n = 0;
      out += line_break;
    }
  }
  return out;
}

}  // namespace refmodel
