// Window message numbers. A posted window message is a queued call or a custom event posted to its
// target; the numbers stay the named constants every caller shares, defined here once.
#pragma once

#include <cstdint>

inline constexpr uint32_t WM_CLOSE = 0x0010; // close the window
inline constexpr uint32_t WM_USER = 0x0400;  // the first number of the program's own messages
