#include "duver/tools.h"
