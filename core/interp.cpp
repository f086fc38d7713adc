#include "core/interp.h"

namespace tarvic {

namespace {
// The Workspace sits above the interpreter's program segment and resident code.
constexpr uint16_t kWorkspaceSegment =
    platform::Dos::kPspSegment + 0x10 + platform::Dos::kResidentParagraphs;
}  // namespace

Interp::Interp(platform::Machine& m)
    : machine(m), ws(m.memory.segment_base(kWorkspaceSegment), kWorkspaceSegment) {
  layer.workspace_segment = kWorkspaceSegment;  // the graphics blocks' arrays live there
}

}  // namespace tarvic
