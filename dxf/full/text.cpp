/*
 * Turns a drawing's raw text into code page 437 and resolves the codes written within it.
 * UseCodePage loads the upper half of the file's code page, which Decode uses to form Unicode
 * unless utf8_ is set, so the page must be chosen before text is read. Text gives one string,
 * while MTextLines also splits lines and drops formatting. Apart from plain ASCII in Text, both
 * work on the decoded characters and put out their results through ToCp437Char, where a character
 * the page lacks becomes a question mark.
 */
#include "dxf/full/text.h"

#include <iconv.h>

#include <map>

#include "platform/cp437.h"

namespace {

constexpr char32_t DiameterSign = 0x2300;
constexpr char Cp437Phi = '\xED';  // code page 437 has no diameter sign; its phi looks like one
constexpr std::size_t LongestText = 65536;

// The characters 80h..FFh of an 8-bit code page by iconv's name; U+FFFD
// where it has none or iconv does not know the page.
std::array<char32_t, 128> HighHalf(const std::string& iconvName) {
  std::array<char32_t, 128> table;
  table.fill(0xFFFD);
  const iconv_t cd = iconv_open("UTF-32LE", iconvName.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return table;
  for (int i = 0; i < 128; ++i) {
    char in = static_cast<char>(0x80 + i);
    char out[8] = {};
    char* inp = &in;
    char* outp = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    // Returns the converter to its initial state, so that a byte that failed or began a multibyte
    // sequence does not affect the next one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<std::size_t>(-1) && outLeft == 4) {
      table[i] = static_cast<char32_t>(static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8 |
                                       static_cast<unsigned char>(out[2]) << 16 | static_cast<unsigned char>(out[3]) << 24);
    }
  }
  iconv_close(cd);
  return table;
}

// iconv's name of a $DWGCODEPAGE value.
std::string IconvName(std::string_view name) {
  std::string upper(name);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  // ANSI_1252 becomes CP1252, DOS850 becomes CP850 and ISO8859-1 becomes ISO-8859-1; anything else
  // falls back to CP1252.
  if (upper.rfind("ANSI_", 0) == 0) return "CP" + upper.substr(5);
  if (upper.rfind("DOS", 0) == 0) return "CP" + upper.substr(3);
  if (upper.rfind("ISO8859-", 0) == 0) return "ISO-8859-" + upper.substr(8);
  return "CP1252";
}

bool IsHex(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

int HexValue(char32_t c) { return c <= '9' ? static_cast<int>(c - '0') : static_cast<int>((c | 0x20) - 'a' + 10); }

// "\U+XXXX" at I: the character, I past it.
bool UnicodeEscape(const std::u32string& s, std::size_t& i, char32_t& ch) {
  // On failure neither i nor ch changes, here and in PercentCode, so the callers can try another
  // reading at the same place.
  if (i + 7 > s.size()) return false;
  if (s[i] != '\\' || (s[i + 1] != 'U' && s[i + 1] != 'u') || s[i + 2] != '+') return false;
  char32_t value = 0;
  for (std::size_t k = i + 3; k < i + 7; ++k) {
    if (!IsHex(s[k])) return false;
    value = value * 16 + static_cast<char32_t>(HexValue(s[k]));
  }
  ch = value;
  i += 7;
  return true;
}

// "%%" codes at I: the character (0 for a toggle that draws nothing), I past it.
bool PercentCode(const std::u32string& s, std::size_t& i, char32_t& ch) {
  if (i + 2 >= s.size() || s[i] != '%' || s[i + 1] != '%') return false;
  const char32_t c = s[i + 2] | 0x20;
  if (c == 'c') ch = DiameterSign;
  else if (c == 'd') ch = 0x00B0;
  else if (c == 'p') ch = 0x00B1;
  else if (s[i + 2] == '%') ch = '%';
  else if (c == 'o' || c == 'u' || c == 'k') ch = 0;
  else if (s[i + 2] >= '0' && s[i + 2] <= '9' && i + 4 < s.size() && s[i + 3] >= '0' && s[i + 3] <= '9' &&
           s[i + 4] >= '0' && s[i + 4] <= '9') {
    // %%065 gives 0 + 60 + 5 = 65, the letter A; with fewer than three digits the characters stand
    // as text.
    ch = (s[i + 2] - '0') * 100 + (s[i + 3] - '0') * 10 + (s[i + 4] - '0');
    i += 5;
    return true;
  } else return false;
  i += 3;
  return true;
}

}  // namespace

char ToCp437Char(char32_t ch) {
  if (ch == DiameterSign || ch == 0x2205 || ch == 0x00D8 || ch == 0x00F8) return Cp437Phi;
  if (ch < 0x20) return ' ';
  std::uint8_t byte = 0;
  return UnicodeToCp437(ch, byte) ? static_cast<char>(byte) : '?';
}

// A file that names no code page is taken as one of the system's own
// drawings, in code page 437.
void TextDecoder::Reset() {
  utf8_ = false;
  UseCodePage("DOS437");
}

void TextDecoder::UseCodePage(std::string_view name) {
  static std::map<std::string, std::array<char32_t, 128>> known;
  const std::string iconvName = IconvName(name);
  auto found = known.find(iconvName);
  if (found == known.end()) {
    if (known.size() > 32) known.clear();
    found = known.emplace(iconvName, HighHalf(iconvName)).first;
  }
  high_ = found->second;
}

void TextDecoder::Decode(std::string_view raw, std::u32string& out) const {
  out.clear();
  raw = raw.substr(0, LongestText);
  if (utf8_) {
    char32_t ch = 0;
    while (NextUtf8(raw, ch)) out += ch;
    return;
  }
  for (const char c : raw) {
    const auto byte = static_cast<unsigned char>(c);
    // The table starts at 80h, so byte E1h reads high_[61h].
    out += byte < 0x80 ? char32_t{byte} : high_[byte - 0x80];
  }
}

void TextDecoder::Text(std::string_view raw, std::string& out) const {
  // Raw must not view the characters of out, which are gone from here on.
  out.clear();
  // Plain ASCII without codes stands as it is.
  bool plain = raw.size() < LongestText;
  // A text of LongestText bytes or more does not count as plain, so that it goes through Decode
  // and is cut there.
  for (const char c : raw) {
    const auto byte = static_cast<unsigned char>(c);
    plain = plain && byte >= 0x20 && byte < 0x7F && c != '%' && c != '\\';
  }
  if (plain) {
    out.assign(raw);
    return;
  }
  std::u32string s;
  Decode(raw, s);
  for (std::size_t i = 0; i < s.size();) {
    char32_t ch = 0;
    if (PercentCode(s, i, ch) || UnicodeEscape(s, i, ch)) {
      if (ch) out += ToCp437Char(ch);
      continue;
    }
    out += ToCp437Char(s[i++]);
  }
}

std::vector<std::string> TextDecoder::MTextLines(std::string_view raw) const {
  std::u32string s;
  Decode(raw, s);
  // One line from the start keeps back() valid, and empty text gives one empty line.
  std::vector<std::string> lines(1);
  auto put = [&](char32_t ch) { lines.back() += ToCp437Char(ch); };
  auto skipTo = [&](std::size_t& i, char32_t end) {
    while (i < s.size() && s[i] != end) ++i;
    if (i < s.size()) ++i;
  };
  for (std::size_t i = 0; i < s.size();) {
    char32_t ch = 0;
    // Must come before the backslash codes, whose default would draw the U and leave +00D8 as
    // text. The character found is not read again, so \U+007B is put out as a brace and does not
    // count as a grouping one.
    if (UnicodeEscape(s, i, ch) || PercentCode(s, i, ch)) {
      if (ch) put(ch);
      continue;
    }
    const char32_t c = s[i];
    if (c == '{' || c == '}') {
      ++i;
      continue;
    }
    if (c == '^' && i + 1 < s.size()) {  // a control character written with a caret
      const char32_t next = s[i + 1];
      if (next == 'J' || next == 'M') lines.emplace_back();
      else if (next == 'I' || next == ' ') put(next == ' ' ? '^' : ' ');
      else put('^'), --i;
      // After any other character the caret is drawn alone: the --i above leaves a net step of 1,
      // so in ^A the A is read next as ordinary text. At i = 0 the unsigned wrap is undone here.
      i += 2;
      continue;
    }
    if (c != '\\' || i + 1 >= s.size()) {
      put(c);
      ++i;
      continue;
    }
    const char32_t code = s[i + 1];
    i += 2;
    switch (code) {
      case 'P':
      case 'N':
        lines.emplace_back();
        break;
      case '~':
        put(' ');
        break;
      case '\\':
      case '{':
      case '}':
        put(code);
        break;
      case 'S': {  // stacked a^b; a/b; a#b as a/b
        // \S1^2; gives 1/2. Codes inside the stack are not resolved, and without a semicolon the
        // rest of the text belongs to it.
        for (; i < s.size() && s[i] != ';'; ++i) put(s[i] == '^' || s[i] == '#' ? '/' : s[i]);
        if (i < s.size()) ++i;
        break;
      }
      case 'M':  // a multibyte character "\M+NXXXX"
        i = std::min(s.size(), i + 5);
        put('?');
        break;
      case 'L': case 'l': case 'O': case 'o': case 'K': case 'k': case 'X':
        break;
      // The argument goes with the code: \H2.5;Wall leaves Wall. Case matters, since P above
      // breaks the line while p is skipped here. Without a semicolon the rest of the text is
      // dropped.
      case 'f': case 'F': case 'H': case 'h': case 'C': case 'c': case 'T': case 't':
      case 'Q': case 'q': case 'W': case 'w': case 'A': case 'a': case 'p':
        skipTo(i, ';');
        break;
      default:
        // An unknown code loses only its backslash.
        put(code);
        break;
    }
  }
  return lines;
}
