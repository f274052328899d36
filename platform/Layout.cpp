// SPDX-License-Identifier: MIT
#include "platform/Layout.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/Controls.h"
#include "platform/Properties.h"

namespace mirx {

namespace {

std::string placeText(int line, int column, const std::string& what) {
  if (line <= 0) return what;
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
}

}  // namespace

ELayoutError::ELayoutError(int line, int column, const std::string& what)
    : Exception(placeText(line, column, what)), line_(line), column_(column) {}

namespace {

// A place in the text, both parts counted from 1. The column counts characters, so it differs from
// a byte offset as soon as a line holds non-ASCII text.
struct Pos {
  int line = 1;
  int column = 1;
};

[[noreturn]] void fail(Pos p, const std::string& what) {
  throw ELayoutError(p.line, p.column, what);
}

// Adds quotes for error messages without escaping anything inside; layout text itself is quoted by
// appendString.
std::string quoted(std::string_view s) {
  std::string r;
  r.reserve(s.size() + 2);
  r += '"';
  r += s;
  r += '"';
  return r;
}

// Folds ASCII letters alone, whatever the locale. Builder keys its name table with the result, so
// "Ok" and "OK" collide as duplicates.
std::string lowered(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

// The ranges are spelled out in ASCII, so a byte of a multi-byte character is refused whether char
// is signed or not, and the locale plays no part.
bool identStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool identChar(char c) {
  return identStart(c) || (c >= '0' && c <= '9');
}

bool isIdentifier(std::string_view s) {
  if (s.empty() || s.size() > kLayoutMaxIdentifier || !identStart(s[0])) return false;
  for (char c : s)
    if (!identChar(c)) return false;
  return true;
}

// A property name: identifiers joined by dots.
bool isPropertyPath(std::string_view s) {
  // The limit covers the whole path, dots included, just as parseItem measures it.
  if (s.size() > kLayoutMaxIdentifier) return false;
  size_t start = 0;
  for (;;) {
    const size_t dot = s.find('.', start);
    // "Font.Size" is checked as "Font" and then "Size". A leading, doubled or trailing dot yields
    // an empty piece, which isIdentifier refuses.
    if (!isIdentifier(s.substr(start, dot == std::string_view::npos ? dot : dot - start)))
      return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

// The length of the well-formed UTF-8 sequence at s[i], or 0 when the bytes there are not
// one (overlong forms, surrogates and code points above U+10FFFF included).
size_t utf8Sequence(std::string_view s, size_t i) {
  const auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  // i must be below s.size(), since the first byte is read without a check.
  const unsigned char b = at(i);
  if (b < 0x80) return 1;
  size_t len = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  // The leads C0 and C1 could begin nothing but overlong forms of ASCII, so two-byte sequences
  // start at C2; a stray continuation byte falls through to the final else.
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    // Four leads narrow the second byte: E0 and F0 to shut out overlong forms, ED to shut out the
    // surrogates D800 to DFFF, and F4 to stop at 10FFFF.
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // Must come before the reads below, or a sequence cut off by the end of the text would be read
  // past it.
  if (i + len > s.size()) return 0;
  if (at(i + 1) < lo || at(i + 1) > hi) return 0;
  for (size_t k = 2; k < len; ++k)
    if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
  return len;
}

// Encodes without judging cp: parseString has already refused surrogates and values above 10FFFF.
// For E9 the second branch gives C0 | 3 = C3, then 80 | 29 = A9.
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

// Returns -1 for anything else, including the '\0' that peek gives past the end, so digit loops
// stop there by themselves.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// ---- the parsed text ----

struct Value {
  // The kind tells which field below holds the value: number for Number, text for String and
  // Ident, elements for Set. The others keep their defaults.
  enum Kind { Number, String, Ident, Set } kind = Number;
  Pos pos;
  int64_t number = 0;
  std::string text;  // the string's bytes or the identifier
  std::vector<std::pair<std::string, Pos>> elements;
};

struct Block;

// One entry of a block: either a property with its value or a nested block in child, never both.
// Because child is a unique_ptr, items can be moved but not copied.
struct Item {
  Pos pos;
  std::string property;  // empty when the item is a nested block
  Value value;
  std::unique_ptr<Block> child;
  // Filled in by the checks: what to write.
  const PropInfo* info = nullptr;
  // Set by Builder::convert for every kind but Event, in the alternative that the property's kind
  // calls for.
  PropValue converted;
  // Points into the handler registry, which must outlive the block. Non-null marks an event, and
  // Builder::apply chooses between setEvent and set by it.
  const std::any* handler = nullptr;
};

// A component as the text describes it. The parser fills the places, names and items;
// Builder::resolve then adds the factory and Builder::create the component. The block does not own
// that component, so destroying the tree leaves the built components alone.
struct Block {
  Pos pos;
  // Equal to pos when the header gives a class without a name, so class errors always have a place
  // to point at.
  Pos classPos;
  std::string name;
  std::string className;
  std::vector<Item> items;
  TComponentFactory factory = nullptr;
  TComponent* component = nullptr;
};

// ---- parsing ----

class Parser {
 public:
  // Keeps a view, not a copy, so the text must outlive the parser. The position is not rewound
  // between calls, so one parser reads one text, once.
  explicit Parser(std::string_view text) : s_(text) {}

  std::unique_ptr<Block> parse() {
    // Runs over the whole text first, because advance counts columns by skipping continuation
    // bytes, which is right only for well-formed UTF-8.
    checkEncoding();
    // Set directly instead of through advance, so the mark takes no column and the first visible
    // character is still at column 1.
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") i_ = 3;  // a byte order mark
    skipSpace();
    if (atEnd()) fail(here(), "the layout is empty");
    auto root = parseBlock(1);
    skipSpace();
    if (!atEnd()) fail(here(), "unexpected text after the end of the layout");
    return root;
  }

 private:
  bool atEnd() const { return i_ >= s_.size(); }
  // Gives '\0' past the end, which matches no punctuation. A zero byte in the text looks the same,
  // so code that must tell the two apart asks atEnd as well.
  char peek(size_t ahead = 0) const { return i_ + ahead < s_.size() ? s_[i_ + ahead] : '\0'; }
  Pos here() const { return {line_, column_}; }

  // The one way to move over text while keeping line and column in step with i_. It must not be
  // called at the end, as the byte is read unchecked.
  void advance() {
    const char c = s_[i_++];
    if (c == '\n') {
      ++line_;
      column_ = 1;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      // For the two bytes C3 A9 of a single letter, C3 raises the column and A9, whose top bits
      // are 10, does not.
      ++column_;  // columns count characters, not bytes
    }
  }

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

  void skipSpace() {
    while (!atEnd()) {
      const char c = peek();
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        // The newline that ends a comment is left by the loop below and consumed here, on the next
        // round.
        advance();
      } else if (c == '/' && peek(1) == '/') {
        while (!atEnd() && peek() != '\n') advance();
      } else {
        return;
      }
    }
  }

  std::string describeHere() const {
    if (atEnd()) return "the end of the text";
    const unsigned char c = static_cast<unsigned char>(peek());
    // Printable ASCII is shown as itself. A space, a control character or a byte of a longer
    // character appears as its hexadecimal value, so the message stays readable.
    if (c >= 0x21 && c < 0x7F) return quoted(std::string(1, static_cast<char>(c)));
    char buf[16];
    std::snprintf(buf, sizeof buf, "character 0x%02X", c);
    return buf;
  }

  [[noreturn]] void expected(const std::string& what) {
    fail(here(), "expected " + what + ", found " + describeHere());
  }

  // Reads one identifier at the current place, without skipping space before or after it. The
  // argument is the wording for the error when none starts here.
  std::string identifier(const char* what) {
    if (atEnd() || !identStart(peek())) expected(what);
    const Pos start = here();
    const size_t from = i_;
    while (!atEnd() && identChar(peek())) advance();
    // Checked once the whole word is consumed, with its starting place kept, so the error points
    // at the word and not at its end.
    if (i_ - from > kLayoutMaxIdentifier)
      fail(start, "identifier longer than " + std::to_string(kLayoutMaxIdentifier) + " characters");
    return std::string(s_.substr(from, i_ - from));
  }

  // Reads "Name : Class { ... }" or "Class { ... }". Which of the two it is shows only after the
  // first identifier, so that word is kept until the colon is seen or missed. On return the
  // position is just past the closing brace.
  std::unique_ptr<Block> parseBlock(int depth) {
    auto block = std::make_unique<Block>();
    block->pos = here();
    // The root is at depth 1. This check precedes the recursion through parseItem, so hostile
    // nesting cannot use up the stack.
    if (depth > kLayoutMaxDepth)
      fail(block->pos, "blocks nested deeper than " + std::to_string(kLayoutMaxDepth));
    std::string first = identifier("a component name or class name");
    skipSpace();
    if (peek() == ':') {
      advance();
      skipSpace();
      block->name = std::move(first);
      block->classPos = here();
      block->className = identifier("a class name");
      skipSpace();
    } else {
      block->classPos = block->pos;
      block->className = std::move(first);
    }
    if (peek() != '{') expected("\"{\"");
    advance();
    for (;;) {
      skipSpace();
      if (atEnd()) {
        fail(here(), "missing \"}\" of the block " +
                         (block->name.empty() ? block->className : block->name) +
                         " opened on line " + std::to_string(block->pos.line));
      }
      if (peek() == '}') {
        advance();
        return block;
      }
      block->items.push_back(parseItem(depth));
    }
  }

  // Tells a property from a nested block by reading the first word and looking at what follows.
  // "Width = 5" carries on as a property; "Ok : TButton {" goes back to the start of "Ok" and is
  // read again by parseBlock.
  Item parseItem(int depth) {
    Item item;
    item.pos = here();
    // A nested block starts with an identifier followed by ":" or "{".
    const size_t saveI = i_;
    const int saveLine = line_, saveColumn = column_;
    std::string name = identifier("a property name or a nested block");
    // No space is skipped around the dots, so "Font.Size" is one name while "Font . Size" fails at
    // the missing "=".
    while (peek() == '.') {
      advance();
      name += '.';
      name += identifier("a property name after \".\"");
      if (name.size() > kLayoutMaxIdentifier)
        fail(item.pos,
             "property name longer than " + std::to_string(kLayoutMaxIdentifier) + " characters");
    }
    skipSpace();
    // A dotted name cannot head a block, so with one of those a ":" or "{" falls through to the
    // error about the missing "=".
    if (name.find('.') == std::string::npos && (peek() == ':' || peek() == '{')) {
      // All three must go back together; restoring the index alone would shift every later error
      // place.
      i_ = saveI;
      line_ = saveLine;
      column_ = saveColumn;
      item.child = parseBlock(depth + 1);
      return item;
    }
    if (peek() != '=') expected("\"=\" after " + name);
    advance();
    skipSpace();
    item.property = std::move(name);
    item.value = parseValue();
    return item;
  }

  // The first character alone decides the kind. Whether that kind suits the property is left to
  // Builder::convert, since the parser knows nothing of classes.
  Value parseValue() {
    Value v;
    v.pos = here();
    const char c = peek();
    if (c == '-' || c == '$' || (c >= '0' && c <= '9')) {
      v.kind = Value::Number;
      v.number = parseNumber();
    } else if (c == '"') {
      v.kind = Value::String;
      v.text = parseString();
    } else if (c == '[') {
      v.kind = Value::Set;
      advance();
      skipSpace();
      // An empty set is valid. After a comma an element is required, so "[a, ]" is an error.
      if (peek() == ']') {
        advance();
        return v;
      }
      for (;;) {
        const Pos p = here();
        v.elements.emplace_back(identifier("a set element"), p);
        skipSpace();
        if (peek() == ']') {
          advance();
          return v;
        }
        if (peek() != ',') expected("\",\" or \"]\" in a set");
        advance();
        skipSpace();
      }
    } else if (!atEnd() && identStart(c)) {
      v.kind = Value::Ident;
      v.text = identifier("a value");
    } else {
      expected("a value");
    }
    return v;
  }

  // Reads decimal digits, or hexadecimal ones after "$", with an optional minus before either:
  // "$FF" gives 255 and "-$10" gives -16. The sign is settled first because the largest allowed
  // magnitude depends on it.
  int64_t parseNumber() {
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
      // Tested before multiplying, so the magnitude cannot wrap. For 9223372036854775808 the last
      // digit is 8: without a minus the bound is (2^63 - 1 - 8) / 10 = 922337203685477579, and the
      // 922337203685477580 read so far exceeds it. With a minus the bound is one higher and the
      // number passes.
      if (magnitude > (limit - static_cast<uint64_t>(d)) / base) tooLarge = true;
      if (!tooLarge) magnitude = magnitude * base + static_cast<uint64_t>(d);
      // Digits are consumed even after an overflow, so the check for trailing letters sees the
      // true end of the number and its error takes precedence.
      advance();
      ++digits;
    }
    if (digits == 0) expected(hex ? "hexadecimal digits after \"$\"" : "digits");
    // Without this "12ab" would be read as 12, with a puzzling error about "ab" afterwards.
    if (!atEnd() && identChar(peek())) fail(start, "malformed number");
    if (tooLarge) fail(start, "number too large");
    // 2^63 has no positive int64_t to negate, so the smallest value is returned directly.
    if (negative)
      return magnitude == (uint64_t{1} << 63) ? INT64_MIN : -static_cast<int64_t>(magnitude);
    return static_cast<int64_t>(magnitude);
  }

  // Returns the decoded bytes between the quotes. Errors about the string as a whole name its
  // opening quote; errors in an escape name the backslash.
  std::string parseString() {
    const Pos start = here();
    advance();  // the opening quote
    std::string out;
    for (;;) {
      // Counts decoded bytes, so an escape such as \x41 costs one. Standing at the top of the
      // loop, it also covers the last character before the closing quote.
      if (out.size() > kLayoutMaxString)
        fail(start, "string longer than " + std::to_string(kLayoutMaxString) + " bytes");
      if (atEnd() || peek() == '\n') fail(start, "unterminated string");
      const char c = peek();
      if (c == '"') {
        advance();
        return out;
      }
      if (c == '\\') {
        const Pos escape = here();
        advance();
        const char e = peek();
        // A backslash does not continue a string onto the next line; the string counts as
        // unterminated.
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
            // The second digit is looked at only when the first is valid, and nothing is consumed
            // until both are, so exactly two digits belong to the escape.
            const int lo = hi < 0 ? -1 : hexDigit(peek(1));
            if (lo < 0) fail(escape, "\\x needs two hexadecimal digits");
            advance();
            advance();
            // Adds a raw byte, so the decoded string may hold bytes that are not well-formed
            // UTF-8, although the layout text itself must be. appendString relies on this to write
            // such bytes.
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
              // Six digits reach at most FFFFFF, so cp cannot overflow before the range check
              // below.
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
      // A raw tab is accepted. A bare carriage return is refused here, and so is a zero byte.
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
        fail(here(), "control character in a string; write it as an escape");
      out += c;
      advance();
    }
  }

  std::string_view s_;
  size_t i_ = 0;
  int line_ = 1;
  int column_ = 1;
};

// ---- checking and building ----

std::string componentLabel(const TComponent& c) {
  return c.Name().empty() ? std::string(c.ClassName()) : c.Name() + " (" + c.ClassName() + ")";
}

std::string rangeText(const PropInfo& p) {
  return std::to_string(p.minValue) + ".." + std::to_string(p.maxValue);
}

const char* valueKindText(Value::Kind k) {
  switch (k) {
    case Value::Number:
      return "a number";
    case Value::String:
      return "a string";
    case Value::Ident:
      return "an identifier";
    case Value::Set:
      return "a set";
  }
  return "a value";
}

// Turns the parsed blocks into components in four passes: resolve, create, check and apply. Each
// pass covers the whole tree before the next begins, so most mistakes in a text surface before any
// property is written for good. The name table and the list of created components fill up during a
// run, so a builder serves for one run.
class Builder {
 public:
  Builder(TComponent& root, const THandlerRegistry& handlers) : root_(root), handlers_(handlers) {}

  void run(Block& top) {
    // The top block describes the component passed in, which is not created here, so its class can
    // only be compared.
    if (!sameIdentifier(top.className, root_.ClassName()))
      fail(top.classPos, "class " + top.className + " does not match the root component's class " +
                             root_.ClassName());
    if (!top.name.empty() && root_.Owner()) {
      // Other components of the root's owner share its name space; finding the root itself under
      // that name is no conflict.
      const TComponent* other = root_.Owner()->FindComponent(top.name);
      if (other && other != &root_)
        fail(top.pos, "a component named " + quoted(top.name) + " already exists");
    }
    top.component = &root_;
    for (Item& item : top.items)
      if (item.child) resolve(*item.child);

    // Everything from here on may leave components behind, so any failure frees them. The resolve
    // pass above creates nothing and can throw outside.
    try {
      for (Item& item : top.items)
        if (item.child) create(*item.child, root_);
      check(top);
      root_.setLoading(true);
      apply(top);
    } catch (...) {
      // Later components may be parented to earlier ones, never the other way round, so
      // freeing last first never frees a component twice.
      for (auto it = created_.rbegin(); it != created_.rend(); ++it) delete *it;
      root_.setLoading(false);
      throw;
    }
    // The flags go down only after every property and parent is set, in creation order, so an
    // enclosing component leaves the loading state before the ones nested in it, and the root
    // last.
    for (TComponent* c : created_) c->setLoading(false);
    root_.setLoading(false);
  }

 private:
  // Finds every nested class and checks the names before anything is created.
  void resolve(Block& b) {
    // Kept in the block, so create does not look the class up again.
    b.factory = FindComponentClass(b.className);
    if (!b.factory) fail(b.classPos, "unknown class " + quoted(b.className));
    if (!b.name.empty()) {
      const std::string key = lowered(b.name);
      const auto [it, fresh] = names_.emplace(key, b.pos.line);
      if (!fresh)
        fail(b.pos, "duplicate name " + quoted(b.name) + " (first on line " +
                        std::to_string(it->second) + ")");
      // The table above holds the names of this text; this catches a component the root owned
      // before the layout was read.
      if (root_.FindComponent(b.name))
        fail(b.pos,
             "a component named " + quoted(b.name) + " already exists in " + componentLabel(root_));
    }
    for (Item& item : b.items)
      if (item.child) resolve(*item.child);
  }

  void create(Block& b, TComponent& enclosing) {
    TComponent* c = nullptr;
    try {
      // The root owns every component, however deep its block is nested. Nesting sets the parent
      // of controls, and that happens later, in apply.
      c = b.factory(&root_);
    } catch (const std::exception& e) {
      fail(b.pos, "creating " + b.className + " failed: " + e.what());
    }
    if (!c) fail(b.pos, "creating " + b.className + " failed");
    // Recorded before the checks below, so a failure in any of them still has the component freed
    // by run.
    created_.push_back(c);
    b.component = c;
    c->setLoading(true);
    // Refused here because apply gets the parent by a cast to TWinControl, which would hand
    // setParent a null for any other enclosing component.
    if (dynamic_cast<TControl*>(c) && !dynamic_cast<TWinControl*>(&enclosing))
      fail(b.pos, std::string(c->ClassName()) + " is a control and needs a window as parent, but " +
                      componentLabel(enclosing) + " is not one");
    try {
      c->setName(b.name);
    } catch (const std::exception& e) {
      fail(b.pos, e.what());
    }
    for (Item& item : b.items)
      if (item.child) create(*item.child, *c);
  }

  // Converts every value for the property it is written to.
  void check(Block& b) {
    TComponent& c = *b.component;
    for (Item& item : b.items) {
      if (item.child) {
        check(*item.child);
        continue;
      }
      // Looked up on the live component, which is why create has to come before this pass.
      const PropInfo* p = c.publishedProperties().find(item.property);
      if (!p) fail(item.pos, "unknown property " + quoted(item.property) + " of " + c.ClassName());
      if (sameIdentifier(p->name, "Name"))
        fail(item.pos, "the name is given in the block header, not as a property");
      if (p->readOnly())
        fail(item.pos, "property " + p->name + " of " + c.ClassName() + " is read-only");
      item.info = p;
      convert(item, c);
    }
  }

  [[noreturn]] void wrongType(const Item& item, const std::string& wanted) {
    fail(item.value.pos,
         item.info->name + " needs " + wanted + ", not " + valueKindText(item.value.kind));
  }

  // Checks the value against the property's kind and stores what apply will write. Numbers go in
  // as int64_t, truth values as bool and text as a string. Events store a handler pointer instead.
  void convert(Item& item, TComponent& c) {
    const PropInfo& p = *item.info;
    const Value& v = item.value;
    switch (p.kind) {
      case PropKind::Integer: {
        int64_t n = 0;
        if (v.kind == Value::Number) {
          // An integer property may name some of its values, and such a name stands for its
          // number. The range check below applies to both spellings.
          n = v.number;
        } else if (v.kind == Value::Ident && !p.idents.empty()) {
          const PropIdent* ident = p.findIdent(v.text);
          if (!ident) fail(v.pos, "unknown identifier " + quoted(v.text) + " for " + p.name);
          n = ident->value;
        } else if (v.kind == Value::Ident) {
          fail(v.pos, p.name + " needs a number; " + quoted(v.text) + " names none");
        } else {
          wrongType(item, "a number");
        }
        if (n < p.minValue || n > p.maxValue)
          fail(v.pos,
               "value " + std::to_string(n) + " out of range " + rangeText(p) + " for " + p.name);
        item.converted = n;
        return;
      }
      case PropKind::Boolean:
        if (v.kind == Value::Ident && sameIdentifier(v.text, "true")) {
          item.converted = true;
        } else if (v.kind == Value::Ident && sameIdentifier(v.text, "false")) {
          item.converted = false;
        } else {
          wrongType(item, "true or false");
        }
        return;
      case PropKind::String:
        if (v.kind != Value::String) wrongType(item, "a string");
        item.converted = v.text;
        return;
      case PropKind::Enum: {
        if (v.kind != Value::Ident) wrongType(item, "one of its identifiers");
        const PropIdent* ident = p.findIdent(v.text);
        if (!ident) fail(v.pos, "unknown identifier " + quoted(v.text) + " for " + p.name);
        item.converted = ident->value;
        return;
      }
      case PropKind::Set: {
        if (v.kind != Value::Set) wrongType(item, "a set in brackets");
        int64_t bits = 0;
        for (const auto& [name, pos] : v.elements) {
          const PropIdent* ident = p.findIdent(name);
          if (!ident) fail(pos, "unknown set element " + quoted(name) + " for " + p.name);
          // Elements are joined bit by bit, so naming one twice changes nothing, and one
          // identifier may stand for several bits.
          bits |= ident->value;
        }
        item.converted = bits;
        return;
      }
      case PropKind::Event: {
        if (v.kind != Value::Ident) wrongType(item, "a handler name");
        const std::any* h = handlers_.find(v.text);
        if (!h) fail(v.pos, "unknown handler " + quoted(v.text));
        // Try the handler in the slot and put the old one back, so that a mismatch is found
        // before anything is built.
        const std::any old = p.getEvent ? p.getEvent(c) : std::any();
        if (!p.setEvent(c, *h))
          fail(v.pos, "handler " + v.text + " does not fit " + p.name + " (" + p.typeName + ")");
        if (p.getEvent) p.setEvent(c, old);
        item.handler = h;
        return;
      }
    }
  }

  // Writes one block and, where they stand among its items, its nested blocks. A control gets its
  // parent before its own properties, and siblings get theirs in text order. The parent is null
  // for the top block and for a component nested in something that is not a window.
  void apply(Block& b, TWinControl* parent = nullptr) {
    TComponent& c = *b.component;
    try {
      if (&c == &root_) {
        c.setName(b.name);
      } else if (auto* control = dynamic_cast<TControl*>(&c)) {
        control->setParent(parent);
      }
    } catch (const std::exception& e) {
      fail(b.pos, e.what());
    }
    for (Item& item : b.items) {
      if (item.child) {
        apply(*item.child, dynamic_cast<TWinControl*>(&c));
        continue;
      }
      try {
        if (item.handler) {
          if (!item.info->setEvent(c, *item.handler))
            fail(item.value.pos, "handler " + item.value.text + " does not fit " + item.info->name);
        } else {
          item.info->set(c, item.converted);
        }
      } catch (const ELayoutError&) {
        // A mismatch raised inside this try already names the place of the value; passing it on
        // unchanged keeps it from being wrapped again with the place of the item.
        throw;
      } catch (const std::exception& e) {
        fail(item.pos,
             "setting " + item.info->name + " of " + componentLabel(c) + " failed: " + e.what());
      }
    }
  }

  TComponent& root_;
  const THandlerRegistry& handlers_;
  std::unordered_map<std::string, int> names_;  // lower-cased name -> line
  std::vector<TComponent*> created_;
};

// ---- writing ----

[[noreturn]] void cannotWrite(const std::string& what) {
  throw ELayoutError(0, 0, what);
}

// Writes s so that parseString gives back the same bytes. Well-formed UTF-8 stays readable as it
// is; a lone byte FF becomes \xFF. The escape always has two digits, so a following "A" is not
// taken for part of it.
void appendString(std::string& out, const std::string& s) {
  static const char* const hex = "0123456789ABCDEF";
  out += '"';
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const char* escape = c == '"'    ? "\\\""
                         : c == '\\' ? "\\\\"
                         : c == '\n' ? "\\n"
                         : c == '\t' ? "\\t"
                         : c == '\r' ? "\\r"
                                     : nullptr;
    if (escape) {
      out += escape;
      ++i;
      continue;
    }
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    if (const size_t len = c >= 0x80 ? utf8Sequence(s, i) : 0; len > 0) {
      out.append(s, i, len);
      i += len;
      continue;
    }
    // Other control characters and bytes outside well-formed UTF-8 are kept as bytes.
    out += "\\x";
    out += hex[c >> 4];
    out += hex[c & 0xF];
    ++i;
  }
  out += '"';
}

// Writes a component tree in the form that Parser reads, refusing whatever could not be read back.
// A writer serves for one run, since run moves the text out of it.
class Writer {
 public:
  Writer(const TComponent& root, const THandlerRegistry& handlers)
      : root_(root), handlers_(handlers) {}

  std::string run() {
    for (int i = 0; i < root_.ComponentCount(); ++i) {
      const TComponent* c = root_.Components(i);
      if (const auto* control = dynamic_cast<const TControl*>(c)) {
        const TWinControl* p = control->Parent();
        // The blocks are reached by walking from parent to child, so a control whose parent lies
        // elsewhere would silently be missing. A parent owned by the root is itself checked by
        // this loop, so the chain of parents leads back to the root.
        if (!p || (p != &root_ && p->Owner() != &root_))
          cannotWrite("control " + componentLabel(*c) + " has no parent inside the layout");
      }
    }
    block(root_, 0);
    return std::move(out_);
  }

 private:
  void indent(int depth) { out_.append(static_cast<size_t>(depth) * 2, ' '); }

  void block(const TComponent& c, int depth) {
    // Depth starts at 0 here and at 1 in the parser, so both allow the same number of levels.
    if (depth >= kLayoutMaxDepth) cannotWrite("components nested too deeply");
    if (!c.Name().empty() && !isIdentifier(c.Name()))
      cannotWrite("the name " + quoted(c.Name()) + " is not an identifier");
    if (!isIdentifier(c.ClassName()))
      cannotWrite("the class name " + quoted(c.ClassName()) + " is not an identifier");
    indent(depth);
    if (!c.Name().empty()) out_ += c.Name() + " : ";
    out_ += c.ClassName();
    out_ += " {\n";
    // Properties come before nested blocks, so on reading, a component's own properties are set
    // before its children are parented to it.
    for (const PropInfo& p : c.publishedProperties()) property(c, p, depth + 1);
    // Components that are not controls sit in root's block, then the controls of this
    // block's component in their stacking order.
    if (&c == &root_) {
      for (int i = 0; i < root_.ComponentCount(); ++i) {
        const TComponent* child = root_.Components(i);
        if (!dynamic_cast<const TControl*>(child)) block(*child, depth + 1);
      }
    }
    if (const auto* window = dynamic_cast<const TWinControl*>(&c)) {
      for (int i = 0; i < window->ControlCount(); ++i) {
        const TControl* child = window->Controls(i);
        // A child owned by something other than the root, such as a part its window made for
        // itself, is left out along with everything inside it.
        if (child->Owner() == &root_) block(*child, depth + 1);
      }
    }
    indent(depth);
    out_ += "}\n";
  }

  void property(const TComponent& c, const PropInfo& p, int depth) {
    // The name stands in the block header, and Builder::check refuses both a Name property and a
    // read-only one.
    if (sameIdentifier(p.name, "Name") || p.readOnly()) return;
    const auto where = [&] { return p.name + " of " + componentLabel(c); };
    if (!isPropertyPath(p.name)) cannotWrite("the property name " + quoted(p.name) + " is not one");
    std::string value;
    if (p.kind == PropKind::Event) {
      if (!p.getEvent) return;
      value = handlers_.nameOf(p.getEvent(c));
      // When the registry gives no name for what the slot holds, the event is left out without an
      // error.
      if (value.empty()) return;
      if (!isIdentifier(value)) cannotWrite("the handler name " + quoted(value) + " is not one");
    } else {
      if (!p.get) return;
      const PropValue v = p.get(c);
      switch (p.kind) {
        case PropKind::Integer: {
          const int64_t n = std::get<int64_t>(v);
          // The same range that Builder::convert enforces, so a value that reading would refuse is
          // reported now.
          if (n < p.minValue || n > p.maxValue)
            cannotWrite(where() + " holds " + std::to_string(n) + ", outside " + rangeText(p));
          // A named value is preferred, then hexadecimal for colours: 255 becomes $000000FF. A
          // negative colour without a name falls to the decimal form, as the format would print it
          // as a huge unsigned number.
          if (const PropIdent* ident = p.findIdent(n)) {
            value = ident->name;
          } else if (p.typeName == "TColor" && n >= 0) {
            char buf[24];
            std::snprintf(buf, sizeof buf, "$%08llX", static_cast<unsigned long long>(n));
            value = buf;
          } else {
            value = std::to_string(n);
          }
          break;
        }
        case PropKind::Boolean:
          value = std::get<bool>(v) ? "true" : "false";
          break;
        case PropKind::String:
          appendString(value, std::get<std::string>(v));
          break;
        case PropKind::Enum: {
          const PropIdent* ident = p.findIdent(std::get<int64_t>(v));
          if (!ident)
            cannotWrite(where() + " holds " + std::to_string(std::get<int64_t>(v)) +
                        ", which has no identifier");
          value = ident->name;
          break;
        }
        case PropKind::Set: {
          int64_t rest = std::get<int64_t>(v);
          value = "[";
          for (const PropIdent& ident : p.idents) {
            // An identifier is written only while all its bits are still left, and zero is skipped
            // as it would match every value. With a = 1, b = 2 and c = 4, the value 5 gives "[a,
            // c]" and leaves nothing.
            if (ident.value == 0 || (rest & ident.value) != ident.value) continue;
            if (value.size() > 1) value += ", ";
            value += ident.name;
            rest &= ~ident.value;
          }
          if (rest != 0) cannotWrite(where() + " holds bits that no identifier names");
          value += "]";
          break;
        }
        case PropKind::Event:
          break;
      }
    }
    indent(depth);
    out_ += p.name;
    out_ += " = ";
    out_ += value;
    out_ += '\n';
  }

  const TComponent& root_;
  const THandlerRegistry& handlers_;
  std::string out_;
};

}  // namespace

// The text is parsed to its end before the builder touches the root, so a syntax error leaves the
// root as it was. The parsed blocks live until the builder is done, as it keeps its results in
// them.
void ReadLayout(TComponent& root, const THandlerRegistry& handlers, std::string_view text) {
  if (text.size() > kLayoutMaxText)
    throw ELayoutError(1, 1, "layout longer than " + std::to_string(kLayoutMaxText) + " bytes");
  std::unique_ptr<Block> top = Parser(text).parse();
  Builder(root, handlers).run(*top);
}

std::string WriteLayout(const TComponent& root, const THandlerRegistry& handlers) {
  return Writer(root, handlers).run();
}

}  // namespace mirx
