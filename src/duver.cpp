/*
 * duver: converts raw surface observations (METAR/SPECI and SA/SP/RS
 * bulletins) into a converted surface data file for one observation hour.
 *
 * Start-up: every setting is a resource, collected by RES_init from the
 * defaults files, the environment and the command line. With -h the
 * program prints its help and ends; otherwise it prints its banner and
 * runs the conversion.
 *
 * Exit status: 0 for every normal end (help, a kept output file, a run
 * done); 1 when the output file could not be created, read or written; 2
 * when not one input file could be read (or no file name could be had);
 * 3 when a setting could not be used (an hour value that is no hour); 128 + n
 * when signal n (SIGINT, SIGTERM, SIGHUP) ended the run. A failed or
 * interrupted run leaves no new output file and an appended one as it was.
 */
#include "duver/flag.h"
#include "duver/mess.h"
#include "duver/resrc.h"
#include "duver/sfc_dec.h"

int main(int argc, char **argv) {
  RES_init(argc, argv, SFC_RESOURCES, SFC_POSITIONAL);

  if (FLAG_help()) {
    char name[RES_PROG_LEN];
    RES_get_progname(name, sizeof name);
    MESS_print(M_PRINT, "%s: This program converts raw surface observations\n", name);
    MESS_print(M_PRINT, "   into a useable format\n");
    RES_help_print(name, SFC_RESOURCES, SFC_POSITIONAL);
    return 0;
  }

  /* a setting that was refused (reported) would convert the wrong hour */
  if (RES_bad_values() > 0) return SFC_RUN_BAD_SETTING;

  MESS_print_prog("SURFACE METAR/SA DATA CONVERSION PROGRAM");
  return SFC_decode_all();
}
