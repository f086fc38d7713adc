#include "files/dos_commands_erdev.h"

#include "core/error.h"
#include "core/interp.h"
#include "core/text_reader.h"
#include "values/eval_arith.h"
#include "values/strings.h"

namespace tarvic {

namespace {

constexpr uint16_t kCharacterDevice = 0x8000;  // bit 15 of a device's attribute word

// The error each critical-error code raises, on a disk and on a character device.
struct CriticalMapping {
  Err disk, character;
};
constexpr CriticalMapping kCriticalErrors[] = {
    {Err::PermissionDenied, Err::PermissionDenied},    // 0 write-protected
    {Err::DeviceUnavailable, Err::DeviceUnavailable},  // 1 invalid unit
    {Err::DiskNotReady, Err::DeviceTimeout},           // 2 not ready
    {Err::DeviceIoError, Err::DeviceIoError},          // 3 invalid command
    {Err::DeviceIoError, Err::DeviceIoError},          // 4 data error
    {Err::DeviceIoError, Err::DeviceIoError},          // 5 bad request length
    {Err::DeviceIoError, Err::DeviceIoError},          // 6 seek error
    {Err::DiskMediaError, Err::DiskMediaError},        // 7 unrecognised media
    {Err::DeviceIoError, Err::DeviceIoError},          // 8 sector not found
    {Err::OutOfPaper, Err::OutOfPaper},                // 9 out of paper
    {Err::DeviceFault, Err::DeviceFault},              // 10 write fault
    {Err::DeviceIoError, Err::DeviceIoError},          // 11 read fault
    {Err::DeviceIoError, Err::DeviceIoError},          // 12 general failure
};

}  // namespace

void raise_critical_error(Interp& in) {
  const platform::CriticalError& c = in.machine.files.critical_error();
  uint16_t attr = c.attribute;
  uint8_t high = static_cast<uint8_t>(((attr >> 13) & 7) << 5 | (attr & 0x0F));
  in.ErdevValue = static_cast<uint16_t>(high << 8 | c.code);
  in.ErdevName = c.device;
  bool character = attr & kCharacterDevice;
  if (character) in.ErdevName.resize(8, ' ');
  if (c.code >= std::size(kCriticalErrors)) raise_error(Err::DeviceIoError);
  const CriticalMapping& m = kCriticalErrors[c.code];
  raise_error(character ? m.character : m.disk);
}

Value fn_erdev(Interp& in, FnArgs&) {
  if (current_char(in) != '$') return int_value(static_cast<int16_t>(in.ErdevValue));
  next_char(in);
  const std::string& name = in.ErdevName;
  return string_value(string_from_bytes(in, reinterpret_cast<const uint8_t*>(name.data()),
                                        static_cast<uint16_t>(name.size())));
}

}  // namespace tarvic
