/*
 * Splits at every comma, quoted or not, and strips leading spaces only.
 */
#include "common/csv_fields.h"

#include <sstream>

namespace testcommon {

std::vector<std::string> CsvFields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  // Nothing follows a final comma, so "a," gives one field but "a,,b" three.
  for (std::string field; std::getline(in, field, ',');) {
    size_t start = field.find_first_not_of(' ');
    fields.push_back(start == std::string::npos ? "" : field.substr(start));
  }
  return fields;
}

}  // namespace testcommon
