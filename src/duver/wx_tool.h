#ifndef DUVER_WX_TOOL_H
#define DUVER_WX_TOOL_H
/*
 * Present-weather and cloud codes.
 *
 * The weather text of a report (SFC_report.weather) takes one of four forms,
 * told apart by its first character:
 *   ' '      no weather reported
 *   '!'      METAR groups as reported, joined by '_'    "!-SHRA_BR"
 *   digit    a WMO present-weather number (ww)          "61"
 *   other    surface-airways letters                    "RW-F"
 * Surface-airways letters are the common currency: the other forms are
 * brought to them before a number or a wording is derived.
 *
 * No module state. Outputs go to caller buffers of the sizes named below.
 */
#include "duver/sfc_tool.h"

constexpr int WX_STR_LEN = 8;   /* letters buffer: longest result 6 + NUL */
constexpr int WX_TEXT_LEN = 23; /* wording buffer: longest 22 + NUL */

/* Surface-airways letters of the first METAR group of wx (a leading '!' is
 * skipped) into wx_str (WX_STR_LEN bytes); "" for a vicinity group.
 * Returns 0. */
int WX_metar_weather(const char *wx, char *wx_str);

/* Surface-airways letters of the WMO number wx into wx_str (WX_STR_LEN
 * bytes); " " where the number carries no weather. Returns 0. */
int WX_wmo_weather(int wx, char *wx_str);

/* WMO present-weather number of a weather text in any form; 0 when nothing
 * maps. */
int WX_weather_wmo(const char *str);

/* English wording of a weather text in any form into out_str (WX_TEXT_LEN
 * bytes; "" when nothing maps). Returns a weight from 0 (nothing) to 4
 * (thunderstorm with heavy or light rain showers). */
int WX_weather_text(const char *str, char *out_str);

#endif
