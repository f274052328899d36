// SPDX-License-Identifier: MIT
// The stored-layout writer: components and their published properties back to text.
#include <cstdio>

#include <mirx/platform/Controls.h>
#include <mirx/platform/Layout.h>
#include <mirx/platform/LayoutSyntax.h>

namespace mirx {

namespace {

using namespace layout;

// Writes a component tree as layout text in the syntax the reader accepts. run() first checks that
// each control owned by the root has a parent inside the layout, then block() recurses from the
// root and writes a header, the published properties and the nested blocks. property() turns a
// value into the token for its kind or leaves the property out. The text gathers in out_ and is
// handed over only at the end, so a value that cannot be written throws ELayoutError, without a
// place, and yields no partial text.
[[noreturn]] void cannotWrite(const std::string& what) {
  throw ELayoutError(0, 0, what);
}

// Spells s so that Lexer::string decodes it to the same bytes. Well-formed UTF-8 goes out as it
// is, while a stray byte 0xE9 becomes \xE9.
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
    // The test for 0x80 is needed because utf8Sequence returns 1 for any ASCII byte, which would
    // let control characters through unescaped.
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

class Writer {
 public:
  Writer(const TComponent& root, const THandlerRegistry& handlers)
      : root_(root), handlers_(handlers) {}

  std::string run() {
    // block() reaches controls only through their parents, so a control without a parent in the
    // layout would otherwise be lost from the text without an error.
    for (int i = 0; i < root_.ComponentCount(); ++i) {
      const TComponent* c = root_.Components(i);
      if (const auto* control = dynamic_cast<const TControl*>(c)) {
        const TWinControl* p = control->Parent();
        if (!p || (p != &root_ && p->Owner() != &root_))
          cannotWrite("control " + componentLabel(*c) + " has no parent inside the layout");
      }
    }
    block(root_, 0);
    // Moves the text out, so a Writer is good for one run.
    return std::move(out_);
  }

 private:
  void indent(int depth) { out_.append(static_cast<size_t>(depth) * 2, ' '); }

  void block(const TComponent& c, int depth) {
    // The root has depth 0 here and 1 in the parser, so this refuses the same nesting as the
    // parser's "depth > kLayoutMaxDepth".
    if (depth >= kLayoutMaxDepth) cannotWrite("components nested too deeply");
    if (!c.Name().empty() && !isIdentifier(c.Name()))
      cannotWrite("the name " + quoted(c.Name()) + " is not an identifier");
    if (!isIdentifier(c.ClassName()))
      cannotWrite("the class name " + quoted(c.ClassName()) + " is not an identifier");
    indent(depth);
    if (!c.Name().empty()) out_ += c.Name() + " : ";
    out_ += c.ClassName();
    out_ += " {\n";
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
        // A control with another owner is left out along with its contents. The check in run() has
        // already refused any control of the root's that sits inside such a one.
        if (child->Owner() == &root_) block(*child, depth + 1);
      }
    }
    indent(depth);
    out_ += "}\n";
  }

  void property(const TComponent& c, const PropInfo& p, int depth) {
    // The name already stands in the block's header.
    if (sameIdentifier(p.name, "Name") || p.readOnly()) return;
    const auto where = [&] { return p.name + " of " + componentLabel(c); };
    if (!isPropertyPath(p.name)) cannotWrite("the property name " + quoted(p.name) + " is not one");
    std::string value;
    if (p.kind == PropKind::Event) {
      if (!p.getEvent) return;
      value = handlers_.nameOf(p.getEvent(c));
      // An event whose handler has no name in the registry is left out without an error.
      if (value.empty()) return;
      if (!isIdentifier(value)) cannotWrite("the handler name " + quoted(value) + " is not one");
    } else {
      if (!p.get) return;
      const PropValue v = p.get(c);
      switch (p.kind) {
        case PropKind::Integer:
        case PropKind::Color: {
          const int64_t n = std::get<int64_t>(v);
          if (n < p.minValue || n > p.maxValue)
            cannotWrite(where() + " holds " + std::to_string(n) + ", outside " + rangeText(p));
          // An identifier is preferred to the number when the property has one for this value.
          if (const PropIdent* ident = p.findIdent(n)) {
            // A colour without an identifier is written with at least eight hexadecimal digits,
            // 255 as $000000FF. Negative ones go out in decimal, since -1 would print as sixteen F
            // digits, which Lexer::number refuses as too large.
            value = ident->name;
          } else if (p.kind == PropKind::Color && n >= 0) {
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
          // Identifiers are tried in table order and each takes its bits out of rest. With
          // identifiers for 1, 2 and 4, a value of 5 names the first and third and leaves 0, while
          // 9 leaves 8 and fails. One that covers several bits hides later ones for the same bits.
          int64_t rest = std::get<int64_t>(v);
          value.assign(1, '[');
          for (const PropIdent& ident : p.idents) {
            // An identifier of value 0 would match every set, so it is passed over.
            if (ident.value == 0 || (rest & ident.value) != ident.value) continue;
            if (value.size() > 1) value += ", ";
            value += ident.name;
            rest &= ~ident.value;
          }
          if (rest != 0) cannotWrite(where() + " holds bits that no identifier names");
          value += "]";
          break;
        }
        case PropKind::Component:
          value = std::get<std::string>(v);
          // An empty reference is left out, as there is no token for it.
          if (value.empty()) return;
          if (!isIdentifier(value))
            cannotWrite(where() + " names " + quoted(value) + ", which is no identifier");
          break;
        case PropKind::Event:
          break;
      }
    }
    // Nothing is appended to out_ before this point, so the early returns above leave no
    // half-written line.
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

std::string WriteLayout(const TComponent& root, const THandlerRegistry& handlers) {
  return Writer(root, handlers).run();
}

}  // namespace mirx
