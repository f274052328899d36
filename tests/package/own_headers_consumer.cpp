// SPDX-License-Identifier: MIT
// A program outside the project with headers of its own at platform/Types.h and
// widgets/ThumbWheel.h, found before the package's: it names its own by those paths and the
// package's as <mirx/...>, and uses both, so the package's headers must name each other as
// <mirx/...> and its include path must not reach inside <prefix>/include/mirx.
#include <platform/Types.h>
#include <widgets/ThumbWheel.h>

#include <mirx/platform/Types.h>
#include <mirx/widgets/ThumbWheel.h>

#include <QApplication>
#include <cstdio>

#if __has_include(<platform/Forms.h>) || __has_include(<control/mirxRotationBtn.h>)
#error "the package's include path reaches inside <prefix>/include/mirx"
#endif

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const TColor own{"own"};
  const ThumbWheel ownWheel;
  mirx::ThumbWheel wheel(Qt::Horizontal);
  wheel.setMaximum(10);
  wheel.setValue(4);
  const mirx::TColor colour = mirx::clRed;
  std::printf("own %s %d %d, package %d %06X\n", own.name, ownWheel.turns(), kConsumerTypes,
              wheel.value(), static_cast<unsigned>(colour));
  return ownWheel.turns() == 7 && wheel.value() == 4 && colour == 0x0000FF ? 0 : 1;
}
