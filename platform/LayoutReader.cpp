// SPDX-License-Identifier: MIT
// The stored-layout reader: tokens and syntax, from text to a tree of blocks.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include <mirx/platform/Layout.h>
#include <mirx/platform/LayoutSyntax.h>

namespace mirx {

namespace {

// Turns the text of a stored layout into a tree of blocks. parse() bounds the size, checks the
// whole text as UTF-8 and then walks it with one Lexer, recursing for each nested block. The tree
// keeps the headers and the places where bodies start and end. Property values are only checked
// for syntax and dropped, so ItemReader and forEachElement must later be given the same text,
// which they lex again from those places. Both passes go through readProperty, which tells a
// property from a nested block. Syntax faults are thrown as ELayoutError with a line and column.
std::string placeText(int line, int column, const std::string& what) {
  if (line <= 0) return what;
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
}

}  // namespace

ELayoutError::ELayoutError(int line, int column, const std::string& what)
    : Exception(placeText(line, column, what)), line_(line), column_(column) {}

namespace layout {

void fail(Pos p, const std::string& what) {
  throw ELayoutError(p.line, p.column, what);
}

std::string quoted(std::string_view s) {
  std::string r;
  r.reserve(s.size() + 2);
  r += '"';
  r += s;
  r += '"';
  return r;
}

namespace {

bool identStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool identChar(char c) {
  return identStart(c) || (c >= '0' && c <= '9');
}

}  // namespace

// Only ASCII letters, digits and "_" pass, so the length in bytes is also the length in
// characters.
bool isIdentifier(std::string_view s) {
  if (s.empty() || s.size() > kLayoutMaxIdentifier || !identStart(s[0])) return false;
  for (char c : s)
    if (!identChar(c)) return false;
  return true;
}

// Checks the piece between each pair of dots: "Font.Size" passes, while "Font.", ".Size" and
// "a..b" each leave an empty piece and fail. The length limit covers the whole path, dots
// included.
bool isPropertyPath(std::string_view s) {
  if (s.size() > kLayoutMaxIdentifier) return false;
  size_t start = 0;
  for (;;) {
    const size_t dot = s.find('.', start);
    if (!isIdentifier(s.substr(start, dot == std::string_view::npos ? dot : dot - start)))
      return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

// The caller must pass i < s.size(), since the lead byte is read without a check.
size_t utf8Sequence(std::string_view s, size_t i) {
  const auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = at(i);
  if (b < 0x80) return 1;
  size_t len = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII characters.
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    // The second byte's range is narrowed for four lead bytes: after 0xE0 and 0xF0 a lower one
    // would be an overlong form, after 0xED a higher one would be a surrogate, and after 0xF4 a
    // higher one would pass U+10FFFF.
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // Has to come before the reads below, which index the view unchecked. A sequence cut off by the
  // end of the text counts as malformed.
  if (i + len > s.size()) return 0;
  if (at(i + 1) < lo || at(i + 1) > hi) return 0;
  for (size_t k = 2; k < len; ++k)
    if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
  return len;
}

namespace {

// Does not check cp; the caller has already ruled out surrogates and values above 0x10FFFF. For
// example 0xE9 takes the two-byte branch and gives 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// ---- Lexer ----

Lexer::Lexer(std::string_view text, Place from)
    : s_(text), i_(from.offset), line_(from.pos.line), column_(from.pos.column) {}

void Lexer::moveTo(Place p) {
  i_ = p.offset;
  line_ = p.pos.line;
  column_ = p.pos.column;
}

// Reads without a bounds check, so callers must know that a byte is left. Continuation bytes,
// 10xxxxxx in binary, leave the column alone.
void Lexer::advance() {
  const char c = s_[i_++];
  if (c == '\n') {
    ++line_;
    column_ = 1;
  } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
    ++column_;  // columns count characters, not bytes
  }
}

// A comment is skipped up to its newline, which the next turn takes as space so that the line
// count stays right. A single "/" is left for the caller to refuse.
void Lexer::skipSpace() {
  while (!atEnd()) {
    const char c = peek();
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      advance();
    } else if (c == '/' && peek(1) == '/') {
      while (!atEnd() && peek() != '\n') advance();
    } else {
      return;
    }
  }
}

// Space, control characters and bytes of 0x7F and above are shown by code, so a message stays
// printable even in the middle of a UTF-8 sequence.
std::string Lexer::describeHere() const {
  if (atEnd()) return "the end of the text";
  const unsigned char c = static_cast<unsigned char>(peek());
  if (c >= 0x21 && c < 0x7F) return quoted(std::string(1, static_cast<char>(c)));
  char buf[16];
  std::snprintf(buf, sizeof buf, "character 0x%02X", c);
  return buf;
}

void Lexer::expected(const std::string& what) const {
  fail(here(), "expected " + what + ", found " + describeHere());
}

bool Lexer::atIdentifier() const {
  return !atEnd() && identStart(peek());
}

// The result is a view into the text, not a copy: it stays valid when the lexer moves on, but only
// as long as the text itself lives.
std::string_view Lexer::identifier(const char* what) {
  if (!atIdentifier()) expected(what);
  const Place start = place();
  while (!atEnd() && identChar(peek())) advance();
  if (i_ - start.offset > kLayoutMaxIdentifier)
    fail(start.pos,
         "identifier longer than " + std::to_string(kLayoutMaxIdentifier) + " characters");
  return since(start);
}

// The sign comes before the "$", so "-$1F" reads as -31.
int64_t Lexer::number() {
  const Pos start = here();
  const bool negative = peek() == '-';
  if (negative) advance();
  const bool hex = peek() == '$';
  if (hex) advance();
  const uint64_t base = hex ? 16 : 10;
  // The magnitude may reach 2^63 for a negative number.
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  uint64_t magnitude = 0;
  size_t digits = 0;
  bool tooLarge = false;
  for (;;) {
    const int d = hex ? hexDigit(peek()) : (peek() >= '0' && peek() <= '9' ? peek() - '0' : -1);
    if (d < 0) break;
    // Tests whether magnitude * base + d would pass limit without computing it, as that could
    // overflow. With 922337203685477580 read so far, a further 7 is accepted for a positive number
    // and an 8 is not; for a negative number the 8 still fits. Once the flag is set the digits are
    // still consumed, so that a malformed tail is reported first.
    if (magnitude > (limit - static_cast<uint64_t>(d)) / base) tooLarge = true;
    if (!tooLarge) magnitude = magnitude * base + static_cast<uint64_t>(d);
    advance();
    ++digits;
  }
  if (digits == 0) expected(hex ? "hexadecimal digits after \"$\"" : "digits");
  // Without this "12ab" would read as 12 and leave "ab" to be taken for the next item.
  if (!atEnd() && identChar(peek())) fail(start, "malformed number");
  if (tooLarge) fail(start, "number too large");
  // A magnitude of 2^63 does not fit int64_t, so INT64_MIN is returned directly rather than by
  // negating a cast value.
  if (negative)
    return magnitude == (uint64_t{1} << 63) ? INT64_MIN : -static_cast<int64_t>(magnitude);
  return static_cast<int64_t>(magnitude);
}

// The lexer must stand at the opening quote. Each turn of the loop takes a run of plain bytes, one
// escape or the closing quote.
void Lexer::string(std::string& out) {
  const Pos start = here();
  advance();  // the opening quote
  out.clear();
  for (;;) {
    // Tested before the closing quote is looked at, so a string of exactly kLayoutMaxString
    // decoded bytes passes and one byte more fails.
    if (out.size() > kLayoutMaxString)
      fail(start, "string longer than " + std::to_string(kLayoutMaxString) + " bytes");
    if (atEnd() || peek() == '\n') fail(start, "unterminated string");
    // A run of plain bytes goes in at once, as far as one byte past the longest string.
    const size_t stop = std::min(s_.size(), i_ + (kLayoutMaxString + 1 - out.size()));
    size_t run = i_;
    while (run < stop) {
      const auto b = static_cast<unsigned char>(s_[run]);
      if (b == '"' || b == '\\' || (b < 0x20 && b != '\t')) break;
      ++run;
    }
    if (run > i_) {
      out.append(s_.data() + i_, run - i_);
      // Does the work of advance() without the line count: a run cannot hold a newline, because it
      // stops at control characters other than tab.
      for (; i_ < run; ++i_)
        if ((static_cast<unsigned char>(s_[i_]) & 0xC0) != 0x80) ++column_;
      continue;
    }
    const char c = peek();
    if (c == '"') {
      advance();
      return;
    }
    if (c == '\\') {
      const Pos escape = here();
      advance();
      const char e = peek();
      // Tested before the switch, so a backslash at the end of the line or text is reported as an
      // unterminated string and not as an unknown escape.
      if (atEnd() || e == '\n') fail(start, "unterminated string");
      switch (e) {
        case '"':
        case '\\':
          out += e;
          advance();
          break;
        case 'n':
          out += '\n';
          advance();
          break;
        case 't':
          out += '\t';
          advance();
          break;
        case 'r':
          out += '\r';
          advance();
          break;
        case 'x': {
          advance();
          const int hi = hexDigit(peek());
          const int lo = hi < 0 ? -1 : hexDigit(peek(1));
          if (lo < 0) fail(escape, "\\x needs two hexadecimal digits");
          advance();
          advance();
          out += static_cast<char>(hi * 16 + lo);
          break;
        }
        case 'u': {
          advance();
          if (peek() != '{') fail(escape, "\\u needs a code point in braces, as \\u{E9}");
          advance();
          uint32_t cp = 0;
          int digits = 0;
          for (int d; (d = hexDigit(peek())) >= 0; advance()) {
            // Leading zeros count towards the six digits. The cap keeps cp within 24 bits, so it
            // cannot wrap around before the range test below.
            if (++digits > 6) fail(escape, "code point too large");
            cp = cp * 16 + static_cast<uint32_t>(d);
          }
          if (digits == 0 || peek() != '}')
            fail(escape, "\\u needs a code point in braces, as \\u{E9}");
          advance();
          if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            fail(escape, "\\u{...} is not a Unicode scalar value");
          appendUtf8(out, cp);
          break;
        }
        default:
          fail(escape, "unknown escape \\" + std::string(1, e));
      }
      continue;
    }
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
      fail(here(), "control character in a string; write it as an escape");
    out += c;
    advance();
  }
}

// ---- syntax ----

namespace {

// Reads a set from its "[" to its "]", giving each element to fn when there is one.
void readSet(Lexer& lex, const std::function<void(const std::string&, Pos)>* fn) {
  // The parser passes no fn and only checks the syntax; forEachElement runs the same code again
  // with one. Duplicate elements are passed on as written.
  lex.advance();  // "["
  lex.skipSpace();
  if (lex.peek() == ']') {
    lex.advance();
    return;
  }
  std::string element;
  for (;;) {
    const Pos p = lex.here();
    const std::string_view name = lex.identifier("a set element");
    if (fn) {
      element.assign(name);
      (*fn)(element, p);
    }
    lex.skipSpace();
    if (lex.peek() == ']') {
      lex.advance();
      return;
    }
    if (lex.peek() != ',') lex.expected("\",\" or \"]\" in a set");
    lex.advance();
    // The loop now demands another element, so "[a, ]" is an error although "[]" is accepted.
    lex.skipSpace();
  }
}

// The first character alone decides the kind. Number and text are reset first because the same
// Value is reused from one property to the next.
void readValue(Lexer& lex, Value& v) {
  v.pos = lex.here();
  v.at = lex.place();
  v.number = 0;
  v.text.clear();
  const char c = lex.peek();
  if (c == '-' || c == '$' || (c >= '0' && c <= '9')) {
    v.kind = Value::Number;
    v.number = lex.number();
  } else if (c == '"') {
    v.kind = Value::String;
    lex.string(v.text);
  } else if (c == '[') {
    v.kind = Value::Set;
    readSet(lex, nullptr);
  } else if (lex.atIdentifier()) {
    v.kind = Value::Ident;
    v.text.assign(lex.identifier("a value"));
  } else {
    lex.expected("a value");
  }
}

// Reads the item at the lexer when it is a property, its name and value into item. False,
// with the lexer back at the item, when a nested block starts there: an identifier followed
// by ":" or "{".
bool readProperty(Lexer& lex, Item& item) {
  const Place start = lex.place();
  item.pos = start.pos;
  item.child = nullptr;
  // The length of the first identifier is kept to tell later whether a dotted part followed it.
  const size_t first = lex.identifier("a property name or a nested block").size();
  while (lex.peek() == '.') {
    lex.advance();
    lex.identifier("a property name after \".\"");
    if (lex.since(start).size() > kLayoutMaxIdentifier)
      fail(item.pos,
           "property name longer than " + std::to_string(kLayoutMaxIdentifier) + " characters");
  }
  const std::string_view name = lex.since(start);
  lex.skipSpace();
  // Only an undotted name can begin a block, so "Font.Size {" falls through to the error about a
  // missing "=". Going back to the start lets parseBlock read the header itself.
  if (name.size() == first && (lex.peek() == ':' || lex.peek() == '{')) {
    lex.moveTo(start);
    return false;
  }
  if (lex.peek() != '=') lex.expected("\"=\" after " + std::string(name));
  item.property.assign(name);
  lex.advance();
  lex.skipSpace();
  readValue(lex, item.value);
  return true;
}

// Serves one parse: the lexer's position and the component count run on through all levels of the
// recursion and are not reset.
class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text), lex_(text) {}

  Block parse() {
    // Comes first so that the lexer can count columns by lead bytes and slice the text without
    // meeting malformed sequences.
    checkEncoding();
    // The mark is stepped over, not cut from the text, so that the offsets stored in the blocks
    // still fit the text the caller holds.
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") lex_.moveTo({3, {1, 1}});  // a byte order mark
    lex_.skipSpace();
    if (lex_.atEnd()) fail(lex_.here(), "the layout is empty");
    Block top;
    parseBlock(1, top);
    lex_.skipSpace();
    if (!lex_.atEnd()) fail(lex_.here(), "unexpected text after the end of the layout");
    return top;
  }

 private:
  // Rejects the first byte that is not part of well-formed UTF-8, naming its place.
  void checkEncoding() {
    size_t i = 0;
    Pos p;
    while (i < s_.size()) {
      const size_t len = utf8Sequence(s_, i);
      if (len == 0) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(s_[i]));
        fail(p, std::string("invalid UTF-8 byte 0x") + hex);
      }
      if (s_[i] == '\n') {
        ++p.line;
        p.column = 1;
      } else {
        ++p.column;
      }
      i += len;
    }
  }

