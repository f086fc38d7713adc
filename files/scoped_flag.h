// One of the interpreter's flags set for a scope (a load, a chain), then put back as it was.
#pragma once

namespace tarvic {

class ScopedFlag {
 public:
  ScopedFlag(bool& flag, bool value) : flag_(flag), was_(flag) { flag_ = value; }
  ~ScopedFlag() { flag_ = was_; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

 private:
  bool& flag_;
  bool was_;
};

}  // namespace tarvic
