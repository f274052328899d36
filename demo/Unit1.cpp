// SPDX-License-Identifier: MIT
#include "demo/Unit1.h"

#include <string>

#include "demo/Program.h"
#include <mirx/platform/Layout.h>

// Builds the demo window from its stored layout and lets its buttons make and restyle two wheels
// at run time. The constructor registers the handlers, reads the layout, then looks up the
// components it made. The wheels are not among them: Button1Click and Button3Click create them,
// and the global pointers stay null until then. The restyling handlers test those pointers and
// report in msglabel when there is nothing to change. Events from the wheels come back as captions
// in Label1 and Label2.
TForm1* Form1 = nullptr;
TMirxRotationBtn* rotBtn1 = nullptr;
TMirxRotationBtn* rotBtn2 = nullptr;

namespace {
template <class T>
T* field(TComponent& form, const char* name) {
  return program::Field<T>(form, name, "The window's layout");
}
}  // namespace

TForm1::TForm1(TComponent* owner) : TForm(owner) {
  // Opened on a smaller screen or at a larger scale, the window moves to stay on it.
  setKeepOnScreen(true);
  // ReadLayout is handed this registry to connect the layout's handler names to methods, so the
  // names must be added before it runs.
  THandlerRegistry& h = Handlers();
  h.add<&TForm1::Button1Click>("Button1Click", this);
  h.add<&TForm1::Button3Click>("Button3Click", this);
  h.add<&TForm1::rotBtn1Change>("rotBtn1Change", this);
  h.add<&TForm1::rotBtn2Change>("rotBtn2Change", this);
  h.add<&TForm1::Button5Click>("Button5Click", this);
  h.add<&TForm1::Btn1Enter>("Btn1Enter", this);
  h.add<&TForm1::Btn1Leave>("Btn1Leave", this);
  h.add<&TForm1::Btn1Paint>("Btn1Paint", this);
  h.add<&TForm1::Button6Click>("Button6Click", this);
  h.add<&TForm1::FormDestroy>("FormDestroy", this);
  h.add<&TForm1::Button2Click>("Button2Click", this);

  ReadLayout(*this, h, Unit1Layout);
  Loaded();
  // The lookups must follow ReadLayout, which makes the components. A missing name or a different
  // type throws, so the constructor never finishes with one of these pointers null; RunForm then
  // reports the error and returns 1.
  Button1 = field<TButton>(*this, "Button1");
  Button3 = field<TButton>(*this, "Button3");
  Label1 = field<TLabel>(*this, "Label1");
  Label2 = field<TLabel>(*this, "Label2");
  Button5 = field<TButton>(*this, "Button5");
  Button6 = field<TButton>(*this, "Button6");
  Button2 = field<TButton>(*this, "Button2");
  msglabel = field<TLabel>(*this, "msglabel");
}

void TForm1::Button1Click(TObject*) {
  rotBtn1 = new TMirxRotationBtn(Form1);
  rotBtn1->setParent(this);
  rotBtn1->setLeft(100);
  rotBtn1->setTop(10);
  rotBtn1->setWidth(300);
  rotBtn1->setHeight(100);
  rotBtn1->setOrientation(orHorizontal);
  // This wheel does not come from the layout, so its events are connected straight to the methods,
  // without the registry.
  rotBtn1->setOnChange(method<&TForm1::rotBtn1Change>(this));
  rotBtn1->setMaximum(100);
  rotBtn1->setOnEnter(method<&TForm1::Btn1Enter>(this));
  rotBtn1->setOnLeave(method<&TForm1::Btn1Leave>(this));
  rotBtn1->setOnButtonPaint(method<&TForm1::Btn1Paint>(this));
  rotBtn1->setCursor(crHandPoint);
  msglabel->setCaption("button 1 created");
}

