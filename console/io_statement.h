// Every I/O statement ends with end_io_statement, also when an error leaves it early.
#pragma once

#include "files/channel.h"

namespace tarvic {

class IoStatementScope {
 public:
  explicit IoStatementScope(Interp& in) : in_(in) {}
  ~IoStatementScope() { end_io_statement(in_); }
  IoStatementScope(const IoStatementScope&) = delete;
  IoStatementScope& operator=(const IoStatementScope&) = delete;

 private:
  Interp& in_;
};

}  // namespace tarvic
