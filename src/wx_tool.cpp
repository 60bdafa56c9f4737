#include "duver/wx_tool.h"

/* Interface stubs; the code tables follow. */
int WX_metar_weather(const char *, char *wx_str) {
  wx_str[0] = '\0';
  return 0;
}
int WX_wmo_weather(int, char *wx_str) {
  wx_str[0] = ' ';
  wx_str[1] = '\0';
  return 0;
}
int WX_weather_wmo(const char *) { return 0; }
int WX_weather_text(const char *, char *out_str) {
  out_str[0] = '\0';
  return 0;
}
int WX_set_cloud(const SFC_report *, char *cover, float *hght) {
  *cover = ' ';
  *hght = -9999.0f;
  return -1;
}
