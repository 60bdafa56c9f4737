#include "duver/string.h"
