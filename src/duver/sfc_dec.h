#ifndef DUVER_SFC_DEC_H
#define DUVER_SFC_DEC_H

#endif
