#pragma once

#include <functional>
#include <string>

// Where the store says why a call failed, for a user who wants to know why nothing showed or
// nothing was stored. Nowhere until the program gives it a place (the Linux program: its log
// category zelquor.store). The place is called from whichever thread used the store.

namespace zelquor::store {

using StoreLog = std::function<void(const std::string& line)>;

// Set once at start, before the store is used.
void SetStoreLog(StoreLog log);
bool StoreLogIsOn();
void LogStore(const std::string& line);

}  // namespace zelquor::store
