#include "core/direct_return.h"

#include "core/interp.h"
#include "core/statement_loop.h"

namespace tarvic {

void return_to_direct_mode(Interp& in, bool ok) {
  in.CurrentLine = kDirectLine;  // so the stop records no CONT position
  in.SkipOk = !ok;
  request_stop(in, StopKind::End);
}

}  // namespace tarvic
