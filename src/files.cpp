#include "duver/files.h"
