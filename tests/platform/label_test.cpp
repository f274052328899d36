// SPDX-License-Identifier: MIT
// A label's FocusControl and accelerator: stored in and read from layouts by name, cleared
// when the control goes, the text drawn without the accelerator's mark, Alt and the
// accelerator focusing the control, and the name screen readers hear for the control; on the
// headless backend.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/HeadlessBackend.h"
#include <mirx/platform/Forms.h>
#include <mirx/platform/Input.h>
#include <mirx/platform/Layout.h>
#include <mirx/platform/StdCtrls.h>

using namespace mirx;

namespace {

// A windowless control that can take the focus and is named the way the wheel is: by its
// hint, else by its label, else by its name.
class Stop : public TGraphicControl {
 public:
  explicit Stop(TComponent* owner) : TGraphicControl(owner) {
    setTabStop(true);
    SetBounds(0, 0, 40, 40);
  }
  const char* ClassName() const override { return "TStop"; }
  std::string accessibleName() const override {
    if (!Hint().empty()) return Hint();
    if (const TControl* l = AccessibleLabelOf(*this)) return l->accessibleName();
    return Name();
  }
  const PropertyTable& publishedProperties() const override { return classProperties(); }
  static const PropertyTable& classProperties() {
    static const PropertyTable t = [] {
      PropertyTable p(TControl::classProperties());
      p.add(intProp<Stop>("TabOrder", -1, 32767, &Stop::TabOrder, &Stop::setTabOrder));
      return p;
    }();
    return t;
  }
};

class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Install();
    Application->Initialize();
    RegisterComponentClass<Stop>("TStop");
    Input().Reset();
    form = new TForm(Application);
    form->setName("Form");
    form->SetBounds(0, 0, 300, 200);
  }
  void TearDown() override {
    Input().Reset();
    form->Free();
  }
  TForm* form = nullptr;
};

const char* const kLayout = R"(Form : TForm {
  Width = 300
  Height = 200
  VolumeLabel : TLabel {
    Caption = "&Volume"
    FocusControl = Volume
  }
  Volume : TStop {
    Left = 100
    TabOrder = 0
  }
  Other : TStop {
    Left = 200
    TabOrder = 1
  }
})";

