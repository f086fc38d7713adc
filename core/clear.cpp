// The clear runs its steps in a fixed order: traps; key trapping, graphics, sound and the
// timer interval; the types and OPTION BASE; the random seed; the error state; the strings;
// DATA; the variables; the files; the stack. Each subsystem resets its own part here.
#include "core/clear.h"

#include "console/play.h"
#include "core/data_read.h"
#include "core/event_traps.h"
#include "core/interp.h"
#include "files/channel.h"
#include "files/open_close.h"
#include "graphics/graphics_reset.h"
#include "values/eval_state.h"
#include "values/rnd.h"
#include "values/variables.h"

namespace tarvic {

void reset_stack(Interp& in) {
  in.ws.set_word(in.StackTop - 2, 0);  // the bottom of the control stack
  in.SP = in.StackTop - 2;
  in.StatementStackBase = in.SP;
  reset_value_stack(in);
  end_io_statement(in);
}

void clear_all(Interp& in, uint16_t textpos) {
  clear_event_traps(in);
  graphics_reset(in);
  music_reset(in);
  in.InErrorHandler = 0;
  in.OnErrorLine = 0;
  in.ContPtr = 0;
  in.ErrLine = 0;
  if (!in.ChainKeepsStrings) reset_values(in);
  rnd_reset(in.Rnd);
  if (!in.ChainKeepsStrings && !in.LoadKeepsFiles) close_all_files_quietly(in);
  if (!in.ChainKeepsStrings) in.StringFree = in.StringTop;
  reset_data_pointer(in);
  in.ArrayStart = in.ArrayEnd = in.SimpleVarStart;
  forget_variable_places(in);
  note_program_change(in);
  reset_stack(in);
  in.TextPtr = textpos;
}

void new_program(Interp& in) {
  in.TraceOn = false;
  in.ProtectedProgram = false;
  in.AutoOn = 0;
  in.PointerFlag = 0;
  in.ws.set_word(in.ProgramStart, 0);
  in.SimpleVarStart = in.ProgramStart + 2;
  clear_all(in, in.ProgramStart - 1);
}

}  // namespace tarvic
