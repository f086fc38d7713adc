// A switch for tests that makes one DOS file call fail as a failing disk would: a write that
// finds the disk full, a read that fails (a read fault), a drive that is not ready. Set from a
// hidden host option; off in normal use.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvic::platform {

enum class FaultKind : uint8_t { None, DiskFull, ReadError, NotReady };

// The DOS call being made, as the switch sees it.
enum class FileCall : uint8_t { Open, Read, Write };

class FaultSwitch {
 public:
  FaultSwitch() = default;
  // `skip`: how many calls of the kind the fault hits succeed before the one that fails.
  FaultSwitch(FaultKind kind, uint32_t skip) : kind_(kind), skip_(skip) {}

  // True when this call is the one to fail; the switch is spent by it.
  bool hit(FileCall call);
  FaultKind kind() const { return kind_; }

 private:
  FaultKind kind_ = FaultKind::None;
  uint32_t skip_ = 0;
};

// "disk-full", "read-error" or "not-ready", optionally followed by ":n" (n calls succeed
// first); nullopt for anything else.
std::optional<FaultSwitch> parse_fault(std::string_view text);

}  // namespace tarvic::platform
