// The stand-in machine's processor: an 8086-compatible real-mode core (libx86emu) that runs the
// machine-code routines of USR, CALL and CALLS on the 1 MB Memory. Its memory accesses wrap at
// 1 MB as the 8086's do, so nothing outside that megabyte is reachable; its IN and OUT go to the
// PortBus; its software interrupts are offered to the host first.
//
// The host also names, for every address the processor is about to execute, what lies there:
// ordinary memory, a host hook (an entry point of the interpreter, or the return address that
// ends a run), or a place no routine may run (the vector table, the interpreter's own code, the
// BIOS): reaching one of those ends the run as a wild jump. A run goes in slices of
// instructions; between two slices the host may service its interrupts and abandon the run.
#pragma once
#include <cstdint>
#include <exception>
#include <memory>

#include "platform/memory.h"
#include "platform/port_bus.h"

struct x86emu_s;

namespace tarvic::platform {

struct CpuRegs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0, sp = 0;
  uint16_t cs = 0, ds = 0, es = 0, ss = 0, ip = 0;
  uint16_t flags = 0x0202;  // interrupts enabled
  uint8_t al() const { return static_cast<uint8_t>(ax); }
  uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
  void set_al(uint8_t v) { ax = static_cast<uint16_t>((ax & 0xFF00) | v); }
  void set_ah(uint8_t v) { ax = static_cast<uint16_t>((ax & 0x00FF) | v << 8); }
  uint8_t dl() const { return static_cast<uint8_t>(dx); }
  uint8_t dh() const { return static_cast<uint8_t>(dx >> 8); }
  uint8_t bh() const { return static_cast<uint8_t>(bx >> 8); }
  uint8_t bl() const { return static_cast<uint8_t>(bx); }
  uint8_t ch() const { return static_cast<uint8_t>(cx >> 8); }
  uint8_t cl() const { return static_cast<uint8_t>(cx); }
  void set_carry(bool on) { flags = static_cast<uint16_t>(on ? flags | 1 : flags & ~1); }
  void set_zero(bool on) { flags = static_cast<uint16_t>(on ? flags | 0x40 : flags & ~0x40); }
};

enum class CodePlace : uint8_t { Memory, Hook, NoCode };
// What a hook does once the host has run it: a far return to its caller, or the end of the run.
enum class HookAction : uint8_t { Return, Stop };

class CpuHost {
 public:
  virtual ~CpuHost() = default;
  virtual CodePlace place(uint32_t linear) = 0;
  // The registers as the hook leaves them (a Return then pops IP and CS).
  virtual HookAction hook(uint32_t linear, CpuRegs& r) = 0;
  // INT n. True when the host answered it (with the registers as it leaves them); false lets
  // the processor take the vector in memory, as a routine's own handler would be reached.
  virtual bool software_interrupt(uint8_t n, CpuRegs& r) = 0;
  // Between two slices. False abandons the run.
  virtual bool between_slices() = 0;
  // Looked at after every hook and interrupt: true abandons the run there (a service that
  // waited saw the break key).
  virtual bool abandoned() const { return false; }
};

enum class CpuEnd : uint8_t {
  Stopped,        // a hook ended the run
  Abandoned,      // the host abandoned it between slices
  InvalidOpcode,  // at `cs:ip`
  Halt,           // a HLT at `cs:ip`
  WildJump,       // execution reached a place where no routine may run
  DivideError,    // a division by zero or a quotient too large
  Fault,          // another processor exception
  Unavailable,    // the processor core's library could not be loaded: nothing ran
};

struct CpuOutcome {
  CpuEnd end = CpuEnd::Stopped;
  uint16_t cs = 0, ip = 0;  // where it ended
};

class Cpu {
 public:
  static constexpr uint64_t kSliceInstructions = 200000;

  Cpu(Memory& mem, PortBus& ports);
  ~Cpu();
  Cpu(const Cpu&) = delete;
  Cpu& operator=(const Cpu&) = delete;

  // Runs from regs.cs:regs.ip until it ends; regs hold the registers as the routine left them.
  // An exception a host callback throws ends the run and comes out of here.
  CpuOutcome run(CpuRegs& regs, CpuHost& host);

 private:
  struct Deleter {
    void operator()(x86emu_s* e) const;
  };
  // Why the library's run loop stopped on our request. The host is then called from our own
  // loop, never from inside the library's frames.
  enum class Pending : uint8_t { None, Hook, Interrupt, Exception, Wild };
  struct Stop {
    Pending pending = Pending::None;
    uint8_t number = 0;  // the interrupt or exception
    uint32_t linear = 0;
    uint16_t cs = 0, ip = 0;
  };
  void load(const CpuRegs& r);
  void save(CpuRegs& r) const;

  static unsigned memio(x86emu_s* e, uint32_t addr, uint32_t* val, unsigned type);
  static int interrupt(x86emu_s* e, uint8_t num, unsigned type);
  static int code_check(x86emu_s* e);
  static Cpu& of(x86emu_s* e);
  void access(uint32_t addr, uint32_t* val, unsigned type, unsigned n);

  Memory& mem_;
  PortBus& ports_;
  std::unique_ptr<x86emu_s, Deleter> emu_;  // made at the first run
  CpuHost* host_ = nullptr;
  Stop stop_;
  std::exception_ptr error_;  // thrown by a port device inside the library's frames
};

}  // namespace tarvic::platform
