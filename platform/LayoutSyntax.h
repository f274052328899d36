// SPDX-License-Identifier: MIT
// The stored-layout syntax shared by the reader, the builder and the writer: the parsed
// text, places in it, and the spelling rules of names and strings. Internal to the layer.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Classes.h"
#include "platform/Properties.h"
#include "platform/Registry.h"

namespace mirx::layout {

// A 1-based place in the text; columns count characters, not bytes.
struct Pos {
  int line = 1;
  int column = 1;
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

// ---- the parsed text ----

struct Value {
  enum Kind { Number, String, Ident, Set } kind = Number;
  Pos pos;
  int64_t number = 0;
  std::string text;  // the string's bytes or the identifier
  std::vector<std::pair<std::string, Pos>> elements;
};

struct Block;

struct Item {
  Pos pos;
  std::string property;  // empty when the item is a nested block
  Value value;
  std::unique_ptr<Block> child;
  // Filled in by the checks: what to write.
  const PropInfo* info = nullptr;
  PropValue converted;
  const std::any* handler = nullptr;
};

struct Block {
  Pos pos;
  Pos classPos;
  std::string name;
  std::string className;
  std::vector<Item> items;
  TComponentFactory factory = nullptr;
  TComponent* component = nullptr;
};

// Parses the whole text: syntax, UTF-8, nesting and the reader's size limits. Throws
// ELayoutError naming the place of the first fault.
std::unique_ptr<Block> parse(std::string_view text);

// Checks the parsed layout against the registry, the property tables and the handlers,
// then creates and sets up the components (see ReadLayout).
void build(TComponent& root, const THandlerRegistry& handlers, Block& top);

}  // namespace mirx::layout
