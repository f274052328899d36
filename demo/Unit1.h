// SPDX-License-Identifier: MIT
// The demo window: creates a horizontal and a vertical rotation button on request, restyles
// them, shows their positions and reports the pointer entering and leaving the first one.
#pragma once

#include <cstdint>

#include <mirx/control/mirxRotationBtn.h>
#include <mirx/platform/Forms.h>
#include <mirx/platform/StdCtrls.h>

using namespace mirx;

class TForm1 : public TForm {
 public:
  // Builds the window from its stored layout; the handlers are registered by name first.
  explicit TForm1(TComponent* owner);
  const char* ClassName() const override { return "TForm1"; }

  TButton* Button1 = nullptr;
  TButton* Button3 = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TButton* Button5 = nullptr;
  TButton* Button6 = nullptr;
  TButton* Button2 = nullptr;
  TLabel* msglabel = nullptr;

  void Button1Click(TObject* Sender);
  void Button3Click(TObject* Sender);
  void rotBtn1Change(TObject* sender, uint8_t position);
  void rotBtn2Change(TObject* sender, uint8_t position);
  void Button5Click(TObject* Sender);
  void Btn1Enter(TObject* sender);
  void Btn1Leave(TObject* sender);
  void Btn1Paint(TObject* sender);
  void Button6Click(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void Button2Click(TObject* Sender);
};

// The stored layout of the window, compiled into the program.
extern const char* const Unit1Layout;

extern TForm1* Form1;
// The most recently created first and second wheel; never cleared once set.
extern TMirxRotationBtn* rotBtn1;
extern TMirxRotationBtn* rotBtn2;
