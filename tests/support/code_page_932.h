// The path rules of a Japanese Windows, where names are written in code page
// 932: lead bytes 81 to 9F and E0 to FC (as IsDBCSLeadByteEx reports them),
// each followed by a second byte that may be 5C ("\") or 7C ("|"). Lets every
// build test the rules that depend on the code page.
#pragma once

#include "platform/platform.h"
#include "support/test_platform.h"

namespace tornquil::testing {

inline PathStyle WindowsPathsInCodePage932() {
  PathStyle style = kWindowsPaths;
  style.lead_bytes.AddRange(0x81, 0x9F);
  style.lead_bytes.AddRange(0xE0, 0xFC);
  return style;
}

// Characters of code page 932 whose second byte is a delimiter or a "|".
inline constexpr const char* kSo = "\x83\x5C";     // ソ
inline constexpr const char* kTable = "\x95\x5C";  // 表
inline constexpr const char* kPo = "\x83\x7C";     // ポ

}  // namespace tornquil::testing
