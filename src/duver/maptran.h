#ifndef DUVER_MAPTRAN_H
#define DUVER_MAPTRAN_H

#endif
