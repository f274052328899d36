// SPDX-License-Identifier: MIT
// The stored-layout syntax shared by the reader, the builder and the writer: the tokens of
// the text, the blocks parsed from it, places in it, and the spelling rules of names and
// strings. Internal to the layer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <mirx/platform/Classes.h>
#include <mirx/platform/Properties.h>
#include <mirx/platform/Registry.h>

namespace mirx::layout {

// A 1-based place in the text; columns count characters, not bytes.
struct Pos {
  int line = 1;
  int column = 1;
};

// A byte offset in the text and the position it stands at.
struct Place {
  size_t offset = 0;
  Pos pos;
};

[[noreturn]] void fail(Pos p, const std::string& what);

std::string quoted(std::string_view s);
bool isIdentifier(std::string_view s);
// A property name: identifiers joined by dots.
bool isPropertyPath(std::string_view s);
// The length of the well-formed UTF-8 sequence at s[i], or 0 when the bytes there are not
// one (overlong forms, surrogates and code points above U+10FFFF included).
size_t utf8Sequence(std::string_view s, size_t i);

// "Name (Class)", or the class name alone for a component without a name.
std::string componentLabel(const TComponent& c);
// "min..max" of an integer property.
std::string rangeText(const PropInfo& p);

// ---- tokens ----

// The tokens of the text from a place on: identifiers, numbers, strings and punctuation,
// with spaces and // comments between them. Each token reader fails with ELayoutError
// naming the place of the fault, and keeps to the reader's limits of names and strings.
class Lexer {
 public:
  explicit Lexer(std::string_view text, Place from = {});

  bool atEnd() const { return i_ >= s_.size(); }
  char peek(size_t ahead = 0) const { return i_ + ahead < s_.size() ? s_[i_ + ahead] : '\0'; }
  Pos here() const { return {line_, column_}; }
  Place place() const { return {i_, here()}; }
  void moveTo(Place p);
  // The text from p to here.
  std::string_view since(Place p) const { return s_.substr(p.offset, i_ - p.offset); }

  // Steps over one byte.
  void advance();
  void skipSpace();
  bool atIdentifier() const;
  std::string_view identifier(const char* what);
  // Decimal, negative or $hex, within 64 bits.
  int64_t number();
  // A quoted string with its escapes decoded into out.
  void string(std::string& out);
  [[noreturn]] void expected(const std::string& what) const;

 private:
  std::string describeHere() const;

  std::string_view s_;
  size_t i_ = 0;
  int line_ = 1;
  int column_ = 1;
};

// ---- the parsed text ----

struct Value {
  enum Kind { Number, String, Ident, Set } kind = Number;
  Pos pos;
  Place at;  // where the value starts; a set's elements are read from here
  int64_t number = 0;
  std::string text;  // the string's bytes or the identifier
};

// One component's block: its header and where its items stand. Only the blocks are kept;
// an ItemReader reads a block's properties from the text again each time they are needed,
// so what the reader holds grows with the number of components, not with the text.
struct Block {
  Pos pos;
  Pos classPos;
  std::string name;
  std::string className;
  Place body;                   // just after "{"
  Place end;                    // just after "}"
  std::vector<Block> children;  // the nested blocks, in the order written
  TComponentFactory factory = nullptr;
  TComponent* component = nullptr;
};

// One item of a block: a property and its value, or a nested block.
struct Item {
  Pos pos;
  std::string property;  // empty when the item is a nested block
  Value value;
  Block* child = nullptr;
};

// Parses the whole text: syntax, UTF-8, nesting and the reader's limits, the number of
// components included, which is refused at the first block past it. Throws ELayoutError
// naming the place of the first fault.
Block parse(std::string_view text);

// The items of a block that parse() took from text, in the order written.
class ItemReader {
 public:
  ItemReader(std::string_view text, Block& block);
  // The next item into item (whose buffers are reused); false after the last.
  bool next(Item& item);

 private:
  Lexer lex_;
  Block& block_;
  size_t child_ = 0;
};

// Calls fn with each element of a set value of text and its place, in the order written.
void forEachElement(std::string_view text, const Value& set,
                    const std::function<void(const std::string&, Pos)>& fn);

// Checks the parsed layout against the registry, the property tables and the handlers,
// then creates and sets up the components (see ReadLayout).
void build(TComponent& root, const THandlerRegistry& handlers, std::string_view text, Block& top);

}  // namespace mirx::layout
