#include "ToolkitTestUtil.h"
