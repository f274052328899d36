// SPDX-License-Identifier: MIT
// Stored layouts: a text description of a component and the components it owns, read into
// live components and written back from them.
//
// The text is one block per component, nested by parent:
//
//   Form1 : TForm1 {
//     Left = 421                 // integers: decimal, negative, or $hex
//     Caption = "Form1"          // strings: \" \\ \n \t \r \xNN (a byte) \u{hex} (a code point)
//     Color = clBtnFace          // identifiers: idents of integer and enum properties,
//     Visible = true             //   true/false, handler names of event properties
//     Font.Style = [fsBold]      // sets of idents
//     OnDestroy = FormDestroy
//     Label1 : TLabel {
//       Left = 8
//     }
//     TLabel { }                 // a component without a name
//   }
//
// Property names, class names, idents and handler names compare case-insensitively. A
// property name may hold dots ("Font.Height"); it is looked up whole in the class's table
// of published properties. The reader knows no concrete class: it creates components
// through the class registry and reads and writes them through their PropInfo entries only.
#pragma once

#include <string>
#include <string_view>

#include <mirx/PlatformExport.h>
#include <mirx/platform/Classes.h>
#include <mirx/platform/Registry.h>

namespace mirx {

// A malformed or unusable layout. line() and column() are 1-based positions in the text, or
// 0 when the error has no place in it (an error of the writer).
class MIRX_PLATFORM_EXPORT ELayoutError : public Exception {
 public:
  ELayoutError(int line, int column, const std::string& what);
  int line() const { return line_; }
  int column() const { return column_; }

 private:
  int line_;
  int column_;
};

// Limits of the reader; text beyond any of them is an error.
inline constexpr int kLayoutMaxDepth = 64;                  // nested blocks, the top one included
inline constexpr size_t kLayoutMaxIdentifier = 255;         // bytes in a name or identifier
inline constexpr size_t kLayoutMaxString = 64 * 1024;       // bytes in a decoded string
inline constexpr size_t kLayoutMaxText = 16 * 1024 * 1024;  // bytes of input
inline constexpr int kLayoutMaxComponents = 10000;          // components one layout creates
// The sizes a layout gives its controls keep to the limits of Limits.h, each control's and
// the sum over the controls it creates (kMaxTotalPixels), the root not among them.

// Reads text into root. The top block describes root itself: its class name must equal
// root.ClassName(), and its name becomes root's Name. Each nested block creates a component
// of the registered class, owned by root and named from the block header. A nested control
// gets the enclosing block's component as Parent, which must then be a window-like control.
// Properties are set in the order written, a nested block's component being created, named
// and parented where its block stands. Event properties are bound to handlers.find(name).
// Every component involved is marked loading while the layout is applied.
//
// The whole text is parsed and checked before anything is written: syntax, limits, UTF-8,
// classes, names, the number of components (as each block is read), property names,
// read-only properties, value types and ranges, idents, handlers and their event types, and
// the sizes of the controls.
// On any error the reader throws ELayoutError naming the line, frees every component it
// created and leaves root's list of components as it was. Only when a property setter
// itself throws part-way through building can root keep the properties of its own that
// were already written.
//
// Work that components put off while loading (a window's surface, a wheel's picture) is
// done as the loading state ends, the root first, then the created components in the
// order of the text. An error there is thrown once every component has left the loading
// state; the components stay built.
MIRX_PLATFORM_EXPORT void ReadLayout(TComponent& root, const THandlerRegistry& handlers,
                                     std::string_view text);

// Writes root and the components it owns: a control's block stands inside the block of its
// parent, other components inside root's block. Every published property that can be set
// is written with its current value, Name excepted (it is in the block header); events are
// written by the handler name handlers.nameOf gives and left out when that is empty.
// Reading the text into a fresh root of the same class gives the same values, and writing
// that root again gives the same text. Throws ELayoutError (line 0) for state the text
// cannot hold: a name that is not an identifier, a control of root whose parent is outside
// the layout, or an enum or set value without idents for it.
MIRX_PLATFORM_EXPORT std::string WriteLayout(const TComponent& root,
                                             const THandlerRegistry& handlers);

}  // namespace mirx
