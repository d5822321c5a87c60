#include "store/chat_font_colour.h"

#include <exception>
#include <new>

#include "store/numbered_error.h"
#include "store/store_failure_text.h"
#include "store/text_to_long.h"
#include "text/utf.h"

namespace zelquor::store {

namespace {

std::string TextForm(const Variant& value) {
    switch (value.Kind()) {
    case VariantKind::Long: return std::to_string(value.AsLong());
    case VariantKind::Integer: return std::to_string(value.AsInteger());
    case VariantKind::Byte: return std::to_string(value.AsByte());
    case VariantKind::String: return value.AsString();
    case VariantKind::ByteArray: {
        const std::vector<std::uint8_t>& bytes = value.AsByteArray();
        return text::Utf16ToUtf8Replacing(text::FromUtf16LeBytes(bytes.data(), bytes.size()));
    }
    case VariantKind::Empty:
    case VariantKind::Other: break;
    }
    return {};
}

ApplyMessage ErrorMessage(std::string text) {
    return ApplyMessage{std::move(text), std::string(kErrorTitle), true, kMessageStyleStop};
}

ApplyMessage NotSavedMessage(const clsRegistry& registry, const std::string& reason) {
    std::string text(kNotSavedText);
    text += ' ';
    text += reason;
    if (registry.LastStoreCreatedKey()) {
        // The key was written before the value failed: the store did change.
        text += ". Its key, ";
        text += kChatKeyPath;
        text += ", was created before that and stays";
    }
    const std::string location = registry.StoreLocation();
    if (location.empty()) {
        text += '.';
    } else {
        text += ":\n";
        text += location;
    }
    return ErrorMessage(std::move(text));
}

}  // namespace

std::string StartupReadText(clsRegistry& registry) noexcept {
    try {
        return TextForm(
            registry.GetRegistryValue(kChatRoot, std::string(kChatKeyPath), std::string(kFontColorValueName)));
    } catch (...) {
        return {};
    }
}

ApplyMessage ApplyChatFontColour(clsRegistry& registry, const std::string& text3) noexcept {
    try {
        try {
            const std::int32_t colour = TextToLong(text3);
            std::int32_t valueType = 3;
            const std::int32_t flag = 0;
            if (!registry.SetRegistryValue(kChatRoot, std::string(kChatKeyPath), std::string(kFontColorValueName),
                                           Variant::Long(colour), valueType, flag)) {
                const std::string& words = registry.LastStoreFailureText();
                return NotSavedMessage(registry,
                                       words.empty() ? StoreFailureReason(registry.LastStoreFailure()) : words);
            }
        } catch (const NumberedError& error) {
            return ErrorMessage(error.Description() + std::string(kInvalidNumberSuffix));
        } catch (const std::bad_alloc&) {
            return NotSavedMessage(registry, "There was not enough memory");
        } catch (const std::exception& error) {
            return NotSavedMessage(registry, error.what());
        }
        return ApplyMessage{std::string(kSuccessText), std::string(kSuccessTitle), false, kMessageStyleInformation};
    } catch (...) {
        // Even the message could not be made: say the least that is still true.
        return ErrorMessage(std::string(kNotSavedText));
    }
}

}  // namespace zelquor::store
