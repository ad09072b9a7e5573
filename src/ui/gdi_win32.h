#pragma once
// Small owners of the GDI objects the drawing code makes for one call: each
// releases its object in its destructor, so every create has its delete in
// the same scope, on every path.
#include <windows.h>

#include "ui/resources_win32.h"

// A memory device context compatible with `reference`. What is selected
// into it is deselected again before the context is deleted.
class CMemoryDc {
 public:
  explicit CMemoryDc(HDC reference) : m_hdc(CreateCompatibleDC(reference)), m_original(nullptr) {}
  virtual ~CMemoryDc() {
    if (!m_hdc) return;
    if (m_original) SelectObject(m_hdc, m_original);
    DeleteDC(m_hdc);
  }
  HDC Get() const { return m_hdc; }
  // A null object leaves the context as it is: a copy from it then draws
  // what an empty memory context holds, and nothing fails.
  void Select(HGDIOBJ object) {
    if (!m_hdc || !object) return;
    HGDIOBJ previous = SelectObject(m_hdc, object);
    if (!m_original) m_original = previous;
  }

 private:
  CMemoryDc(const CMemoryDc&) = delete;
  CMemoryDc& operator=(const CMemoryDc&) = delete;
  HDC m_hdc;
  HGDIOBJ m_original;
};

// A bitmap resource loaded for one drawing and deleted afterwards.
class CResourceBitmap {
 public:
  explicit CResourceBitmap(const char* name, UINT flags = LR_DEFAULTCOLOR)
      : m_bitmap(LoadResourceBitmap(name, flags)) {}
  virtual ~CResourceBitmap() {
    if (m_bitmap) DeleteObject(m_bitmap);
  }
  HBITMAP Get() const { return m_bitmap; }
  SIZE Size() const {
    BITMAP info = {};
    if (m_bitmap) GetObjectA(m_bitmap, sizeof info, &info);
    return {info.bmWidth, info.bmHeight};
  }

 private:
  CResourceBitmap(const CResourceBitmap&) = delete;
  CResourceBitmap& operator=(const CResourceBitmap&) = delete;
  HBITMAP m_bitmap;
};
