#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "store/registry_api.h"

namespace zelquor::store {

// How long one run of Wine may take before it is ended: the first run after a Wine upgrade
// updates the prefix (wineboot), which takes many seconds on a large prefix.
inline constexpr std::chrono::milliseconds kWineRunBound{60000};

inline constexpr RegResult kErrorTimeout = 1460;  // Wine did not answer in time

struct WinePrefixStoreOptions {
    std::filesystem::path prefix;
    std::string wine;  // the program: a path, or a name looked up in PATH; "" for "wine"
    std::chrono::milliseconds bound = kWineRunBound;
};

// HKEY_CURRENT_USER of a Wine prefix, as the programs in the prefix see it.
//
// Changes go through Wine's reg tool (`reg import` of a file we write), run with WINEPREFIX set,
// so that the prefix's wineserver holds the new value at once and Wine keeps its own files: we
// never write user.reg, system.reg or userdef.reg. A key that CreateKey makes is created by the
// same run that stores the first value in it (or when its handle is closed with nothing
// stored), so storing one value costs one run of Wine.
//
// Reads: while no wineserver serves the prefix, what it would load is its user.reg, which is
// read directly (parsed strictly; a file that cannot be parsed gives kErrorBadDatabase); while
// one runs, it alone knows the current values, and `reg export` asks it. A handle sees its key
// as it was when it was opened, until a read of a value through it completes.
//
// Names and string data are UTF-8 here and UTF-16 in the prefix; text that is not valid UTF-8
// is refused with kErrorInvalidParameter. Every failure the user can meet (no Wine, no prefix,
// Wine's own refusal, Wine not answering in time) has its words in LastFailureText(). Calls
// wait on Wine: CallsMayWait() is true. One thread at a time may use a store.
std::unique_ptr<RegistryApi> OpenWinePrefixRegistry(WinePrefixStoreOptions options);

}  // namespace zelquor::store
