// The manual page of tarvic, in roff, made from the same option table as --help.
#pragma once
#include <string>

namespace tarvic {

std::string manual_page(const std::string& version);

}  // namespace tarvic
