#pragma once
// Seeds of the picture import fuzzer: small line art in every format the
// page tool reads, and copies with the faults that break picture readers.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using SeedWriter = std::function<void(const std::string& name, const std::vector<uint8_t>& bytes)>;
void WritePictureSeeds(const SeedWriter& write);
