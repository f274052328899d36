// SPDX-License-Identifier: MIT
// The stored-layout builder: checks a parsed layout against the class registry, the
// property tables and the handlers, then creates, names, parents and sets up components.
#include <any>
#include <exception>
#include <unordered_map>
#include <vector>

#include <mirx/platform/Controls.h>
#include <mirx/platform/Layout.h>
#include <mirx/platform/LayoutSyntax.h>

namespace mirx {
namespace layout {

std::string componentLabel(const TComponent& c) {
  return c.Name().empty() ? std::string(c.ClassName()) : c.Name() + " (" + c.ClassName() + ")";
}

std::string rangeText(const PropInfo& p) {
  return std::to_string(p.minValue) + ".." + std::to_string(p.maxValue);
}

namespace {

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

// What an item's value becomes for its property: the value to write, or the handler.
struct Converted {
  PropValue value;
  const std::any* handler = nullptr;
};

class Builder {
 public:
  Builder(TComponent& root, const THandlerRegistry& handlers, std::string_view text)
      : root_(root), handlers_(handlers), text_(text) {}

  void run(Block& top) {
    if (!sameIdentifier(top.className, root_.ClassName()))
      fail(top.classPos, "class " + top.className + " does not match the root component's class " +
                             root_.ClassName());
    if (!top.name.empty() && root_.Owner()) {
      const TComponent* other = root_.Owner()->FindComponent(top.name);
      if (other && other != &root_)
        fail(top.pos, "a component named " + quoted(top.name) + " already exists");
    }
    top.component = &root_;
    for (Block& child : top.children) resolve(child);

    try {
      for (Block& child : top.children) create(child, root_);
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
    // Windows first, so that each has its size before the controls on it draw. Work put off
    // while loading may fail; every component still leaves the loading state.
    std::exception_ptr failure;
    const auto endLoading = [&failure](TComponent& c) {
      try {
        c.setLoading(false);
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    };
    endLoading(root_);
    for (TComponent* c : created_) endLoading(*c);
    if (failure) std::rethrow_exception(failure);
  }

 private:
  // Finds every nested class and checks the names before anything is created.
  void resolve(Block& b) {
    b.factory = FindComponentClass(b.className);
    if (!b.factory) fail(b.classPos, "unknown class " + quoted(b.className));
    if (!b.name.empty()) {
      const std::string key = asciiLowered(b.name);
      const auto [it, fresh] = names_.emplace(key, b.pos.line);
      if (!fresh)
        fail(b.pos, "duplicate name " + quoted(b.name) + " (first on line " +
                        std::to_string(it->second) + ")");
      if (root_.FindComponent(b.name))
        fail(b.pos,
             "a component named " + quoted(b.name) + " already exists in " + componentLabel(root_));
    }
    for (Block& child : b.children) resolve(child);
  }

  void create(Block& b, TComponent& enclosing) {
    TComponent* c = nullptr;
    try {
      c = b.factory(&root_);
    } catch (const std::exception& e) {
      fail(b.pos, "creating " + b.className + " failed: " + e.what());
    }
    if (!c) fail(b.pos, "creating " + b.className + " failed");
    created_.push_back(c);
    b.component = c;
    c->setLoading(true);
    if (dynamic_cast<TControl*>(c) && !dynamic_cast<TWinControl*>(&enclosing))
      fail(b.pos, std::string(c->ClassName()) + " is a control and needs a window as parent, but " +
                      componentLabel(enclosing) + " is not one");
    try {
      c->setName(b.name);
    } catch (const std::exception& e) {
      fail(b.pos, e.what());
    }
    for (Block& child : b.children) create(child, *c);
  }

  // The published property an item writes, refused when the text may not write it.
  static const PropInfo& propertyOf(const TComponent& c, const Item& item) {
    const PropInfo* p = c.publishedProperties().find(item.property);
    if (!p) fail(item.pos, "unknown property " + quoted(item.property) + " of " + c.ClassName());
    if (sameIdentifier(p->name, "Name"))
      fail(item.pos, "the name is given in the block header, not as a property");
    if (p->readOnly())
      fail(item.pos, "property " + p->name + " of " + c.ClassName() + " is read-only");
    return *p;
  }

  // Converts every value for the property it is written to, and follows the size each
  // control will have. The controls the layout creates, the root not among them, count
  // towards the sum of their areas, each when its block ends with its last size.
  void check(Block& b) {
    TComponent& c = *b.component;
    auto* control = dynamic_cast<TControl*>(&c);
    int64_t w = control ? control->Width() : 0;
    int64_t h = control ? control->Height() : 0;
    ItemReader items(text_, b);
    Item item;
    while (items.next(item)) {
      if (item.child) {
        check(*item.child);
        continue;
      }
      const PropInfo& p = propertyOf(c, item);
      const Converted converted = convert(item, p);
      if (control && p.kind == PropKind::Integer) {
        const int64_t v = std::get<int64_t>(converted.value);
        if (sameIdentifier(p.name, "Width") || sameIdentifier(p.name, "ClientWidth")) w = v;
        if (sameIdentifier(p.name, "Height") || sameIdentifier(p.name, "ClientHeight")) h = v;
        if (!sizeWithinLimits(w, h)) fail(item.value.pos, sizeLimitText(componentLabel(c), w, h));
      }
    }
    if (control && &c != &root_) {
      pixels_ += w * h;
      if (pixels_ > kMaxTotalPixels)
        fail(b.pos, "the controls of the layout cover more than " +
                        std::to_string(kMaxTotalPixels) + " pixels");
    }
  }

  [[noreturn]] static void wrongType(const Item& item, const PropInfo& p,
                                     const std::string& wanted) {
    fail(item.value.pos, p.name + " needs " + wanted + ", not " + valueKindText(item.value.kind));
  }

  Converted convert(const Item& item, const PropInfo& p) const {
    const Value& v = item.value;
    Converted out;
    switch (p.kind) {
      case PropKind::Integer:
      case PropKind::Color: {
        int64_t n = 0;
        if (v.kind == Value::Number) {
          n = v.number;
        } else if (v.kind == Value::Ident && !p.idents.empty()) {
          const PropIdent* ident = p.findIdent(v.text);
          if (!ident) fail(v.pos, "unknown identifier " + quoted(v.text) + " for " + p.name);
          n = ident->value;
        } else if (v.kind == Value::Ident) {
          fail(v.pos, p.name + " needs a number; " + quoted(v.text) + " names none");
        } else {
          wrongType(item, p, "a number");
        }
        if (n < p.minValue || n > p.maxValue)
          fail(v.pos,
               "value " + std::to_string(n) + " out of range " + rangeText(p) + " for " + p.name);
        out.value = n;
        return out;
      }
      case PropKind::Boolean:
        if (v.kind == Value::Ident && sameIdentifier(v.text, "true")) {
          out.value = true;
        } else if (v.kind == Value::Ident && sameIdentifier(v.text, "false")) {
          out.value = false;
        } else {
          wrongType(item, p, "true or false");
        }
        return out;
      case PropKind::String:
        if (v.kind != Value::String) wrongType(item, p, "a string");
        out.value = v.text;
        return out;
      case PropKind::Enum: {
        if (v.kind != Value::Ident) wrongType(item, p, "one of its identifiers");
        const PropIdent* ident = p.findIdent(v.text);
        if (!ident) fail(v.pos, "unknown identifier " + quoted(v.text) + " for " + p.name);
        out.value = ident->value;
        return out;
      }
      case PropKind::Set: {
        if (v.kind != Value::Set) wrongType(item, p, "a set in brackets");
        int64_t bits = 0;
        forEachElement(text_, v, [&](const std::string& name, Pos pos) {
          const PropIdent* ident = p.findIdent(name);
          if (!ident) fail(pos, "unknown set element " + quoted(name) + " for " + p.name);
          bits |= ident->value;
        });
        out.value = bits;
        return out;
      }
      case PropKind::Component:
        // Every component of the layout exists by now, under its name.
        if (v.kind != Value::Ident) wrongType(item, p, "a component name");
        if (!root_.FindComponent(v.text))
          fail(v.pos, p.name + " names " + quoted(v.text) + ", which is no component of " +
                          componentLabel(root_));
        out.value = v.text;
        return out;
      case PropKind::Event: {
        if (v.kind != Value::Ident) wrongType(item, p, "a handler name");
        const std::any* h = handlers_.find(v.text);
        if (!h) fail(v.pos, "unknown handler " + quoted(v.text));
        // The handler must have the slot's type, so that a mismatch is found before anything
        // is built.
        if (!p.eventType || h->type() != *p.eventType)
          fail(v.pos, "handler " + v.text + " does not fit " + p.name + " (" + p.typeName + ")");
        out.handler = h;
        return out;
      }
    }
    return out;
  }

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
    ItemReader items(text_, b);
    Item item;
    while (items.next(item)) {
      if (item.child) {
        apply(*item.child, dynamic_cast<TWinControl*>(&c));
        continue;
      }
      // check() has accepted the item, so this finds and converts it again as it did there.
      const PropInfo& p = propertyOf(c, item);
      const Converted converted = convert(item, p);
      try {
        if (converted.handler) {
          // convert() has matched the handler's type to the slot.
          p.setEvent(c, *converted.handler);
        } else {
          p.set(c, converted.value);
        }
      } catch (const ELayoutError&) {
        throw;
      } catch (const std::exception& e) {
        fail(item.pos, "setting " + p.name + " of " + componentLabel(c) + " failed: " + e.what());
      }
    }
  }

  TComponent& root_;
  const THandlerRegistry& handlers_;
  std::unordered_map<std::string, int> names_;  // lower-cased name -> line
  std::string_view text_;
  std::vector<TComponent*> created_;
  int64_t pixels_ = 0;  // width x height of the controls checked so far
};

}  // namespace

void build(TComponent& root, const THandlerRegistry& handlers, std::string_view text, Block& top) {
  Builder(root, handlers, text).run(top);
}

}  // namespace layout

void ReadLayout(TComponent& root, const THandlerRegistry& handlers, std::string_view text) {
  layout::Block top = layout::parse(text);
  layout::build(root, handlers, text, top);
}

}  // namespace mirx
