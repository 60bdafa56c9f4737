#ifndef DUVER_CDF_H
#define DUVER_CDF_H

#endif
