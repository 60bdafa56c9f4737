#include "duver/table.h"
