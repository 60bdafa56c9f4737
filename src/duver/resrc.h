#ifndef DUVER_RESRC_H
#define DUVER_RESRC_H

#endif
