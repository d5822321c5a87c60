#include "app/frmmain.h"

#include <cstddef>
#include <string_view>

#include "store/chat_font_colour.h"

namespace zelquor::app {

namespace {

// A text box holds at most this many UTF-16 units and silently cuts a longer paste to it, so a
// text that long may not be what the user pasted.
constexpr std::size_t kTextBoxLimit = 32767;
constexpr std::string_view kTooLongText = "The color code is 32,767 characters or longer and may have been cut short";

std::size_t Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) != 0x80) ++units;
        if (c >= 0xF0) ++units;  // beyond the BMP: a surrogate pair
    }
    return units;
}

}  // namespace

store::clsRegistry& frmmain::RegistryInstance() {
    if (!Registry) Registry = makeRegistry_();
    return *Registry;
}

// The last step of loading: shows what the store held before. Whatever it
// holds, the window starts.
void frmmain::ReadStoredFontColor() {
    try {
        txtbefore.setText(store::StartupReadText(RegistryInstance()));
    } catch (...) {
        // Nothing to show is better than no window.
    }
}

// Stores the number in Text3. txtbefore keeps showing the value read at start.
void frmmain::cmdChange_Click() {
    store::ApplyMessage message;
    try {
        const std::string typed = Text3.text();
        if (Utf16Length(typed) >= kTextBoxLimit) {
            message = {std::string(kTooLongText) + std::string(store::kInvalidNumberSuffix),
                       std::string(store::kErrorTitle), true, store::kMessageStyleStop};
        } else {
            message = store::ApplyChatFontColour(RegistryInstance(), typed);
        }
    } catch (...) {
        message = {std::string(store::kNotSavedText), std::string(store::kErrorTitle), true, store::kMessageStyleStop};
    }
    try {
        form_.messageBox(message.text, message.title,
                         message.isError ? platform::MessageIcon::Stop : platform::MessageIcon::Information);
    } catch (...) {
        // No box can be shown: the handler still ends here, not in the toolkit.
    }
}

}  // namespace zelquor::app
