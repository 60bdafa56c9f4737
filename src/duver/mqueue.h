#ifndef DUVER_MQUEUE_H
#define DUVER_MQUEUE_H

#endif
