#include "duver/calc.h"
