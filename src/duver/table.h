#ifndef DUVER_TABLE_H
#define DUVER_TABLE_H

#endif