  void parseBlock(int depth, Block& block) {
    block.pos = lex_.here();
    // The top block has depth 1. As parseBlock calls itself once per level, this limit also bounds
    // the use of the stack.
    if (depth > kLayoutMaxDepth)
      fail(block.pos, "blocks nested deeper than " + std::to_string(kLayoutMaxDepth));
    // Refused here, while reading, so that no more blocks than that are ever held.
    if (depth > 1 && ++components_ > kLayoutMaxComponents)
      fail(block.pos,
           "more than " + std::to_string(kLayoutMaxComponents) + " components in one layout");
    // Whether this is a name or a class shows only at the next token: "Ok : TButton {" gives both,
    // "TButton {" gives a class and an empty name.
    const std::string_view first = lex_.identifier("a component name or class name");
    lex_.skipSpace();
    if (lex_.peek() == ':') {
      lex_.advance();
      lex_.skipSpace();
      block.name.assign(first);
      block.classPos = lex_.here();
      block.className.assign(lex_.identifier("a class name"));
      lex_.skipSpace();
    } else {
      block.classPos = block.pos;
      block.className.assign(first);
    }
    if (lex_.peek() != '{') lex_.expected("\"{\"");
    lex_.advance();
    block.body = lex_.place();
    // A nested block is parsed straight into a new element of block.children. That reference holds
    // because nothing is appended to this vector until the recursive call returns.
    for (;;) {
      lex_.skipSpace();
      if (lex_.atEnd()) {
        fail(lex_.here(), "missing \"}\" of the block " +
                              (block.name.empty() ? block.className : block.name) +
                              " opened on line " + std::to_string(block.pos.line));
      }
      if (lex_.peek() == '}') {
        lex_.advance();
        block.end = lex_.place();
        return;
      }
      // Properties are checked for their syntax here and read again by the builder.
      if (!readProperty(lex_, item_)) parseBlock(depth + 1, block.children.emplace_back());
    }
  }

