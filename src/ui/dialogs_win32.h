#pragma once
// The about box and the ending screen (the tables and the template writer are
// in ui/dialog_template.h).
#include <windows.h>

#include "ui/dialog_template.h"

// Runs the dialog modally over `owner` and answers what it ended with (0 when
// it could not be built).
INT_PTR RunDialog(HWND owner, DialogKind kind, DLGPROC procedure, LPARAM init);
LPDLGTEMPLATEA BuildDialogTemplate(DialogKind kind);
void CenterDialog(HWND dialog, DialogKind kind);
LRESULT DrawButtonBitmap(const DRAWITEMSTRUCT* item, const char* downName, const char* upName);
int DrawResourceBitmap(HDC dc, const char* name, int x, int y);
HBRUSH TransparentCtlColor(HDC dc);
INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Esc and the system's close do nothing; only Quit (or Enter) ends it, with
// IDOK.
INT_PTR CALLBACK EndingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
