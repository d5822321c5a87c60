#include "store/store_log.h"

#include <utility>

namespace zelquor::store {

namespace {
StoreLog& TheLog() {
    static StoreLog log;
    return log;
}
}  // namespace

void SetStoreLog(StoreLog log) { TheLog() = std::move(log); }
bool StoreLogIsOn() { return static_cast<bool>(TheLog()); }
void LogStore(const std::string& line) {
    if (TheLog()) TheLog()(line);
}

}  // namespace zelquor::store
