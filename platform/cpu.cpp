/*
 * Runs 16-bit machine code through the x86emu library and turns each stop into a host callback or
 * a CpuOutcome. The static handlers find their Cpu through the emulator's private pointer, note in
 * stop_ or error_ what happened and make the library leave its loop. The run loop then copies the
 * registers out, acts on that note, copies them back and starts the next slice. Memory and port
 * traffic passes through one handler that splits values into bytes, low byte first.
 */
#include "platform/cpu.h"

#include <x86emu.h>

#include <cstdio>
#include <string>
#include <utility>

#include "platform/x86emu_library.h"

namespace tarvic::platform {

namespace {

constexpr uint8_t kDivideError = 0, kInvalidOpcode = 6;

// The low byte of the type gives the access width; the bits above it give the kind of access,
// which access() switches on. An unlisted width counts as one byte.
unsigned access_bytes(unsigned type) {
  switch (type & 0xFF) {
    case X86EMU_MEMIO_16:
      return 2;
    case X86EMU_MEMIO_32:
      return 4;
    default:
      return 1;
  }
}

}  // namespace

void Cpu::Deleter::operator()(x86emu_s* e) const {
  x86emu().x86emu_done(e);
}

Cpu::Cpu(Memory& mem, PortBus& ports) : mem_(mem), ports_(ports) {}
Cpu::~Cpu() = default;

Cpu& Cpu::of(x86emu_s* e) {
  return *static_cast<Cpu*>(e->_private);
}

unsigned Cpu::memio(x86emu_s* e, uint32_t addr, uint32_t* val, unsigned type) {
  Cpu& c = of(e);
  unsigned n = access_bytes(type);
  // An exception must not unwind through the library's C frames, so it is parked here and run
  // rethrows it once x86emu_run has returned.
  try {
    c.access(addr, val, type, n);
  } catch (...) {
    c.error_ = std::current_exception();
    x86emu().x86emu_stop(e);
  }
  return 0;
}

void Cpu::access(uint32_t addr, uint32_t* val, unsigned type, unsigned n) {
  Cpu& c = *this;
  switch (type & ~0xFFu) {
    case X86EMU_MEMIO_I: {
      uint32_t v = 0;
      // A wide port access becomes one byte per port: a 16-bit IN at 60h puts port 60h in bits 0-7
      // and 61h in bits 8-15. The cast wraps port numbers after FFFFh.
      for (unsigned i = 0; i < n; ++i)
        v |= uint32_t{c.ports_.in8(static_cast<uint16_t>(addr + i))} << (8 * i);
      *val = v;
      return;
    }
    case X86EMU_MEMIO_O:
      for (unsigned i = 0; i < n; ++i)
        c.ports_.out8(static_cast<uint16_t>(addr + i), static_cast<uint8_t>(*val >> (8 * i)));
      return;
    case X86EMU_MEMIO_W:
      for (unsigned i = 0; i < n; ++i)
        c.mem_.set_byte(addr + i, static_cast<uint8_t>(*val >> (8 * i)));  // wraps at 1 MB
      return;
    default: {  // reads and instruction fetches
      uint32_t v = 0;
      for (unsigned i = 0; i < n; ++i) v |= uint32_t{c.mem_.byte(addr + i)} << (8 * i);
      *val = v;
      return;
    }
  }
}

int Cpu::interrupt(x86emu_s* e, uint8_t num, unsigned type) {
  Stop& s = of(e).stop_;
  bool exception = (type & 0xFF) == INTR_TYPE_FAULT || (type & INTR_MODE_RESTART);
  s.pending = exception ? Pending::Exception : Pending::Interrupt;
  s.number = num;
  // Only the Exception outcome reports this address; an interrupt goes on from the registers that
  // save copies out.
  s.cs = e->x86.saved_cs;
  s.ip = static_cast<uint16_t>(e->x86.saved_eip);
  x86emu().x86emu_stop(e);
  return 1;  // taken here: our loop answers it or takes the vector itself
}

int Cpu::code_check(x86emu_s* e) {
  Cpu& c = of(e);
  // Addresses at or beyond Memory::kSize are refused before the host is asked, so place sees only
  // addresses inside memory.
  uint32_t linear = (e->x86.R_CS_BASE + e->x86.R_EIP) & 0xFFFFFFFF;
  CodePlace p = linear >= Memory::kSize ? CodePlace::NoCode : c.host_->place(linear);
  if (p == CodePlace::Memory) return 0;
  Stop& s = of(e).stop_;
  s.pending = p == CodePlace::Hook ? Pending::Hook : Pending::Wild;
  s.linear = linear;
  s.cs = e->x86.R_CS;
  s.ip = static_cast<uint16_t>(e->x86.R_EIP);
  return 1;
}

void Cpu::load(const CpuRegs& r) {
  x86emu_s* e = emu_.get();
  // Writing the full 32-bit registers clears their upper halves, which CpuRegs does not carry.
  e->x86.R_EAX = r.ax;
  e->x86.R_EBX = r.bx;
  e->x86.R_ECX = r.cx;
  e->x86.R_EDX = r.dx;
  e->x86.R_ESI = r.si;
  e->x86.R_EDI = r.di;
  e->x86.R_EBP = r.bp;
  e->x86.R_ESP = r.sp;
  e->x86.R_EIP = r.ip;
  e->x86.R_EFLG = r.flags | 0x0002u;
  // The setter also works out the segment's cached base, which code_check reads for CS; storing
  // the selector alone would leave the old base in use.
  x86emu().x86emu_set_seg_register(e, e->x86.R_CS_SEL, r.cs);
  x86emu().x86emu_set_seg_register(e, e->x86.R_DS_SEL, r.ds);
  x86emu().x86emu_set_seg_register(e, e->x86.R_ES_SEL, r.es);
  x86emu().x86emu_set_seg_register(e, e->x86.R_SS_SEL, r.ss);
}

void Cpu::save(CpuRegs& r) const {
  const x86emu_s* e = emu_.get();
  r.ax = e->x86.R_AX;
  r.bx = e->x86.R_BX;
  r.cx = e->x86.R_CX;
  r.dx = e->x86.R_DX;
  r.si = e->x86.R_SI;
  r.di = e->x86.R_DI;
  r.bp = e->x86.R_BP;
  r.sp = e->x86.R_SP;
  r.ip = e->x86.R_IP;
  r.flags = static_cast<uint16_t>(e->x86.R_FLG);
  r.cs = e->x86.R_CS;
  r.ds = e->x86.R_DS;
  r.es = e->x86.R_ES;
  r.ss = e->x86.R_SS;
}

namespace {

uint16_t pop(Memory& mem, CpuRegs& r) {
  uint16_t v = mem.word(Memory::linear(r.ss, r.sp));
  // SP wraps inside its segment: a pop at FFFEh leaves it at 0.
  r.sp = static_cast<uint16_t>(r.sp + 2);
  return v;
}

void push(Memory& mem, CpuRegs& r, uint16_t v) {
  r.sp = static_cast<uint16_t>(r.sp - 2);
  mem.set_word(Memory::linear(r.ss, r.sp), v);
}

// INT n as the processor takes it: flags, CS and IP pushed, IF and TF cleared, the vector.
void take_vector(Memory& mem, CpuRegs& r, uint8_t n) {
  // This order leaves IP on top, then CS, then the flags, which is the frame IRET takes apart.
  push(mem, r, r.flags);
  push(mem, r, r.cs);
  push(mem, r, r.ip);
  r.flags = static_cast<uint16_t>(r.flags & ~0x0300);
  // Each vector is two words, offset first: INT 21h takes IP from 84h and CS from 86h.
  r.ip = mem.word(uint32_t{n} * 4);
  r.cs = mem.word(uint32_t{n} * 4 + 2);
}

CpuEnd exception_end(uint8_t n) {
  switch (n) {
    case kDivideError:
      return CpuEnd::DivideError;
    case kInvalidOpcode:
      return CpuEnd::InvalidOpcode;
    default:
      return CpuEnd::Fault;
  }
}

}  // namespace

CpuOutcome Cpu::run(CpuRegs& regs, CpuHost& host) {
  // A failed load leaves emu_ empty, so the next run asks for the library again.
  if (!emu_) {
    std::string why;
    if (!x86emu_library(&why)) {
      std::fprintf(stderr, "tarvic: the processor core cannot be loaded: %s\n", why.c_str());
      return {CpuEnd::Unavailable, regs.cs, regs.ip};
    }
    emu_.reset(x86emu().x86emu_new(X86EMU_PERM_RWX, X86EMU_PERM_RW));
    emu_->_private = this;
    x86emu().x86emu_set_memio_handler(emu_.get(), &Cpu::memio);
    x86emu().x86emu_set_intr_handler(emu_.get(), &Cpu::interrupt);
    x86emu().x86emu_set_code_handler(emu_.get(), &Cpu::code_check);
  }
  x86emu_s* e = emu_.get();
  host_ = &host;
  load(regs);
  for (;;) {
    Stop& s = stop_;
    s = Stop{};
    // The limit is an absolute instruction count, so it moves on from the current counter for each
    // slice.
    e->max_instr = e->x86.R_TSC + kSliceInstructions;
    unsigned why = x86emu().x86emu_run(e, X86EMU_RUN_MAX_INSTR);
    save(regs);
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    switch (s.pending) {
      case Pending::Hook:
        if (host.hook(s.linear, regs) == HookAction::Stop) return {CpuEnd::Stopped, s.cs, s.ip};
        // These pops use SS and SP as the hook left them, so a hook can choose the return address.
        regs.ip = pop(mem_, regs);
        regs.cs = pop(mem_, regs);
        if (host.abandoned()) return {CpuEnd::Abandoned, regs.cs, regs.ip};
        load(regs);
        continue;
      case Pending::Interrupt:
        if (!host.software_interrupt(s.number, regs)) take_vector(mem_, regs, s.number);
        // Tested after the vector is taken, so the address reported is where execution would have
        // gone on.
        if (host.abandoned()) return {CpuEnd::Abandoned, regs.cs, regs.ip};
        load(regs);
        continue;
      case Pending::Exception:
        return {exception_end(s.number), s.cs, s.ip};
      case Pending::Wild:
        return {CpuEnd::WildJump, s.cs, s.ip};
      case Pending::None:
        break;
    }
    if (why & X86EMU_RUN_MAX_INSTR) {
      if (!host.between_slices()) return {CpuEnd::Abandoned, regs.cs, regs.ip};
      load(regs);
      continue;
    }
    // The only other way out of the library's loop: a HLT.
    return {CpuEnd::Halt, e->x86.saved_cs, static_cast<uint16_t>(e->x86.saved_eip)};
  }
}

}  // namespace tarvic::platform
