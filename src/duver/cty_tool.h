#ifndef DUVER_CTY_TOOL_H
#define DUVER_CTY_TOOL_H

#endif
