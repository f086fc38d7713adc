#include "values/machine_code.h"

#include <cstdio>
#include <vector>

#include "console/console_output.h"
#include "console/screen_editor.h"
#include "core/error.h"
#include "core/event_traps.h"
#include "core/statement_loop.h"
#include "machine/machine_layer.h"
#include "platform/host_signals.h"
#include "values/eval_arith.h"
#include "values/strings.h"
#include "values/variables.h"

namespace tarvic {

namespace {

using platform::CodePlace;
using platform::CpuEnd;
using platform::CpuRegs;
using platform::HookAction;
using platform::Memory;

constexpr uint32_t hook_linear(uint16_t offset) {
  return Memory::linear(machine::kCodeSegment, offset);
}

// Places no routine runs in: the vector table and the BIOS data area, the interpreter's own
// code (where its hooks and handlers live) and the BIOS.
constexpr uint32_t kLowAreaEnd = 0x500;
constexpr uint32_t kBiosStart = Memory::linear(0xF000, 0);

const char* end_text(CpuEnd end) {
  switch (end) {
    case CpuEnd::InvalidOpcode:
      return "invalid opcode";
    case CpuEnd::Halt:
      return "HLT";
    case CpuEnd::WildJump:
      return "jump outside the routine's memory";
    case CpuEnd::DivideError:
      return "divide error";
    case CpuEnd::Unavailable:
      return "no processor core";
    default:
      return "processor fault";
  }
}

// Keyboard services: the next key in the BIOS buffer, waiting as INT 16h 00h does. Between
// looks the machine's time moves on; the break key ends the wait (false), and so does a
// keyboard from which no key can come any more.
bool wait_for_key(Interp& in, uint8_t& ch, uint8_t& scan_code) {
  while (!in.machine.bios.read_key(ch, scan_code)) {
    if (!keyboard_can_deliver(in) || platform::termination_requested()) {
      break_key(in);
      return false;
    }
    platform::idle_wait(in.machine);
    if (in.layer.attention && !event_poll(in)) return false;
  }
  return true;
}

class RoutineHost : public platform::CpuHost {
 public:
  explicit RoutineHost(Interp& in) : in_(in) {}

  bool broken = false;  // the break key (or the host's request to end) abandoned the routine

  CodePlace place(uint32_t linear) override {
    if (linear == hook_linear(kReturnHook) || linear == hook_linear(kToIntegerHook) ||
        linear == hook_linear(kFromIntegerHook))
      return CodePlace::Hook;
    if (no_code(linear)) return CodePlace::NoCode;
    return CodePlace::Memory;
  }

  HookAction hook(uint32_t linear, CpuRegs& r) override {
    if (linear == hook_linear(kReturnHook)) return HookAction::Stop;
    Workspace& ws = in_.ws;
    if (linear == hook_linear(kToIntegerHook)) {
      auto type = static_cast<ValueType>(ws.byte(mcfixed::kNumAccType));
      if (type == ValueType::String) raise_error(Err::TypeMismatch);
      if (type != ValueType::Single && type != ValueType::Double) type = ValueType::Integer;
      int16_t v = value_to_int(in_, number_value(load_number_at(in_, mcfixed::kNumAcc, type)));
      set_integer(v);
      r.bx = static_cast<uint16_t>(v);
    } else {
      set_integer(static_cast<int16_t>(r.bx));
    }
    return HookAction::Return;
  }

  bool software_interrupt(uint8_t n, CpuRegs& r) override {
    uint32_t v = in_.machine.interrupts.vector(n);
    uint32_t target = Memory::linear(static_cast<uint16_t>(v >> 16), static_cast<uint16_t>(v));
    if (place(target) == CodePlace::Memory) return false;  // the routine's own handler
    switch (n) {
      case 0x10:
        video(r);
        break;
      case 0x16:
        keyboard(r);
        break;
      case 0x21:
        dos(r);
        break;
      default:
        break;  // no service: the interrupt returns with nothing changed
    }
    return true;
  }

  bool abandoned() const override { return broken; }

  bool between_slices() override {
    in_.machine.clock.count_statements(1);  // on the virtual clock a slice is one tick
    platform::service_interrupts(in_.machine);
    if (platform::termination_requested() || (in_.layer.attention && !event_poll(in_)))
      broken = true;
    return !broken;
  }

 private:
  bool no_code(uint32_t linear) const {
    uint32_t code_start = Memory::linear(platform::Dos::kPspSegment + 0x10, 0);
    uint32_t code_end = Memory::linear(in_.ws.segment(), 0);
    return linear < kLowAreaEnd || (linear >= code_start && linear < code_end) ||
           linear >= kBiosStart;
  }

  void set_integer(int16_t v) {
    in_.ws.set_byte(mcfixed::kNumAccType, static_cast<uint8_t>(ValueType::Integer));
    store_number_at(in_, mcfixed::kNumAcc, Number::integer(v));
  }

