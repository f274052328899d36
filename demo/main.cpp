// The program entry: the application, its one window, the message loop, and shutdown.
#include "demo/Unit1.h"
#include "platform/Forms.h"

int main() {
  Application->Initialize();
  Application->CreateForm(Form1);
  Application->Run();
  // The window is hidden, FormDestroy runs, then the window and its children are freed.
  Application->Shutdown();
  return 0;
}
