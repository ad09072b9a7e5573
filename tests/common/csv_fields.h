#pragma once
// The fields of one comma-separated line, as midicsv writes them: each
// without the spaces that lead it.
#include <string>
#include <vector>

namespace testcommon {

std::vector<std::string> CsvFields(const std::string& line);

}  // namespace testcommon
