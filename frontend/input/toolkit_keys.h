// The key codes of the desktop program's toolkit (wxWidgets' wxKeyCode) that
// the front end stores and names without including the toolkit, named as the
// toolkit names them. gui/ checks every one against the toolkit when it
// compiles. Letters and digits are their upper-case ASCII codes.
#pragma once

#include <cstdint>

namespace vantor::wxk {

inline constexpr int32_t kBack = 8;       // WXK_BACK
inline constexpr int32_t kReturn = 13;    // WXK_RETURN
inline constexpr int32_t kNumpad0 = 324;  // WXK_NUMPAD0, then the other digits
inline constexpr int32_t kF1 = 340;       // WXK_F1, then F2 to F24

// F(n).
constexpr int32_t FunctionKey(int n) { return kF1 + n - 1; }

}  // namespace vantor::wxk
