// vdpload's --help and its manual page, both made from one table of its options.
#pragma once
#include <string>

namespace vdpload {

std::string usage();
std::string manual_page(const std::string& version);

}  // namespace vdpload
