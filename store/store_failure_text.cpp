#include "store/store_failure_text.h"

namespace zelquor::store {

std::string StoreFailureReason(RegResult result) {
    switch (result) {
    case kErrorSuccess: return "Nothing was stored";
    case kErrorPathNotFound: return "There is no home folder to keep the store file in";
    case kErrorAccessDenied: return "Access to the store file was denied";
    case kErrorInvalidHandle: return "The key could not be opened";
    case kErrorLockViolation: return "Another program has kept the store file locked for too long";
    case kErrorInvalidParameter: return "The registry does not allow that name";
    case kErrorDiskFull: return "The disk is full";
    case kErrorBadFileType: return "The store file is not a regular file";
    case kErrorFileTooLarge: return "The store file is too large";
    case kErrorBadDatabase: return "The store file is damaged and cannot be read";
    case kErrorRegistryIoFailed: return "The store file could not be read or written";
    case kErrorKeyDeleted: return "The key was deleted while it was open";
    default: return "The store failed with error " + std::to_string(result);
    }
}

}  // namespace zelquor::store
