#ifndef DUVER_CALC_H
#define DUVER_CALC_H

#endif
