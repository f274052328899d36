// SPDX-License-Identifier: MIT
#include <mirx/platform/Properties.h>

namespace mirx {

namespace {
// Finds properties and their idents by linear search, the first match winning. Names compare with
// only A to Z folded, so bytes outside ASCII must match exactly.
char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

std::string asciiLowered(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = asciiLower(c);
  return r;
}

bool sameIdentifier(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  return true;
}

const PropIdent* PropInfo::findIdent(const std::string& ident) const {
  for (const PropIdent& i : idents)
    if (sameIdentifier(i.name, ident)) return &i;
  return nullptr;
}

const PropIdent* PropInfo::findIdent(int64_t value) const {
  for (const PropIdent& i : idents)
    if (i.value == value) return &i;
  return nullptr;
}

// Appends without checking for the name: find keeps returning an earlier entry of the same name.
// Growth may move the entries, so pointers from find may not outlast an add.
PropertyTable& PropertyTable::add(PropInfo info) {
  props_.push_back(std::move(info));
  return *this;
}

const PropInfo* PropertyTable::find(const std::string& name) const {
  for (const PropInfo& p : props_)
    if (sameIdentifier(p.name, name)) return &p;
  return nullptr;
}

}  // namespace mirx
