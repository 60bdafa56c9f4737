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

namespace {

/* The resources this program accepts, in the order of its help. */
const res_type KEYED[] = {
    RES_help,       RES_batch,      RES_message,   RES_file_path,  RES_data_path,
    RES_con_path,   RES_grid_path,  RES_raw_path,  RES_image_path, RES_watch_path,
    RES_text_path,  RES_model_path, RES_sat_path,  RES_city_file,  RES_stat_prior,
    RES_input,      RES_output,     RES_name_conv, RES_in_file,    RES_out_file,
    RES_file_param, RES_current,    RES_hour,      RES_num_hour,   RES_decode_hour,
    RES_identifier, RES_parameter,  RES_null};

/* Every positional argument is an input file name. */
const res_type POSITIONAL[] = {RES_filenames, RES_null};

}  // namespace

int main(int argc, char **argv) {
  RES_init(argc, argv, KEYED, POSITIONAL);

  if (FLAG_help()) {
    char name[RES_PROG_LEN];
    RES_get_progname(name, sizeof name);
    MESS_print(M_PRINT, "%s: This program converts raw surface observations\n", name);
    MESS_print(M_PRINT, "   into a useable format\n");
    RES_help_print(name, KEYED, POSITIONAL);
    return 0;
  }

  /* a setting that was refused (reported) would convert the wrong hour */
  if (RES_bad_values() > 0) return SFC_RUN_BAD_SETTING;

  MESS_print_prog("SURFACE METAR/SA DATA CONVERSION PROGRAM");
  return SFC_decode_all();
}
