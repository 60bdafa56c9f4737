#include "duver/sfc_tool.h"
