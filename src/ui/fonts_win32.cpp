#include "ui/fonts_win32.h"

#include <new>

// A font of one point size; the height comes from the table, the weight is
// left to the face name ("arial bold" carries its boldness in the name).
CSizedFont::CSizedFont(const int* heights, int pointSize, const char* face)
    : m_heights(heights),
      m_hFont(CreateFontA(m_heights[pointSize], 0, 0, 0, 0, FALSE, FALSE, FALSE, ANSI_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_DONTCARE, face)) {}

CSizedFont::~CSizedFont() {
  if (m_hFont) DeleteObject(m_hFont);
}

// A size whose allocation fails stays null; GetFont then answers null and the
// dialog item keeps its default font.
CFontSet::CFontSet(const char* face) : m_face(face), m_fonts() {
  for (int i = 0; i < kFontSetSizes; ++i)
    m_fonts[i] = new (std::nothrow) CSizedFont(kFontHeights, kFontSetPointSizes[i], m_face);
}

CFontSet::~CFontSet() {
  for (CSizedFont* font : m_fonts) delete font;
}

HFONT CFontSet::GetFont(int sizeIndex) const {
  if (sizeIndex < 0 || sizeIndex >= kFontSetSizes || !m_fonts[sizeIndex]) return nullptr;
  return m_fonts[sizeIndex]->GetHandle();
}

CFontSet fontArialBold("arial bold");
