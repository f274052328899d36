// SPDX-License-Identifier: MIT
// A program that names the rotation button only in the text of a stored layout. Reading the
// layout must still make a wheel: the package registers the class in every program that
// links it, whether or not the program's code uses the class. It also shows how a form of
// the program's own is freed.
#include <mirx/platform/Forms.h>
#include <mirx/platform/Layout.h>

#include <cstdio>
#include <exception>
#include <string>

using namespace mirx;

namespace {

constexpr const char* kLayout = R"(Form1 : TMainForm {
  Width = 200
  Height = 160
  Wheel1 : TMirxRotationBtn {
    Left = 10
    Top = 20
    Width = 30
    Height = 120
    maximum = 20
    position = 7
  }
}
)";

// The program's window. Its OnDestroy handler reads the form's own members, which is safe
// only while the form is whole: free it with Free(), with Release() from inside its own
// events, or let the application free it at Shutdown(). A form on the stack going out of
// scope, or a plain delete, would run the handler on a half-destroyed object.
class TMainForm : public TForm {
 public:
  explicit TMainForm(TComponent* owner) : TForm(owner) {
    setOnDestroy(method<&TMainForm::FormDestroy>(this));
  }
  const char* ClassName() const override { return "TMainForm"; }
  std::string farewell = "goodbye";
  void FormDestroy(TObject*);
};

bool gFarewell = false;  // OnDestroy found the form whole

void TMainForm::FormDestroy(TObject*) {
  std::printf("OnDestroy: %s\n", farewell.c_str());
  gFarewell = farewell == "goodbye";
}

}  // namespace

int main() {
  Application->Initialize();
  TMainForm* form = nullptr;
  Application->CreateForm(form);
  try {
    ReadLayout(*form, form->Handlers(), kLayout);
  } catch (const std::exception& e) {
    std::printf("layout refused: %s\n", e.what());
    return 1;
  }
  auto* wheel = dynamic_cast<TControl*>(form->FindComponent("Wheel1"));
  if (!wheel) {
    std::printf("no control Wheel1\n");
    return 1;
  }
  // The wheel paints itself on the form's surface: its bevel's dark grey top-left corner.
  form->ProcessPaints();
  const TColor corner = form->Surface().pixel(wheel->Left(), wheel->Top());
  const std::string text = WriteLayout(*form, form->Handlers());
  std::printf("%s at %d,%d, corner %06X\n%s", wheel->ClassName(), wheel->Left(), wheel->Top(),
              corner, text.c_str());
  // The control made is of the class the layout names, and holds what the layout set.
  const std::string block = std::string("Wheel1 : ") + wheel->ClassName() + " {";
  const bool ok = std::string(kLayout).find(block) != std::string::npos && corner == 0x404040 &&
                  text.find("position = 7") != std::string::npos;
  // Released, the form goes once no event is being handled: here, at the next
  // ProcessMessages. Its OnDestroy still finds it whole.
  form->Release();
  const int formsBefore = Application->ComponentCount();
  Application->ProcessMessages();
  const bool released = Application->ComponentCount() == formsBefore - 1;
  Application->Shutdown();
  return ok && released && gFarewell ? 0 : 1;
}
