#include "duver/flag.h"
