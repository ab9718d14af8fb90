#include "mv/UlvoServices.h"

namespace MV {

UlvoServices::~UlvoServices() = default;

}  // namespace MV
