// Error numbers, their messages, and raise_error. The numbers are what users trap with ON ERROR
// and see through ERR: never renumber.
#pragma once
#include <cstdint>
#include <string_view>

namespace tarvic {

enum class Err : uint8_t {
  NextWithoutFor = 1,
  Syntax = 2,
  ReturnWithoutGosub = 3,
  OutOfData = 4,
  IllegalFunctionCall = 5,
  Overflow = 6,
  OutOfMemory = 7,
  UndefinedLine = 8,
  SubscriptOutOfRange = 9,
  DuplicateDefinition = 10,
  DivisionByZero = 11,
  IllegalDirect = 12,
  TypeMismatch = 13,
  OutOfStringSpace = 14,
  StringTooLong = 15,
  StringFormulaTooComplex = 16,
  CantContinue = 17,
  UndefinedUserFunction = 18,
  NoResume = 19,
  ResumeWithoutError = 20,
  UnprintableError = 21,
  MissingOperand = 22,
  LineBufferOverflow = 23,
  DeviceTimeout = 24,
  DeviceFault = 25,
  ForWithoutNext = 26,
  OutOfPaper = 27,
  WhileWithoutWend = 29,
  WendWithoutWhile = 30,
  FieldOverflow = 50,
  InternalError = 51,
  BadFileNumber = 52,
  FileNotFound = 53,
  BadFileMode = 54,
  FileAlreadyOpen = 55,
  DeviceIoError = 57,
  FileAlreadyExists = 58,
  DiskFull = 61,
  InputPastEnd = 62,
  BadRecordNumber = 63,
  BadFileName = 64,
  DirectStatementInFile = 66,
  TooManyFiles = 67,
  DeviceUnavailable = 68,
  CommBufferOverflow = 69,
  PermissionDenied = 70,
  DiskNotReady = 71,
  DiskMediaError = 72,
  AdvancedFeature = 73,
  RenameAcrossDisks = 74,
  PathFileAccessError = 75,
  PathNotFound = 76,
  Deadlock = 77,
};

// The small exception raise_error throws; only the statement loop catches it.
struct BasicError {
  uint8_t number;
};

[[noreturn]] void raise_error(uint8_t n);
[[noreturn]] inline void raise_error(Err e) { raise_error(static_cast<uint8_t>(e)); }

// The message for an error number, "Unprintable error" for numbers without one.
std::string_view error_message(uint8_t n);

}  // namespace tarvic
