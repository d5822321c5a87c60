#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The registry calls that clsRegistry makes, as one interface: the Windows registry can serve it
// directly, our own file store serves it elsewhere, and tests put failing or counting layers
// around either.
//
// Handles are 32-bit. HKEY_CURRENT_USER is the one predefined root that is served; any other root
// and any handle that is not open is answered kErrorInvalidHandle. Implementations are not
// thread-safe: the program calls them from its one user-interface thread.

namespace zelquor::store {

using RegHandle = std::uint32_t;
using RegResult = std::int32_t;

inline constexpr RegHandle kHkeyCurrentUser = 0x80000001u;

inline constexpr RegResult kErrorSuccess = 0;
inline constexpr RegResult kErrorFileNotFound = 2;
inline constexpr RegResult kErrorPathNotFound = 3;  // no folder to keep the store in
inline constexpr RegResult kErrorAccessDenied = 5;
inline constexpr RegResult kErrorInvalidHandle = 6;
inline constexpr RegResult kErrorLockViolation = 33;  // another process kept the store locked
inline constexpr RegResult kErrorDiskFull = 112;
inline constexpr RegResult kErrorBadFileType = 222;  // the store's path is not a regular file
inline constexpr RegResult kErrorFileTooLarge = 223;
inline constexpr RegResult kErrorInvalidParameter = 87;
inline constexpr RegResult kErrorBadPathName = 161;
inline constexpr RegResult kErrorMoreData = 234;
inline constexpr RegResult kErrorBadDatabase = 1009;       // the store's file cannot be parsed
inline constexpr RegResult kErrorRegistryIoFailed = 1016;  // the store's file cannot be read or written
inline constexpr RegResult kErrorKeyDeleted = 1018;        // the key of an open handle is gone
// What only our file store answers, about the folders on its path and what it would write. Bit 29
// marks codes of an application's own: the registry itself never answers them.
inline constexpr RegResult kErrorStoreFolderMissing = 0x20000001;    // a folder on the path is missing
inline constexpr RegResult kErrorStoreNotAFolder = 0x20000002;       // a file stands where a folder should
inline constexpr RegResult kErrorStoreLinkLoop = 0x20000003;         // the links on the path never end
inline constexpr RegResult kErrorStoreWouldBeTooLarge = 0x20000004;  // the change would give a file no read takes
inline constexpr RegResult kErrorStoreHardLinked = 0x20000005;       // other names a save would leave behind
inline constexpr RegResult kErrorStoreOtherForm = 0x20000006;        // an export whose text the store cannot keep

inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegDwordBigEndian = 5;
inline constexpr std::uint32_t kRegLink = 6;
inline constexpr std::uint32_t kRegMultiSz = 7;

inline constexpr std::uint32_t kRegCreatedNewKey = 1;  // CreateKey's disposition
inline constexpr std::uint32_t kRegOpenedExistingKey = 2;

inline constexpr std::uint32_t kKeyQueryValue = 0x1;
inline constexpr std::uint32_t kKeySetValue = 0x2;
inline constexpr std::uint32_t kKeyCreateSubKey = 0x4;
inline constexpr std::uint32_t kKeyEnumerateSubKeys = 0x8;
inline constexpr std::uint32_t kKeyNotify = 0x10;
inline constexpr std::uint32_t kKeyCreateLink = 0x20;
inline constexpr std::uint32_t kKeyAllAccessNoStandardRights = 0x3F;
inline constexpr std::uint32_t kKeyRead = 0x20019;

class RegistryApi {
public:
    virtual ~RegistryApi() = default;

    // Opens subKey below parent, creating it and every missing key on its path.
    // disposition (may be null) receives 1 when the key was created, 2 when it existed.
    virtual RegResult CreateKey(RegHandle parent, std::string_view subKey, std::uint32_t access, RegHandle& result,
                                std::uint32_t* disposition) = 0;

    // Opens an existing key; never creates one.
    virtual RegResult OpenKey(RegHandle parent, std::string_view subKey, std::uint32_t access, RegHandle& result) = 0;

    // Reads a value into data. size holds the buffer's size on entry and the data's size on
    // return. A buffer that is too small answers kErrorMoreData with size set to the size
    // needed; a null data pointer answers success with type and size only.
    virtual RegResult QueryValue(RegHandle key, std::string_view valueName, std::uint32_t& type, std::uint8_t* data,
                                 std::uint32_t& size) = 0;

    // For string types, as the registry does, a size that leaves out a terminating zero which
    // directly follows the data is taken to include it: data must then be readable one byte
    // beyond size.
    virtual RegResult SetValue(RegHandle key, std::string_view valueName, std::uint32_t type, const std::uint8_t* data,
                               std::uint32_t size) = 0;

    virtual RegResult DeleteValue(RegHandle key, std::string_view valueName) = 0;

    virtual RegResult CloseKey(RegHandle key) = 0;

    // Replaces each %NAME% by the variable's value (undefined references stay as written).
    // Answers the number of characters the expansion needs, its terminating NUL included, and
    // writes it to destination only when destinationSize is at least that; 0 on failure.
    virtual std::uint32_t ExpandEnvironmentStrings(std::string_view source, char* destination,
                                                   std::uint32_t destinationSize) = 0;

    // Where the values are kept, to name in a message to the user: a file's path, or "" when
    // there is nothing a user could look for.
    virtual std::string Location() const { return {}; }

    // Why the last call that failed did so, in words, when the store knows more than its code
    // says (another program's own message, say); "" otherwise.
    virtual std::string LastFailureText() const { return {}; }

    // True when a call may wait on another program for seconds rather than microseconds: the
    // window then makes its calls away from its user-interface thread.
    virtual bool CallsMayWait() const { return false; }
};

}  // namespace zelquor::store
