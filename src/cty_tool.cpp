#include "duver/cty_tool.h"
