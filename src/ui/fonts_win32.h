#pragma once
// The font set of the dialogs: one face in the seven sizes of
// kFontSetPointSizes.
#include <windows.h>

#include "ui/font_heights.h"

class CSizedFont {
 public:
  CSizedFont(const int* heights, int pointSize, const char* face);
  virtual ~CSizedFont();
  HFONT GetHandle() const { return m_hFont; }

 private:
  CSizedFont(const CSizedFont&) = delete;
  CSizedFont& operator=(const CSizedFont&) = delete;
  const int* m_heights;  // kFontHeightCount entries, by point size
  HFONT m_hFont;
};

class CFontSet {
 public:
  explicit CFontSet(const char* face);
  virtual ~CFontSet();
  // The font of size index 0-6, or null.
  HFONT GetFont(int sizeIndex) const;

 private:
  CFontSet(const CFontSet&) = delete;
  CFontSet& operator=(const CFontSet&) = delete;
  const char* const m_face;
  CSizedFont* m_fonts[kFontSetSizes];
};
extern CFontSet fontArialBold;