// The label names a control that comes after it; writing the form stores the reference by
// name, and reading that again gives the same reference.
TEST_F(LabelTest, FocusControlIsStoredAndReadByName) {
  ReadLayout(*form, form->Handlers(), kLayout);
  auto* label = dynamic_cast<TLabel*>(form->FindComponent("VolumeLabel"));
  auto* volume = dynamic_cast<TControl*>(form->FindComponent("Volume"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->FocusControl(), volume);
  const std::string written = WriteLayout(*form, form->Handlers());
  EXPECT_NE(written.find("    FocusControl = Volume\n"), std::string::npos) << written;
  EXPECT_NE(written.find("    ShowAccelChar = true\n"), std::string::npos) << written;

  // The same layout into a form of its own, under another name.
  TForm* again = new TForm(Application);
  std::string copy = written;
  copy.replace(0, 4, "Copy");
  ReadLayout(*again, again->Handlers(), copy);
  auto* label2 = dynamic_cast<TLabel*>(again->FindComponent("VolumeLabel"));
  ASSERT_NE(label2, nullptr);
  EXPECT_EQ(label2->FocusControl(), again->FindComponent("Volume"));
  again->Free();
}

// A name that is no component of the layout is an error at its place, and nothing is built.
TEST_F(LabelTest, AFocusControlThatNamesNothingIsRejected) {
  const struct {
    const char* value;
    const char* message;
  } cases[] = {
      {"Nowhere", "FocusControl names \"Nowhere\", which is no component"},
      {"\"Volume\"", "FocusControl needs a component name, not a string"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.value);
    std::string text = kLayout;
    text.replace(text.find("Volume\n  }"), 6, k.value);
    try {
      ReadLayout(*form, form->Handlers(), text);
      ADD_FAILURE() << "read";
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(form->ComponentCount(), 0);
  }
}

// Freeing the control clears the reference; freeing the label first leaves the control be.
TEST_F(LabelTest, FreeingTheControlClearsFocusControl) {
  auto* label = new TLabel(form);
  label->setParent(form);
  auto* stop = new Stop(form);
  stop->setParent(form);
  label->setFocusControl(stop);
  delete stop;
  EXPECT_EQ(label->FocusControl(), nullptr);
  EXPECT_EQ(WriteLayout(*form, form->Handlers()).find("FocusControl"), std::string::npos);

  auto* other = new Stop(form);
  other->setParent(form);
  label->setFocusControl(other);
  delete label;
  EXPECT_EQ(AccessibleLabelOf(*other), nullptr);
  delete other;
}

// "&Volume" draws and measures as "Volume"; "&&" is one ampersand; the accelerator is V.
TEST_F(LabelTest, TheAcceleratorsMarkIsNotDrawn) {
  auto* label = new TLabel(form);
  label->setParent(form);
  auto* plain = new TLabel(form);
  plain->setParent(form);
  plain->setShowAccelChar(false);
  const struct {
    const char* caption;
    const char* shown;
    char accel;
  } cases[] = {
      {"&Volume", "Volume", 'V'}, {"Bass && &treble", "Bass & treble", 'T'},
      {"No mark", "No mark", 0},  {"Trailing&", "Trailing&", 0},
      {"&&only", "&only", 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.caption);
    label->setCaption(k.caption);
    plain->setCaption(k.shown);
    EXPECT_EQ(label->DisplayText(), k.shown);
    EXPECT_EQ(label->accessibleName(), k.shown);
    EXPECT_EQ(label->Accelerator(), k.accel);
    EXPECT_EQ(label->Width(), plain->Width());
  }
  label->setShowAccelChar(false);
  label->setCaption("&Volume");
  EXPECT_EQ(label->DisplayText(), "&Volume");
  EXPECT_EQ(label->Accelerator(), 0);
}

// Alt and the accelerator focus the control when it can take the focus; without Alt, with
// another letter, or for a control that cannot take the focus, the key is not used.
TEST_F(LabelTest, AltAndTheAcceleratorFocusTheControl) {
  ReadLayout(*form, form->Handlers(), kLayout);
  form->Loaded();
  auto* volume = dynamic_cast<TControl*>(form->FindComponent("Volume"));
  auto* other = dynamic_cast<TControl*>(form->FindComponent("Other"));
  form->Show();
  Application->ProcessMessages();
  other->SetFocus();
  ASSERT_TRUE(other->Focused());
  EXPECT_FALSE(form->KeyDownAt('V', 0, false));
  EXPECT_FALSE(form->KeyDownAt('W', ssAlt, false));
  EXPECT_TRUE(other->Focused());
  EXPECT_TRUE(form->KeyDownAt('V', ssAlt, false));
  EXPECT_TRUE(volume->Focused());
  other->SetFocus();
  volume->setEnabled(false);
  EXPECT_FALSE(form->KeyDownAt('V', ssAlt, false));
  EXPECT_TRUE(other->Focused());
}

// The control is named by its label's text unless it has a hint; a new caption or another
// label is told to screen readers as a new name of the control.
class NameLog : public TAccessibilityObserver {
 public:
  void accessibleChanged(TControl& c, TAccessibleChange change) override {
    if (change == acName) named.push_back(c.Name());
  }
  std::vector<std::string> named;
};

TEST_F(LabelTest, TheLabelNamesTheControlUnlessItHasAHint) {
  ReadLayout(*form, form->Handlers(), kLayout);
  auto* label = dynamic_cast<TLabel*>(form->FindComponent("VolumeLabel"));
  auto* volume = dynamic_cast<TControl*>(form->FindComponent("Volume"));
  auto* other = dynamic_cast<TControl*>(form->FindComponent("Other"));
  EXPECT_EQ(volume->accessibleName(), "Volume");
  EXPECT_EQ(AccessibleLabelOf(*volume), label);
  EXPECT_EQ(label->accessibleLabelFor(), volume);
  NameLog log;
  TAccessibilityObserver* before = SetAccessibilityObserver(&log);
  label->setCaption("&Loudness");
  EXPECT_EQ(volume->accessibleName(), "Loudness");
  label->setFocusControl(other);
  EXPECT_EQ(volume->accessibleName(), "Volume") << "its own name again";
  EXPECT_EQ(other->accessibleName(), "Loudness");
  other->setHint("Master level");
  EXPECT_EQ(other->accessibleName(), "Master level");
  SetAccessibilityObserver(before);
  EXPECT_EQ(log.named,
            (std::vector<std::string>{"Volume", "VolumeLabel", "Volume", "Other", "Other"}));
}

}  // namespace
