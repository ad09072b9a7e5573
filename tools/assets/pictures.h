#pragma once
// Button drawing shared by the frame's buttons and the screens' buttons.
#include "canvas.h"

namespace assetgen {

enum class ButtonKind { kQuit, kInfo, kOK, kPrint, kClear, kUp, kDown };

// Draws the button over what the canvas already holds (the background it
// stands on). Wide buttons get an icon and a word; square ones an icon.
void DrawButton(Canvas& canvas, ButtonKind kind, bool pressed);

}  // namespace assetgen
