#pragma once
// The web pages the toolbar opens: the product page, and two on-screen keyboards
// recommended when the configured one cannot be started.

namespace WebPages {
inline constexpr const char* product = "https://tevrona.example.org/";
inline constexpr const char* keyboardDownload = "https://tevrona.example.org/keyboards/click2speak";
inline constexpr const char* keyboardAlternative = "https://tevrona.example.org/keyboards/optikey-pro";
}
