#ifndef DUVER_WX_TOOL_H
#define DUVER_WX_TOOL_H

#endif
