// The highest serial of a signed answer this user has accepted for a
// product, kept in HKCU\<baseKey>\OPTION beside DEBUGHOST (value
// "ANSWERSERIAL", a REG_QWORD).
#pragma once

#include <cstdint>

// 0 when none is recorded or the value is unreadable.
std::uint64_t ReadAcceptedSerial(const char* baseKey);

// Records serial unless a higher one is already recorded; false when the
// value cannot be written.
bool RecordAcceptedSerial(const char* baseKey, std::uint64_t serial);
