#include "store/chat_font_colour.h"

#include "store/numbered_error.h"
#include "store/text_to_long.h"
#include "store/utf16_text.h"

namespace zelquor::store {

namespace {

std::string TextForm(const Variant& value) {
    switch (value.Kind()) {
        case VariantKind::Long: return std::to_string(value.AsLong());
        case VariantKind::Integer: return std::to_string(value.AsInteger());
        case VariantKind::Byte: return std::to_string(value.AsByte());
        case VariantKind::String: return value.AsString();
        case VariantKind::ByteArray: return Utf16LeBytesToUtf8(value.AsByteArray());
        case VariantKind::Empty:
        case VariantKind::Other: break;
    }
    return {};
}

ApplyMessage ErrorMessage(std::string text) {
    return ApplyMessage{std::move(text), std::string(kErrorTitle), true, kMessageStyleStop};
}

}  // namespace

std::string StartupReadText(clsRegistry& registry) noexcept {
    try {
        return TextForm(registry.GetRegistryValue(kChatRoot, std::string(kChatKeyPath),
                                                  std::string(kFontColorValueName)));
    } catch (...) {
        return {};
    }
}

ApplyMessage ApplyChatFontColour(clsRegistry& registry, const std::string& text3) {
    try {
        const std::int32_t colour = TextToLong(text3);
        std::int32_t valueType = 3;
        const std::int32_t flag = 0;
        if (!registry.SetRegistryValue(kChatRoot, std::string(kChatKeyPath), std::string(kFontColorValueName),
                                       Variant::Long(colour), valueType, flag)) {
            return ErrorMessage(std::string(kNotSavedText));
        }
    } catch (const NumberedError& error) {
        return ErrorMessage(error.Description() + std::string(kInvalidNumberSuffix));
    }
    return ApplyMessage{std::string(kSuccessText), std::string(kSuccessTitle), false, kMessageStyleInformation};
}

}  // namespace zelquor::store
