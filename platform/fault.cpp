#include "platform/fault.h"

namespace tarvic::platform {

namespace {

struct FaultName {
  std::string_view name;
  FaultKind kind;
};
constexpr FaultName kFaultNames[] = {
    {"disk-full", FaultKind::DiskFull},
    {"read-error", FaultKind::ReadError},
    {"not-ready", FaultKind::NotReady},
};

// Which calls each fault strikes: a full disk only refuses writes, a failing read only reads,
// and a drive that is not ready refuses whatever reaches it.
bool strikes(FaultKind kind, FileCall call) {
  switch (kind) {
    case FaultKind::DiskFull:
      return call == FileCall::Write;
    case FaultKind::ReadError:
      return call == FileCall::Read;
    case FaultKind::NotReady:
      return true;
    case FaultKind::None:
      break;
  }
  return false;
}

}  // namespace

bool FaultSwitch::hit(FileCall call) {
  if (!strikes(kind_, call)) return false;
  if (skip_ > 0) {
    --skip_;
    return false;
  }
  kind_ = FaultKind::None;
  return true;
}

std::optional<FaultSwitch> parse_fault(std::string_view text) {
  std::string_view name = text.substr(0, text.find(':'));
  uint32_t skip = 0;
  if (name.size() < text.size()) {
    std::string_view count = text.substr(name.size() + 1);
    if (count.empty() || count.size() > 9) return std::nullopt;
    for (char c : count) {
      if (c < '0' || c > '9') return std::nullopt;
      skip = skip * 10 + static_cast<uint32_t>(c - '0');
    }
  }
  for (const FaultName& f : kFaultNames)
    if (f.name == name) return FaultSwitch(f.kind, skip);
  return std::nullopt;
}

}  // namespace tarvic::platform
