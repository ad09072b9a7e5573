#pragma once
// The page tool's commands, callable from its main and from the tests.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "pictures.h"

// Runs one command line (args without the program name); returns the exit
// status: 0 done, 1 failed (the reason on err), 2 a fill point was refused.
int RunPagesTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// A one-bit page file of line art: dark pixels (luminance below threshold,
// over white) become outline; the picture is scaled to fit 844 by 588 and
// centred on white.
std::vector<uint8_t> ImportLineArt(const Picture& picture, int threshold);