void TForm1::Button3Click(TObject*) {
  rotBtn2 = new TMirxRotationBtn(Form1);
  rotBtn2->setParent(this);
  rotBtn2->setLeft(500);
  rotBtn2->setTop(10);
  rotBtn2->setWidth(50);
  rotBtn2->setHeight(250);
  rotBtn2->setOrientation(orVertical);
  rotBtn2->setMaximum(100);
  rotBtn2->setOnChange(method<&TForm1::rotBtn2Change>(this));
  msglabel->setCaption("button 2 created");
}

// std::to_string takes the uint8_t as a number, so position 65 shows as "65" and not as the letter
// A.
void TForm1::rotBtn1Change(TObject*, uint8_t position) {
  Label1->setCaption(std::to_string(position));
}

// Label2 is shared with Btn1Enter and Btn1Leave, so it shows whichever of these events came last.
void TForm1::rotBtn2Change(TObject*, uint8_t position) {
  Label2->setCaption(std::to_string(position));
}

void TForm1::Button5Click(TObject*) {
  if (!rotBtn1) {
    msglabel->setCaption("button not created");
    return;
  }
  rotBtn1->setBorderwidth(10);
  rotBtn1->setBordercolor1(0xFF0000);
  rotBtn1->setBordercolor2(0x0000FF);
  rotBtn1->setNotchwidth(20);
  rotBtn1->setNotchSpacing(10);
  rotBtn1->setNotchColor(0x00FF00);
  rotBtn1->setBGcolor(0x00FFFF);
  rotBtn1->setWidth(300);
  msglabel->setCaption("button 1 modified");
}

void TForm1::Btn1Enter(TObject*) {
  Label2->setCaption("button entered");
}

void TForm1::Btn1Leave(TObject*) {
  Label2->setCaption("button left");
}

void TForm1::Btn1Paint(TObject* sender) {
  auto* wheel = dynamic_cast<TMirxRotationBtn*>(sender);
  // A sender that is not a wheel, or a wheel without a bitmap, is left undrawn.
  if (!wheel || !wheel->Bitmap()) return;
  TBitmap& bitmap = *wheel->Bitmap();
  TCanvas& canvas = bitmap.Canvas();
  const int16_t cx = static_cast<int16_t>(bitmap.Width() / 2);
  const int16_t cy = static_cast<int16_t>(bitmap.Height() / 2);
  canvas.Pen().setColor(0xFF0000);
  canvas.Pen().setWidth(1);
  canvas.Brush().setColor(0);
  canvas.Brush().setStyle(bsSolid);
  // The box is a fixed 100 by 40 around the centre and does not scale. On a 300 by 100 bitmap the
  // centre is (150, 50), so it spans 100 to 200 across and 30 to 70 down, with the text starting
  // at (105, 35).
  canvas.Rectangle(cx - 50, cy - 20, cx + 50, cy + 20);
  canvas.Font().setName("arial");
  canvas.Font().setHeight(20);
  canvas.Font().setColor(0xFFFFFF);
  // Changed only after the rectangle, which needs the solid fill; a clear brush draws the text
  // without a background of its own.
  canvas.Brush().setStyle(bsClear);
  canvas.TextOut(cx - 45, cy - 15, "hallo daar");
}

void TForm1::Button6Click(TObject*) {
  if (!rotBtn2) {
    msglabel->setCaption("button not created");
    return;
  }
  // A wheel fresh from Button3Click is vertical, so the first click makes it horizontal and the
  // next one vertical again.
  rotBtn2->setOrientation(rotBtn2->orientation() == orVertical ? orHorizontal : orVertical);
  msglabel->setCaption("button 2 modified");
}

// Runs before the window frees its children. Deleting a null pointer does nothing, so a wheel that
// was never created needs no test.
void TForm1::FormDestroy(TObject*) {
  delete rotBtn1;
  delete rotBtn2;
}

void TForm1::Button2Click(TObject*) {
  if (!rotBtn2) {
    msglabel->setCaption("button not created");
    return;
  }
  rotBtn2->setNotchwidth(20);
  rotBtn2->setNotchSpacing(10);
  rotBtn2->setBGcolor(0x00FFFF);
  rotBtn2->setBorderwidth(4);
  msglabel->setCaption("button 2 modified");
}
