// The DOS error mapping and the critical-error table, and the fault switch's names.
#include "files/dos_errors.h"

#include <gtest/gtest.h>

#include "platform/fault.h"

namespace tarvic {
namespace {

// These tests check how DOS failures become interpreter errors, and how a fault switch makes
// chosen file calls fail. The two mappings depend on their arguments alone, so their cases may
// stand in any order. The fault switch keeps a count between calls, so its checks must run in the
// order written.
TEST(DosErrors, DosCodesMapToInterpreterErrors) {
  struct Case {
    uint16_t dos, extended;
    Err expected;
  };
  // The extended code refines the general codes 5 and 16: plain 5 is an access error, 5 with 0x20
  // is permission denied, and 5 with 0x52 is too many files.
  const Case cases[] = {
      {2, 2, Err::FileNotFound},         {3, 3, Err::PathNotFound},
      {4, 4, Err::TooManyFiles},         {5, 5, Err::PathFileAccessError},
      {5, 0x52, Err::TooManyFiles},      {5, 0x20, Err::PermissionDenied},
      {5, 0x21, Err::PermissionDenied},  {16, 16, Err::PathFileAccessError},
      {16, 0x20, Err::PermissionDenied}, {12, 12, Err::DeviceUnavailable},
      {17, 17, Err::RenameAcrossDisks},  {18, 18, Err::FileNotFound},
      {21, 21, Err::DeviceIoError},      {6, 6, Err::DeviceIoError},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dos_error_number(c.dos, c.extended), c.expected) << c.dos << " " << c.extended;
}

TEST(DosErrors, CriticalCodesDependOnTheDevice) {
  struct Case {
    uint8_t code;
    bool character;
    uint16_t extended;
    uint8_t error_class;
    Err expected;
  };
  // Code 2 is a timeout on a character device but not ready on a disk. Code 10 means a full disk
  // only with extended code 0x58 on a disk; a character device still reports a fault.
  const Case cases[] = {
      {0, false, 0, 0, Err::PermissionDenied},
      {0, true, 0, 0, Err::PermissionDenied},
      {1, false, 0, 0, Err::DeviceUnavailable},
      {2, false, 0, 0, Err::DiskNotReady},
      {2, true, 0, 0, Err::DeviceTimeout},
      {3, false, 0, 0, Err::DeviceIoError},
      {7, false, 0, 0, Err::DiskMediaError},
      {8, true, 0, 0, Err::DeviceIoError},
      {9, true, 0, 0, Err::OutOfPaper},
      {10, false, 0, 0, Err::DeviceFault},
      {10, false, 0x58, 1, Err::DiskFull},
      {10, true, 0x58, 1, Err::DeviceFault},
      {11, false, 0, 0, Err::DeviceIoError},
      {12, false, 0, 0, Err::DeviceIoError},
      {12, false, 0x20, 10, Err::PermissionDenied},
      {12, false, 0x21, 10, Err::PermissionDenied},
  };
  // The code is widened to int because a uint8_t would be printed as a character.
  for (const Case& c : cases)
    EXPECT_EQ(critical_error_number(c.code, c.character, c.extended, c.error_class), c.expected)
        << int{c.code} << " " << c.character;
}

TEST(FaultSwitch, NamesCountsAndOneShot) {
  using platform::FaultKind;
  using platform::FileCall;
  EXPECT_FALSE(platform::parse_fault("full"));
  // A colon must be followed by a number, so an empty count is refused like a wrong one.
  EXPECT_FALSE(platform::parse_fault("disk-full:"));
  EXPECT_FALSE(platform::parse_fault("disk-full:x"));
  auto f = platform::parse_fault("disk-full:1");
  ASSERT_TRUE(f);
  // A read neither fails nor uses up the count, so the single write let through is still to come.
  EXPECT_FALSE(f->hit(FileCall::Read));
  EXPECT_FALSE(f->hit(FileCall::Write));  // the one that is let through
  EXPECT_TRUE(f->hit(FileCall::Write));
  EXPECT_FALSE(f->hit(FileCall::Write));  // spent
  auto n = platform::parse_fault("not-ready");
  ASSERT_TRUE(n);
  EXPECT_TRUE(n->hit(FileCall::Open));
  // Without a count the first matching call fails, and the switch then reports no fault.
  EXPECT_EQ(n->kind(), FaultKind::None);
}

}  // namespace
}  // namespace tarvic