  std::string_view s_;
  Lexer lex_;
  Item item_;           // the last property read, its buffers reused
  int components_ = 0;  // nested blocks so far
};

}  // namespace

Block parse(std::string_view text) {
  if (text.size() > kLayoutMaxText)
    throw ELayoutError(1, 1, "layout longer than " + std::to_string(kLayoutMaxText) + " bytes");
  return Parser(text).parse();
}

// ---- ItemReader ----

ItemReader::ItemReader(std::string_view text, Block& block)
    : lex_(text, block.body), block_(block) {}

// Nested blocks are matched to block_.children by order alone, which works because parse()
// appended them in the order written.
bool ItemReader::next(Item& item) {
  lex_.skipSpace();
  if (lex_.atEnd() || lex_.peek() == '}') return false;
  if (readProperty(lex_, item)) return true;
  // A nested block: parse() has read it; step over it.
  Block& child = block_.children.at(child_++);
  // The item's value is not reset here and may still be that of an earlier property, so callers
  // must look at child first.
  item.pos = child.pos;
  item.property.clear();
  item.child = &child;
  lex_.moveTo(child.end);
  return true;
}

void forEachElement(std::string_view text, const Value& set,
                    const std::function<void(const std::string&, Pos)>& fn) {
  // set.at was recorded by readValue at the "[", which is where readSet has to start.
  Lexer lex(text, set.at);
  readSet(lex, &fn);
}

}  // namespace layout
}  // namespace mirx
