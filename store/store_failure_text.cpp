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
    case kErrorStoreFolderMissing: return "A folder on the store file's path is missing, or a link there leads nowhere";
    case kErrorStoreNotAFolder: return "Something on the store file's path that should be a folder is a file";
    case kErrorStoreLinkLoop: return "The links on the store file's path lead round in a circle";
    case kErrorStoreWouldBeTooLarge:
        return "The store file would grow larger than the store can read back, so it was not written";
    case kErrorStoreOtherForm:
        return "The store file is a registry editor's export holding text that is not UTF-16 (an unpaired "
               "surrogate), which Zelquor could not keep exactly, so it was left as it is";
    case kErrorStoreHardLinked:
        return "The store file has another name (a hard link) that a save would leave with the old values; "
               "make that a symbolic link instead";
    default: return "The store failed with error " + std::to_string(result);
    }
}

}  // namespace zelquor::store
