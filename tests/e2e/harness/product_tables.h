#pragma once
// Where the tests look and click, taken from the program's own tables (the
// screen layout, the buttons, the dialog templates, the page list), so that
// a place the program changes moves the tests with it.
#include <string>

#include "base/layout.h"
#include "image.h"
#include "ui/controls.h"
#include "ui/dialog_template.h"

namespace e2e {

// A button of the program's tables, in screen pixels.
Rect RectOf(const ButtonDef& button);
// The dialog of `kind` as the program shows it: its template's size (a table
// unit is two pixels), centred on the screen.
Rect DialogRect(DialogKind kind);
// Item `index` of that dialog's table, in screen pixels.
Rect DialogItemRect(DialogKind kind, int index);

// The page area of the colouring screen.
inline constexpr Rect kPageRect = {kPageLeft, kPageTop, kPageWidth, kPageHeight};
// The about box, and its OK button where the template puts it (the dialog
// manager's rounding of dialog units may move it by a pixel or two).
inline const Rect kAboutRect = DialogRect(DLG_ABOUT);
inline const Rect kAboutOk = DialogItemRect(DLG_ABOUT, 0);
// The ending screen's Quit button (the dialog covers the screen from 0, 0).
inline const Rect kEndingQuit = DialogItemRect(DLG_ENDING, 0);

// The file of page `n` in the working folder ("SaveTintalo14/p0003.t14").
std::string PageFile(int n);

}  // namespace e2e
