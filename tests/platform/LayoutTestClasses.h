// SPDX-License-Identifier: MIT
// Small component classes for exercising the layout reader and writer: a live-instance
// counter, the published properties every test control carries, and windowed containers
// whose class name is a template argument. The layout tests and the layout fuzz target both
// build on these; each adds the components of its own.
#pragma once

#include <cstdint>
#include <string>

#include <mirx/platform/Controls.h>
#include <mirx/platform/Forms.h>
#include <mirx/platform/Properties.h>
#include <mirx/platform/Types.h>

using namespace mirx;

namespace layout_classes {

// The number of live Counted objects, so that a check can tell that the reader freed what it
// created.
inline int gLive = 0;

struct Counted {
  Counted() { ++gLive; }
  ~Counted() { --gLive; }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
};

// Publishes Caption, Color, the Font properties, Visible, Enabled, ParentFont and OnClick
// of a test control class.
template <class C>
void addTestControlProperties(PropertyTable& t) {
  t.add(stringProp<C>("Caption", &C::Caption, &C::setCaption));
  t.add(colorProp<C>("Color", &C::Color, &C::setColor,
                     {{"clBtnFace", clBtnFace}, {"clWindowText", clWindowText}, {"clRed", clRed}}));
  addFontProperties<C>(t);
  t.add(boolProp<C>("Visible", &C::visible, &C::setVisible));
  t.add(boolProp<C>("Enabled", &C::enabled, &C::setEnabled));
  t.add(boolProp<C>("ParentFont", &C::ParentFont, &C::setParentFont));
  t.add(eventProp<C, TNotifyEvent>("OnClick", "TNotifyEvent", &C::OnClick, &C::setOnClick));
}

// A control of class Base that counts its instances and has a click event slot.
template <class Base>
class TTestControl : public Base, Counted {
 public:
  using Base::Base;
  TNotifyEvent OnClick() const { return onClick_; }
  void setOnClick(TNotifyEvent e) { onClick_ = e; }

 private:
  TNotifyEvent onClick_;
};

// A windowed container named kClassName that publishes the test control properties.
template <const char* kClassName>
class TTestContainer : public TTestControl<TWinControl> {
 public:
  using TTestControl<TWinControl>::TTestControl;
  const char* ClassName() const override { return kClassName; }
  const PropertyTable& publishedProperties() const override {
    static const PropertyTable table = [] {
      PropertyTable t(TControl::classProperties());
      addTestControlProperties<TTestContainer>(t);
      return t;
    }();
    return table;
  }
};

}  // namespace layout_classes
