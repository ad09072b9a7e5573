// The page engine's fill and clearing against a plain breadth-first walk
// over a std::vector queue, on a whole empty page. The host's clock moves at
// every reading, so the animations never wait and only the work is timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "page/load_pages.h"
#include "page/page_colors.h"
#include "page/page_file.h"
#include "page/page_platform.h"
#include "ratio_report.h"
#include "reference_fill.h"

namespace {

// An empty 844 by 588 page, as a one-bit page is after loading.
void MakeEmptyPage(LoadPages& page) {
  // One byte per pixel, 844 x 588 = 496272 of them, all of one value, so the whole page is a
  // single area to fill.
  page.m_bmp.bmiHeader = SavedPageInfoHeader();
  page.m_lpDib = PageAlloc(kPagePixels);
  std::fill(page.m_lpDib, page.m_lpDib + kPagePixels, kEmptyValue);
}

using reference::Point;
using reference::ReferenceClear;
using reference::ReferenceFill;

// The page is not reset between passes, so the colour alternates: the first pass turns kEmptyValue
// into 5, the next 5 into 6, then 6 into 5. Filling again in the colour already there would change
// no pixel.
void FillEngine(benchmark::State& state) {
  LoadPages page;
  MakeEmptyPage(page);
  HeadlessAnimationHost host;
  int colour = 5;
  for (auto _ : state) {
    page.FillAt(host, kPageWidth / 2, kPageHeight / 2, colour);
    colour = colour == 5 ? 6 : 5;
    benchmark::DoNotOptimize(page.m_lpDib);
    // DoNotOptimize is given only the pointer; this makes the compiler count the pixels behind it
    // as read, so their writes stay.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPagePixels);
}

void FillReference(benchmark::State& state) {
  std::vector<uint8_t> dib(kPagePixels, kEmptyValue);
  std::vector<Point> queue;
  uint8_t colour = 5;
  for (auto _ : state) {
    ReferenceFill(dib.data(), kPageWidth, kPageHeight, kPageWidth / 2, kPageHeight / 2, colour, queue);
    colour = colour == 5 ? 6 : 5;
    benchmark::DoNotOptimize(dib.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPagePixels);
}

// Nothing recolours the page between passes: each clears it as the one before left it.
void ClearEngine(benchmark::State& state) {
  LoadPages page;
  MakeEmptyPage(page);
  HeadlessAnimationHost host;
  for (auto _ : state) {
    page.ClearPage(host);
    benchmark::DoNotOptimize(page.m_lpDib);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPagePixels);
}

void ClearReference(benchmark::State& state) {
  std::vector<uint8_t> dib(kPagePixels, kEmptyValue);
  std::vector<uint8_t> mask(kPagePixels);
  std::vector<Point> queue;
  for (auto _ : state) {
    ReferenceClear(dib.data(), mask.data(), kPageWidth, kPageHeight, queue);
    benchmark::DoNotOptimize(dib.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPagePixels);
}

// Both benchmarks of a pair need the same unit, since RunAndReport divides times already converted
// to it: milliseconds against nanoseconds would be off by a million.
BENCHMARK(FillEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(FillReference)->Unit(benchmark::kMillisecond);
BENCHMARK(ClearEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(ClearReference)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Each name must match a function registered above; a misspelt one is skipped like a
  // filtered-out benchmark. The empty last field selects the ratio of real times.
  return bench::RunAndReport(
      argc, argv,
      {{"page fill engine / reference fill", "FillEngine", "FillReference", ""},
       {"page clearing engine / reference clearing", "ClearEngine", "ClearReference", ""}});
}
