// SPDX-License-Identifier: MIT
// What the demo and the gallery share: the components of a form's stored layout found by name,
// and the program entry around one form.
#pragma once

#include <exception>
#include <string>

#include <mirx/platform/Classes.h>
#include <mirx/platform/Forms.h>

namespace mirx::program {

// The component of `form` named `name`, which its layout must have made as a T; `layout` names
// the layout in the error otherwise ("The window's layout").
template <class T>
T* Field(TComponent& form, const char* name, const char* layout) {
  auto* c = dynamic_cast<T*>(form.FindComponent(name));
  if (!c) throw Exception(std::string(layout) + " has no " + name);
  return c;
}

// The application, its one form (created into `form`), the message loop, and shutdown. A form
// that cannot be built (its layout was refused) shows nothing but the error, and the program
// ends with 1.
template <class F>
int RunForm(F*& form) {
  Application->Initialize();
  try {
    Application->CreateForm(form);
  } catch (const std::exception& e) {
    Application->HandleException(e);
    return 1;
  }
  Application->Run();
  // The window is hidden, its OnDestroy runs, then the window and its children are freed.
  Application->Shutdown();
  return 0;
}

}  // namespace mirx::program
