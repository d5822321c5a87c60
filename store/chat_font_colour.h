#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/cls_registry.h"

// The chat client's font colour: one REG_DWORD that the window shows at start and stores when
// the user presses "Change The Color".

namespace zelquor::store {

inline constexpr std::int32_t kChatRoot = static_cast<std::int32_t>(kHkeyCurrentUser);
inline constexpr std::string_view kChatKeyPath = "Software\\Microsoft\\Internet Gaming Zone\\Chat";
inline constexpr std::string_view kFontColorValueName = "FontColor";

inline constexpr int kMessageStyleInformation = 64;  // OK button, information icon
inline constexpr int kMessageStyleStop = 16;         // OK button, stop icon

inline constexpr std::string_view kSuccessText =
    "Success! Text Color Has Now Been Changed! Reload All Lobbys/Chats For New Settings To Take Place";
inline constexpr std::string_view kSuccessTitle = "Font Color Changed";
inline constexpr std::string_view kErrorTitle = "Error";
inline constexpr std::string_view kInvalidNumberSuffix = ", Please Enter a Valid Number";
inline constexpr std::string_view kNotSavedText = "The color could not be saved.";

// The text txtbefore shows at start for what the store holds: a number as signed decimal, a
// string as itself, other data as UTF-16 text, "" when there is nothing. Never throws: whatever
// the store holds, the window starts.
std::string StartupReadText(clsRegistry& registry) noexcept;

// What the window shows after "Change The Color".
struct ApplyMessage {
    std::string text;
    std::string title;
    bool isError = false;
    int style = kMessageStyleInformation;
};

// Converts text3 and stores it as the font colour; a text that is not a number stores nothing.
// A store that fails is reported with its reason and the store's location. Never throws.
ApplyMessage ApplyChatFontColour(clsRegistry& registry, const std::string& text3) noexcept;

}  // namespace zelquor::store
