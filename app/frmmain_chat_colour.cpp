#include "app/frmmain.h"

#include "store/chat_font_colour.h"

namespace zelquor::app {

store::clsRegistry& frmmain::RegistryInstance() {
    if (!Registry) Registry = makeRegistry_();
    return *Registry;
}

// The last step of loading: shows what the store held before. Whatever it
// holds, the window starts.
void frmmain::ReadStoredFontColor() { txtbefore.setText(store::StartupReadText(RegistryInstance())); }

// Stores the number in Text3. txtbefore keeps showing the value read at start.
void frmmain::cmdChange_Click() {
    const std::string typed = Text3.text();
    const store::ApplyMessage message = store::ApplyChatFontColour(RegistryInstance(), typed);
    form_.messageBox(message.text, message.title,
                     message.isError ? platform::MessageIcon::Stop : platform::MessageIcon::Information);
}

}  // namespace zelquor::app
