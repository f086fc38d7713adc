// Typing a key script into the machine: each key when the interpreter has taken the ones
// before it (the keyboard and the BIOS buffer are empty), pauses counted in timer ticks.
#pragma once
#include <vector>

#include "frontend/key_script.h"
#include "platform/machine.h"

namespace tarvic::frontend {

class ScriptedKeys {
 public:
  explicit ScriptedKeys(std::vector<ScriptStep> steps) : steps_(std::move(steps)) {}
  // Types the next key if its time has come; never blocks.
  void feed(platform::Machine& m);
  bool done() const { return next_ >= steps_.size(); }

 private:
  std::vector<ScriptStep> steps_;
  size_t next_ = 0;
  bool pausing_ = false;
  uint64_t pause_end_ = 0;  // in ticks delivered
};

}  // namespace tarvic::frontend
