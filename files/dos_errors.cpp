/*
 * Chooses the interpreter error for a failed DOS call and raises it. In raise_file_error a pending
 * critical error takes precedence and is raised from take_critical_error; otherwise the DOS code
 * goes through dos_error_number. Both paths consult the extended error held by machine.files,
 * which separates causes that share one code.
 */
#include "files/dos_errors.h"

#include "core/interp.h"
#include "platform/dos_files.h"

namespace tarvic {

namespace {

namespace dos = platform::dos_error;
namespace crit = platform::critical;

constexpr uint16_t kExtTooManyFiles = 0x52;  // no more directory entries / handles
constexpr uint16_t kExtDiskFull = 0x58;
constexpr uint8_t kClassOutOfResource = 1;

struct DosMapping {
  uint16_t dos_code;
  Err error;
};
// Access denied and the current-directory refusal are refined by the extended error below.
constexpr DosMapping kDosMapping[] = {
    {dos::kFileNotFound, Err::FileNotFound},       {dos::kPathNotFound, Err::PathNotFound},
    {dos::kTooManyOpenFiles, Err::TooManyFiles},   {dos::kInvalidAccess, Err::DeviceUnavailable},
    {dos::kNotSameDevice, Err::RenameAcrossDisks}, {dos::kNoMoreFiles, Err::FileNotFound},
};

bool sharing_or_lock(uint16_t extended) {
  return extended == dos::kSharingViolation || extended == dos::kLockViolation;
}

// Kept for EXTERR: the extended error of the last failed call, with the flag that it is valid.
void keep_extended_error(Interp& in) {
  const platform::DosExtendedError& e = in.machine.files.extended_error();
  in.DosExtError = e.code;
  in.DosExtClass = e.error_class;
  in.DosExtAction = e.action;
  in.DosExtLocus = e.locus;
  in.DosErrorFlag = 1;
}

}  // namespace

Err dos_error_number(uint16_t dos_code, uint16_t extended) {
  // These two codes cover several causes, so the extended error decides: 0x52 gives TooManyFiles,
  // a sharing or lock violation PermissionDenied, anything else PathFileAccessError. They return
  // here and do not reach the table.
  if (dos_code == dos::kAccessDenied || dos_code == dos::kCurrentDirectory) {
    if (extended == kExtTooManyFiles) return Err::TooManyFiles;
    if (sharing_or_lock(extended)) return Err::PermissionDenied;
    return Err::PathFileAccessError;
  }
  for (const DosMapping& m : kDosMapping)
    if (m.dos_code == dos_code) return m.error;
  return Err::DeviceIoError;
}

Err critical_error_number(uint8_t code, bool character_device, uint16_t extended,
                          uint8_t error_class) {
  switch (code) {
    case crit::kWriteProtected:
      return Err::PermissionDenied;
    case crit::kInvalidUnit:
      return Err::DeviceUnavailable;
    case crit::kNotReady:
      return character_device ? Err::DeviceTimeout : Err::DiskNotReady;
    case 7:
      return Err::DiskMediaError;
    case 9:
      return Err::OutOfPaper;
    case crit::kWriteFault:
      // DiskFull needs all three: a drive, extended code 0x58 and class 1. A character device with
      // the same extended error still gets DeviceFault.
      if (!character_device && extended == kExtDiskFull && error_class == kClassOutOfResource)
        return Err::DiskFull;
      return Err::DeviceFault;
    case crit::kGeneralFailure:
      return sharing_or_lock(extended) ? Err::PermissionDenied : Err::DeviceIoError;
    default:
      return Err::DeviceIoError;
  }
}

bool take_critical_error(Interp& in) {
  auto c = in.machine.files.take_critical_error();
  if (!c) return false;
  // The record is stored before raise_error leaves the function, so that ERDEV and ERDEV$ can
  // report it afterwards. Callers go on only after a false result.
  in.CriticalCode = c->code;
  in.CriticalAttribute = c->attribute;
  in.CriticalDevice = c->device;
  const bool character = c->attribute & 0x8000;
  if (c->code == crit::kWriteProtected && !character) in.machine.files.disk_reset();
  const platform::DosExtendedError& e = in.machine.files.extended_error();
  raise_error(critical_error_number(c->code, character, e.code, e.error_class));
}

void raise_file_error(Interp& in, uint16_t dos_code) {
  // This comes first because take_critical_error does not return when an error is pending, and the
  // EXTERR fields would then still describe an earlier failure.
  keep_extended_error(in);
  take_critical_error(in);
  raise_error(dos_error_number(dos_code, in.machine.files.extended_error().code));
}

}  // namespace tarvic