  void put(uint8_t c) { console_put_char(in_, c); }
  // A key, waiting for it; the break key abandons the routine.
  bool key(uint8_t& ch, uint8_t& scan_code) {
    if (wait_for_key(in_, ch, scan_code)) return true;
    broken = true;
    return false;
  }

  // INT 10h: the teletype, the cursor and the cell services, on the console's screen.
  void video(CpuRegs& r) {
    platform::Video& v = in_.machine.video;
    uint8_t page = v.shown_page();
    switch (r.ah()) {
      case 0x02:  // set the cursor: DH row, DL column (from 0)
        if (r.dh() < machine::kScreenRows && r.dl() < in_.Screen.scr_width()) {
          auto row = static_cast<uint8_t>(r.dh() + 1), col = static_cast<uint8_t>(r.dl() + 1);
          editor_set_cursor(in_, row, col);
          in_.Screen.scr_set_cursor(in_.Screen.cursor_kind(), row, col);
        }
        break;
      case 0x03:  // the cursor: DH row, DL column, CH/CL its start and end lines
        r.dx = static_cast<uint16_t>((in_.Editor.row - 1) << 8 | in_.ConsoleColumn);
        r.cx = static_cast<uint16_t>(v.cursor_start() << 8 | v.cursor_end());
        break;
      case 0x08: {  // the cell at the cursor: AL character, AH attribute
        platform::TextCell c = v.read_char_attr(page);
        r.ax = static_cast<uint16_t>(c.attr << 8 | c.ch);
        break;
      }
      case 0x09:  // CX copies of AL with attribute BL from the cursor on, the cursor staying
        v.write_char_attr(page, r.al(), r.bl(), r.cx);
        break;
      case 0x0A:  // the same keeping the attributes
        v.write_char(page, r.al(), r.cx);
        break;
      case 0x0E:  // teletype: AL at the cursor, which moves on
        put(r.al());
        break;
      case 0x0F:  // AL mode, AH columns, BH the page shown
        r.ax = static_cast<uint16_t>(v.columns() << 8 | v.mode());
        r.bx = static_cast<uint16_t>(page << 8 | r.bl());
        break;
      default:
        break;
    }
  }

  // INT 16h: 00h the next key (AL character, AH scan code), 01h the next key without taking
  // it (ZF set when there is none), 02h the shift flags.
  void keyboard(CpuRegs& r) {
    uint8_t ch = 0, scan_code = 0;
    switch (r.ah()) {
      case 0x00:
        if (key(ch, scan_code)) r.ax = static_cast<uint16_t>(scan_code << 8 | ch);
        break;
      case 0x01:
        platform::service_interrupts(in_.machine);
        if (in_.machine.bios.key_waiting(ch, scan_code)) {
          r.ax = static_cast<uint16_t>(scan_code << 8 | ch);
          r.set_zero(false);
        } else {
          r.set_zero(true);
        }
        break;
      case 0x02:
        r.set_al(in_.machine.memory.byte(platform::Bios::kShiftFlags));
        break;
      default:
        break;
    }
  }

  // INT 21h: the console, date, time, version and vector services of the stand-in's DOS.
  void dos(CpuRegs& r) {
    Memory& mem = in_.machine.memory;
    uint8_t ch = 0, scan_code = 0;
    switch (r.ah()) {
      case 0x01:  // a key, echoed
      case 0x07:  // a key
      case 0x08:
        if (key(ch, scan_code)) {
          r.set_al(ch);
          if (r.ah() == 0x01) put(ch);
        }
        break;
      case 0x02:
        put(r.dl());
        break;
      case 0x06:  // direct console I/O: DL 0xFF reads a key without waiting
        if (r.dl() != 0xFF) {
          put(r.dl());
        } else {
          platform::service_interrupts(in_.machine);
          bool got = in_.machine.bios.read_key(ch, scan_code);
          r.set_al(got ? ch : 0);
          r.set_zero(!got);
        }
        break;
      case 0x09:  // DS:DX, a "$"-ended string
        for (uint16_t i = 0; i < 0xFFFF; ++i) {
          uint8_t c = mem.byte(Memory::linear(r.ds, static_cast<uint16_t>(r.dx + i)));
          if (c == '$') break;
          put(c);
        }
        break;
      case 0x0B:  // a key waiting: AL 0xFF, else 0
        platform::service_interrupts(in_.machine);
        r.set_al(in_.machine.bios.key_waiting(ch, scan_code) ? 0xFF : 0);
        break;
      case 0x25:  // vector AL = DS:DX
        in_.machine.interrupts.set_vector(r.al(), platform::far_address(r.ds, r.dx));
        break;
      case 0x2A: {  // date: CX year, DH month, DL day, AL day of the week (0 Sunday)
        platform::DosDate d = in_.machine.clock.date();
        int64_t days = platform::days_from_civil(d.year, d.month, d.day);
        r.cx = d.year;
        r.dx = static_cast<uint16_t>(d.month << 8 | d.day);
        r.set_al(static_cast<uint8_t>(((days % 7) + 11) % 7));  // 1970-01-01 was a Thursday
        break;
      }
      case 0x2C: {  // time: CH hours, CL minutes, DH seconds, DL hundredths
        platform::DosTime t = in_.machine.clock.time();
        r.cx = static_cast<uint16_t>(t.hour << 8 | t.minute);
        r.dx = static_cast<uint16_t>(t.second << 8 | t.hundredths);
        break;
      }
      case 0x30:
        r.ax = static_cast<uint16_t>(platform::Dos::kMinor << 8 | platform::Dos::kMajor);
        break;
      case 0x35: {  // vector AL into ES:BX
        uint32_t v = in_.machine.interrupts.vector(r.al());
        r.es = static_cast<uint16_t>(v >> 16);
        r.bx = static_cast<uint16_t>(v);
        break;
      }
      case 0x40:  // write CX bytes at DS:DX to handle BX: the console's handles only
        if (r.bx == 1 || r.bx == 2) {
          for (uint16_t i = 0; i < r.cx; ++i)
            put(mem.byte(Memory::linear(r.ds, static_cast<uint16_t>(r.dx + i))));
          r.ax = r.cx;
          r.set_carry(false);
        } else {
          r.ax = 6;  // invalid handle
          r.set_carry(true);
        }
        break;
      default:
        break;
    }
  }

