#include "duver/sfc_dec.h"
