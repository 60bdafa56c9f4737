#ifndef DUVER_SFC_READ_H
#define DUVER_SFC_READ_H

#endif
