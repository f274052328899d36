// SPDX-License-Identifier: MIT
// A program that names the rotation button only in the text of a stored layout. Reading the
// layout must still make a wheel: the package registers the class in every program that
// links it, whether or not the program's code uses the class.
#include <mirx/platform/Forms.h>
#include <mirx/platform/Layout.h>

#include <cstdio>
#include <exception>
#include <string>

using namespace mirx;

namespace {

constexpr const char* kLayout = R"(Form1 : TForm {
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

}  // namespace

int main() {
  Application->Initialize();
  TForm* form = nullptr;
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
  const bool ok = std::string(wheel->ClassName()) == "TMirxRotationBtn" && corner == 0x404040 &&
                  text.find("position = 7") != std::string::npos;
  Application->Shutdown();
  return ok ? 0 : 1;
}
