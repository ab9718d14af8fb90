#include "mv/CommandManager.h"

namespace MV {

CommandManager::~CommandManager() = default;

}  // namespace MV