  Interp& in_;
};

// Runs from DefSeg:offset with `r` set up by the caller (its stack holds the pushed words);
// pushes the return hook and reports how the routine ended. False when the break key
// abandoned it.
bool run(Interp& in, uint16_t offset, CpuRegs& r) {
  Memory& mem = in.machine.memory;
  auto push = [&](uint16_t w) {
    r.sp = static_cast<uint16_t>(r.sp - 2);
    mem.set_word(Memory::linear(r.ss, r.sp), w);
  };
  push(machine::kCodeSegment);
  push(kReturnHook);
  r.cs = in.DefSeg;
  r.ip = offset;
  RoutineHost host(in);
  platform::CpuOutcome o = in.machine.cpu.run(r, host);
  forget_variable_places(in);  // the routine may have written over any entry
  note_program_change(in);     // or over the program
  if (o.end == CpuEnd::Stopped) return true;
  if (o.end == CpuEnd::Abandoned) return false;
  std::fprintf(stderr, "tarvic: machine code: %s at %04X:%04X\n", end_text(o.end), o.cs, o.ip);
  raise_error(Err::IllegalFunctionCall);
}

CpuRegs workspace_regs(const Interp& in) {
  CpuRegs r;
  r.ds = r.es = r.ss = in.ws.segment();
  r.sp = in.SP;
  return r;
}

}  // namespace

void call_routine(Interp& in, uint16_t offset, std::span<const uint16_t> words) {
  CpuRegs r = workspace_regs(in);
  for (uint16_t w : words) {
    r.sp = static_cast<uint16_t>(r.sp - 2);
    in.ws.set_word(r.sp, w);
  }
  run(in, offset, r);
}

Value usr_routine(Interp& in, uint16_t offset, const Value& arg) {
  Workspace& ws = in.ws;
  ws.set_byte(mcfixed::kNumAccType, static_cast<uint8_t>(arg.type));
  ws.fill(mcfixed::kNumAcc, 0, 8);
  if (arg.is_string())
    ws.set_word(mcfixed::kNumAcc, arg.desc);
  else
    store_number_at(in, mcfixed::kNumAcc, arg.num);
  for (int i = 0; i < 2; ++i) {
    uint16_t entry = static_cast<uint16_t>(mcfixed::kEntryTable + 4 * i);
    ws.set_word(entry, i == 0 ? kToIntegerHook : kFromIntegerHook);
    ws.set_word(static_cast<uint16_t>(entry + 2), machine::kCodeSegment);
  }
  CpuRegs r = workspace_regs(in);
  r.ax = static_cast<uint16_t>(arg.type);
  r.bx = mcfixed::kNumAcc;
  r.dx = arg.is_string() ? arg.desc : 0;
  r.si = mcfixed::kEntryTable;
  if (!run(in, offset, r)) throw BreakStop{};
  switch (auto type = static_cast<ValueType>(ws.byte(mcfixed::kNumAccType))) {
    case ValueType::Integer:
    case ValueType::Single:
    case ValueType::Double:
      return number_value(load_number_at(in, mcfixed::kNumAcc, type));
    case ValueType::String: {
      StringDesc d = read_desc(in, ws.word(mcfixed::kNumAcc));
      std::vector<uint8_t> bytes(ws.data() + d.addr, ws.data() + d.addr + d.len);  // the
      // allocation may compact string space, over the bytes when nothing else holds them
      return string_value(string_from_bytes(in, bytes.data(), d.len));
    }
    default:
      raise_error(Err::TypeMismatch);
  }
}

}  // namespace tarvic
