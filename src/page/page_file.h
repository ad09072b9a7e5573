#pragma once
// The page file on disk. LoadPages::LoadCOL and LoadPages::SaveBMP (in
// page_file.cpp) move a page between a file and the page object; the
// functions here are the one-bit form a page is supplied in, which the
// asset generator, the page tool and the tests write through the same
// encoder the loader reads back.
#include <cstdint>
#include <vector>

#include "base/page_format.h"

// A one-bit page: file header, info header, a two-entry colour table, then
// the rows.
constexpr uint32_t kOneBitPixelOffset = kFileHeaderSize + kInfoHeaderSize + 2 * 4;  // 62
// 72 dots per inch.
constexpr int32_t kOneBitPelsPerMeter = 2835;

// Expands a one-bit row: the most significant bit is the leftmost pixel; a
// set bit gives `set`, a clear bit `clear`; the filler bits are dropped.
void ExpandOneBitRow(const uint8_t* bits, uint8_t* out, int width, uint8_t set, uint8_t clear);

// The one-bit page file of `ink`: width * height bytes, top row first,
// nonzero for outline. Rows are stored bottom row first and padded to 32
// bits with set (empty) filler bits.
std::vector<uint8_t> EncodeOneBitPage(const std::vector<uint8_t>& ink, int width = kPageWidth,
                                      int height = kPageHeight);

// Back to ink bytes (1 for outline); false when `file` is not a one-bit
// page of kPageWidth by kPageHeight whose rows all lie inside it.
bool DecodeOneBitPage(const std::vector<uint8_t>& file, std::vector<uint8_t>* ink);

// The info header of a page as the program saves it: kPageWidth by
// kPageHeight, eight bits a pixel, uncompressed, bottom row first; the
// resolution and the colour counts 0.
PageInfoHeader SavedPageInfoHeader();

// Sets the red, green and blue of all 256 entries of `info`'s colour table
// to the page colour table; the fourth byte of each stays as it was.
void CopyPageColourTable(MYBITMAPINFO& info);
