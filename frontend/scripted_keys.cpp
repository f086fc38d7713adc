#include "frontend/scripted_keys.h"

namespace tarvic::frontend {

namespace {
bool keys_taken(const platform::Machine& m) {
  uint8_t ch, scan;
  return m.keyboard.empty() && !m.bios.key_waiting(ch, scan);
}
}  // namespace

void ScriptedKeys::feed(platform::Machine& m) {
  if (done() || !keys_taken(m)) return;
  const ScriptStep& step = steps_[next_];
  if (step.kind == ScriptStep::Kind::Pause) {
    const uint64_t now = m.clock.ticks_delivered();
    if (!pausing_) {  // the pause starts once the keys before it are taken
      pausing_ = true;
      pause_end_ = now + step.ticks;
    }
    if (now < pause_end_) return;
    pausing_ = false;
    ++next_;
    if (done()) return;
  }
  const ScriptStep& key = steps_[next_];
  if (key.kind != ScriptStep::Kind::Key) return;  // a second pause waits for the next call
  m.keyboard.push(key.key);
  ++next_;
}

}  // namespace tarvic::frontend
