#include "duver/var_tool.h"
