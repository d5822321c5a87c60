#include "app/frmmain.h"

#include <string_view>

#include "platform/text_capacity.h"
#include "text/utf.h"
#include "store/chat_font_colour.h"

namespace zelquor::app {

namespace {

constexpr std::string_view kTooLongText = "The color code is 32,767 characters or longer and may have been cut short";

// What txtbefore shows of the stored value at most, in UTF-16 units. A colour is a number of a few
// digits; a stored text longer than this is none, and showing all a text box holds of it only
// costs time: Wine's edit box takes seconds to lay out 32,767 digits, and the window waits for it.
constexpr std::size_t kStoredTextShown = 1024;

std::string ShownOfStoredText(const std::string& stored) {
    return std::string(text::FirstUtf16Units(stored, kStoredTextShown));
}

}  // namespace

store::clsRegistry& frmmain::RegistryInstance() {
    if (!Registry) Registry = makeRegistry_();
    return *Registry;
}

void frmmain::AwayFromTheWindow(std::function<void()> job) { storeWorker_.post(std::move(job)); }

void frmmain::BackOnTheWindow(std::function<void()> work) {
    form_.runOnUiThread([alive = std::weak_ptr<bool>(alive_), work = std::move(work)] {
        if (alive.lock()) work();
    });
}

void frmmain::ShowWhereTheColourIsStored() {
    try {
        const std::string location = RegistryInstance().StoreLocation();
        cmdChange.setToolTip("Stores FontColor in " +
                             (location.empty() ? "HKEY_CURRENT_USER\\" + std::string(store::kChatKeyPath) : location));
    } catch (...) {
        // The window starts without the hint.
    }
}

// The last step of loading: shows what the store held before. Whatever it
// holds, the window starts; a store that waits on another program fills
// txtbefore when it answers.
void frmmain::ReadStoredFontColor() {
    try {
        store::clsRegistry& registry = RegistryInstance();
        if (!registry.CallsMayWait()) {
            txtbefore.setText(ShownOfStoredText(store::StartupReadText(registry)));
            return;
        }
        AwayFromTheWindow([this, &registry] {
            BackOnTheWindow(
                [this, shown = ShownOfStoredText(store::StartupReadText(registry))] { txtbefore.setText(shown); });
        });
    } catch (...) {
        // Nothing to show is better than no window.
    }
}

// Stores the number in Text3. txtbefore keeps showing the value read at start. A store that waits
// on another program stores away from the window, which shows a busy pointer and takes no second
// apply until the answer's box is closed.
void frmmain::cmdChange_Click() {
    if (ApplyPending) return;
    store::ApplyMessage message;
    try {
        const std::string typed = Text3.text();
        // The box cuts a longer paste to its capacity, so a text that long may not be what was pasted.
        if (text::CountUtf16Units(typed) >= platform::kTextBoxCapacity) {
            message = {std::string(kTooLongText) + std::string(store::kInvalidNumberSuffix),
                       std::string(store::kErrorTitle), true, store::kMessageStyleStop};
        } else if (store::clsRegistry& registry = RegistryInstance(); registry.CallsMayWait()) {
            ApplyPending = true;
            form_.setBusy(true);
            AwayFromTheWindow([this, &registry, typed] {
                BackOnTheWindow([this, answer = store::ApplyChatFontColour(registry, typed)] {
                    form_.setBusy(false);
                    ShowApplyMessage(answer);
                    ApplyPending = false;
                });
            });
            return;
        } else {
            message = store::ApplyChatFontColour(registry, typed);
        }
    } catch (...) {
        ApplyPending = false;
        form_.setBusy(false);
        message = {std::string(store::kNotSavedText), std::string(store::kErrorTitle), true, store::kMessageStyleStop};
    }
    ShowApplyMessage(message);
}

void frmmain::ShowApplyMessage(const store::ApplyMessage& message) {
    try {
        form_.messageBox(message.text, message.title,
                         message.isError ? platform::MessageIcon::Stop : platform::MessageIcon::Information);
    } catch (...) {
        // No box can be shown: the handler still ends here, not in the toolkit.
    }
}

}  // namespace zelquor::app
