#include "duver/wx_tool.h"
